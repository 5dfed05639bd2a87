// The designer's rules without a window: loading, menu state, keys,
// scrolling and the mouse wheel.
#include <QtTest>

#include "DesignerFixture.h"
#include "layout/designer/DesignTasten.h"
#include "layout/designer/DesignZoom.h"
#include "layout/designer/MenueStatus.h"

namespace {
// Each helper looks up the menu entry with the given UTF-8 name through Eintrag and returns one of
// its flags: an reads enabled, haken reads checked and sichtbar reads visible.
bool an(const Designer& d, const char* name) { return Eintrag(d, QString::fromUtf8(name)).enabled; }
bool haken(const Designer& d, const char* name) {
    return Eintrag(d, QString::fromUtf8(name)).checked;
}
bool sichtbar(const Designer& d, const char* name) {
    return Eintrag(d, QString::fromUtf8(name)).visible;
}
// These are Windows virtual key codes. KeyDown takes the code by reference and sets it to 0 once
// it has consumed the key, and the tests below check for that.
constexpr int Links = 37, Hoch = 38, Rechts = 39, Runter = 40, F1 = 112, Strg = 17;
}  // namespace

class TestDesignerRegeln : public QObject {
    Q_OBJECT

  private slots:
    // Loading replaces the Letter setting with the designer's own page record, which is record 0
    // with Typ 9 and no fields. It then hands paper 1 back to the printer, sets AusgabeBeendet,
    // and starts at layout kind 1, zoom 1 and a default title. Activating then ticks the single
    // certificate and zoom entry 2, the one that matches zoom 1.0.
    void ladenUndAktivieren() {
        DesignerFixture f;
        f.drucker.setPaperSize(1);  // Letter until the designer loads
        ZelModul::PapierFormat = 1;
        ZelModul::AusgabeBeendet = false;
        DesignerLaden(f.d);
        const LayoutFeld& s = ZelModul::LayoutFelder[0];
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
        QCOMPARE(s.Typ, 9);
        // Margins of A4, half the unprintable border rounded.
        QCOMPARE(s.ForeColor, 360);
        QCOMPARE(s.Bindung, 240);
        // The printer gets its paper back.
        QCOMPARE(f.drucker.PaperSize(), 1);
        QVERIFY(ZelModul::AusgabeBeendet);
        QCOMPARE(f.d.LayoutNummer, 1);
        QCOMPARE(f.d.Zoom, 1.0f);
        QCOMPARE(f.d.Titel, QStringLiteral("Urkundenlayout (unbenannt) - Einzelurkunde"));
        DesignerAktivieren(f.d);
        QVERIFY(haken(f.d, "MenüUrkundeEinzel"));
        QVERIFY(haken(f.d, "MenüEinstZoomFaktor_2"));
        // With no file name and no fields, every entry that needs a saved layout or a field stays
        // disabled.
        for (const char* aus :
             {"MenüUrkundeSpeichernUnter", "MenüUrkundeSpeichern", "MenüText", "MenüAnker",
              "MenüPosition", "MenüSeitenansicht", "MenüDrucken", "MenüEinstLöschen"})
            QVERIFY2(!an(f.d, aus), aus);
        // The separator and the three certificate kinds are shown, while the protocol and Next
        // entries are hidden.
        for (const char* da : {"MenüUrkundeTrenn1", "MenüUrkundeEinzel", "MenüUrkundeMannschaft",
                               "MenüUrkundeVerein"})
            QVERIFY2(sichtbar(f.d, da), da);
        QVERIFY(!sichtbar(f.d, "MenüProtSeiteHoch"));
        QVERIFY(!sichtbar(f.d, "MenüNächste"));
        // With no fields the help page is the page view's. Once fields exist it becomes
        // Layouterstellung.html, as menueFelderRegeln shows.
        QCOMPARE(HilfeSeite(f.d), QStringLiteral("Seitenansicht.html"));
    }

