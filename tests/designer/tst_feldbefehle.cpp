// The field commands of the designer: new, delete, copy, paste, select all,
// anchor and position, binding menus, stacking order, text editing and
// format.
#include <QtTest>

#include "DesignerFixture.h"
#include "layout/designer/AnkerBefehle.h"
#include "layout/designer/BindungsMenues.h"
#include "layout/designer/DesignMaus.h"
#include "layout/designer/DesignTasten.h"
#include "layout/designer/Ebenen.h"
#include "layout/designer/FeldBefehle.h"
#include "layout/designer/KontextMenues.h"
#include "layout/designer/MenueStatus.h"
#include "layout/designer/TextEingabe.h"
#include "state/ZelModulFarben.h"

namespace {

// Helpers shared by the tests below. All of them act on the fixture's designer d and on the layout
// held in ZelModul.
struct BefehlFixture : DesignerFixture {
    // Loads the fields, sets the zoom and builds the page, so controls exist before any command
    // runs.
    void seite(std::initializer_list<LayoutFeld> felder, float zoom = 1) {
        layout(felder);
        d.Zoom = zoom;
        SeiteAusgeben(d);
    }
    // Returns the control of field k. The result of Steuerung is dereferenced unchecked, so k must
    // name a built field.
    FeldSteuerung& c(int k) { return *Steuerung(d, qint16(k)); }
    // Replaces the selection with the given fields in the given order: slot 0 is a placeholder and
    // entries start at 1. AuswahlZeigen then shows the marks.
    void waehlen(std::initializer_list<qint16> felder) {
        d.AuswahlFelder.assign(1, 0);
        for (qint16 k : felder) d.AuswahlFelder.push_back(k);
        d.AuswahlAnzahl = qint16(felder.size());
        AuswahlZeigen(d);
    }
    // Reads the selection back from slot 1 up to AuswahlAnzahl, in stored order.
    QList<qint16> auswahl() const {
        QList<qint16> l;
        for (qint16 i = 1; i <= d.AuswahlAnzahl; ++i) l << d.AuswahlFelder[size_t(i)];
        return l;
    }
    // The fields' texts in field order.
    QStringList texte() const {
        QStringList l;
        for (qint16 k = 1; k <= ZelModul::FeldAnzahl(); ++k)
            l << ZelModul::LayoutFelder[size_t(k)].Text;
        return l;
    }
    // Every control shows its own field.
    bool steuerungenStimmen() {
        // Only text fields (Typ 0) are checked. Binding 13 must show as "[text]" and every other
        // binding as the bare text. This catches controls left pointing at the wrong record after
        // a reorder or delete.
        for (qint16 k = 1; k <= ZelModul::FeldAnzahl(); ++k) {
            const LayoutFeld& f = feld(k);
            if (f.Typ == 0 && c(k).Caption != (f.Bindung == 13 ? u'[' + f.Text + u']' : f.Text))
                return false;
        }
        return true;
    }
};

// Text field at 1000, 1000 unless a position is given.
LayoutFeld befehlT(const char* text, qint32 x = 1000, qint32 y = 1000) {
    return LayoutFixture::text(QString::fromUtf8(text), x, y);
}
// Picture field of 1000 × 800 twips at 3000, 3000, with no file.
LayoutFeld befehlB(const char* name, qint32 x = 3000, qint32 y = 3000) {
    LayoutFeld f = LayoutFixture::bild(QString(), 1000, 800, x, y);
    f.Text = QString::fromUtf8(name);  // a name to follow it by
    return f;
}

}  // namespace

class TestFeldBefehle : public QObject {
    Q_OBJECT

  private slots:
    // KOL_PROGRAM_DIR gives the program folder, where passbild expects NoPassBild.bmp.
    void initTestCase() { ZelModul::ProgrammPfad = qEnvironmentVariable("KOL_PROGRAM_DIR"); }

    // --- new, delete, copy, paste, select all ------------------------------

