// The mouse on the design page: selection, dragging, picture resizing,
// rubber band and margin lines.
#include <QtTest>

#include "DesignerFixture.h"
#include "layout/designer/DesignMaus.h"
#include "layout/designer/DesignZoom.h"
#include "state/ZelModulFarben.h"

namespace {

// The button values are 1 for the left button and 2 for the right. Ctrl, passed as the shift
// argument, is also 2.
constexpr int MausLinks = 1, MausRechts = 2, MausStrg = 2;

// MausFixture sends mouse events to a field's text or picture handler according to its Typ, and it
// reads back the selection and the marks.
struct MausFixture : DesignerFixture {
    // Builds the page from the fields at the zoom.
    void seite(std::initializer_list<LayoutFeld> felder, float zoom = 1) {
        layout(felder);
        d.Zoom = zoom;
        SeiteAusgeben(d);
    }
    // FeldIndex is the control index that the mouse handlers expect for field k.
    qint16 index(int k) { return feld(k).FeldIndex; }
    bool text(int k) { return feld(k).Typ == 0; }
    FeldSteuerung& c(int k) { return *Steuerung(d, qint16(k)); }

    // By default the press comes from the left button at (5, 5) inside the control.
    void druecken(int k, int button = MausLinks, int shift = 0, float x = 5, float y = 5) {
        text(k) ? TextFeld_MouseDown(d, index(k), button, shift, x, y)
                : BildFeld_MouseDown(d, index(k), button, shift, x, y);
    }
    // A move to x, y inside field k's control as it stands.
    void bewegen(int k, float x, float y, int button = MausLinks) {
        text(k) ? TextFeld_MouseMove(d, index(k), button, 0, x, y)
                : BildFeld_MouseMove(d, index(k), button, 0, x, y);
    }
    void loslassen(int k, int button = MausLinks) {
        text(k) ? TextFeld_MouseUp(d, index(k), button, 0, 5, 5)
                : BildFeld_MouseUp(d, index(k), button, 0, 5, 5);
    }
    // Press, release and then Click are sent in that order, which is the order a real click
    // delivers.
    void klick(int k, int shift = 0) {
        druecken(k, MausLinks, shift);
        loslassen(k);
        text(k) ? TextFeld_Click(d, index(k)) : BildFeld_Click(d, index(k));
    }
    // Drags field k by dx, dy canvas twips from a press at (5, 5).
    void ziehen(int k, float dx, float dy) {
        druecken(k);
        bewegen(k, 5 + dx, 5 + dy);
        loslassen(k);
    }
    // AuswahlFelder is 1-based. Only the first AuswahlAnzahl slots after slot 0 belong to the
    // selection, and they are returned in list order.
    QList<qint16> auswahl() const {
        QList<qint16> l;
        for (qint16 i = 1; i <= d.AuswahlAnzahl; ++i) l << d.AuswahlFelder[size_t(i)];
        return l;
    }
    // This counts the controls of all fields that currently carry a mark.
    int markierte() {
        int n = 0;
        for (qint16 k = 1; k <= ZelModul::FeldAnzahl(); ++k) n += c(k).markiert;
        return n;
    }
    // A rubber band on the page from (x1, y1) to (x2, y2).
    void band(float x1, float y1, float x2, float y2) {
        // The move without a button runs first, so RandLinie reflects the start point before the
        // press decides between dragging a margin and starting a band.
        Urkunde_MouseMove(d, 0, 0, x1, y1);
        Urkunde_MouseDown(d, MausLinks, 0, x1, y1);
        Urkunde_MouseMove(d, MausLinks, 0, x2, y2);
        Urkunde_MouseUp(d, MausLinks, 0, x2, y2);
    }
};

// t builds a text field with the caption "Feld" at x, y.
LayoutFeld t(qint32 x, qint32 y) { return LayoutFixture::text(QStringLiteral("Feld"), x, y); }
// b builds a picture field. Its default size is 1000 × 800 page twips.
LayoutFeld b(qint32 x, qint32 y, qint32 w = 1000, qint32 h = 800) {
    return LayoutFixture::bild(QString(), w, h, x, y);
}

}  // namespace

