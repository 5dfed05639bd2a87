// Picture properties without the dialog (measures, size entry, preview,
// writing the field), the picture switches and the background picture.
#include <QtTest>

#include "DesignerFixture.h"
#include "layout/designer/BildEigenschaften.h"
#include "layout/designer/DesignHintergrund.h"
#include "layout/designer/MenueStatus.h"
#include "state/ZelModulVerzeichnisse.h"

namespace {

// A loader of 4500 x 2250 twips at 15 twips per pixel.
BildEinstellung einstellung(bool proportional) {
    // With a 300 x 150 pixel picture at 15 twips per pixel, the original is 4500 x 2250 twips, a
    // 2:1 ratio. The set size starts at 3000 x 2000, which is the value every rejected entry below
    // leaves as it was.
    BildEinstellung e;
    e.TwipsProPixelX = e.TwipsProPixelY = 15;
    e.Lader = QImage(300, 150, QImage::Format_RGB32);
    e.Proportional = proportional;
    e.BildBreite = 3000;
    e.BildHoehe = 2000;
    return e;
}

}  // namespace

class TestBildEigenschaften : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Picture lookups use the program folder named by KOL_PROGRAM_DIR. The German locale gives
        // the displayed measures their decimal comma.
        ZelModul::ProgrammPfad = qEnvironmentVariable("KOL_PROGRAM_DIR");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void groesseEingeben_data() {
        QTest::addColumn<int>("einheit");
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<bool>("breite");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("h");
        // By these rows, unit 0 reads centimetres at 567 twips each, unit 1 pixels at 15 twips and
        // unit 2 plain twips. With proportion kept, 10 cm wide gives 5670 and a height of 5670 *
        // 2250 / 4500 = 2835. For the 20 cm row, 11340 high would ask 22680 wide, so the width is
        // capped at 19845 and the height becomes half of that.
        QTest::newRow("Breite 10 cm") << 0 << true << true << "10" << 5670 << 2835;
        QTest::newRow("Höhe 5 cm") << 0 << true << false << "5" << 5670 << 2835;
        // The other side stops at 35 cm; 9922.5 goes to the even neighbour.
        QTest::newRow("Höhe 20 cm") << 0 << true << false << "20" << 19845 << 9922;
        // Without proportion only the entered side changes: 1000 twips wide leaves the height at
        // 2000, and 100 pixels become 100 * 15 = 1500 twips on the side entered.
        QTest::newRow("Twix 1000") << 2 << false << true << "1000" << 1000 << 2000;
        QTest::newRow("100 Pixel breit") << 1 << false << true << "100" << 1500 << 2000;
        QTest::newRow("100 Pixel hoch") << 1 << false << false << "100" << 3000 << 1500;
        // Zero, negative, non-numeric and empty entries are all rejected, whatever the unit or
        // side, and keep 3000 x 2000.
        QTest::newRow("0") << 0 << false << true << "0" << 3000 << 2000;
        QTest::newRow("negativ") << 0 << true << false << "-3" << 3000 << 2000;
        QTest::newRow("Text") << 0 << false << true << "abc" << 3000 << 2000;
        QTest::newRow("leer") << 2 << false << false << "" << 3000 << 2000;
    }
    void groesseEingeben() {
        QFETCH(int, einheit);
        QFETCH(bool, proportional);
        QFETCH(bool, breite);
        QFETCH(QString, text);
        BildEinstellung e = einstellung(proportional);
        // Einheit is a 16-bit field, so the row's int is narrowed before the entry is parsed in
        // that unit.
        e.Einheit = qint16(einheit);
        GroesseEingeben(e, text, breite);
        QTEST(int(e.BildBreite), "b");
        QTEST(int(e.BildHoehe), "h");
    }

    void masse() {
        BildEinstellung e = einstellung(true);
        e.BildBreite = 5670;
        e.BildHoehe = 1000;
        // At 567 twips per centimetre, the original 4500 x 2250 shows as 7,94 x 3,97 and the set
        // 5670 x 1000 as 10,00 x 1,76, each with two decimals.
        BildMasse m = MasseAnzeigen(e);
        QCOMPARE(QStringList({m.OrgBreite, m.OrgHoehe, m.Breite, m.Hoehe}),
                 QStringList({"7,94", "3,97", "10,00", "1,76"}));
        QVERIFY(m.EingabeAn);
        e.Einheit = 1;
        // In pixels the division by 15 is not cut to two places, so 1000 / 15 prints in full as
        // 66,6666666666667.
        m = MasseAnzeigen(e);
        QCOMPARE(QStringList({m.OrgBreite, m.OrgHoehe, m.Breite, m.Hoehe}),
                 QStringList({"300", "150", "378", "66,6666666666667"}));
        e.Einheit = 2;
        // Unit 2 shows the twip values as they are stored, without division.
        m = MasseAnzeigen(e);
        QCOMPARE(QStringList({m.OrgBreite, m.OrgHoehe, m.Breite, m.Hoehe}),
                 QStringList({"4500", "2250", "5670", "1000"}));
        // Without a picture the size is fixed, but for the photo placeholder.
        e.Lader = QImage();
        QVERIFY(!MasseAnzeigen(e).EingabeAn);
        QCOMPARE(VorschauGroesse(e), QSize());
        // A file name ending in NoPassBild.bmp turns entry back on, even though the path does not
        // exist and no picture is loaded.
        e.BildDatei = QStringLiteral("/gibt/es/nicht/NoPassBild.bmp");
        QVERIFY(MasseAnzeigen(e).EingabeAn);
    }

    void vorschau() {
        BildEinstellung e = einstellung(true);
        // With proportion, the 2:1 picture gets a preview 2295 wide and 1147.5 high, rounded to
        // 1148. Without proportion the preview is a 2295 square.
        QCOMPARE(VorschauGroesse(e), QSize(2295, 1148));
        e.Proportional = false;
        QCOMPARE(VorschauGroesse(e), QSize(2295, 2295));
    }

    void schreibenMarkiertGeaendert() {
        DesignerFixture f;
        // A real 40 x 20 file is needed so that reading the field fills the loader. The field sits
        // at index 1, behind the page at index 0.
        const QString datei = f.bilddatei(QStringLiteral("a.png"), 40, 20);
        f.layout({LayoutFixture::bild(datei, 1000, 1000)});
        SeiteAusgeben(f.d);
        BildEinstellung e;
        BildEinstellungLesen(e, f.feld(1));
        QVERIFY(!e.Lader.isNull());
        QCOMPARE(e.BildBreite, 1000);
        e.BildBreite = 2000;
        e.BildHoehe = 1500;
        e.Transparent = true;
        // Writing stores the size in the field's FontSize and ForeColor and the transparency in
        // FontItalic. It also updates the drawn BildFeld entry and marks the design changed.
        BildEinstellungSchreiben(f.d, 1, e);
        QVERIFY(f.d.Geaendert);
        QCOMPARE(f.feld(1).FontSize, 2000);
        QCOMPARE(f.feld(1).ForeColor, 1500);
        QVERIFY(f.feld(1).FontItalic);
        QCOMPARE(f.d.BildFeld[1].Width, 2000.0);
    }

    void umschaltenAuswahl() {
        DesignerFixture f;
        LayoutFeld a = LayoutFixture::bild(QString(), 1000, 1000);
        LayoutFeld b = a, c = a;
        // Field 1 starts bold and italic, field 2 neither, field 3 only bold. The results
        // therefore show each selected field flipped on its own rather than all set to one value.
        a.FontBold = true;
        c.FontBold = true;
        a.FontItalic = true;
        f.layout({a, b, c});
        SeiteAusgeben(f.d);
        f.d.AuswahlAnzahl = 3;
        f.d.AuswahlFelder = {0, 1, 2, 3};
        f.d.MehrfachAuswahl = true;
        f.d.AuswahlNurBilder = true;
        BildPropUmschalten(f.d);
        QCOMPARE(QList<bool>({f.feld(1).FontBold, f.feld(2).FontBold, f.feld(3).FontBold}),
                 QList<bool>({false, true, false}));
        // After a group toggle the current field is the last one of the selection, 3.
        QCOMPARE(f.d.AktFeld, 3);
        QVERIFY(f.d.Geaendert);
        BildTranspUmschalten(f.d);
        QCOMPARE(QList<bool>({f.feld(1).FontItalic, f.feld(2).FontItalic, f.feld(3).FontItalic}),
                 QList<bool>({false, true, true}));
        // One field only: the current one; a text field is left alone.
        f.d.AuswahlAnzahl = 0;
        f.d.AuswahlNurBilder = false;
        // With no selection the toggle works on AktFeld alone. Field 2, bold after the group
        // toggle, turns back off, and the menu check follows it.
        f.d.AktFeld = 2;
        BildPropUmschalten(f.d);
        QVERIFY(!f.feld(2).FontBold);
        QVERIFY(!Eintrag(f.d, QStringLiteral("MenüBildProp")).checked);
    }

    void hintergrund_data() {
        QTest::addColumn<int>("art");
        // Kind 4 keeps its background folder in GrafikPfad and kind 1 in UrkundenPfad; each row
        // checks that only its own folder moves.
        QTest::newRow("Art 4: Grafikpfad") << 4;
        QTest::newRow("Art 1: Urkundenpfad") << 1;
    }
    void hintergrund() {
        QFETCH(int, art);
        DesignerFixture f;
        f.layout({});
        f.d.LayoutNummer = qint16(art);
        const QString start = f.pfad(QStringLiteral("start/"));
        ZelModul::GrafikPfad = ZelModul::UrkundenPfad = start;
        QDir().mkpath(f.pfad(QStringLiteral("anders")));
        const QString datei = f.bilddatei(QStringLiteral("anders/bg.png"), 30, 40);
        SeiteAusgeben(f.d);
        f.dialoge.answerOpenFile(datei);
        // The first dialog starts in the kind's folder with a *.jpg pattern. The chosen path is
        // stored in the page field's Font, and the picture is loaded at its 30 x 40 pixels.
        HintergrundWaehlen(f.d);
        const ui::Question& q = f.dialoge.asked().at(0);
        QCOMPARE(q.title, QStringLiteral("Hintergrundbild laden"));
        QCOMPARE(q.initialDir, start);
        QCOMPARE(q.proposedName, start + QStringLiteral("*.jpg"));
        QCOMPARE(q.filter,
                 QStringLiteral("JPG-Dateien|*.JPG|BMP-Dateien (Bitmap)|*.bmp|PNG-Dateien|*.png"));
        QCOMPARE(f.feld(0).Font, datei);
        QCOMPARE(art == 4 ? ZelModul::GrafikPfad : ZelModul::UrkundenPfad,
                 f.pfad(QStringLiteral("anders/")));
        QCOMPARE(art == 4 ? ZelModul::UrkundenPfad : ZelModul::GrafikPfad, start);
        QCOMPARE(f.d.Hintergrund.size(), QSize(30, 40));
        QVERIFY(f.d.Geaendert);
        QVERIFY(Eintrag(f.d, QStringLiteral("MenüEinstLöschen")).enabled);
        // A rebuild paints it again.
        SeiteAusgeben(f.d);
        QVERIFY(!f.d.Hintergrund.isNull());

        // Cancelled: it stays.
        f.d.Geaendert = false;
        // An empty answer is a cancel. The second dialog now opens in the chosen file's folder and
        // proposes only its name.
        f.dialoge.answerOpenFile(QString());
        HintergrundWaehlen(f.d);
        QCOMPARE(f.dialoge.asked().at(1).proposedName, QStringLiteral("bg.png"));
        QCOMPARE(f.dialoge.asked().at(1).initialDir, f.pfad(QStringLiteral("anders/")));
        QCOMPARE(f.feld(0).Font, datei);
        QVERIFY(!f.d.Hintergrund.isNull());
        QVERIFY(!f.d.Geaendert);

        // Deleting clears the stored path and the picture, marks the design changed and disables
        // the delete menu entry.
        HintergrundLoeschen(f.d);
        QVERIFY(f.feld(0).Font.isEmpty());
        QVERIFY(f.d.Hintergrund.isNull());
        QVERIFY(f.d.Geaendert);
        QVERIFY(!Eintrag(f.d, QStringLiteral("MenüEinstLöschen")).enabled);
    }

    void hintergrundFehler() {
        DesignerFixture f;
        f.layout({});
        const QString start = f.pfad(QStringLiteral("start/"));
        ZelModul::GrafikPfad = start;
        f.d.LayoutNummer = 4;
        // The stored file was deleted: the start folder, the old name.
        f.feld(0).Font = f.pfad(QStringLiteral("weg/alt.jpg"));
        // A file with a picture extension but text content makes loading fail after the dialog has
        // returned it.
        QFile text(f.pfad(QStringLiteral("kein.jpg")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("kein Bild");
        text.close();
        f.dialoge.answerOpenFile(text.fileName()).answerMessage(ui::Answer::Ok);
        HintergrundWaehlen(f.d);
        QCOMPARE(f.dialoge.asked().at(0).initialDir, start);
        QCOMPARE(f.dialoge.asked().at(0).proposedName, QStringLiteral("alt.jpg"));
        // The failed load shows an error message, clears even the earlier stored path and leaves
        // the design marked unchanged.
        QCOMPARE(f.dialoge.asked().at(1).title, QStringLiteral("ZelUrkunde - Bildfehler"));
        QVERIFY(f.dialoge.asked().at(1).text.startsWith(
            QStringLiteral("Beim Laden des Bildes ist ein Fehler aufgetreten!\r\n")));
        QVERIFY(f.feld(0).Font.isEmpty());
        QVERIFY(f.d.Hintergrund.isNull());
        QVERIFY(!f.d.Geaendert);
    }
};

QTEST_MAIN(TestBildEigenschaften)
#include "tst_bildeigenschaften.moc"