    void neueFelder() {
        // At zoom 2, the mouse at 1001, 600 on screen becomes 500, 300 on the page. The new text
        // is 12 pt bold italic Arial. Its name counts the text fields including itself: one text
        // already exists, so "Text 2". Its control shows 24 pt at left 1000.
        BefehlFixture f;
        f.seite({befehlT("A"), befehlB("P")}, 2);
        f.waehlen({1, 2});
        f.d.MausX = 1001;
        f.d.MausY = 600;
        MenüNeuText_Click(f.d);
        QCOMPARE(ZelModul::FeldAnzahl(), 3);
        const LayoutFeld& neu = f.feld(3);
        QCOMPARE(neu.XPos, 500);
        QCOMPARE(neu.YPos, 300);
        QCOMPARE(neu.FontSize, 12);
        QVERIFY(neu.FontBold && neu.FontItalic);
        QCOMPARE(neu.Font, QStringLiteral("Arial"));
        QCOMPARE(neu.Text, QStringLiteral("Text 2"));
        QCOMPARE(f.c(3).FontSize, 24.0);
        QCOMPARE(f.c(3).Left, 1000.0);
        QCOMPARE(f.d.AktFeld, 3);
        QVERIFY(f.c(3).markiert && !f.c(1).markiert);
        // The earlier selection is given up, so a delete takes the new field.
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        QVERIFY(!f.d.MehrfachAuswahl);
        QVERIFY(f.d.Geaendert);
        // With the selection given up, delete removes only the new field 3.
        FelderLoeschen(f.d);
        QCOMPARE(f.texte(), (QStringList{"A", "P"}));

        // In the new picture, FontSize 735 and ForeColor 615 hold its width and height, so at zoom
        // 2 the control is 1470 wide. It is the second picture, hence control index 2.
        MenüNeuBild_Click(f.d);
        const LayoutFeld& bild = f.feld(3);
        QCOMPARE(bild.Typ, 1);
        QCOMPARE(bild.FontSize, 735);
        QCOMPARE(bild.ForeColor, 615);
        QVERIFY(bild.FontBold && !bild.FontItalic);
        QCOMPARE(f.c(3).Width, 1470.0);
        QCOMPARE(bild.FeldIndex, 2);
    }

    // Deleting fields 2, 5 and 3 leaves "1", "4", "6", removes both pictures and makes field 1
    // current. The remaining controls must match the renumbered records.
    void loeschen() {
        BefehlFixture f;
        f.seite(
            {befehlT("1"), befehlT("2"), befehlB("3"), befehlT("4"), befehlB("5"), befehlT("6")});
        f.waehlen({2, 5, 3});
        FelderLoeschen(f.d);
        QCOMPARE(f.texte(), (QStringList{"1", "4", "6"}));
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        QVERIFY(!f.d.MehrfachAuswahl);
        QCOMPARE(f.d.AktFeld, 1);
        QCOMPARE(ZelModul::BildFeldAnzahl, 0);
        QVERIFY(f.steuerungenStimmen());
        // A single field: the selection goes with it.
        f.waehlen({3});
        f.d.AktFeld = 3;
        FelderLoeschen(f.d);
        QCOMPARE(f.texte(), (QStringList{"1", "4"}));
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        // The only field: an empty page.
        f.seite({befehlT("allein")});
        // Deleting the last field leaves an empty page, with no anchor marker and the field
        // commands greyed.
        FelderLoeschen(f.d);
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
        QCOMPARE(ZelModul::TextFeldAnzahl, 0);
        QVERIFY(!f.d.Anker.Visible);
        for (const char* aus :
             {"MenüBearbLösch", "MenüBearbKopie", "MenüBearbAlles", "MenüAnker", "MenüPosition"})
            QVERIFY2(!Eintrag(f.d, QString::fromUtf8(aus)).enabled, aus);
        QVERIFY(f.d.Geaendert);
    }