class TestDesignMaus : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { ZelModul::ProgrammPfad = qEnvironmentVariable("KOL_PROGRAM_DIR"); }

    // A plain click makes a one-field selection. Ctrl clicks add fields in the order they are
    // clicked, and a picture among them makes the group mixed. The last field clicked becomes
    // current.
    void strgKlickSchaltet() {
        MausFixture f;
        f.seite({t(1000, 1000), t(3000, 1000), b(5000, 1000)});
        f.klick(2);
        QCOMPARE(f.auswahl(), QList<qint16>{2});
        QVERIFY(!f.d.MehrfachAuswahl);
        f.klick(3, MausStrg);
        f.klick(1, MausStrg);
        QCOMPARE(f.auswahl(), (QList<qint16>{2, 3, 1}));
        QVERIFY(f.d.MehrfachAuswahl && f.d.AuswahlGemischt);
        QCOMPARE(f.c(1).BackColor, ZelModul::FarbeMarkiert);
        QCOMPARE(f.d.AktFeld, 1);
        // Out again one by one; the last one out leaves nothing marked.
        f.klick(2, MausStrg);
        f.klick(3, MausStrg);
        QCOMPARE(f.auswahl(), QList<qint16>{1});
        QVERIFY(!f.d.MehrfachAuswahl && !f.d.AuswahlGemischt);
        f.klick(1, MausStrg);
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        QCOMPARE(f.markierte(), 0);
        // AktFeld stays at 1 after the last member is removed, and the Ctrl press starts no drag.
        QCOMPARE(f.d.AktFeld, 1);
        QVERIFY(!f.d.FeldZiehen);
    }

    void strgAusDemEreignis() {
        // Ctrl released in another window: the press without it acts.
        MausFixture f;
        f.seite({t(1000, 1000), t(3000, 1000)});
        f.d.StrgGedrueckt = true;
        // The press carries shift 0, so the event's state wins over the stored flag. The flag is
        // cleared and the press starts a normal drag of field 2.
        f.druecken(2);
        QCOMPARE(f.d.AktFeld, 2);
        QVERIFY(f.d.FeldZiehen);
        QVERIFY(!f.d.StrgGedrueckt);
    }

    void gruppeZiehenUndAufgeben() {
        MausFixture f;
        f.seite({t(1000, 1000), b(3000, 1000), t(5000, 5000)}, 2);
        f.klick(1, MausStrg);
        f.klick(2, MausStrg);
        QVERIFY(f.d.MehrfachAuswahl);
        const double links2 = f.c(2).Left;
        // A press on a group member keeps the group.
        f.druecken(2);
        QCOMPARE(f.d.AuswahlAnzahl, 2);
        // At zoom 2, 100.5 page twips round to the even 100 and 100 canvas twips give 50, so both
        // members move by 100 and 50. During the move the control follows the raw 201.
        f.bewegen(2, 5 + 201, 5 + 100);  // 201 canvas twips: 100.5 page twips, to even
        QCOMPARE(f.feld(1).XPos, 1100);
        QCOMPARE(f.feld(2).XPos, 3100);
        QCOMPARE(f.feld(1).YPos, 1050);
        QCOMPARE(f.feld(2).YPos, 1050);
        QCOMPARE(f.c(2).Left, links2 + 201);
        QCOMPARE(f.d.AktFeld, 2);
        f.loslassen(2);
        // On release the control is snapped to zoom × XPos, which is 2 × 3100 = 6200.
        QCOMPARE(f.c(2).Left, 2.0 * 3100);
        QVERIFY(f.d.Geaendert);
        // A press on a third field gives the group up.
        f.druecken(3);
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        QVERIFY(!f.d.MehrfachAuswahl);
        QCOMPARE(f.d.AktFeld, 3);
        QCOMPARE(f.markierte(), 1);
    }

    void randHaeltEinMitglied() {
        MausFixture f;
        f.seite({t(600, 3000), t(3000, 3000)});
        f.klick(1, MausStrg);
        f.klick(2, MausStrg);
        f.druecken(2);
        // Field 1 would reach 500, left of the 567 margin, so its X stays 600 while field 2 moves
        // to 2900. Y is checked separately, and both members move by 40.
        f.bewegen(2, 5 - 100, 5 + 40);
        QCOMPARE(f.feld(1).XPos, 600);
        QCOMPARE(f.feld(2).XPos, 2900);
        QCOMPARE(f.feld(1).YPos, 3040);
        QCOMPARE(f.feld(2).YPos, 3040);
    }

    void ausgerichtetNieSeitwaerts() {
        MausFixture f;
        LayoutFeld links = t(567, 3000);
        links.Ausrichtung = 1;
        f.seite({links, t(3000, 3000)});
        // A field with Ausrichtung 1 never changes X by dragging. Only its Y follows, 3000 → 3100.
        f.ziehen(1, 300, 100);
        QCOMPARE(f.feld(1).XPos, 567);
        QCOMPARE(f.feld(1).YPos, 3100);
        // A group drag started on it moves nobody sideways.
        f.klick(1, MausStrg);
        f.klick(2, MausStrg);
        f.ziehen(1, 300, 100);
        QCOMPARE(f.feld(2).XPos, 3000);
        QCOMPARE(f.feld(2).YPos, 3100);
        // Started on the free field, the free one moves sideways.
        f.ziehen(2, 300, 0);
        QCOMPARE(f.feld(2).XPos, 3300);
        QCOMPARE(f.feld(1).XPos, 567);
    }

    // Each row drags a field from 600, 600 by −200, −200 and gives where it ends. Kind 1 holds
    // both axes at the margin, kinds 7 and 9 let a text reach 400, 400, and kind 8 lets a picture
    // go up but not left.
    void artenSiebenBisNeun_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("bild");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("Urkunde Text") << 1 << false << 600 << 600;
        QTest::newRow("Protokoll Text") << 7 << false << 400 << 400;
        QTest::newRow("Protokoll Bild") << 8 << true << 600 << 400;
        QTest::newRow("Quer Text") << 9 << false << 400 << 400;
    }
    void artenSiebenBisNeun() {
        QFETCH(int, art);
        QFETCH(bool, bild);
        MausFixture f;
        f.d.LayoutNummer = qint16(art);
        f.seite({bild ? b(600, 600) : t(600, 600)});
        f.ziehen(1, -200, -200);
        QTEST(f.feld(1).XPos, "x");
        QTEST(f.feld(1).YPos, "y");
    }

    // The right button opens the field menu and starts no drag. For a text field the menu is
    // placed at the rounded bottom-right corner of its control.
    void feldMenueAmRand() {
        MausFixture f;
        f.seite({t(1000, 1000), b(11000, 8500, 400, 400)});
        // A text: at the label's bottom-right corner.
        f.druecken(1, MausRechts);
        QVERIFY(f.d.KontextFeld);
        QCOMPARE(f.d.KontextFeldOrt.Left, double(gerundet(f.c(1).Left + f.c(1).Width)));
        QCOMPARE(f.d.KontextFeldOrt.Top, double(gerundet(f.c(1).Top + f.c(1).Height)));
        QVERIFY(!f.d.FeldZiehen);
        // A picture near the right and bottom edges: pulled in to end
        // 255 twips before the inner edges (12255 x 9255).
        f.druecken(2, MausRechts, 0, 10, 10);
        QCOMPARE(f.d.KontextFeldOrt.Left, 12000 - KontextFeldBreite);
        QCOMPARE(f.d.KontextFeldOrt.Top, 9000 - KontextFeldHoehe);
        // Scrolled: the window's place, not the canvas's.
        f.d.VScroll.Value = 1000;
        f.druecken(2, MausRechts, 0, 10, 10);
        QCOMPARE(f.d.KontextFeldOrt.Top, 9000 - KontextFeldHoehe);
        // Scrolled by 8000, the picture's top at 8500 is 500 in the window, and the press 10 below
        // it gives 510, which no longer needs pulling in.
        f.d.VScroll.Value = 8000;
        f.druecken(2, MausRechts, 0, 10, 10);
        QCOMPARE(f.d.KontextFeldOrt.Top, 510.0);
    }

    // A double click on the passport photo (Bindung 61) ends the group and changes nothing, with
    // no dialog. On a text with Bindung 22 it only selects. On one with Bindung 13 it opens the
    // inline editor.
    void doppelklick() {
        MausFixture f;
        LayoutFeld foto = b(5000, 5000);
        foto.Bindung = 61;
        LayoutFeld name = t(1000, 3000);
        name.Bindung = 22;
        LayoutFeld kette = t(1000, 6000);
        kette.Bindung = 13;
        kette.Text = QStringLiteral("Kette");
        f.seite({foto, name, kette, t(1000, 1000)});
        f.klick(4, MausStrg);
        f.klick(2, MausStrg);
        BildFeld_DblClick(f.d, f.index(1));
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        QVERIFY(!f.d.MehrfachAuswahl);
        QVERIFY(f.dialoge.asked().isEmpty());
        QVERIFY(!f.d.Geaendert);

        TextFeld_DblClick(f.d, f.index(2));
        QCOMPARE(f.d.AktFeld, 2);
        QVERIFY(f.c(2).markiert);
        QVERIFY(!f.d.EingabeFeld);

        TextFeld_DblClick(f.d, f.index(3));
        QVERIFY(f.d.EingabeFeld);
        QCOMPARE(f.d.Eingabe.Caption, QStringLiteral("Kette"));
        QCOMPARE(f.c(3).Caption, QStringLiteral("[Kette]"));
        // The editor sits at the control's left edge and is 1.2 times its width. The control
        // itself then shows the text in brackets.
        QCOMPARE(f.d.Eingabe.Width, 1.2 * f.c(3).Width);
        QCOMPARE(f.d.Eingabe.Left, f.c(3).Left);
        QCOMPARE(f.d.Eingabe.BackColor, ZelModul::FarbeMarkiert);
    }

    // --- picture resizing -----------------------------------------------

    void zonen_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("zeiger");
        // 1000 x 800 page twips; the zones are 30 x zoom deep.
        QTest::newRow("2 rechts") << 2.0f << 1940.0f << 10.0f << 9;
        QTest::newRow("2 davor") << 2.0f << 1939.0f << 10.0f << 0;
        QTest::newRow("2 unten") << 2.0f << 10.0f << 1540.0f << 7;
        QTest::newRow("2 Ecke") << 2.0f << 1999.0f << 1599.0f << 8;
        // At zoom 0.5 the control is 500 × 400 and the zone is 15 deep, so the zones start at 485
        // and 385.
        QTest::newRow("0,5 rechts") << 0.5f << 485.0f << 10.0f << 9;
        QTest::newRow("0,5 davor") << 0.5f << 484.5f << 10.0f << 0;
        QTest::newRow("0,5 unten") << 0.5f << 10.0f << 385.0f << 7;
    }
    void zonen() {
        QFETCH(float, zoom);
        QFETCH(float, x);
        QFETCH(float, y);
        MausFixture f;
        f.seite({b(3000, 3000)}, zoom);
        // MousePointer is preset to 5 so that the hover move, sent with button 0, visibly
        // overwrites it, with 0 outside any zone.
        f.d.MousePointer = 5;
        f.bewegen(1, x, y, 0);
        QTEST(f.d.MousePointer, "zeiger");
    }

    // After the drag, FontSize holds the width and ForeColor the height. A proportional picture
    // scales the other side by the same ratio: 1500 / 1000 turns a height of 800 into 1200, and
    // 1600 / 800 turns a width of 1000 into 2000.
    void groesseZiehen_data() {
        QTest::addColumn<bool>("prop");
        QTest::addColumn<qint32>("breite");  // record before
        QTest::addColumn<int>("zone");
        QTest::addColumn<float>("x");  // release point inside the control
        QTest::addColumn<float>("y");
        QTest::addColumn<qint32>("w");
        QTest::addColumn<qint32>("h");
        QTest::newRow("rechts") << false << 1000 << 9 << 1500.0f << 400.0f << 1500 << 800;
        QTest::newRow("unten") << false << 1000 << 7 << 500.0f << 1000.0f << 1000 << 1000;
        QTest::newRow("Ecke") << false << 1000 << 8 << 1200.0f << 900.0f << 1200 << 900;
        QTest::newRow("proportional rechts")
            << true << 1000 << 9 << 1500.0f << 400.0f << 1500 << 1200;
        QTest::newRow("proportional unten")
            << true << 1000 << 7 << 400.0f << 1600.0f << 2000 << 1600;
        // Even with a recorded width of 0 the drag gives a result, 100 × 4000 for this row.
        QTest::newRow("Breite 0") << true << 0 << 9 << 100.0f << 10.0f << 100 << 4000;
        // A release left of the control gives the distance as the width, 300. A release on the
        // control's own top-left corner gives 20 × 20.
        QTest::newRow("nach links") << false << 1000 << 9 << -300.0f << 10.0f << 300 << 800;
        QTest::newRow("auf die Kante") << false << 1000 << 8 << 0.0f << 0.0f << 20 << 20;
    }
    void groesseZiehen() {
        QFETCH(bool, prop);
        QFETCH(qint32, breite);
        QFETCH(int, zone);
        QFETCH(float, x);
        QFETCH(float, y);
        MausFixture f;
        LayoutFeld p = b(3000, 3000, breite, 800);
        p.FontBold = prop;
        f.seite({p});
        f.d.MousePointer = zone;
        // At zoom 1, with the pointer already set to the zone, the press at (990, 790) starts a
        // resize rather than a move.
        f.druecken(1, MausLinks, 0, 990, 790);
        QVERIFY(f.d.GroesseZiehen);
        QVERIFY(!f.d.FeldZiehen);
        f.bewegen(1, x, y);
        // While the drag is under way, only the frame ZiehRahmen shows the new size. The record
        // changes on release.
        QVERIFY(f.d.ZiehRahmen.Visible);
        f.loslassen(1);
        QVERIFY(!f.d.GroesseZiehen);
        QVERIFY(!f.d.ZiehRahmen.Visible);
        QTEST(f.feld(1).FontSize, "w");
        QTEST(f.feld(1).ForeColor, "h");
        // The control's width is reset from the new record width.
        QCOMPARE(f.c(1).Width, double(f.feld(1).FontSize));
        // The anchor point stays.
        QCOMPARE(f.feld(1).XPos, 3000);
        QCOMPARE(f.feld(1).YPos, 3000);
        QVERIFY(f.d.Geaendert);
    }

    void groesseStart() {
        MausFixture f;
        f.seite({b(3000, 3000)}, 2);
        // Ctrl held in a zone: nothing.
        f.d.MousePointer = 9;
        f.druecken(1, MausLinks, MausStrg, 1990, 10);
        QVERIFY(!f.d.GroesseZiehen);
        // The right button resizes too; the menu stays shut.
        f.druecken(1, MausRechts, 0, 1990, 10);
        QVERIFY(f.d.GroesseZiehen);
        QVERIFY(!f.d.KontextFeld);
        // Released without a move: the box of the press.
        f.loslassen(1, MausRechts);
        QCOMPARE(f.feld(1).FontSize, 1000);
        QCOMPARE(f.feld(1).ForeColor, 800);
        QVERIFY(f.d.Geaendert);
    }

    // --- the page --------------------------------------------------------

    void linienToleranz_data() {
        // Each row puts the pointer at a distance from the left margin line, which lies at 567 ×
        // zoom. Distances under 20 × zoom catch the line (1), and those at 20 × zoom or more catch
        // none (5): 19.5 and 20 at zoom 1, 59 and 60 at zoom 3.
        QTest::addColumn<float>("zoom");
        QTest::addColumn<float>("abstand");
        QTest::addColumn<int>("linie");
        QTest::newRow("1 nah") << 1.0f << 19.5f << 1;
        QTest::newRow("1 fern") << 1.0f << 20.0f << 5;
        QTest::newRow("3 nah") << 3.0f << 59.0f << 1;
        QTest::newRow("3 fern") << 3.0f << 60.0f << 5;
        QTest::newRow("0,5 nah") << 0.5f << 9.0f << 1;
        QTest::newRow("0,5 fern") << 0.5f << 10.0f << 5;
    }
    void linienToleranz() {
        QFETCH(float, zoom);
        QFETCH(float, abstand);
        MausFixture f;
        f.layout({});
        // Small enough for 300 % to fit the scroll bars.
        ZelModul::LayoutFelder[0].XPos = ZelModul::LayoutFelder[0].YPos = 8000;
        f.d.Zoom = zoom;
        SeiteAusgeben(f.d);
        // This confirms the zoom was accepted and not changed by SeiteAusgeben.
        QCOMPARE(f.d.Zoom, zoom);
        // The pointer's Y is halfway down the page, so only the left line is near.
        Urkunde_MouseMove(f.d, 0, 0, 567 * zoom + abstand, 4000 * zoom);
        QTEST(int(f.d.RandLinie), "linie");
        // The pointer shows 9 over a vertical line and 0 when no line is caught.
        QCOMPARE(f.d.MousePointer, f.d.RandLinie == 1 ? 9 : 0);
    }

    void linienVorrang() {
        MausFixture f;
        LayoutFeld s = LayoutFixture::seite();
        f.layout({});
        // Left and right lines 10 apart, top and bottom 10 apart.
        s.XPos = 1000, s.ForeColor = 500, s.FontSize = 490;
        s.YPos = 1000, s.Bindung = 500, s.Anker = 490;
        ZelModul::LayoutFelder[0] = s;
        SeiteAusgeben(f.d);
        Urkunde_MouseMove(f.d, 0, 0, 505, 505);  // the crossing: vertical first
        QCOMPARE(f.d.RandLinie, 1);
        // Only the horizontal lines are near here. The top one is 0, and the pointer turns to 7.
        Urkunde_MouseMove(f.d, 0, 0, 200, 505);
        QCOMPARE(f.d.RandLinie, 0);
        QCOMPARE(f.d.MousePointer, 7);
        Urkunde_MouseMove(f.d, 0, 0, 200, 515);
        QCOMPARE(f.d.RandLinie, 0);
        // At 525 the top line is 25 away, out of reach, so the bottom line (2) is caught. At (525,
        // 200) the right line (3) is caught.
        Urkunde_MouseMove(f.d, 0, 0, 200, 525);
        QCOMPARE(f.d.RandLinie, 2);
        Urkunde_MouseMove(f.d, 0, 0, 525, 200);
        QCOMPARE(f.d.RandLinie, 3);
    }

    void gummiband() {
        MausFixture f;
        LayoutFeld gross = b(9000, 7000, 3000, 3000);
        gross.Anker = 6;  // its box reaches into the band, its anchor does not
        f.seite({t(2000, 2000), b(4000, 2000), t(2000, 6000), gross});
        // A click without a move: the 1 x 1 frame catches nothing.
        f.klick(3);
        f.d.Geaendert = false;
        // A band that has no size catches nothing, so the earlier single selection and its mark
        // stay.
        f.band(5000, 5000, 5000, 5000);
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        QVERIFY(!f.d.MehrfachAuswahl);
        QCOMPARE(f.d.AktFeld, 3);
        QCOMPARE(f.markierte(), 1);
        QVERIFY(f.c(3).markiert);
        // Both ways the same; the anchor point on the edge counts; the big
        // picture reaching into the band with its anchor outside does not.
        for (bool rueck : {false, true}) {
            // The band corners are given in both orders. The fields at 2000, 2000, at 4000, 2000
            // and at 2000, 6000 lie inside or on the band's edge, and the big picture's anchor
            // point lies outside it. AktFeld stays at the field clicked before.
            rueck ? f.band(8000, 6000, 2000, 1000) : f.band(2000, 1000, 8000, 6000);
            QCOMPARE(f.auswahl(), (QList<qint16>{1, 2, 3}));
            QVERIFY(f.d.MehrfachAuswahl && f.d.AuswahlGemischt);
            QCOMPARE(f.markierte(), 3);
            QCOMPARE(f.d.AktFeld, 3);
            QVERIFY(!f.d.ZiehRahmen.Visible);
        }
        // The anchor marker is drawn AnkerMarkerGroesse to the left of field 1's control.
        QCOMPARE(f.d.Anker.Left, f.c(1).Left - AnkerMarkerGroesse);
        // One field caught: a group of one.
        f.band(3900, 1900, 4100, 2100);
        QCOMPARE(f.auswahl(), QList<qint16>{2});
        QVERIFY(f.d.MehrfachAuswahl && !f.d.AuswahlNurBilder);
        // No band selection marks the layout changed.
        QVERIFY(!f.d.Geaendert);
        // A right click clears the flags and keeps the list and its marks.
        Urkunde_MouseDown(f.d, MausRechts, 0, 3000, 3000);
        QVERIFY(!f.d.MehrfachAuswahl);
        QCOMPARE(f.auswahl(), QList<qint16>{2});
        QVERIFY(f.c(2).markiert);
        QVERIFY(f.d.KontextUrkunde);
        QCOMPARE(f.d.KontextUrkundeOrt.Left, 3000.0);
    }

    void mausXY() {
        MausFixture f;
        f.seite({t(2000, 2000)});
        // MausX and MausY round half to even: 1000.5 gives 1000 and 701.5 gives 702.
        Urkunde_MouseMove(f.d, 0, 0, 1000.5f, 701.5f);
        QCOMPARE(f.d.MausX, 1000);
        QCOMPARE(f.d.MausY, 702);
        // Moves and drags over a field leave MausX and MausY as they were. Only moves over the
        // page update them.
        f.bewegen(1, 10, 10, 0);
        f.ziehen(1, 100, 100);
        QCOMPARE(f.d.MausX, 1000);
        QCOMPARE(f.d.MausY, 702);
    }

    void randZiehen_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<float>("vonX");
        QTest::addColumn<float>("vonY");
        QTest::addColumn<float>("nachX");
        QTest::addColumn<float>("nachY");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("rechts");
        QTest::addColumn<int>("oben");
        QTest::addColumn<int>("unten");
        // At zoom 2 the left line lies at 1134. Dragging it to 2001 gives 1000.5 page twips, which
        // rounds to 1000. The other margins keep 567.
        QTest::newRow("links") << 2.0f << 1134.0f << 4000.0f << 2001.0f << 0.0f << 1000 << 567
                               << 567 << 567;
        // The top margin may be dragged as far as 16500.
        QTest::newRow("oben unter unten")
            << 1.0f << 3000.0f << 567.0f << 0.0f << 16500.0f << 567 << 567 << 16500 << 567;
        // Margins dragged past the sheet's edge become 0, on each of the four sides.
        QTest::newRow("links vom Blatt")
            << 1.0f << 567.0f << 4000.0f << -900.0f << 0.0f << 0 << 567 << 567 << 567;
        QTest::newRow("rechts vom Blatt")
            << 1.0f << 11339.0f << 4000.0f << 20000.0f << 0.0f << 567 << 0 << 567 << 567;
        QTest::newRow("unten vom Blatt")
            << 0.5f << 2000.0f << 8135.5f << 0.0f << 90000.0f << 567 << 567 << 567 << 0;
        QTest::newRow("oben vom Blatt")
            << 1.0f << 3000.0f << 567.0f << 0.0f << -40000.0f << 567 << 567 << 0 << 567;
    }
    void randZiehen() {
        QFETCH(float, zoom);
        QFETCH(float, vonX);
        QFETCH(float, vonY);
        QFETCH(float, nachX);
        QFETCH(float, nachY);
        MausFixture f;
        // The second field lies low on the page, at Y 16000, so that a changed bottom or top
        // margin has a field to pull inside.
        f.seite({t(3000, 3000), t(3000, 16000)}, zoom);
        Urkunde_MouseMove(f.d, 0, 0, vonX, vonY);
        QVERIFY(f.d.RandLinie != 5);
        Urkunde_MouseDown(f.d, MausLinks, 0, vonX, vonY);
        QVERIFY(f.d.RandZiehen);
        // A 0 in the row means that axis keeps the start value.
        Urkunde_MouseMove(f.d, MausLinks, 0, nachX == 0 ? vonX : nachX, nachY == 0 ? vonY : nachY);
        QVERIFY(f.d.Geaendert);
        // The release is sent at 0, 0, yet the margins keep the values of the last move.
        Urkunde_MouseUp(f.d, MausLinks, 0, 0, 0);
        QVERIFY(!f.d.RandZiehen);
        QCOMPARE(f.d.RandLinie, 5);
        const LayoutFeld& s = ZelModul::LayoutFelder[0];
        QTEST(s.ForeColor, "links");
        QTEST(s.FontSize, "rechts");
        QTEST(s.Bindung, "oben");
        QTEST(int(s.Anker), "unten");
        // The fields are pulled inside the new margins.
        for (int k : {1, 2}) {
            // A field must not lie left of the left margin, except when that margin is beyond the
            // right line at XPos − FontSize. It must also not lie below the line at YPos − Anker.
            QVERIFY(f.feld(k).XPos >= s.ForeColor || s.ForeColor > s.XPos - s.FontSize);
            QVERIFY(f.feld(k).YPos <= s.YPos - s.Anker);
        }
    }

    void seitenansichtIgnoriert() {
        MausFixture f;
        f.seite({});
        f.d.SeitenansichtAktiv = true;
        f.d.KontextUrkunde = true;
        // In the page view a press only closes the page menu. It starts no band.
        Urkunde_MouseDown(f.d, MausLinks, 0, 100, 100);
        QVERIFY(!f.d.KontextUrkunde);
        QVERIFY(!f.d.RahmenZiehen);
        // The move lies on the left margin line, yet no line is caught and MausX is not updated.
        Urkunde_MouseMove(f.d, 0, 0, 567, 100);
        QCOMPARE(f.d.RandLinie, 5);
        QCOMPARE(f.d.MausX, 0);
    }
};

QTEST_MAIN(TestDesignMaus)
#include "tst_designmaus.moc"
