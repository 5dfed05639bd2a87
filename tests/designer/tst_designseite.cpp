// The design page built from the layout in memory: controls, placement,
// anchor marker, margins, scroll bars, zoom fallback and pictures.
#include <QtTest>

#include "DesignerFixture.h"
#include "layout/designer/DesignBild.h"
#include "layout/designer/DesignZoom.h"
#include "layout/designer/MenueStatus.h"
#include "platform/ui/Twips.h"
#include "state/ZelModulVerzeichnisse.h"

class TestDesignSeite : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before all tests. The program folder comes from KOL_PROGRAM_DIR so the placeholder
    // picture can be found. The German default locale makes tooltip numbers use a decimal comma,
    // as ankerTooltipUndMarker expects with "1,76".
    void initTestCase() {
        ZelModul::ProgrammPfad = qEnvironmentVariable("KOL_PROGRAM_DIR");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Controls are handed out from the last field backwards, separately per kind. Field 3 ("C")
    // gets text control 1, field 1 ("A") gets text control 2, and the picture in field 2 gets
    // picture control 1. Slot 0 of TextFeld is kept but hidden, so two text fields need three
    // entries. Field 1's control becomes current and marked.
    void felderVonHintenNummeriert() {
        DesignerFixture f;
        f.layout({LayoutFixture::text("A"), LayoutFixture::bild(QString(), 1000, 800),
                  LayoutFixture::text("C")});
        SeiteAusgeben(f.d);
        QCOMPARE(f.feld(3).FeldIndex, 1);
        QCOMPARE(f.feld(2).FeldIndex, 1);
        QCOMPARE(f.feld(1).FeldIndex, 2);
        QCOMPARE(ZelModul::TextFeldAnzahl, 2);
        QCOMPARE(ZelModul::BildFeldAnzahl, 1);
        QCOMPARE(f.d.TextFeld.size(), size_t(3));
        QCOMPARE(f.d.TextFeld[1].Caption, QStringLiteral("C"));
        QCOMPARE(f.d.TextFeld[2].Caption, QStringLiteral("A"));
        QCOMPARE(f.d.AktFeld, 1);
        QVERIFY(f.d.TextFeld[2].markiert);
        QVERIFY(!f.d.TextFeld[1].markiert);
        QVERIFY(!f.d.TextFeld[0].Visible);
        // The marker stands at field 1, placed last.
        QCOMPARE(f.d.Anker.Left, f.d.TextFeld[2].Left - AnkerMarkerGroesse);
        QVERIFY(f.d.Anker.Visible);
        // Building a page whose fonts are all present opens no dialog.
        QVERIFY(f.dialoge.asked().isEmpty());
    }

    // With no fields, the build leaves a preset AktFeld of 0 alone and keeps only the unused slot
    // 0. It still reports the A4 width of 11906 twips.
    void leeresLayoutLaesstAktFeld() {
        DesignerFixture f;
        f.layout({});
        f.d.AktFeld = 0;
        SeiteAusgeben(f.d);
        QCOMPARE(ZelModul::TextFeldAnzahl, 0);
        QCOMPARE(f.d.TextFeld.size(), size_t(1));
        QCOMPARE(f.d.AktFeld, 0);
        QCOMPARE(f.d.UrkundeWidth, 11906.0);
    }

    // Each row places one text field with anchor kind "anker" at x, y in twips, then forces the
    // control size to w × h and expects left and top. Kind 1 treats x, y as the zoomed top-left
    // corner. Kinds 2, 4 and 6 use y as the bottom edge (3000 − 240 = 2760). Kinds 3 and 4 centre
    // on x (5000 − 1001/2 → 4500). Kinds 5 and 6 use x as the right edge (2 × 1000 − 500.5 →
    // 1500).
    void platzierung_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<int>("anker");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        // At 50 %, both 1001 and 1003 land on a half (500.5 and 501.5). The expected 500 and 502
        // match rounding a half to the even neighbour.
        QTest::newRow("50% halb gerade")
            << 0.5f << 1 << 1001 << 1000 << 300.0 << 200.0 << 500.0 << 500.0;
        // 1003 × 0.5 = 501.5, and the even neighbour is 502.
        QTest::newRow("50% 1003") << 0.5f << 1 << 1003 << 1000 << 300.0 << 200.0 << 502.0 << 500.0;
        QTest::newRow("Zentrum-oben")
            << 1.0f << 3 << 5000 << 1000 << 1001.0 << 200.0 << 4500.0 << 1000.0;
        QTest::newRow("links-unten")
            << 1.0f << 2 << 1000 << 3000 << 500.0 << 240.0 << 1000.0 << 2760.0;
        // At 150 %, x and y become 3000, 3000. Left is 3000 − 301/2 → 2850 and top is 3000 − 100 =
        // 2900.
        QTest::newRow("Zentrum-unten 150%")
            << 1.5f << 4 << 2000 << 2000 << 301.0 << 100.0 << 2850.0 << 2900.0;
        QTest::newRow("rechts-oben")
            << 2.0f << 5 << 1000 << 1000 << 500.5 << 100.0 << 1500.0 << 2000.0;
        QTest::newRow("rechts-unten")
            << 1.0f << 6 << 5000 << 5000 << 1000.0 << 300.0 << 4000.0 << 4700.0;
        // Anchor 0 is none of the kinds 1 to 6, and the control is expected to stay at 0, 0.
        QTest::newRow("unbekannt") << 1.0f << 0 << 5000 << 5000 << 1000.0 << 300.0 << 0.0 << 0.0;
    }
    // The width and height set after the build replace the measured label size, so
    // TextFeldPlatzieren works from the row's exact numbers for field 1 and its control 1.
    void platzierung() {
        QFETCH(float, zoom);
        QFETCH(int, anker);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(double, w);
        QFETCH(double, h);
        DesignerFixture f;
        LayoutFeld t = LayoutFixture::text("T", x, y);
        t.Anker = qint16(anker);
        f.layout({t});
        f.d.Zoom = zoom;
        SeiteAusgeben(f.d);
        f.d.TextFeld[1].Width = w;
        f.d.TextFeld[1].Height = h;
        TextFeldPlatzieren(f.d, 1, 1);
        QTEST(f.d.TextFeld[1].Left, "left");
        QTEST(f.d.TextFeld[1].Top, "top");
    }

    // Kind 0 keeps the stored x. Kinds 1 and 2 move the field to the left and right margin, and
    // kind 3 centres it between them.
    void ausrichtung_data() {
        QTest::addColumn<int>("ausrichtung");
        QTest::addColumn<int>("xpos");
        QTest::newRow("frei") << 0 << 3333;
        QTest::newRow("links") << 1 << 1000;
        QTest::newRow("rechts") << 2 << 10905;
        QTest::newRow("zentriert") << 3 << 5952;
    }
    void ausrichtung() {
        QFETCH(int, ausrichtung);
        DesignerFixture f;
        LayoutFeld t = LayoutFixture::text("T", 3333, 2000);
        t.Ausrichtung = qint16(ausrichtung);
        f.layout({t});
        // Record 0 carries the page margins, as the expected positions show: ForeColor 1000 is the
        // left margin and FontSize 1001 the right one. So right gives 11906 − 1001 = 10905, and
        // centre gives (1000 + 10905) / 2 = 5952.5, expected as 5952.
        ZelModul::LayoutFelder[0].ForeColor = 1000;
        ZelModul::LayoutFelder[0].FontSize = 1001;
        // AusrichtungAnwenden acts on the current field, so it is set first.
        f.d.AktFeld = 1;
        AusrichtungAnwenden(f.d);
        QTEST(f.feld(1).XPos, "xpos");
        QCOMPARE(f.feld(1).YPos, 2000);
    }

    // Anchor kind 4 is centre-bottom. The tooltip gives the anchor point in centimetres with two
    // decimals: 1000 twips at 567 twips per cm ≈ 1,76.
    void ankerTooltipUndMarker() {
        DesignerFixture f;
        LayoutFeld t = LayoutFixture::text("T", 1000, 0);
        t.Anker = 4;
        f.layout({t});
        SeiteAusgeben(f.d);
        const FeldSteuerung& c = f.d.TextFeld[1];
        QCOMPARE(c.ToolTipText, QStringLiteral("Anker X: 1,76 ; Y: 0,00"));
        // The marker sits at the control's bottom edge. Horizontally it is half the rounded width
        // in from the left, less a fixed 97 twips.
        QCOMPARE(f.d.Anker.Top, c.Top + c.Height);
        QCOMPARE(f.d.Anker.Left, c.Left + gerundet(c.Width) / 2 - 97);
    }

    // Binding 13 shows its text in brackets, while binding 21 shows the text unchanged. An
    // ampersand stays a literal character in the caption.
    void beschriftung_data() {
        QTest::addColumn<int>("bindung");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Serie in Klammern") << 13 << "Luftgewehr"
                                           << "[Luftgewehr]";
        QTest::newRow("gebunden") << 21 << "Name"
                                  << "Name";
        QTest::newRow("Und-Zeichen") << 0 << "Schütz & Co"
                                     << "Schütz & Co";
    }
    void beschriftung() {
        QFETCH(int, bindung);
        QFETCH(QString, text);
        DesignerFixture f;
        LayoutFeld t = LayoutFixture::text(text);
        t.Bindung = bindung;
        f.layout({t});
        SeiteAusgeben(f.d);
        QTEST(f.d.TextFeld[1].Caption, "caption");
    }

    // The 2-pixel border around the label, in twips, does not scale with zoom, so it is taken off
    // both widths before comparing. Zoom step 3 is 150 %: 12 pt becomes 18 and x 1000 becomes left
    // 1500. The text width may differ from 1.5 times by up to 30 twips, because measured text
    // widths need not scale exactly.
    void beschriftungMitZoomUndRahmen() {
        DesignerFixture f;
        f.layout({LayoutFixture::text("Mitgliedsausweis", 1000, 1000, 12)});
        SeiteAusgeben(f.d);
        const double w100 = f.d.TextFeld[1].Width;
        const double rand = 2 * ui::twipsPerPixelX();
        int index = 3;
        MenüEinstZoomFaktor_Click(f.d, index);
        QCOMPARE(f.d.TextFeld[1].FontSize, 18.0);
        QVERIFY(qAbs((f.d.TextFeld[1].Width - rand) - 1.5 * (w100 - rand)) < 30);
        QCOMPARE(f.d.TextFeld[1].Left, 1500.0);
    }

    // Two fields share one missing font. The single dialog is answered with Ok, and the message
    // must appear only once.
    void fehlendeSchriftEinmalGemeldet() {
        DesignerFixture f;
        LayoutFeld a = LayoutFixture::text("A");
        a.Font = QStringLiteral("Gibtsnicht Grotesk");
        LayoutFeld b = a;
        b.Text = QStringLiteral("B");
        f.layout({a, b});
        f.dialoge.answerMessage(ui::Answer::Ok);
        SeiteAusgeben(f.d);
        QCOMPARE(f.dialoge.messages(),
                 QStringList{QStringLiteral("Schriftart Gibtsnicht Grotesk nicht gefunden!")});
        QCOMPARE(f.dialoge.asked().at(0).title, QStringLiteral("Zelvon - Fehler"));
        // The control falls back to Arial, while the layout record keeps the requested font name.
        QCOMPARE(f.d.TextFeld[1].FontName, QStringLiteral("Arial"));
        QCOMPARE(f.feld(1).Font, QStringLiteral("Gibtsnicht Grotesk"));
    }

    // Picture controls are numbered backwards too, so field k has control 5 − k. Field 1 is bound
    // as passport picture (61) and shows the placeholder instead of its file. Field 2 shows the
    // real 30 × 40 file. Field 3 names a missing file and field 4 names none, and both leave an
    // empty picture.
    void bildfelder() {
        DesignerFixture f;
        const QString foto = f.bilddatei(QStringLiteral("foto.png"), 30, 40);
        LayoutFeld pass = LayoutFixture::bild(foto, 1500, 2000);
        pass.Bindung = 61;
        f.layout({pass, LayoutFixture::bild(foto, 1000, 1000),
                  LayoutFixture::bild(f.pfad(QStringLiteral("fehlt.png")), 900, 700),
                  LayoutFixture::bild(QString(), 800, 600)});
        SeiteAusgeben(f.d);
        // A missing picture file is not reported while the page is built.
        QVERIFY(f.dialoge.asked().isEmpty());
        // The placeholder of the program folder, whatever the path says.
        QCOMPARE(f.d.BildFeld[4].Picture.size(), QImage(PlatzhalterBild()).size());
        QVERIFY(!f.d.BildFeld[4].Picture.isNull());
        QCOMPARE(f.d.BildFeld[3].Picture.size(), QSize(30, 40));
        QVERIFY(f.d.BildFeld[2].Picture.isNull());
        // The empty control still takes the record's size: 900 twips wide at 100 %.
        QCOMPARE(f.d.BildFeld[2].Width, 900.0);
        QVERIFY(f.d.BildFeld[1].Picture.isNull());
    }

    // A second build drops a selection set by hand, clearing the count and both flags, and field 1
    // becomes current again.
    void aufbauGibtAuswahlAuf() {
        DesignerFixture f;
        f.layout({LayoutFixture::text("A"), LayoutFixture::text("B", 2000, 2000)});
        SeiteAusgeben(f.d);
        // AuswahlFelder is 1-based, and slot 0 is unused.
        f.d.AuswahlAnzahl = 2;
        f.d.AuswahlFelder = {0, 1, 2};
        f.d.MehrfachAuswahl = f.d.AuswahlNurTexte = true;
        SeiteAusgeben(f.d);
        QCOMPARE(f.d.AuswahlAnzahl, 0);
        QVERIFY(!f.d.MehrfachAuswahl);
        QVERIFY(!f.d.AuswahlNurTexte);
        QCOMPARE(f.d.AktFeld, 1);
    }

    // At 20000 × 20000 twips the A4 page fits, so neither scroll bar is enabled. The preset step
    // of 7 is left untouched.
    void rollbalkenPassend() {
        DesignerFixture f;
        FensterGroesse(f.d, 20000, 20000);
        f.d.VScroll.SmallChange = 7;
        f.layout({});
        SeiteAusgeben(f.d);
        QVERIFY(!f.d.HScroll.Enabled);
        QVERIFY(!f.d.VScrollAktiv);
        QCOMPARE(f.d.VScroll.SmallChange, 7);
    }

    // A scroll range is the page size minus the visible size. The small step is a twentieth of the
    // range and the large step a fifth. Example: 16838 − 9000 = 7838, giving steps of 391 and
    // 1567.
    void rollbalkenSchritte() {
        DesignerFixture f;  // view 12000 x 9000
        f.layout({});
        SeiteAusgeben(f.d);
        QVERIFY(f.d.VScrollAktiv);
        QCOMPARE(f.d.VScroll.Max, 16838 - 9000);
        QCOMPARE(f.d.VScroll.SmallChange, 7838 / 20);
        QCOMPARE(f.d.VScroll.LargeChange, 7838 / 5);
        QVERIFY(!f.d.HScroll.Enabled);  // 11906 fits 12000
        // A range below 20 twips keeps steps of at least 1.
        FensterGroesse(f.d, 12255, 16838 - 10 + RollbalkenDicke);
        // For a range of 10, 10 / 20 = 0 is raised to 1, and 10 / 5 = 2.
        QCOMPARE(f.d.VScroll.Max, 10);
        QCOMPARE(f.d.VScroll.SmallChange, 1);
        QCOMPARE(f.d.VScroll.LargeChange, 2);
        // The view is now narrower than the page, so the horizontal bar is enabled. Its visible
        // width is reduced by the vertical bar's thickness, and its steps are one more than the
        // quotients.
        FensterGroesse(f.d, 11000, 9000);
        QVERIFY(f.d.HScroll.Enabled);
        const int hmax = int(11906 - (11000 - RollbalkenDicke));
        QCOMPARE(f.d.HScroll.Max, hmax);
        QCOMPARE(f.d.HScroll.SmallChange, hmax / 20 + 1);
        QCOMPARE(f.d.HScroll.LargeChange, hmax / 5 + 1);
    }

    // Field 1 lies one twip below the A4 height of 16838. Asking for zoom step 5 in a 6000-high
    // view falls back to step 4 (200 %), and the handler writes that step back into index. Only
    // entry 4 carries the check mark.
    void zoomBeispiel() {
        DesignerFixture f;
        f.layout({LayoutFixture::text("A")});
        ZelModul::LayoutFelder[0].YPos = 16839;
        FensterGroesse(f.d, 12000, 6000 + RollbalkenDicke);
        int index = 5;
        MenüEinstZoomFaktor_Click(f.d, index);
        QCOMPARE(index, 4);
        QCOMPARE(f.d.Zoom, 2.0f);
        QVERIFY(Eintrag(f.d, QStringLiteral("MenüEinstZoomFaktor_4")).checked);
        QVERIFY(!Eintrag(f.d, QStringLiteral("MenüEinstZoomFaktor_2")).checked);
        QVERIFY(!Eintrag(f.d, QStringLiteral("MenüEinstZoomFaktor_5")).checked);
        // The same step again rebuilds and makes field 1 current.
        f.d.AktFeld = 0;
        index = 4;
        MenüEinstZoomFaktor_Click(f.d, index);
        QCOMPARE(f.d.AktFeld, 1);
    }

    // The field's YPos sets the page height, and the build starts from zoom 3. It takes the first
    // step whose vertical range fits 32767. For 21000: 21000 × 2 − 9000 = 33000 is too large,
    // while 31500 − 9000 fits. For 80000, only 50 % fits (31000). For 90000, 45000 − 9000 = 36000
    // is still too large, so 50 % stays and Max is held at 32767.
    void zuGrosseSeiteFaelltZurueck_data() {
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<int>("vmax");
        // The view is 9000 high; the build steps down from 200 %.
        QTest::newRow("150%") << 21000 << 1.5f << 31500 - 9000;
        QTest::newRow("50%") << 80000 << 0.5f << 40000 - 9000;
        // Even 50 % leaves the range: it stays there, the range limited.
        QTest::newRow("zu gross") << 90000 << 0.5f << 32767;
    }
    void zuGrosseSeiteFaelltZurueck() {
        QFETCH(int, hoehe);
        DesignerFixture f;
        f.layout({LayoutFixture::text("A")});
        ZelModul::LayoutFelder[0].YPos = hoehe;
        f.d.Zoom = 3;
        SeiteAusgeben(f.d);
        QTEST(f.d.Zoom, "zoom");
        QTEST(f.d.VScroll.Max, "vmax");
        QCOMPARE(ZelModul::TextFeldAnzahl, 1);
        // The fallback leaves one text control plus slot 0, not a second set.
        QCOMPARE(f.d.TextFeld.size(), size_t(2));
    }

    // FelderEinpassen pulls each field inside a 567-twip margin of the 11906 × 16838 page. Field 1
    // moves from 100 to 567 and field 2 already sits on it. The oversized picture at 20000, 20000
    // comes back to 11339, 16271. The layout is not marked changed, and field 1 becomes current.
    void felderEinpassen() {
        DesignerFixture f;
        LayoutFeld a = LayoutFixture::text("A", 100, 100);
        LayoutFeld b = LayoutFixture::text("B", 567, 567);
        LayoutFeld c = LayoutFixture::bild(QString(), 500, 500, 20000, 20000);
        f.layout({a, b, c});
        f.d.LayoutNummer = 8;
        SeiteAusgeben(f.d);
        f.d.AktFeld = 3;
        FelderEinpassen(f.d);
        QCOMPARE(f.feld(1).XPos, 567);
        QCOMPARE(f.feld(1).YPos, 567);
        QCOMPARE(f.feld(2).YPos, 567);
        QCOMPARE(f.feld(3).XPos, 11906 - 567);
        QCOMPARE(f.feld(3).YPos, 16838 - 567);
        QCOMPARE(f.d.BildFeld[1].Left, double(11906 - 567));
        QCOMPARE(f.d.AktFeld, 1);
        QVERIFY(!f.d.Geaendert);
    }

    // A square source picture goes into a 2000 × 1000 frame. Kept proportional, it shrinks to 1000
    // × 1000; stretched, it keeps the frame.
    void bildausgabe_data() {
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("hoehe");
        QTest::newRow("proportional") << true << 1000 << 1000;
        QTest::newRow("gestreckt") << false << 2000 << 1000;
    }
    // For picture records, FontSize and ForeColor hold width and height in twips, and FontBold is
    // the proportional switch. The file is made 6000 twips square at the screen's twips per pixel,
    // so its aspect ratio is 1:1. The control width is the record width times zoom 1.5, and
    // displaying the picture does not mark the layout changed.
    void bildausgabe() {
        QFETCH(bool, proportional);
        DesignerFixture f;
        const int pixel = qRound(6000 / ui::twipsPerPixelX());  // 6000 twips square
        LayoutFeld b =
            LayoutFixture::bild(f.bilddatei(QStringLiteral("q.png"), pixel, pixel), 2000, 1000);
        b.FontBold = proportional;
        f.layout({b});
        f.d.Zoom = 1.5f;
        SeiteAusgeben(f.d);
        f.d.Geaendert = false;
        Bildausgabe(f.d, 1, 1);
        QTEST(f.feld(1).FontSize, "breite");
        QTEST(f.feld(1).ForeColor, "hoehe");
        QCOMPARE(f.d.BildFeld[1].Width, 1.5 * f.feld(1).FontSize);
        QVERIFY(!f.d.BildFeld[1].Picture.isNull());
        QVERIFY(!f.d.Geaendert);
    }

    // A path naming NoPassBild.bmp is treated as the passport placeholder: Bildausgabe keeps its
    // width of 2000 and asks nothing. A path to a missing file gets the "nicht gefunden" message
    // instead.
    void bildausgabeOhneWirkung() {
        DesignerFixture f;
        LayoutFeld platzhalter =
            LayoutFixture::bild(QStringLiteral("/x/NoPassBild.bmp"), 2000, 1000);
        platzhalter.FontBold = true;
        f.layout({platzhalter, LayoutFixture::bild(f.pfad(QStringLiteral("weg.jpg")), 2000, 1000)});
        SeiteAusgeben(f.d);
        Bildausgabe(f.d, 1, f.feld(1).FeldIndex);
        QCOMPARE(f.feld(1).FontSize, 2000);
        QVERIFY(f.dialoge.asked().isEmpty());
        f.dialoge.answerMessage(ui::Answer::Ok);
        Bildausgabe(f.d, 2, f.feld(2).FeldIndex);
        QCOMPARE(f.dialoge.messages().value(0), QStringLiteral("Bild ") +
                                                    f.pfad(QStringLiteral("weg.jpg")) +
                                                    QStringLiteral(" nicht gefunden"));
    }

    // Both open dialogs are cancelled with an empty answer, which changes neither path nor
    // Geaendert. Without a path, the dialog starts in GrafikPfad and proposes "*.jpg". With a
    // path, it starts in that file's folder and proposes its name. The filter offers no wmf files.
    void bildLaden() {
        DesignerFixture f;
        ZelModul::GrafikPfad = f.pfad(QStringLiteral("grafik/"));
        f.layout({LayoutFixture::bild(QString(), 2000, 1000),
                  LayoutFixture::bild(QStringLiteral("/bilder/logo.bmp"), 2000, 1000)});
        SeiteAusgeben(f.d);
        f.d.Geaendert = false;
        f.dialoge.answerOpenFile(QString()).answerOpenFile(QString());
        BildLaden(f.d, 1, f.feld(1).FeldIndex);
        BildLaden(f.d, 2, f.feld(2).FeldIndex);
        const auto& q = f.dialoge.asked();
        QCOMPARE(q.at(0).title, QStringLiteral("Bild laden"));
        QCOMPARE(q.at(0).filter, BildFilter);
        QVERIFY(!q.at(0).filter.contains(QStringLiteral("wmf"), Qt::CaseInsensitive));
        QCOMPARE(q.at(0).proposedName, ZelModul::GrafikPfad + QStringLiteral("*.jpg"));
        QCOMPARE(q.at(0).initialDir, ZelModul::GrafikPfad);
        QCOMPARE(q.at(1).proposedName, QStringLiteral("logo.bmp"));
        QCOMPARE(q.at(1).initialDir, QStringLiteral("/bilder/"));
        QVERIFY(!f.d.Geaendert);
        QCOMPARE(f.feld(2).Font, QStringLiteral("/bilder/logo.bmp"));

        // A chosen picture: shown, the folder remembered, the layout changed.
        const QString neu = f.bilddatei(QStringLiteral("neu.png"), 20, 10);
        f.dialoge.answerOpenFile(neu);
        f.d.AktFeld = 1;
        BildLaden(f.d, 1, f.feld(1).FeldIndex);
        QCOMPARE(f.feld(1).Font, neu);
        QCOMPARE(ZelModul::GrafikPfad, ZelModul::DateiPfad(neu));
        QVERIFY(f.d.Geaendert);

        // A file that is no picture: the message, the path kept, no change.
        QFile kaputt(f.pfad(QStringLiteral("kaputt.jpg")));
        QVERIFY(kaputt.open(QIODevice::WriteOnly));
        kaputt.write("kein Bild");
        kaputt.close();
        f.d.Geaendert = false;
        // One message box follows the dialog and is answered with Ok.
        f.dialoge.answerOpenFile(kaputt.fileName()).answerMessage(ui::Answer::Ok);
        BildLaden(f.d, 1, f.feld(1).FeldIndex);
        QVERIFY(f.dialoge.messages().last().startsWith(
            QStringLiteral("Beim Laden des Bildes ist ein Fehler aufgetreten!\r\n")));
        QCOMPARE(f.dialoge.asked().last().title, QStringLiteral("Zelvon - Bildfehler"));
        QCOMPARE(f.feld(1).Font, kaputt.fileName());
        QVERIFY(!f.d.Geaendert);
    }
};

// QTEST_MAIN supplies main() for this class. The moc include is needed because a Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestDesignSeite)
#include "tst_designseite.moc"
