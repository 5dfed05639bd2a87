/*
 * Tests the print layer. It covers paper numbers and page sizes, font lookup with substitute
 * families, text measuring in twips, and the printer object's current position, pages, jobs and
 * page setup. RecordingPrinter keeps each job as pages of DrawOp lists with the page setup.
 * SystemPrinter on PdfPrinterName writes one PDF per job, which pdfText reads back through
 * pdftotext. PreviewPage draws the same operations on a widget, and the file also covers cached
 * picture loading and the CUPS server name. errorOf turns a thrown VbError into its number so
 * tests can compare error codes. Position, font, setup and open job carry across calls on one
 * printer, so each test depends on the order of its calls.
 */
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "../Dateizeit.h"
#include "platform/print/CupsLink.h"
#include "platform/print/PaperSizes.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/Picture.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/print/SystemPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/PreviewPage.h"

using namespace print;

namespace {

// The number of the runtime error a call raises, 0 when none.
template <typename F>
long errorOf(F f) {
    // Runs f and returns the number of a VbError it throws, or 0 when f returns normally. Other
    // exceptions pass through.
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.number();
    }
    return 0;
}

QString pdfText(const QString& file) {
    QProcess p;
    // "-" sends the text to standard output, and pdftotext ends each page with a form feed, which
    // pdfPrinterWritesOneFilePerJob counts. If the program cannot start, the result is empty.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TestPrint : public QObject {
    Q_OBJECT
  private slots:
    void paperNumbers_data();
    void paperNumbers();
    void fonts();
    void textMeasuresOnTheFont();
    void printMovesTheCurrentPosition();
    void textEndsInTheFontItWasPrintedIn();
    void pagesAndJobs();
    void pageSettings();
    void refusedSettings();
    void previewPageKeepsItsDrawing();
    void transparentPictureLeavesOutPureWhite();
    void keptPictureIsReadAgainWhenItsFileChanges();
    void pdfPrinterWritesOneFilePerJob();
    void serverNames_data();
    void serverNames();
};

void TestPrint::paperNumbers_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<QSizeF>("millimetres");  // invalid: not a paper number
    QTest::newRow("Letter") << 1 << QSizeF(215.9, 279.4);
    QTest::newRow("A3") << 8 << QSizeF(297, 420);
    QTest::newRow("A4") << 9 << QSizeF(210, 297);
    QTest::newRow("A5") << 11 << QSizeF(148, 210);
    QTest::newRow("Folio 8.5 x 13 in") << 14 << QSizeF(215.9, 330.2);
    QTest::newRow("C sheet 17 x 22 in") << 24 << QSizeF(431.8, 558.8);
    QTest::newRow("Envelope DL") << 27 << QSizeF(110, 220);
    QTest::newRow("German legal fanfold") << 41 << QSizeF(215.9, 330.2);
    // Numbers without a size give an invalid QPageSize. For them isPaperNumber is true only when
    // the number is PaperUser.
    QTest::newRow("0") << 0 << QSizeF();
    QTest::newRow("42") << 42 << QSizeF();
    QTest::newRow("256 has no size of its own") << 256 << QSizeF();
}

void TestPrint::paperNumbers() {
    QFETCH(int, paper);
    QFETCH(QSizeF, millimetres);
    const QPageSize size = pageSizeOf(paper);
    QCOMPARE(size.isValid(), millimetres.isValid());
    QCOMPARE(isPaperNumber(paper), millimetres.isValid() || paper == PaperUser);
    if (!millimetres.isValid()) return;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // A tolerance of 0.6 mm absorbs sizes defined in inches, for example Letter 8.5 x 11 in =
    // 215.9 x 279.4 mm.
    QVERIFY2(qAbs(mm.width() - millimetres.width()) < 0.6 &&
                 qAbs(mm.height() - millimetres.height()) < 0.6,
             qPrintable(QStringLiteral("%1 x %2").arg(mm.width()).arg(mm.height())));
    // The reverse mapping is checked on every row with a valid size. A4 gives 9, and a size
    // matching no number gives PaperUser.
    QCOMPARE(paperNumberOf(QPageSize(QPageSize::A4)), 9);
    QCOMPARE(paperNumberOf(QPageSize(QSizeF(100, 100), QPageSize::Millimeter)), PaperUser);
}

