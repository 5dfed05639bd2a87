/*
 * Tests for the shared printer state: sheet and margin sizes, reading and setting the printer,
 * column widths for lists, and fitting a picture into a box. These functions share module-level
 * globals, so a test either fills them directly or has `DruckerLesen` fill them from a
 * `RecordingPrinter` installed through `print::setPrinter`. Later calls read those globals:
 * `SeitenMasse` uses the portrait values, and `DruckerEinstellen` uses the stored paper and
 * orientation. Each test that installs a printer removes it again, so no printer outlives its
 * test.
 */
#include <QTest>

#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulDrucker.h"

using namespace ZelModul;

namespace {

// A printer whose paper is 800 x 900 twips with 731 x 833 printable.
struct SmallPrinter {
    print::RecordingPrinter printer;
    SmallPrinter() {
        // Left and right margins of 34 and 35 leave 800 - 69 = 731 printable. Top and bottom
        // margins of 33 and 34 leave 900 - 67 = 833.
        printer.setUnprintable(QMarginsF(34, 33, 35, 34));
        printer.setWidth(800);
        printer.setHeight(900);
        print::setPrinter(&printer);
    }
    // Uninstalls the printer so no later test reaches a destroyed object.
    ~SmallPrinter() { print::setPrinter(nullptr); }
};

}  // namespace

class TestDrucker : public QObject {
    Q_OBJECT
  private slots:
    void seitenMasse_data();
    void seitenMasse();
    void druckerLesenInBothOrientations_data();
    void druckerLesenInBothOrientations();
    void druckerEinstellenRestoresAndNeverFails();
    void spaltenBreiten();
    void bildEinpassen_data();
    void bildEinpassen();
    void bildEinpassenFailures();
};

void TestDrucker::seitenMasse_data() {
    QTest::addColumn<qint32>("druckBreite");
    QTest::addColumn<qint32>("druckHoehe");
    QTest::addColumn<bool>("quer");
    QTest::addColumn<qint32>("blattBreite");
    QTest::addColumn<qint32>("blattHoehe");
    QTest::addColumn<qint32>("rand");
    // The expected margins fit half the spare width, truncated. Portrait gives (800 - 731) / 2 =
    // 34.5, which becomes 34.
    QTest::newRow("portrait") << 731 << 833 << false << 800 << 900 << 34;
    // In landscape the sheet is 900 wide and the printable height of 833 becomes the width, giving
    // 33.5, which becomes 33.
    QTest::newRow("landscape") << 731 << 833 << true << 900 << 800 << 33;
    QTest::newRow("no margins reported") << 900 << 1000 << false << 800 << 900 << 0;
    // (800 - 801) / 2 = -0.5 truncates to 0, the same result as printable areas larger than the
    // sheet.
    QTest::newRow("one twip too wide truncates to 0") << 801 << 833 << false << 800 << 900 << 0;
}

void TestDrucker::seitenMasse() {
    QFETCH(qint32, druckBreite);
    QFETCH(qint32, druckHoehe);
    QFETCH(bool, quer);
    // Portrait metrics are set directly, so `SeitenMasse` runs without any printer installed.
    HochBreite = 800;
    HochHoehe = 900;
    HochDruckBreite = druckBreite;
    HochDruckHoehe = druckHoehe;
    SeitenMasse(quer);
    QTEST(BlattBreite, "blattBreite");
    QTEST(BlattHoehe, "blattHoehe");
    QTEST(RandLinks, "rand");
}

void TestDrucker::druckerLesenInBothOrientations_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<qint32>("rand");
    QTest::newRow("portrait") << 1 << 34;
    QTest::newRow("landscape") << 2 << 33;
}

void TestDrucker::druckerLesenInBothOrientations() {
    QFETCH(int, orientation);
    SmallPrinter p;
    p.printer.setOrientation(orientation);
    DruckerLesen();
    QCOMPARE(Ausrichtung, orientation);
    QCOMPARE(PapierFormat, 256);
    // Read as in portrait whatever the printer's orientation.
    QCOMPARE(HochBreite, 800);
    QCOMPARE(HochHoehe, 900);
    QCOMPARE(HochDruckBreite, 731);
    QCOMPARE(HochDruckHoehe, 833);
    // In landscape the sheet width comes from the portrait height.
    QCOMPARE(BlattBreite, orientation == 2 ? 900 : 800);
    QTEST(RandLinks, "rand");
}

void TestDrucker::druckerEinstellenRestoresAndNeverFails() {
    print::RecordingPrinter printer;
    print::setPrinter(&printer);
    // This paper and the portrait orientation are what `DruckerLesen` stores and what
    // `DruckerEinstellen` later restores.
    printer.setPaperSize(9);
    DruckerLesen();
    const qint32 blattBreite = BlattBreite;

    // A landscape A5 list print, and the printer back to what was read.
    printer.setPaperSize(11);
    printer.setOrientation(2);
    SeitenMasse(true);
    DruckerEinstellen();
    QCOMPARE(printer.PaperSize(), 9);
    QCOMPARE(printer.Orientation(), 1);
    QCOMPARE(BlattBreite, blattBreite);

    // A refused paper is skipped; the orientation is still set.
    Ausrichtung = 2;
    PapierFormat = 8;
    printer.refusePaper(8);
    DruckerEinstellen();
    QCOMPARE(printer.PaperSize(), 9);
    QCOMPARE(printer.Orientation(), 2);
    // Landscape swaps the sheet sides, so the width equals the portrait height.
    QCOMPARE(BlattBreite, HochHoehe);  // landscape metrics

    // Even in the middle of a page, where the printer refuses both.
    printer.Print(QStringLiteral("x"));
    Ausrichtung = 1;
    DruckerEinstellen();
    QCOMPARE(printer.Orientation(), 2);
    print::setPrinter(nullptr);
}