    // Field 1 is bound (22), coloured 0xFF and anchored with kind 5; field 3 lies beyond the page
    // at 11906, 20000. Paste stays disabled until something is copied.
    void kopierenEinfuegen() {
        BefehlFixture f;
        LayoutFeld name = befehlT("[Name]", 2000, 2500);
        name.Bindung = 22;
        name.ForeColor = 0xFF;
        name.Anker = 5;
        f.seite({name, befehlB("P", 4000, 5000), befehlT("C", 11906, 20000)});
        QVERIFY(!Eintrag(f.d, QStringLiteral("MenüBearbEinfüg")).enabled);
        // One field: its format only, at the mouse, "Text n", no binding.
        f.d.AktFeld = 1;
        MenüBearbKopie_Click(f.d);
        QVERIFY(Eintrag(f.d, QStringLiteral("MenüBearbEinfüg")).enabled);
        // A single copy stores only the format, with the position cleared. The pasted field takes
        // x from the mouse (700) and loses its binding. Its text becomes the next "Text n": two
        // texts exist, so "Text 3". Colour and anchor survive.
        QCOMPARE(f.d.Ablage[0].XPos, 0);
        f.d.MausX = 700;
        f.d.MausY = 900;
        MenüBearbEinfüg_Click(f.d);
        QCOMPARE(ZelModul::FeldAnzahl(), 4);
        const LayoutFeld& kopie = f.feld(4);
        QCOMPARE(kopie.Text, QStringLiteral("Text 3"));
        QCOMPARE(kopie.Bindung, 0);
        QCOMPARE(kopie.ForeColor, 0xFF);
        QCOMPARE(kopie.Anker, 5);
        QCOMPARE(kopie.XPos, 700);
        QCOMPARE(f.auswahl(), QList<qint16>{4});
        QVERIFY(!f.d.MehrfachAuswahl);
        QVERIFY(f.c(4).markiert && !f.c(1).markiert);

        // Three fields: whole records; beyond the page at 300.
        f.waehlen({3, 1, 2});
        MenüBearbKopie_Click(f.d);
        // Copying a group stores whole records in selection order 3, 1, 2. Pasting twice adds six
        // fields (4 + 6 = 10) and selects the last batch 8, 9, 10. Field 8 is the copy of field 3
        // from beyond the page and is placed at 300, 300. Field 9 keeps binding 22, its text and x
        // 2000. Field 10 is the picture at y 5000.
        QCOMPARE(f.d.AblageAnzahl, 3);
        for (int mal = 0; mal < 2; ++mal) MenüBearbEinfüg_Click(f.d);
        QCOMPARE(ZelModul::FeldAnzahl(), 10);
        QCOMPARE(f.auswahl(), (QList<qint16>{8, 9, 10}));
        QVERIFY(f.d.MehrfachAuswahl && f.d.AuswahlGemischt);
        QCOMPARE(f.feld(8).XPos, 300);
        QCOMPARE(f.feld(8).YPos, 300);
        QCOMPARE(f.feld(9).Bindung, 22);
        QCOMPARE(f.feld(9).Text, QStringLiteral("[Name]"));
        QCOMPARE(f.feld(9).XPos, 2000);
        QCOMPARE(f.feld(10).Typ, 1);
        QCOMPARE(f.feld(10).YPos, 5000);
        QVERIFY(f.steuerungenStimmen());
        QVERIFY(f.d.Geaendert);
        // The clipboard outlives another layout.
        f.seite({});
        MenüBearbEinfüg_Click(f.d);
        QCOMPARE(ZelModul::FeldAnzahl(), 3);
    }

    void hoechstensFelder() {
        // The counters are 16-bit: at 32767 fields new and paste do nothing.
        BefehlFixture f;
        f.seite({befehlT("A")});
        MenüBearbKopie_Click(f.d);
        // Fills the layout up to record 0 plus 32767 copies of field 1.
        ZelModul::LayoutFelder.resize(32768, f.feld(1));
        MenüNeuText_Click(f.d);
        MenüNeuBild_Click(f.d);
        MenüBearbEinfüg_Click(f.d);
        QCOMPARE(ZelModul::LayoutFelder.size(), size_t(32768));
    }

    void allesWaehlen() {
        // Select all on an empty layout selects nothing.
        BefehlFixture f;
        f.seite({});
        MenüBearbAlles_Click(f.d);
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        // With a text and two pictures, the selection is 1, 2, 3, mixed, and field 1 becomes
        // current.
        f.seite({befehlT("T"), befehlB("P1"), befehlB("P2")});
        MenüBearbAlles_Click(f.d);
        QCOMPARE(f.auswahl(), (QList<qint16>{1, 2, 3}));
        QVERIFY(f.d.MehrfachAuswahl && f.d.AuswahlGemischt);
        QVERIFY(!f.d.AuswahlNurBilder && !f.d.AuswahlNurTexte);
        QCOMPARE(f.d.AktFeld, 1);
        QVERIFY(f.c(2).markiert && f.c(3).markiert);
    }

    // --- anchor and position ----------------------------------------------

    void anker_data() {
        // The control's left and width are forced before AnkerSetzen turns the control's chosen
        // corner or centre back into page coordinates, using top 400 and height 240. Kind 6 at 100
        // % gives x = 1000 + 501 = 1501 and y = 640. Kind 3 at 200 % gives x = (1001 + 301/2) / 2
        // = 575.75 → 576 and y = 400 / 2 = 200.
        QTest::addColumn<float>("zoom");
        QTest::addColumn<int>("anker");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("rechts-unten") << 1.0f << 6 << 1000.0 << 501.0 << 1501 << 640;
        QTest::newRow("Zentrum-oben 200 %") << 2.0f << 3 << 1001.0 << 301.0 << 576 << 200;
        QTest::newRow("links-unten") << 1.0f << 2 << 1000.0 << 501.0 << 1000 << 640;
    }
    void anker() {
        QFETCH(float, zoom);
        QFETCH(int, anker);
        QFETCH(double, left);
        QFETCH(double, width);
        BefehlFixture f;
        f.seite({befehlT("A")}, zoom);
        FeldSteuerung& c = f.c(1);
        c.Left = left, c.Top = 400, c.Width = width, c.Height = 240;
        AnkerSetzen(f.d, qint16(anker));
        QCOMPARE(int(f.feld(1).Anker), anker);
        QTEST(f.feld(1).XPos, "x");
        QTEST(f.feld(1).YPos, "y");
        // Re-placing the control from the rounded coordinates may shift it by at most 1 twip.
        QVERIFY(qAbs(c.Left - left) <= 1);
        QVERIFY(f.d.Geaendert);
    }