    // For each layout kind, the rows give whether the certificate separator shows and which single
    // entry is ticked. Kind 4 ticks none and hides the separator.
    void menueDateiArten_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("trenner");
        QTest::addColumn<QString>("haken");
        QTest::newRow("Ausweis") << 4 << false << QString();
        QTest::newRow("Mannschaft") << 2 << true << "MenüUrkundeMannschaft";
        QTest::newRow("Querformat") << 9 << true << "MenüProtSeiteQuer";
        QTest::newRow("Probescheibe") << 11 << true << "MenüScheibeProbe";
    }
    void menueDateiArten() {
        QFETCH(int, art);
        QFETCH(QString, haken);
        DesignerFixture f;
        // The layout is empty and has a file name, so MenueStatusSetzen decides from the kind
        // alone.
        f.layout({});
        f.d.LayoutNummer = qint16(art);
        f.d.LayoutName = QStringLiteral("/x/a.lay");
        MenueStatusSetzen(f.d);
        QTEST(sichtbar(f.d, "MenüUrkundeTrenn1"), "trenner");
        for (const char* e :
             {"MenüUrkundeEinzel", "MenüUrkundeMannschaft", "MenüUrkundeVerein",
              "MenüProtSeiteHoch", "MenüProtSeiteQuer", "MenüScheibeProbe", "MenüScheibeWertung"}) {
            // Only the entry named in the row may be ticked. For kind 4 the empty QString matches
            // no name, so all seven must stay unticked.
            const bool soll = QString::fromUtf8(e) == haken;
            QCOMPARE(::haken(f.d, e), soll);
            if (soll) QVERIFY(sichtbar(f.d, e));
        }
        // Certificate kinds 2 and 3 may be saved without fields.
        QCOMPARE(an(f.d, "MenüUrkundeSpeichern"), art == 2);
    }

    // A row gives the layout kind, the 1-based current field, the two selection flags, and the
    // entries that must be enabled, disabled and ticked. Entries in none of the lists are not
    // checked.
    void menueFelderRegeln_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("akt");
        QTest::addColumn<bool>("mehrfach");
        QTest::addColumn<bool>("nurBilder");
        QTest::addColumn<QStringList>("an");
        QTest::addColumn<QStringList>("aus");
        QTest::addColumn<QStringList>("haken");
        // Fields: 1 text, 2 picture (proportional), 3 passport photo, 4 text.
        QTest::newRow("Textfeld") << 4 << 1 << false << false
                                  << QStringList{"MenüText", "MenüTextEin", "KontFeld_13",
                                                 "MenüFeldBindung", "MenüBild"}
                                  << QStringList{"MenüBildLaden", "MenüBildProp", "KontBind_16",
                                                 "MenüBildEinst"}
                                  << QStringList{};
        // On kind 11, KontBind_16 is enabled for a text field, while kind 4 disables it.
        QTest::newRow("Textfeld Scheibe") << 11 << 1 << false << false << QStringList{"KontBind_16"}
                                          << QStringList{} << QStringList{};
        QTest::newRow("Bildfeld") << 4 << 2 << false << false
                                  << QStringList{"MenüBildLaden", "MenüBildProp", "MenüBildTransp",
                                                 "MenüBildEinst", "KontFeld_16",  "MenüFeldBindung"}
                                  << QStringList{"MenüTextEin", "MenüTextSchriftart"}
                                  << QStringList{"MenüBildProp"};
        // Kind 5 disables field binding even for a picture, which kind 4 allows.
        QTest::newRow("Bildfeld Adresse") << 5 << 2 << false << false << QStringList{}
                                          << QStringList{"MenüFeldBindung"} << QStringList{};
        // The passport photo, with Bindung 61, offers no picture loading.
        QTest::newRow("Passbild") << 4 << 3 << false << false << QStringList{"KontFeld_16"}
                                  << QStringList{"MenüBildLaden"} << QStringList{};
        // A group made only of pictures keeps the picture options and colour but loses text input,
        // picture settings and binding.
        QTest::newRow("nur Bilder")
            << 4 << 2 << true << true
            << QStringList{"MenüBildProp", "MenüBildTransp", "MenüTextFarbe"}
            << QStringList{"MenüBildLaden", "MenüTextEin", "MenüBildEinst", "MenüFeldBindung"}
            << QStringList{};
        // A mixed group disables the picture-only options.
        QTest::newRow("gemischt") << 4 << 2 << true << false << QStringList{}
                                  << QStringList{"MenüBildProp", "MenüBildTransp"} << QStringList{};
    }
    void menueFelderRegeln() {
        QFETCH(int, art);
        QFETCH(int, akt);
        QFETCH(bool, mehrfach);
        QFETCH(bool, nurBilder);
        QFETCH(QStringList, an);
        QFETCH(QStringList, aus);
        QFETCH(QStringList, haken);
        DesignerFixture f;
        // FontBold set on a picture record is what the rows treat as proportional, and the
        // "Bildfeld" row expects MenüBildProp to be ticked.
        LayoutFeld bild = LayoutFixture::bild(QString(), 500, 500);
        bild.FontBold = true;
        LayoutFeld pass = LayoutFixture::bild(QString(), 500, 500);
        pass.Bindung = 61;
        f.layout({LayoutFixture::text("A"), bild, pass, LayoutFixture::text("B")});
        f.d.LayoutNummer = qint16(art);
        // SeiteAusgeben builds the controls before AktFeld and the selection flags are set, so
        // MenueStatusSetzen sees the fields exactly as they are laid out.
        SeiteAusgeben(f.d);
        f.d.AktFeld = qint16(akt);
        f.d.MehrfachAuswahl = mehrfach;
        f.d.AuswahlNurBilder = nurBilder;
        MenueStatusSetzen(f.d);
        for (const QString& e : an) QVERIFY2(Eintrag(f.d, e).enabled, qPrintable(e));
        for (const QString& e : aus) QVERIFY2(!Eintrag(f.d, e).enabled, qPrintable(e));
        for (const QString& e : haken) QVERIFY2(Eintrag(f.d, e).checked, qPrintable(e));
        // These three results hold for every row, whatever field or selection is current.
        QVERIFY(::an(f.d, "MenüFeldEbeneBilderHinter"));
        QVERIFY(::an(f.d, "MenüSeitenansicht"));
        QCOMPARE(HilfeSeite(f.d), QStringLiteral("Layouterstellung.html"));
    }

    // A current field past the end of the field list is pulled back. With one field it becomes 1.
    void aktFeldBegrenzt() {
        DesignerFixture f;
        f.layout({LayoutFixture::text("A")});
        SeiteAusgeben(f.d);
        f.d.AktFeld = 5;
        MenueStatusSetzen(f.d);
        QCOMPARE(f.d.AktFeld, 1);
    }

    // The rows give the arrow step in page twips for each zoom index, 90 down to 15. On screen the
    // control moves by step times zoom, for example 22 × 2 = 44 at 200 %.
    void pfeilschritt_data() {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<int>("schritt");
        QTest::newRow("50%") << 0 << 90;
        QTest::newRow("75%") << 1 << 45;
        QTest::newRow("100%") << 2 << 45;
        QTest::newRow("150%") << 3 << 22;
        QTest::newRow("200%") << 4 << 22;
        QTest::newRow("300%") << 5 << 15;
    }
    void pfeilschritt() {
        QFETCH(int, zoomIndex);
        QFETCH(int, schritt);
        DesignerFixture f;
        // The large window is there so that each zoom in the rows is accepted. The click gets the
        // index by reference and must hand it back unchanged.
        FensterGroesse(f.d, 30000, 30000);
        f.layout({LayoutFixture::text("A", 3000, 3000)});
        int index = zoomIndex;
        MenüEinstZoomFaktor_Click(f.d, index);
        QCOMPARE(index, zoomIndex);
        const double links = f.d.TextFeld[1].Left;
        int taste = Rechts;
        KeyDown(f.d, taste, 0);
        QCOMPARE(taste, 0);
        QCOMPARE(f.feld(1).XPos, 3000 + schritt);
        // The control moves by the page step times the zoom factor, while the record moves by the
        // plain step.
        QCOMPARE(f.d.TextFeld[1].Left, links + schritt * double(ZoomFaktoren[zoomIndex]));
        taste = Hoch;
        KeyDown(f.d, taste, 0);
        // Up lowers YPos by the same step.
        QCOMPARE(f.feld(1).YPos, 3000 - schritt);
        QVERIFY(f.d.Geaendert);
    }

    // A row gives the layout kind, the field's Ausrichtung, its start point, the key, and the
    // expected point. At zoom 1 the step is 45 and the fixture's margins are 567 and 11339.
    void pfeilGrenzen_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("ausrichtung");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("neuX");
        QTest::addColumn<int>("neuY");
        QTest::newRow("ausgerichtet links") << 4 << 1 << 567 << 3000 << Rechts << 567 << 3000;
        QTest::newRow("ausgerichtet runter") << 4 << 3 << 5000 << 3000 << Runter << 5953 << 3045;
        // 600 − 45 = 555 would cross the 567 margin, so the step is dropped and the field stays at
        // 600. From 612 the step lands exactly on 567 and is made.
        QTest::newRow("linker Rand") << 4 << 0 << 600 << 3000 << Links << 600 << 3000;
        QTest::newRow("auf dem Rand") << 4 << 0 << 612 << 3000 << Links << 567 << 3000;
        QTest::newRow("oberer Rand") << 4 << 0 << 3000 << 600 << Hoch << 3000 << 600;
        // Kind 8 lets the field go above the top margin, 600 → 555, while kind 4 keeps it at 600.
        QTest::newRow("Protokoll oben") << 8 << 0 << 3000 << 600 << Hoch << 3000 << 555;
        QTest::newRow("Protokoll seitlich") << 9 << 0 << 11300 << 600 << Rechts << 11300 << 600;
        // Key 65 is a letter. It moves nothing, yet it is still consumed and marks the layout
        // changed.
        QTest::newRow("Buchstabe") << 4 << 0 << 3000 << 3000 << 65 << 3000 << 3000;
    }
    void pfeilGrenzen() {
        QFETCH(int, art);
        QFETCH(int, ausrichtung);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, taste);
        DesignerFixture f;
        LayoutFeld t = LayoutFixture::text("A", x, y);
        t.Ausrichtung = qint16(ausrichtung);
        f.layout({t});
        f.d.LayoutNummer = qint16(art);
        SeiteAusgeben(f.d);
        f.d.Geaendert = false;
        KeyDown(f.d, taste, 0);
        QTEST(f.feld(1).XPos, "neuX");
        QTEST(f.feld(1).YPos, "neuY");
        QVERIFY(f.d.Geaendert);
        QCOMPARE(taste, 0);
    }

    // The selection list is 1-based and slot 0 is unused, so AuswahlAnzahl 2 selects fields 1 and
    // 2. Field 3 is left out.
    void pfeilGruppe() {
        DesignerFixture f;
        f.layout({LayoutFixture::text("A", 2000, 2000), LayoutFixture::text("B", 11339, 2000),
                  LayoutFixture::text("C", 4000, 4000)});
        SeiteAusgeben(f.d);
        f.d.AuswahlAnzahl = 2;
        f.d.AuswahlFelder = {0, 1, 2};
        f.d.MehrfachAuswahl = true;
        int taste = Rechts;
        KeyDown(f.d, taste, 0);
        // Each group member is checked on its own. A moves by the 45 step, while B, whose step
        // would cross the right margin, stays where it is.
        QCOMPARE(f.feld(1).XPos, 2045);
        QCOMPARE(f.feld(2).XPos, 11339);  // at the right margin
        QCOMPARE(f.feld(3).XPos, 4000);   // not selected
    }

    void tastenZustand() {
        DesignerFixture f;
        f.layout({LayoutFixture::text("A", 2000, 2000)});
        SeiteAusgeben(f.d);
        // Ctrl alone: held, consumed, changed.
        int taste = Strg;
        // Modifier value 2 stands for Ctrl.
        KeyDown(f.d, taste, 2);
        QVERIFY(f.d.StrgGedrueckt);
        QCOMPARE(taste, 0);
        QVERIFY(f.d.Geaendert);
        KeyUp(f.d, Strg);
        QVERIFY(!f.d.StrgGedrueckt);

        // A context menu open: arrows go on to the control, nothing moves.
        f.d.Geaendert = false;
        f.d.KontextFeld = true;
        taste = Rechts;
        KeyDown(f.d, taste, 0);
        QCOMPARE(taste, Rechts);
        QCOMPARE(f.feld(1).XPos, 2000);
        QVERIFY(!f.d.Geaendert);
        // ... while Ctrl combinations are still the window's.
        taste = 67;
        KeyDown(f.d, taste, 2);
        QCOMPARE(taste, 0);
        QVERIFY(f.d.Geaendert);
        KontextMenuesSchliessen(f.d);
        QVERIFY(!f.d.KontextFeld);

        // Page view: consumed, nothing moves, nothing changed.
        f.d.Geaendert = false;
        f.d.SeitenansichtAktiv = true;
        taste = Rechts;
        KeyDown(f.d, taste, 0);
        QCOMPARE(taste, 0);
        QCOMPARE(f.feld(1).XPos, 2000);
        QVERIFY(!f.d.Geaendert);

        // F1: only the help page.
        f.d.SeitenansichtAktiv = false;
        // MenueStatusSetzen runs first so that the help page reflects the field layout. F1 then
        // only reports that page through the returned TastenFolge.
        MenueStatusSetzen(f.d);
        taste = F1;
        const TastenFolge folge = KeyDown(f.d, taste, 0);
        QCOMPARE(folge.hilfe, QStringLiteral("Layouterstellung.html"));
        QCOMPARE(taste, 0);
        QVERIFY(!f.d.Geaendert);
    }

    void mausrad() {
        DesignerFixture f;  // view 9000 high: 7838 to scroll
        f.layout({});
        SeiteAusgeben(f.d);
        // The wheel delta sits in the high 16 bits, as in a Windows message parameter. Going
        // through qint16, quint16 and quint32 keeps −120 as 0xFF88 in the upper word and avoids
        // shifting a negative int.
        const int runter = int(quint32(quint16(qint16(-120))) << 16);
        const int hoch = 120 << 16;
        QVERIFY(Mausrad(f.d, runter));
        // Each notch scrolls a fifth of the range, so 7838 / 5 = 1567. UrkundeTop follows as the
        // negated value.
        QCOMPARE(f.d.VScroll.Value, 7838 / 5);
        QCOMPARE(f.d.UrkundeTop, -double(7838 / 5));
        // One notch plus six more would make 7 × 1567 = 10969, which is clamped to the range end
        // of 7838.
        for (int i = 0; i < 6; ++i) Mausrad(f.d, runter);
        QCOMPARE(f.d.VScroll.Value, 7838);
        Mausrad(f.d, hoch);
        // One notch up goes back by 1567, to 6271.
        QCOMPARE(f.d.VScroll.Value, 7838 - 7838 / 5);
        // A page that fits the view ignores the wheel.
        FensterGroesse(f.d, 20000, 20000);
        QVERIFY(!Mausrad(f.d, runter));
    }

    void rollen() {
        DesignerFixture f;
        f.layout({});
        SeiteAusgeben(f.d);
        f.d.KontextUrkunde = true;
        f.d.FeldZiehen = true;
        // Scrolling sideways also closes the page menu and ends a field drag. The page offset is
        // the negated scroll value.
        HScrollGeaendert(f.d, 300);
        QCOMPARE(f.d.UrkundeLeft, -300.0);
        QVERIFY(!f.d.KontextUrkunde);
        QVERIFY(!f.d.FeldZiehen);
        VScrollGeaendert(f.d, 500);
        QCOMPARE(f.d.UrkundeTop, -500.0);
    }

    // MindestGroesse adjusts the sizes in place and returns whether it changed anything. Here the
    // width is raised from 3000 to 4000 and the height of 5000 is kept. A second call on the same
    // values changes nothing and returns false.
    void mindestGroesse() {
        double b = 3000, h = 5000;
        QVERIFY(MindestGroesse(b, h));
        QCOMPARE(b, 4000.0);
        QCOMPARE(h, 5000.0);
        QVERIFY(!MindestGroesse(b, h));
    }
};

QTEST_MAIN(TestDesignerRegeln)
#include "tst_designerregeln.moc"