void TestPrint::fonts() {
    QVERIFY(fontAvailable(QStringLiteral("Arial")));
    // Lookup ignores case, and Arial resolves to the installed Liberation Sans.
    QVERIFY(fontAvailable(QStringLiteral("times new roman")));
    QCOMPARE(installedFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    QVERIFY(!fontAvailable(QStringLiteral("Gibt Es Nicht")));

    RecordingPrinter p;
    p.setFontName(QStringLiteral("Times New Roman"));
    // An unknown name raises 380 and keeps the previous font. A size of 0 raises the same error.
    QCOMPARE(errorOf([&] { p.setFontName(QStringLiteral("Gibt Es Nicht")); }), 380L);
    QCOMPARE(p.FontName(), QStringLiteral("Times New Roman"));
    QCOMPARE(errorOf([&] { p.setFontSize(0); }), 380L);
    p.setFontSize(9.8);
    QCOMPARE(p.FontSize(), double(9.8f));  // single precision, as VB kept it
}

void TestPrint::textMeasuresOnTheFont() {
    RecordingPrinter p;
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(10);
    // Arial's cell at 10 pt is 1.117 em: about 223 twips.
    const double line = p.TextHeight(QStringLiteral("HÄq"));
    QVERIFY2(qAbs(line - 223.4) < 2, qPrintable(QString::number(line)));
    // CRLF splits the text into lines, so the height adds up and the width is that of the widest
    // line.
    QCOMPARE(p.TextHeight(QStringLiteral("a\r\nb")), 2 * line);
    const double w = p.TextWidth(QStringLiteral("Mustermann"));
    QCOMPARE(p.TextWidth(QStringLiteral("x\r\nMustermann")), w);
    p.setFontSize(20);
    // Doubling the size doubles the width to within a twip, and bold adds more than 10 twips on
    // top.
    QVERIFY(qAbs(p.TextWidth(QStringLiteral("Mustermann")) - 2 * w) < 1);
    p.setFontBold(true);
    QVERIFY(p.TextWidth(QStringLiteral("Mustermann")) > 2 * w + 10);

    SystemPrinter pdf(PdfPrinterName);
    pdf.setFontName(QStringLiteral("Arial"));
    pdf.setFontSize(10);
    // The system printer measures on its own device (pixel rounding aside,
    // the same).
    QVERIFY(qAbs(pdf.TextWidth(QStringLiteral("Mustermann")) - w) < w / 200);
    QVERIFY(qAbs(pdf.TextHeight(QStringLiteral("HÄq")) - line) < line / 200);
}

void TestPrint::printMovesTheCurrentPosition() {
    RecordingPrinter p;
    const double line = p.TextHeight(QStringLiteral("X"));
    p.setCurrentX(500);
    p.setCurrentY(700);
    // The colour's low byte is red, so 0x0000FF is recorded as QColor(255, 0, 0).
    p.setForeColor(0x0000FF);
    // With false the position stays at the end of the text on the same line. The default form then
    // moves to x 0 on the next line.
    p.Print(QStringLiteral("Name"), false);
    QCOMPARE(p.CurrentX(), 500 + p.TextWidth(QStringLiteral("Name")));
    QCOMPARE(p.CurrentY(), 700.0);
    p.Print(QStringLiteral(" Vorname"));
    QCOMPARE(p.CurrentX(), 0.0);
    QCOMPARE(p.CurrentY(), 700 + line);
    // Two lines advance Y by two line heights, from 700 + line to 700 + 3 * line.
    p.Print(QStringLiteral("a\r\nb"));
    QCOMPARE(p.CurrentY(), 700 + 3 * line);
    // Line leaves CurrentX at its end point.
    p.Line(0, 100, 2000, 100);
    QCOMPARE(p.CurrentX(), 2000.0);
    p.EndDoc();

    // Five ops: "Name", " Vorname", "a", "b" and the line. "b" starts at the second line of that
    // print.
    const QList<DrawOp>& ops = p.jobs().at(0).at(0).ops;
    QCOMPARE(ops.size(), 5);
    QCOMPARE(ops[0].from, QPointF(500, 700));
    QCOMPARE(ops[0].color, QColor(255, 0, 0));
    QCOMPARE(ops[1].from.x(), 500 + p.TextWidth(QStringLiteral("Name")));
    QCOMPARE(ops[3].text, QStringLiteral("b"));
    QCOMPARE(ops[3].from, QPointF(0, 700 + 2 * line));
    QCOMPARE(ops[4].kind, DrawOp::Kind::Line);
    // 1440 twips per inch / 600 dpi = 2.4 twips.
    QCOMPARE(ops[4].penTwips, 2.4);  // one pixel of a 600 dpi printer
}

// The position after a text is its end in the font it was printed in,
// whatever font is set before the position is asked for or used.
void TestPrint::textEndsInTheFontItWasPrintedIn() {
    // The loop runs once without and once with reading CurrentX between the two prints, since
    // reading must not change where the next text starts.
    for (const bool nachfragen : {false, true}) {
        RecordingPrinter p;
        p.setFontSize(10);
        p.setCurrentX(400);
        p.Print(QStringLiteral("Schützenverein"), false);
        // The end is measured while 10 pt is still set.
        const double ende = 400 + p.TextWidth(QStringLiteral("Schützenverein"));
        p.setFontSize(20);
        p.setFontBold(true);
        if (nachfragen) QCOMPARE(p.CurrentX(), ende);
        p.Print(QStringLiteral(" e.V."), false);
        // The width of the second text is measured in the now current 20 pt bold font.
        QCOMPARE(p.CurrentX(), ende + p.TextWidth(QStringLiteral(" e.V.")));
        p.setCurrentX(100);
        QCOMPARE(p.CurrentX(), 100.0);
        p.Print(QStringLiteral("Ort"), false);
        p.Line(0, 50, 700, 50);
        QCOMPARE(p.CurrentX(), 700.0);
        p.EndDoc();
        const QList<DrawOp>& ops = p.jobs().at(0).at(0).ops;
        // Three texts and one line.
        QCOMPARE(ops.size(), 4);
        QCOMPARE(ops[1].from.x(), ende);
        QCOMPARE(ops[2].from.x(), 100.0);
    }
}

void TestPrint::pagesAndJobs() {
    RecordingPrinter p;
    // EndDoc with nothing drawn opens no job.
    p.EndDoc();
    QVERIFY(p.jobs().isEmpty());  // nothing drawn, nothing printed

    p.Print(QStringLiteral("Seite 1"));
    // The second NewPage leaves page 2 empty, but the trailing break before EndDoc adds no page,
    // so job 0 has three pages.
    p.NewPage();
    p.NewPage();
    p.Print(QStringLiteral("Seite 3"));
    p.NewPage();  // a page break before the end leaves no blank page
    QVERIFY(p.jobOpen());
    p.EndDoc();
    QVERIFY(!p.jobOpen());
    // Drawing after EndDoc opens a second job.
    p.Print(QStringLiteral("zweiter Auftrag"));
    p.EndDoc();

    QCOMPARE(p.jobs().size(), 2);
    QCOMPARE(p.jobs()[0].size(), 3);
    QVERIFY(p.jobs()[0][1].ops.isEmpty());
    QCOMPARE(p.texts(0), (QStringList{"Seite 1", "Seite 3"}));
    QCOMPARE(p.texts(1), QStringList{"zweiter Auftrag"});
}

void TestPrint::pageSettings() {
    RecordingPrinter p;
    // Margins are left 100, top 200, right 300 and bottom 400 twips, so ScaleWidth loses 400 and
    // ScaleHeight loses 600.
    p.setUnprintable(QMarginsF(100, 200, 300, 400));
    p.setPaperSize(PaperA4);
    // 210 mm x 1440 / 25.4 ≈ 11905.5 twips.
    const double a4Width = 210 * 1440 / 25.4;
    QCOMPARE(p.Width(), a4Width);
    QCOMPARE(p.ScaleWidth(), a4Width - 400);
    QCOMPARE(p.ScaleHeight(), p.Height() - 600);
    p.setOrientation(2);
    QVERIFY(p.Width() > p.Height());
    // Turned, the border turns with the paper.
    QCOMPARE(p.ScaleHeight(), a4Width - 400);

    // Width and height set the user-defined paper, given as in portrait.
    p.setOrientation(1);
    // Both values are given for the upright sheet and select PaperUser. After turning, Width
    // reports 9000.
    p.setWidth(8000);
    p.setHeight(9000);
    QCOMPARE(p.PaperSize(), PaperUser);
    QCOMPARE(p.Width(), 8000.0);
    p.setOrientation(2);
    QCOMPARE(p.Width(), 9000.0);

    // Settings may change until the new page is drawn on, and apply to it.
    p.setOrientation(1);
    p.Print(QStringLiteral("hoch"));
    // Once the page has been drawn on, changing its setup raises 396. The change is accepted again
    // after NewPage and is stored with the new page.
    QCOMPARE(errorOf([&] { p.setOrientation(2); }), 396L);
    QCOMPARE(errorOf([&] { p.setPaperSize(PaperA5); }), 396L);
    p.NewPage();
    p.setOrientation(2);
    p.Print(QStringLiteral("quer"));
    p.EndDoc();
    QCOMPARE(p.jobs()[0][0].setup.orientation, 1);
    QCOMPARE(p.jobs()[0][1].setup.orientation, 2);
}

void TestPrint::refusedSettings() {
    RecordingPrinter p;
    // The recording printer is told to refuse these values. A refused or unknown value raises 380
    // and leaves the setting at its default of A4 and 1.
    p.refusePaper(PaperA3);
    p.refuseOrientation(2);
    QCOMPARE(errorOf([&] { p.setPaperSize(PaperA3); }), 380L);
    QCOMPARE(p.PaperSize(), PaperA4);
    QCOMPARE(errorOf([&] { p.setOrientation(2); }), 380L);
    QCOMPARE(p.Orientation(), 1);
    QCOMPARE(errorOf([&] { p.setPaperSize(42); }), 380L);
    QCOMPARE(errorOf([&] { p.setOrientation(0); }), 380L);
    QCOMPARE(errorOf([&] { p.setPaperSize(PaperA5); }), 0L);
}

void TestPrint::previewPageKeepsItsDrawing() {
    PreviewPage page;
    // 11906 x 16838 twips is A4. The widget's pixel size is the twips divided by twips per pixel,
    // rounded.
    page.setWidth(11906);
    page.setHeight(16838);
    QCOMPARE(page.ScaleWidth(), 11906.0);
    QCOMPARE(page.size(),
             QSize(qRound(11906 / page.TwipsPerPixelX()), qRound(16838 / page.TwipsPerPixelY())));
    page.setCurrentX(1000);
    page.setCurrentY(1000);
    page.Print(QStringLiteral("Vorschau"));
    page.Line(0, 0, 100, 100);
    QCOMPARE(page.ops().size(), 2);

    // What the page shows is what was drawn: the text's pixels are dark.
    QImage shown(page.size(), QImage::Format_RGB32);
    // The page is rendered and a 40 x 12 pixel area from the text's start is searched for a pixel
    // with gray below 100.
    page.render(&shown);
    bool dark = false;
    const int x0 = qRound(1000 / page.TwipsPerPixelX());
    const int y0 = qRound(1000 / page.TwipsPerPixelY());
    for (int y = y0; y < y0 + 12; ++y)
        for (int x = x0; x < x0 + 40; ++x) dark = dark || qGray(shown.pixel(x, y)) < 100;
    QVERIFY(dark);

    // Cls drops every op and resets the current position.
    page.Cls();
    QVERIFY(page.ops().isEmpty());
    QCOMPARE(page.CurrentX(), 0.0);
}

void TestPrint::transparentPictureLeavesOutPureWhite() {
    // The left pixel is pure white, and the right one has red one step lower.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    picture.setPixel(1, 0, qRgb(254, 255, 255));
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(Qt::red);

    PreviewPage page;
    page.setWidth(200);
    page.setHeight(100);
    // The red fill covers the page before the transparent picture is scaled over the same area.
    page.PaintPicture(red, 0, 0, 200, 100);
    page.PaintPictureTransparent(picture, 0, 0, 200, 100);
    QImage out(20, 10, QImage::Format_RGB32);
    QPainter painter(&out);
    // At 0.1, 200 x 100 twips maps onto the 20 x 10 image. Pixel (2, 5) falls in the picture's
    // left pixel and (17, 5) in its right pixel.
    page.replay(painter, 0.1, 0.1);  // one pixel per ten twips
    painter.end();
    QCOMPARE(out.pixel(2, 5), qRgb(255, 0, 0));       // pure white: the red shows
    QCOMPARE(out.pixel(17, 5), qRgb(254, 255, 255));  // near white is drawn

    // Replaying draws every op again into the same image, and the added opaque picture now covers
    // the red with white.
    page.PaintPicture(picture, 0, 0, 200, 100);  // opaque: white covers
    QPainter again(&out);
    page.replay(again, 0.1, 0.1);
    again.end();
    QCOMPARE(out.pixel(2, 5), qRgb(255, 255, 255));
}

void TestPrint::keptPictureIsReadAgainWhenItsFileChanges() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("foto.png"));
    // Writes a 4 x 4 picture of one colour over the file.
    const auto write = [&file](Qt::GlobalColor colour) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(colour);
        QVERIFY(picture.save(file));
        QVERIFY(zeitenZurueck(file));  // a picture read from now on is kept
    };
    write(Qt::red);
    const QImage first = LoadPictureKept(file);
    QCOMPARE(first.pixel(0, 0), qRgb(255, 0, 0));
    // The same picture again, not read anew.
    QCOMPARE(LoadPictureKept(file).cacheKey(), first.cacheKey());
    write(Qt::blue);
    // After the file changes, the new content is loaded. Once the file is removed, the result is a
    // null image.
    QCOMPARE(LoadPictureKept(file).pixel(0, 0), qRgb(0, 0, 255));
    QVERIFY(QFile::remove(file));
    QVERIFY(LoadPictureKept(file).isNull());
}