    // AnkerSetzen acts on every selected field, and the last list entry (2) becomes current. Field
    // 4, outside the selection, keeps anchor 1. The 1000 × 800 picture at 4000, 3000, anchored
    // bottom-right, becomes 5000, 3800.
    void ankerUndPositionGruppe() {
        BefehlFixture f;
        f.seite({befehlT("A", 2000, 1000), befehlT("B", 3000, 2000), befehlB("P", 4000, 3000),
                 befehlT("D", 5000, 4000)});
        f.waehlen({3, 1, 2});
        AnkerSetzen(f.d, 6);
        for (int k : {1, 2, 3}) QCOMPARE(f.feld(k).Anker, qint16(6));
        QCOMPARE(f.feld(4).Anker, qint16(1));
        QCOMPARE(f.d.AktFeld, 2);
        QCOMPARE(f.feld(3).XPos, 5000);
        QCOMPARE(f.feld(3).YPos, 3800);
        // "links" then "frei": at the margin, free to move again.
        f.waehlen({});
        f.d.AktFeld = 4;
        // PositionSetzen acts on the current field. Value 1 puts it on the 567-twip left margin
        // and stores the alignment; value 0 keeps the position but clears the alignment.
        PositionSetzen(f.d, 1);
        QCOMPARE(f.feld(4).XPos, 567);
        QCOMPARE(f.feld(4).Ausrichtung, qint16(1));
        QCOMPARE(f.c(4).Left, 567.0);
        PositionSetzen(f.d, 0);
        QCOMPARE(f.feld(4).XPos, 567);
        QCOMPARE(f.feld(4).Ausrichtung, qint16(0));
        // Dragging the freed field by 100 twips moves it to 667, so alignment 0 no longer pins it.
        TextFeld_MouseDown(f.d, f.feld(4).FeldIndex, 1, 0, 5, 5);
        TextFeld_MouseMove(f.d, f.feld(4).FeldIndex, 1, 0, 105, 5);
        QCOMPARE(f.feld(4).XPos, 667);
    }

    // --- binding menus ----------------------------------------------------

    void bindungText_data() {
        // art is the layout kind (LayoutNummer), eintrag the chosen menu entry, and code the
        // binding written to the record. "keine" writes 0, except on kind 8 where it writes 80.
        // Entry 2 on kind 5 writes 22, and entry 16 on kind 4 writes 36.
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("eintrag");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Schütze keine") << 4 << 0 << 0 << "[keine]"
                                       << "[keine]";
        QTest::newRow("Verein keine") << 6 << 0 << 0 << "[keine]"
                                      << "[keine]";
        QTest::newRow("Urkunde keine") << 1 << 0 << 0 << "[keine]"
                                       << "[keine]";
        QTest::newRow("Blatt keine") << 8 << 0 << 80 << "[keine]"
                                     << "[keine]";
        QTest::newRow("Kette") << 2 << 13 << 13 << "Kette 1. Pl."
                               << "[X. Platz/Kette 1. Pl.]";
        QTest::newRow("Mannschaft") << 1 << 10 << 10 << "[Namen Mannschafts- schützen]"
                                    << "[Namen Mannschafts- schützen]";
        QTest::newRow("Name") << 5 << 2 << 22 << "[Name]"
                              << "[Name]";
        QTest::newRow("Datum") << 4 << 16 << 36 << "[Datum (heute)]"
                               << "[Datum (heute)]";
    }
    // Bin&dung on a single text field opens the table for the layout kind at left 2700. Choosing
    // an entry closes the table, writes binding and text, and marks the layout changed.
    void bindungText() {
        QFETCH(int, art);
        QFETCH(int, eintrag);
        BefehlFixture f;
        f.d.LayoutNummer = qint16(art);
        f.seite({befehlT("fest")});
        MenüFeldBindung_Click(f.d);
        const BindungsMenue tafel = *BindungsTafelFuer(false, art);
        QVERIFY(TafelSichtbar(f.d, tafel));
        QCOMPARE(f.d.BindungsOrt.Left, 2700.0);
        TextBindungWaehlen(f.d, tafel, qint16(eintrag));
        QVERIFY(!TafelSichtbar(f.d, tafel));
        QTEST(int(f.feld(1).Bindung), "code");
        QTEST(f.feld(1).Text, "text");
        QTEST(f.c(1).Caption, "caption");
        QVERIFY(f.d.Geaendert);
    }