void TestDrucker::spaltenBreiten() {
    print::RecordingPrinter printer;
    print::setPrinter(&printer);
    // A non-default bold italic font at a fractional size, to see which of its properties survive
    // the measuring.
    printer.setFontName(QStringLiteral("Times New Roman"));
    printer.setFontSize(9.75);
    printer.setFontBold(true);
    printer.setFontItalic(true);

    SpaltenBreiten(10, false);
    // The font comes back with its size rounded to whole points.
    QCOMPARE(printer.FontSize(), 10.0);
    QCOMPARE(printer.FontName(), QStringLiteral("Times New Roman"));
    QVERIFY(printer.FontBold() && printer.FontItalic());

    // Measured at the size given, not bold, in the printer's font name.
    printer.setFontBold(false);
    printer.setFontItalic(false);
    // The sample covers a capital, an accented capital and a descender, so the line height spans
    // the full glyph extent.
    QCOMPARE(ZeilenHoehe, qint16(qRound(printer.TextHeight(QStringLiteral("HÄq")))));
    QCOMPARE(SpaltenAbstand, qint16(qRound(printer.TextWidth(QStringLiteral("-")))));
    QCOMPARE(BreiteDatum,
             qint16(qRound(printer.TextWidth(QStringLiteral("01.01.2099 ")) + SpaltenAbstand)));
    QCOMPARE(BreiteVNr,
             qint16(qRound(printer.TextWidth(QStringLiteral("23-003 ")) + SpaltenAbstand)));
    QVERIFY(BreiteName > BreiteVorname && BreiteVorname > BreiteVNr);
    QVERIFY(BreiteVereinsAbk > BreiteDisziplin / 2 && BreiteMglNr > BreiteVNr);
    QVERIFY(BreiteSpoNr > 0);

    const qint16 name10 = BreiteName;
    // A smaller measuring size must give narrower columns, and the printer's font size is still 10
    // afterwards.
    SpaltenBreiten(8.5f, false);
    QVERIFY(BreiteName < name10);
    QCOMPARE(printer.FontSize(), 10.0);

    // A size the printer cannot take reaches the caller.
    bool failed = false;
    try {
        // Size 0 is rejected by the printer, and the error escapes `SpaltenBreiten` instead of
        // being swallowed.
        SpaltenBreiten(0, false);
    } catch (const vb::VbError&) {
        failed = true;
    }
    QVERIFY(failed);
    print::setPrinter(nullptr);
}

void TestDrucker::bildEinpassen_data() {
    QTest::addColumn<qint32>("hoehe");
    QTest::addColumn<qint32>("breite");
    QTest::addColumn<qint32>("bildHoehe");
    QTest::addColumn<qint32>("bildBreite");
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<qint32>("neueHoehe");
    QTest::addColumn<qint32>("neueBreite");
    // The 200-twip width limits the square, so it becomes 200 x 200 and leaves 100 twips of height
    // unused.
    QTest::newRow("square picture in a tall box") << 300 << 200 << 40 << 40 << true << 200 << 200;
    QTest::newRow("square picture in a wide box") << 100 << 200 << 40 << 40 << true << 100 << 100;
    QTest::newRow("not proportional") << 300 << 200 << 40 << 40 << false << 300 << 200;
    // The width limits: 100 * 30 / 70 = 42.86, which becomes a height of 43.
    QTest::newRow("height rounded") << 100 << 100 << 30 << 70 << true << 43 << 100;
    QTest::newRow("width rounded") << 100 << 100 << 70 << 30 << true << 100 << 43;
    QTest::newRow("same ratio stays") << 150 << 100 << 3 << 2 << true << 150 << 100;
    // The needed height is rounded before the comparison: a box at that
    // height keeps its width.
    QTest::newRow("needed height rounds down to the box's")
        << 9922 << 19845 << 2250 << 4500 << true << 9922 << 19845;
    QTest::newRow("needed height a third of a twip above")
        << 333 << 1000 << 1500 << 4500 << true << 333 << 1000;
}

void TestDrucker::bildEinpassen() {
    QFETCH(qint32, hoehe);
    QFETCH(qint32, breite);
    QFETCH(qint32, bildHoehe);
    QFETCH(qint32, bildBreite);
    QFETCH(bool, proportional);
    BildEinpassen(hoehe, breite, bildHoehe, bildBreite, proportional);
    QTEST(hoehe, "neueHoehe");
    QTEST(breite, "neueBreite");
}

void TestDrucker::bildEinpassenFailures() {
    const auto errorOf = [](qint32 h, qint32 w, qint32 bh, qint32 bw) -> long {
        try {
            BildEinpassen(h, w, bh, bw, true);
        } catch (const vb::VbError& e) {
            return e.number();
        }
        return 0;
    };
    // A zero picture side makes the ratio impossible, and the call fails with error 11 instead of
    // returning sizes.
    QCOMPARE(errorOf(300, 200, 0, 40), 11L);
    QCOMPARE(errorOf(300, 200, 40, 0), 11L);
    // A box width and picture height of 100000 give error 6.
    QCOMPARE(errorOf(300, 100000, 100000, 40), 6L);
    qint32 h = 300, w = 200;
    // Without proportional fitting no ratio is taken, so zero picture sides raise nothing and the
    // box is left as given.
    BildEinpassen(h, w, 0, 0, false);  // not proportional: nothing to compute
    QCOMPARE(h, 300);
}

QTEST_MAIN(TestDrucker)
#include "tst_drucker.moc"