void TestPrint::pdfPrinterWritesOneFilePerJob() {
    // Reading back the written PDFs needs pdftotext.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir data;
    // The output folder is derived from the data folder as its subfolder Ausdrucke.
    setDataFolder(data.path());
    QCOMPARE(outputFolder(), data.path() + QStringLiteral("/Ausdrucke"));
    // The tests' print server is not there, and that is not "no printer":
    // no printer is known, none is listed.
    const InstalledPrinters installed = askInstalledPrinters();
    if (!installed.serverAnswered()) {
        QVERIFY(installed.printers.isEmpty());
        QCOMPARE(Printer().DeviceName(), QString());
    }

    ui::ScriptedDialogs dialogs;
    // A single OK is scripted. The notice about the output folder appears once for the first
    // written file and not again for the second job (601).
    dialogs.answerMessage(ui::Answer::Ok);  // told once where the files go
    SystemPrinter p(PdfPrinterName);
    // An office printer's border on each side.
    QCOMPARE(p.ScaleWidth(), p.Width() - 2 * PdfBorder);
    QCOMPARE(p.ScaleHeight(), p.Height() - 2 * PdfBorder);

    // A job with nothing drawn writes no file.
    p.EndDoc();
    QDir out(outputFolder());
    QVERIFY(out.entryList(QDir::Files).isEmpty());

    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(12);
    p.setCurrentX(1000);
    p.setCurrentY(1000);
    p.Print(QStringLiteral("Vereinsliste Schützenverein Musterdorf"));
    p.Line(1000, 1400, 8000, 1400);
    p.EndDoc();
    // The first job writes one file, lastOutputFile names it, and the notice names the folder with
    // native separators.
    QCOMPARE(out.entryList(QDir::Files).size(), 1);
    QCOMPARE(p.lastOutputFile(), out.filePath(out.entryList(QDir::Files).first()));
    QVERIFY(pdfText(p.lastOutputFile()).contains(QStringLiteral("Schützenverein Musterdorf")));
    QCOMPARE(dialogs.asked().size(), 1);
    QCOMPARE(dialogs.asked().first().title, QStringLiteral("Zelvon - Hinweis"));
    QVERIFY(dialogs.asked().first().text.contains(QDir::toNativeSeparators(outputFolder())));

    p.setOrientation(2);
    p.Print(QStringLiteral("erste Seite"));
    p.NewPage();
    p.Print(QStringLiteral("zweite Seite"));
    p.EndDoc();
    const QStringList files = out.entryList(QDir::Files, QDir::Name);
    // The second job adds exactly one file, with both pages in it.
    QCOMPARE(files.size(), 2);  // no side files left
    const QString second = pdfText(p.lastOutputFile());
    QVERIFY(second.contains(QStringLiteral("erste Seite")));
    QVERIFY(second.contains(QStringLiteral("\fzweite Seite")) ||
            second.contains(QStringLiteral("zweite Seite")));
    // pdftotext ends each page with a form feed, so two form feeds mean two pages.
    QCOMPARE(second.count(QLatin1Char('\f')), 2);  // two pages
    QCOMPARE(dialogs.asked().size(), 1);
}

// The print server as the messages name it: "host:port", an IPv6 address
// in one pair of brackets however the setting gives it, a local socket by
// its path.
void TestPrint::serverNames_data() {
    QTest::addColumn<QByteArray>("host");  // as libcups gives it
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name");
    QTest::newRow("name") << QByteArray("druck.example") << 631 << "druck.example:631";
    QTest::newRow("IPv4") << QByteArray("192.0.2.7") << 631 << "192.0.2.7:631";
    // A bracketed IPv6 host keeps one pair of brackets, a bare one gets them added, and a socket
    // path drops the port.
    QTest::newRow("IPv6 in brackets") << QByteArray("[::1]") << 1 << "[::1]:1";
    QTest::newRow("IPv6 bare") << QByteArray("fd00::7") << 631 << "[fd00::7]:631";
    QTest::newRow("local socket") << QByteArray("/run/cups/cups.sock") << 631
                                  << "/run/cups/cups.sock";
}

void TestPrint::serverNames() {
    QFETCH(QByteArray, host);
    QFETCH(int, port);
    QFETCH(QString, name);
    cups::Address a;
    a.host = host;
    a.port = port;
    QCOMPARE(a.name(), name);
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