    void bindungsTafeln() {
        // Entry 16 "Datum (heute)" stands at the bottom of the shooter menu.
        const TafelAufbau& sdb = BindungsTafelAufbau(BindungsMenue::Schuetze);
        // Rows stand 240 twips apart, and entry 16 is on row 19. In the Urkunde table, entry 10 is
        // 525 high, and the next row starts 480 lower.
        QCOMPARE(sdb.eintraege.back().index, qint16(16));
        QCOMPARE(sdb.eintraege.back().top, 19 * 240);
        QCOMPARE(sdb.eintraege.back().text, QStringLiteral("Datum (heute)"));
        QCOMPARE(sdb.hoehe, 4815);
        const TafelAufbau& urk = BindungsTafelAufbau(BindungsMenue::Urkunde);
        QCOMPARE(urk.eintraege[7].index, qint16(13));
        QCOMPARE(urk.eintraege[12].index, qint16(10));
        QCOMPARE(urk.eintraege[12].hoehe, 525);
        QCOMPARE(urk.eintraege[13].top, urk.eintraege[12].top + 480);
        QCOMPARE(BindungsTafelAufbau(BindungsMenue::Foto).eintraege[1].text,
                 QStringLiteral("Passbild"));

        // Kinds 10 to 12 grey six entries; kind 1 enables them again.
        BefehlFixture f;
        f.d.LayoutNummer = 11;
        f.seite({befehlT("fest"), befehlT("zwei")});
        // KontBind_i is entry i of the binding menu opened at 10, 20.
        BindungsMenueZeigen(f.d, 10, 20);
        for (int i = 0; i <= 16; ++i) {
            const bool grau = QList<int>{5, 6, 7, 8, 10, 13}.contains(i);
            QCOMPARE(Eintrag(f.d, QStringLiteral("KontBind_%1").arg(i)).enabled, !grau);
        }
        f.d.LayoutNummer = 1;
        BindungsMenueZeigen(f.d, 10, 20);
        QVERIFY(Eintrag(f.d, QStringLiteral("KontBind_13")).enabled);
        // A group: "Bin&dung" opens nothing.
        KontextMenuesSchliessen(f.d);
        f.waehlen({1, 2});
        MenüFeldBindung_Click(f.d);
        QVERIFY(!f.d.KontextBindung);
    }

    void passbild() {
        // A picture on layout kind 4 opens the passport menu. Entry 1 binds it (61), points it at
        // NoPassBild.bmp in the program folder and sizes it to 1867 × 2400 twips, shown as 3734 ×
        // 4800 at 200 %. Entry 0 clears binding and path but keeps the size, empties the picture
        // and marks the layout changed.
        BefehlFixture f;
        f.d.LayoutNummer = 4;
        const QString datei = f.bilddatei(QStringLiteral("foto.png"), 20, 30);
        LayoutFeld p = LayoutFixture::bild(datei, 500, 700, 3000, 3000);
        f.seite({p}, 2);
        MenüFeldBindung_Click(f.d);
        QVERIFY(f.d.KontextPassbild);
        KontBindPass_Click(f.d, 1);
        QVERIFY(!f.d.KontextPassbild);
        QCOMPARE(f.feld(1).Bindung, 61);
        QCOMPARE(f.feld(1).Font, ZelModul::ProgrammPfad + QStringLiteral("/NoPassBild.bmp"));
        QCOMPARE(f.feld(1).FontSize, 1867);
        QCOMPARE(f.feld(1).ForeColor, 2400);
        QCOMPARE(f.c(1).Width, 3734.0);
        QCOMPARE(f.c(1).Height, 4800.0);
        f.d.Geaendert = false;
        KontBindPass_Click(f.d, 0);
        QCOMPARE(f.feld(1).Bindung, 0);
        QVERIFY(f.feld(1).Font.isEmpty());
        QCOMPARE(f.feld(1).FontSize, 1867);
        QVERIFY(f.c(1).Picture.isNull());
        QVERIFY(f.d.Geaendert);
    }

    // --- stacking order -----------------------------------------------------

    void ebenen_data() {
        QTest::addColumn<int>("befehl");
        QTest::addColumn<QList<qint16>>("auswahl");
        QTest::addColumn<int>("akt");
        QTest::addColumn<QString>("ordnung");
        QTest::addColumn<QList<qint16>>("danach");
        QTest::addColumn<int>("aktDanach");
        QTest::addColumn<bool>("geaendert");
        using L = QList<qint16>;
        // 0 Hintergrund, 1 eins nach hinten, 2 eins nach vorn, 3 Vordergrund.
        QTest::newRow("3 nach vorn") << 3 << L{} << 3 << "12453" << L{} << 5 << true;
        // Moving back a field that is already at the back changes nothing and leaves Geaendert
        // false. Hintergrund on that same field still marks the layout changed.
        QTest::newRow("1 eins zurück") << 1 << L{} << 1 << "12345" << L{} << 1 << false;
        QTest::newRow("1 Hintergrund") << 0 << L{} << 1 << "12345" << L{} << 1 << true;
        // Fields 2 and 4 each swap with the field behind them, giving 21435, and the selection
        // follows them to 1 and 3.
        QTest::newRow("2,4 zurück") << 1 << L{2, 4} << 5 << "21435" << L{1, 3} << 5 << true;
        QTest::newRow("4,5 vor") << 2 << L{5, 4} << 5 << "12345" << L{5, 4} << 5 << false;
        QTest::newRow("1,2 zurück") << 1 << L{1, 2} << 5 << "12345" << L{1, 2} << 5 << false;
        // Both fields go to the back in their stacking order, not in selection order: 2, 5, then
        // the rest. The selection becomes 1, 2, and field 1 becomes current.
        QTest::newRow("5,2 Hintergrund") << 0 << L{5, 2} << 5 << "25134" << L{1, 2} << 1 << true;
        // Fields 1 and 3 go to the front in stacking order, giving 24513. The selection becomes 4,
        // 5 in ascending order, and field 4 becomes current.
        QTest::newRow("1,3 Vordergrund") << 3 << L{3, 1} << 2 << "24513" << L{4, 5} << 4 << true;
        QTest::newRow("2 eins vor") << 2 << L{} << 2 << "13245" << L{} << 3 << true;
    }
    // Fields 1, 2 and 4 are texts, 3 and 5 are pictures, and higher numbers lie in front.
    // Selection and current field are set directly, without AuswahlZeigen, so each row controls
    // them exactly.
    void ebenen() {
        QFETCH(int, befehl);
        QFETCH(QList<qint16>, auswahl);
        QFETCH(int, akt);
        BefehlFixture f;
        f.seite({befehlT("1"), befehlT("2"), befehlB("3"), befehlT("4"), befehlB("5")});
        f.d.AuswahlFelder.assign(1, 0);
        for (qint16 k : auswahl) f.d.AuswahlFelder.push_back(k);
        f.d.AuswahlAnzahl = qint16(auswahl.size());
        f.d.MehrfachAuswahl = auswahl.size() > 1;
        f.d.AktFeld = qint16(akt);
        f.d.Geaendert = false;
        // The four handlers, indexed by the befehl column.
        void (*befehle[])(Designer&) = {MenüFeldEbeneHintergrund_Click, MenüFeldEbene1hinter_Click,
                                        MenüFeldEbene1vor_Click, MenüFeldEbeneVordergrund_Click};
        befehle[befehl](f.d);
        QTEST(f.texte().join(QString()), "ordnung");
        QTEST(f.auswahl(), "danach");
        QTEST(int(f.d.AktFeld), "aktDanach");
        QTEST(f.d.Geaendert, "geaendert");
        QVERIFY(f.steuerungenStimmen());
    }

    // Pictures go behind all texts in their old relative order (P2 before P4), and the texts keep
    // their order. The selection is dropped, and the front field 5 becomes current and is the only
    // one marked.
    void bilderNachHinten() {
        BefehlFixture f;
        f.seite({befehlT("T1"), befehlB("P2"), befehlT("T3"), befehlB("P4"), befehlT("T5")});
        f.waehlen({1, 2});
        MenüFeldEbeneBilderHinter_Click(f.d);
        QCOMPARE(f.texte(), (QStringList{"P2", "P4", "T1", "T3", "T5"}));
        QCOMPARE(f.d.AktFeld, 5);
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        QVERIFY(!f.d.MehrfachAuswahl);
        QVERIFY(f.c(5).markiert && !f.c(1).markiert && !f.c(3).markiert);
        QVERIFY(f.steuerungenStimmen());
    }

    // --- text editing and format ---------------------------------------------

    void textEingeben() {
        // Field 1 is bound (22), so MenüTextEin opens no input box for it. Field 2, with binding
        // 13, can be edited. Field 3 is right-aligned and anchored top-right.
        BefehlFixture f;
        LayoutFeld name = befehlT("[Name]");
        name.Bindung = 22;
        LayoutFeld kette = befehlT("Kette 1. Pl.", 1000, 3000);
        kette.Bindung = 13;
        LayoutFeld rechts = befehlT("fest", 3000, 5000);
        rechts.Ausrichtung = 2;
        rechts.Anker = 5;
        f.seite({name, kette, rechts}, 1.5);
        f.d.AktFeld = 1;
        MenüTextEin_Click(f.d);
        QVERIFY(!f.d.EingabeFeld);
        QVERIFY(f.c(1).markiert);

        f.d.AktFeld = 2;
        MenüTextEin_Click(f.d);
        QVERIFY(f.d.EingabeFeld);
        QCOMPARE(f.d.Eingabe.Caption, QStringLiteral("Kette 1. Pl."));
        // Each change writes straight into the record and the caption, and the box stays 300 twips
        // wider than the label. An empty text shrinks the label.
        EingabeFeld_Change(f.d, QStringLiteral("Sieger"));
        QCOMPARE(f.feld(2).Text, QStringLiteral("Sieger"));
        QCOMPARE(f.c(2).Caption, QStringLiteral("[Sieger]"));
        QCOMPARE(f.d.Eingabe.Width, f.c(2).Width + 300);
        const double breit = f.c(2).Width;
        EingabeFeld_Change(f.d, QString());
        QVERIFY(f.feld(2).Text.isEmpty());
        QVERIFY(f.c(2).Width < breit);
        EingabeFeld_Ende(f.d);
        QVERIFY(!f.d.EingabeFeld);

        f.d.AktFeld = 3;
        MenüTextEin_Click(f.d);
        QCOMPARE(f.c(3).FontSize, 15.0);  // 10 points at 150 %
        const double links = f.c(3).Left;
        EingabeFeld_Change(f.d, QStringLiteral("ein viel längerer Text"));
        // The label's left edge stays put while typing; placement is redone only by
        // EingabeFeld_Ende.
        QCOMPARE(f.c(3).Left, links);
        EingabeFeld_Ende(f.d);
        // Right-aligned at its right edge: the label grew to the left.
        QCOMPARE(f.feld(3).XPos, 11906 - 567);
        QVERIFY(f.c(3).Left < links);
        QVERIFY(f.d.Geaendert);
    }

    void farbe() {
        // A cancelled colour dialog changes nothing. With texts and a picture selected, the colour
        // goes to the text fields only. The picture's ForeColor stays 800, because for pictures it
        // holds the height.
        BefehlFixture f;
        f.seite({befehlT("A"), befehlB("P"), befehlT("C")});
        f.dialoge.cancelColor();
        f.d.AktFeld = 1;
        MenüTextFarbe_Click(f.d);
        QVERIFY(!f.d.Geaendert);
        QCOMPARE(f.feld(1).ForeColor, 0);
        f.waehlen({3, 2, 1});
        f.dialoge.answerColor(0x00FF00);
        MenüTextFarbe_Click(f.d);
        QCOMPARE(f.feld(1).ForeColor, 0x00FF00);
        QCOMPARE(f.feld(3).ForeColor, 0x00FF00);
        QCOMPARE(f.c(3).ForeColor, 0x00FF00);
        QCOMPARE(f.feld(2).ForeColor, 800);
        QVERIFY(f.d.Geaendert);
    }

    void schrift_data() {
        QTest::addColumn<double>("groesse");
        QTest::addColumn<int>("punkte");
        QTest::newRow("10,5") << 10.5 << 10;
        QTest::newRow("12,5") << 12.5 << 12;
        QTest::newRow("13,5") << 13.5 << 14;
    }
    // The dialog is preset from field 3, the first text in the selection 3, 2, 1. Picture field 2
    // is skipped and keeps FontSize 1000, its width. The chosen size is rounded to whole points
    // with halves going to the even number: 10.5 → 10, 12.5 → 12, 13.5 → 14. The controls show
    // points × 1.5.
    void schrift() {
        QFETCH(double, groesse);
        BefehlFixture f;
        f.seite({befehlT("A"), befehlB("P"), befehlT("C")}, 1.5);
        f.waehlen({3, 2, 1});
        f.d.AktFeld = 2;
        ui::FontChoice wahl;
        wahl.name = QStringLiteral("Arial");
        wahl.size = groesse;
        wahl.bold = true;
        wahl.underline = true;
        wahl.color = 0xFF;
        f.dialoge.answerFont(wahl);
        MenüTextSchriftart_Click(f.d);
        QCOMPARE(f.dialoge.asked().last().font.size, 10.0);  // preset from field 3
        for (int k : {1, 3}) {
            QTEST(f.feld(k).FontSize, "punkte");
            QVERIFY(f.feld(k).FontBold);
            QCOMPARE(f.feld(k).ForeColor, 0xFF);
            QCOMPARE(f.c(k).FontSize, 1.5 * f.feld(k).FontSize);
        }
        QCOMPARE(f.feld(2).FontSize, 1000);
        QCOMPARE(f.d.AktFeld, 1);  // the last text field of the list
        QCOMPARE(f.d.AuswahlAnzahl, 3);
        // Cancelled with a group: the first field becomes current, nothing else.
        f.d.Geaendert = false;
        f.dialoge.cancelFont();
        MenüTextSchriftart_Click(f.d);
        QCOMPARE(f.d.AktFeld, 3);
        QVERIFY(!f.d.Geaendert);
    }
    // --- context menus -----------------------------------------------------

    void kontextMenues() {
        // On layout kind 4, the page menu has entries 0 to 6.
        BefehlFixture f;
        f.d.LayoutNummer = 4;
        f.seite({});
        // The page menu of an empty layout: paste and "Hintergr. löschen" greyed.
        for (int i = 0; i <= 6; ++i)
            QCOMPARE(Eintrag(f.d, QStringLiteral("KontUrk_%1").arg(i)).enabled, i != 1 && i != 3);
        f.d.MausX = 2000;
        f.d.MausY = 3000;
        f.d.KontextUrkunde = true;
        // Entry 5 adds a picture field and closes the menu. Entry 4 only returns a command name
        // for the caller. Entry 0 adds a text field at mouse x 2000.
        QVERIFY(KontUrk_Click(f.d, 5).isEmpty());
        QVERIFY(!f.d.KontextUrkunde);
        QCOMPARE(f.feld(1).Typ, 1);
        QCOMPARE(KontUrk_Click(f.d, 4), QStringLiteral("MenüEinstSeite"));
        KontUrk_Click(f.d, 0);
        QCOMPARE(f.feld(2).XPos, 2000);

        // "Anker" closes the menu and changes nothing.
        f.d.Geaendert = false;
        f.d.KontextFeld = true;
        KontFeld_Click(f.d, KontFeldAnker);
        QVERIFY(!f.d.KontextFeld && !f.d.Geaendert);
        // The anchor row: "re u" on the text field.
        KontFeld_Click(f.d, 12);
        // Field 2 is the text added last. Entry 12 gives the current field anchor kind 6.
        QCOMPARE(f.feld(2).Anker, qint16(6));

        // The proportional switch acts on the current picture alone; the check
        // mark follows at the next menu state; on a text it is disabled.
        f.waehlen({1, 2});
        f.d.AktFeld = 1;
        // Entry 18 flips FontBold, the proportional switch, of the current picture from true to
        // false. AnzProp then hides. Entry 19 flips FontItalic, and AnzTrans shows.
        KontFeld_Click(f.d, 18);
        QVERIFY(!f.feld(1).FontBold);
        QVERIFY(f.d.Geaendert);
        f.waehlen({});
        f.d.AktFeld = 1;
        MenueStatusSetzen(f.d);
        QVERIFY(!Eintrag(f.d, QStringLiteral("AnzProp")).visible);
        KontFeld_Click(f.d, 19);
        QVERIFY(f.feld(1).FontItalic);
        MenueStatusSetzen(f.d);
        QVERIFY(Eintrag(f.d, QStringLiteral("AnzTrans")).visible);
        f.d.AktFeld = 2;
        MenueStatusSetzen(f.d);
        QVERIFY(!Eintrag(f.d, QStringLiteral("KontFeld_18")).enabled);
        KontFeld_Click(f.d, 18);
        QVERIFY(f.feld(2).FontBold);
        // Entry 20 hands back a command name instead of acting.
        QCOMPARE(KontFeld_Click(f.d, 20), QStringLiteral("MenüBildEinst"));

        // "Bindung" and "anordnen" open where the field menu stood.
        f.d.KontextFeldOrt = {1234.4, 567.6};
        // The binding table opens where the field menu stood, rounded to whole twips (1234.4 →
        // 1234, 567.6 → 568). The ordering menu keeps the unrounded place. KontOrd entry 0 sends
        // current field 2, a text, to the back, so it becomes field 1 and stays current.
        KontFeld_Click(f.d, 15);
        QVERIFY(f.d.KontextSDb);
        QCOMPARE(f.d.BindungsOrt.Left, 1234.0);
        QCOMPARE(f.d.BindungsOrt.Top, 568.0);
        KontFeld_Click(f.d, 17);
        QVERIFY(f.d.KontextEbene);
        QCOMPARE(f.d.KontextEbeneOrt.Left, 1234.4);
        KontOrd_Click(f.d, 0);
        QVERIFY(!f.d.KontextEbene);
        QCOMPARE(f.d.AktFeld, 1);
        QCOMPARE(f.feld(1).Typ, 0);
    }
};

QTEST_MAIN(TestFeldBefehle)
#include "tst_feldbefehle.moc"
