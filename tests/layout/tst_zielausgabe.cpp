/*
 * Tests ZielAusgabe, which draws a layout's field list onto a print target: the fixture's
 * recording printer, a recording canvas, or the PDF system printer. It also tests helpers that
 * ZielAusgabe relies on: SchriftstufeSuchen, TextEcke, BildEcke and print::LoadPicture. Each test
 * builds a field list whose first element is the page field from LayoutFixture::seite(), followed
 * by text or picture fields. It calls ZielAusgabe and then checks the recorded DrawOps, the
 * printer's jobs and setups, or the dialogs shown. Some tests change process-wide settings, such
 * as the print data folder or the printer-error memory, and set them back afterwards.
 */
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "LayoutFixture.h"
#include "layout/engine/AusgabeRahmen.h"
#include "layout/engine/LayoutArten.h"
#include "layout/engine/ZielAusgabe.h"
#include "platform/print/Canvas.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/Picture.h"
#include "platform/print/SystemPrinter.h"

using print::DrawOp;

namespace {

// Joins the ops of every page of one job in page order. QList::value yields an empty list for a
// job index that does not exist, so a missing job reads as no ops.
QList<DrawOp> druckOps(const print::RecordingPrinter& p, int job = 0) {
    QList<DrawOp> ops;
    for (const auto& page : p.jobs().value(job)) ops += page.ops;
    return ops;
}

// Keeps the ops of one kind in their drawing order, so indexes into the result follow the order in
// which fields were drawn.
QList<DrawOp> nur(const QList<DrawOp>& ops, DrawOp::Kind kind) {
    QList<DrawOp> l;
    for (const DrawOp& op : ops)
        if (op.kind == kind) l << op;
    return l;
}

// Lists the strings of the text ops in drawing order; pictures and other kinds are skipped.
QStringList texte(const QList<DrawOp>& ops) {
    QStringList l;
    for (const DrawOp& op : nur(ops, DrawOp::Kind::Text)) l << op.text;
    return l;
}

// A canvas that measures like every surface and can be asked to draw
// itself again in the middle of a sheet.
class Leinwand : public print::Canvas {
  public:
    // Called after each op is drawn. keinWiedereintritt uses it to call ZielAusgabe again while a
    // sheet is still being drawn.
    std::function<void()> beimZeichnen;

  protected:
    // The base class records the op before the hook runs, so a nested call sees the canvas with
    // the outer op already on it.
    void draw(const DrawOp& op) override {
        Canvas::draw(op);
        if (beimZeichnen) beimZeichnen();
    }
};

// Starts the list with one default entry, then adds one entry per string list with up to three
// columns; missing columns become empty strings. Because of the leading entry, startrechtTabelle
// reads the rows from index 1 onward.
StartrechtListe zeilen(const QList<QStringList>& l) {
    StartrechtListe z(1);
    for (const QStringList& s : l) z.push_back({s.value(0), s.value(1), s.value(2)});
    return z;
}

// The top-left pixel is set to a near-white 254,255,255 so that bilder can tell near-white, which
// stays opaque, from pure white, which is dropped. The save result is not checked.
QString bildDatei(const QString& pfad, QRgb farbe, QSize groesse = QSize(20, 10)) {
    QImage b(groesse, QImage::Format_RGB32);
    b.fill(farbe);
    b.setPixel(0, 0, qRgb(254, 255, 255));
    b.save(pfad);
    return pfad;
}

}  // namespace

class TestZielAusgabe : public QObject {
    Q_OBJECT
  private slots:
    void druckerEinrichten_data();
    void druckerEinrichten();
    void leinwandUndVersatz();
    void leeresLayout();
    void schrumpfen_data();
    void schrumpfen();
    void schrumpfenWieInStufen_data();
    void schrumpfenWieInStufen();
    void unbekannteSchrift();
    void ecken_data();
    void ecken();
    void startrechtSchriftIstDieEigene();
    void bilder();
    void bildpfadeVonAnderen();
    void abgeschnitteneBilder_data();
    void abgeschnitteneBilder();
    void startrechtListe_data();
    void startrechtListe();
    void startrechtTabelle_data();
    void startrechtTabelle();
    void startrechtPlatzhalter();
    void keinWiedereintritt();
    void pdfLaufIstEineDatei();
    void druckerFehlerHeisstNichtGedruckt();
    void auftragStartetNicht_data();
    void auftragStartetNicht();
};

// typ is the page field's Typ, and breite and hoehe are its XPos and YPos. papier and lage are the
// paperSize and orientation expected in the job's setup. Typ 0 and 42 give user-defined paper 256,
// with its size given shorter side first. When the printer refuses 256, the row expects A4 (9).
void TestZielAusgabe::druckerEinrichten_data() {
    QTest::addColumn<int>("typ");
    QTest::addColumn<int>("breite");
    QTest::addColumn<int>("hoehe");
    QTest::addColumn<bool>("ohne256");
    QTest::addColumn<int>("papier");
    QTest::addColumn<int>("lage");
    QTest::addColumn<QSizeF>("hochformat");  // user-defined paper as in portrait
    QTest::newRow("A4") << 9 << 11906 << 16838 << false << 9 << 1 << QSizeF();
    QTest::newRow("A4 crosswise") << 9 << 16838 << 11906 << false << 9 << 2 << QSizeF();
    QTest::newRow("0 crosswise") << 0 << 16838 << 11906 << false << 256 << 2
                                 << QSizeF(11906, 16838);
    QTest::newRow("equal sides") << 0 << 9000 << 9000 << false << 256 << 1 << QSizeF(9000, 9000);
    QTest::newRow("42 is user-defined")
        << 42 << 5000 << 8000 << false << 256 << 1 << QSizeF(5000, 8000);
    QTest::newRow("256 refused: A4") << 256 << 5000 << 8000 << true << 9 << 1 << QSizeF();
}

// The printer starts on paper 11 so the test can show two things: the job used the page's own
// paper, and afterwards the printer is back on 11, in portrait, for the next list.
void TestZielAusgabe::druckerEinrichten() {
    QFETCH(int, typ);
    QFETCH(int, breite);
    QFETCH(int, hoehe);
    QFETCH(bool, ohne256);
    QFETCH(int, papier);
    QFETCH(int, lage);
    QFETCH(QSizeF, hochformat);
    LayoutFixture fx;
    fx.drucker.setPaperSize(11);
    ZelModul::PapierFormat = 11;
    if (ohne256) fx.drucker.refusePaper(256);
    LayoutFeld seite = LayoutFixture::seite();
    seite.Typ = qint16(typ);
    seite.XPos = breite;
    seite.YPos = hoehe;
    QVERIFY(ZielAusgabe(fx.drucker, {seite, LayoutFixture::text("x")}, {}));
    QCOMPARE(fx.drucker.jobs().size(), 1);
    const print::PageSetup s = fx.drucker.jobs()[0][0].setup;
    QCOMPARE(s.paperSize, papier);
    QCOMPARE(s.orientation, lage);
    if (hochformat.isValid()) QCOMPARE(s.userSize, hochformat);
    QCOMPARE(fx.drucker.Zoom(), 100);
    QVERIFY(fx.drucker.FontTransparent());
    // The program's printer has its paper back for the next list.
    QCOMPARE(fx.drucker.PaperSize(), 11);
    QCOMPARE(fx.drucker.Orientation(), 1);
}

// On the printer, the text at (1000, 500) lands at (640, 260), shifted by the printer's 360 left
// and 240 top border. On the canvas there is no shift. The canvas is also resized to the page and
// cleared, so the earlier "alt" is gone.
void TestZielAusgabe::leinwandUndVersatz() {
    LayoutFixture fx;
    const LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("Anker", 1000, 500)};
    QVERIFY(ZielAusgabe(fx.drucker, felder, {}));
    const DrawOp gedruckt = druckOps(fx.drucker).first();
    QCOMPARE(gedruckt.from, QPointF(640, 260));

    Leinwand leinwand;
    leinwand.setWidth(300);
    leinwand.Print("alt");
    QVERIFY(ZielAusgabe(leinwand, felder, {}));
    QCOMPARE(leinwand.Width(), 11906.0);
    QCOMPARE(leinwand.Height(), 16838.0);
    QCOMPARE(texte(leinwand.ops()), QStringList{"Anker"});
    QCOMPARE(leinwand.ops().first().from, QPointF(1000, 500));

    // A landscape page is offset by the printer's border as turned for it
    // (240 left and right, 360 top and bottom), not by the portrait one the
    // printer had before.
    LayoutFeld quer = LayoutFixture::seite();
    // Swapping the page's sides makes it landscape (orientation 2). The border turns with it: 1000
    // - 240 = 760 and 500 - 360 = 140.
    std::swap(quer.XPos, quer.YPos);
    QVERIFY(ZielAusgabe(fx.drucker, {quer, LayoutFixture::text("Quer", 1000, 500)}, {}));
    QCOMPARE(fx.drucker.jobs().size(), 2);
    QCOMPARE(fx.drucker.jobs()[1][0].setup.orientation, 2);
    QCOMPARE(fx.drucker.jobs()[1][0].ops.first().from, QPointF(760, 140));
}

// A layout of only the page field, whose Font holds a background picture path. On the printer no
// job is recorded and the paper stays 11.
void TestZielAusgabe::leeresLayout() {
    LayoutFixture fx;
    fx.drucker.setPaperSize(11);
    ZelModul::PapierFormat = 11;
    LayoutFeld seite = LayoutFixture::seite();
    const QString hintergrund = bildDatei(fx.pfad("h.png"), qRgb(0, 0, 255));
    seite.Font = hintergrund;
    QVERIFY(ZielAusgabe(fx.drucker, {seite}, {}));
    QCOMPARE(fx.drucker.jobs().size(), 0);  // nothing drawn: the job prints nothing
    QCOMPARE(fx.drucker.PaperSize(), 11);

    // The font name set before must survive, because drawing only the background does not touch
    // the canvas's text state.
    Leinwand leinwand;
    leinwand.setFontName("Courier New");
    QVERIFY(ZielAusgabe(leinwand, {seite}, {}));
    // Only the background, over the whole page; the text state stays.
    QCOMPARE(leinwand.ops().size(), 1);
    QCOMPARE(leinwand.ops().first().size, QSizeF(11906, 16838));
    QCOMPARE(leinwand.FontName(), QString("Courier New"));
    // With the background file missing, nothing is drawn, and the op left over from the previous
    // sheet is cleared as well.
    seite.Font = fx.pfad("fehlt.png");
    QVERIFY(ZielAusgabe(leinwand, {seite}, {}));
    QCOMPARE(leinwand.ops().size(), 0);
}

void TestZielAusgabe::schrumpfen_data() {
    QTest::addColumn<int>("groesse");
    QTest::addColumn<int>("zeichen");
    QTest::addColumn<double>("kleinste");
    QTest::addColumn<double>("groesste");
    QTest::newRow("fits") << 10 << 10 << 10.0 << 10.0;
    QTest::newRow("shrinks a little") << 12 << 55 << 10.0 << 11.9;
    // Still wider than the page at 7 points, or at its own 6: then set at
    // 80 % of that and cut to the page.
    QTest::newRow("floor 7") << 10 << 400 << 5.59 << 5.76;
    QTest::newRow("6 pt untouched") << 6 << 400 << 4.79 << 4.81;
}

// The field starts at x 567 and the room tested against is 11906 - 2 × 567 = 10772.
void TestZielAusgabe::schrumpfen() {
    QFETCH(int, groesse);
    QFETCH(int, zeichen);
    QFETCH(double, kleinste);
    QFETCH(double, groesste);
    LayoutFixture fx;
    const LayoutFeldListe felder{LayoutFixture::seite(),
                                 LayoutFixture::text(QString(zeichen, u'M'), 567, 1000, groesse)};
    Leinwand leinwand;
    QVERIFY(ZielAusgabe(leinwand, felder, {}));
    const double s = leinwand.ops().first().font.size;
    QVERIFY2(s >= kleinste && s <= groesste, qPrintable(QString::number(s)));
    // Shrunk just enough: 0.2 points more would not fit.
    if (s < groesse && s > 7.1) {
        leinwand.setFontSize(s + 0.2);
        QVERIFY(leinwand.TextWidth(felder[1].Text) > 11906 - 2 * 567);
    }
}

// In the last row, 255 characters at 1638 points still do not fit at 7 points, so passt is false.
void TestZielAusgabe::schrumpfenWieInStufen_data() {
    QTest::addColumn<int>("groesse");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passt");
    const QString satz = "Kreismeisterschaft Luftgewehr Auflage, Seniorinnen A ";
    QTest::newRow("10 pt") << 10 << satz.repeated(2).trimmed() << true;
    QTest::newRow("200 pt") << 200 << "Ehrenurkunde 2024" << true;
    QTest::newRow("1638 pt, a word") << 1638 << "Gold" << true;
    QTest::newRow("1638 pt, 255 characters") << 1638 << satz.repeated(5).left(255) << false;
}

// The size a sheet's text is set in is the one the steps of 0.2 points
// reach, measuring each, found in a few measurements.
void TestZielAusgabe::schrumpfenWieInStufen() {
    QFETCH(int, groesse);
    QFETCH(QString, text);
    QFETCH(bool, passt);
    LayoutFixture fx;
    const LayoutFeldListe felder{LayoutFixture::seite(),
                                 LayoutFixture::text(text, 567, 1000, groesse)};
    // This is the same room of 10772 that schrumpfen uses.
    const double raum = 11906 - 2 * 567;
    print::Canvas mass;
    mass.setFontName("Arial");
    // Each step measured, the size held in single precision.
    float stufe = float(groesse);
    bool stufePasst = false;
    for (;;) {
        mass.setFontSize(stufe);
        stufePasst = mass.TextWidth(text) <= raum;
        const float weiter = float(double(stufe) - 0.2);
        // The loop stops at the first size that fits, or when the next step would go below 7. A
        // text that never fits therefore ends at the last size of 7 or more.
        if (stufePasst || weiter < 7) break;
        stufe = weiter;
    }
    QCOMPARE(stufePasst, passt);

    int messungen = 0;
    // Stepping from 1638 down to 7 in steps of 0.2 would take over 8000 measurements. The limit of
    // five shows the search finds the same step without measuring every one.
    const Schriftstufe gefunden = SchriftstufeSuchen(float(groesse), 7, raum, [&](float s) {
        ++messungen;
        mass.setFontSize(s);
        return mass.TextWidth(text);
    });
    QCOMPARE(gefunden.groesse, stufe);
    QCOMPARE(gefunden.passt, passt);
    QVERIFY2(messungen <= 5, qPrintable(QString::number(messungen)));

    // The sheet sets what fits in that size.
    Leinwand leinwand;
    QVERIFY(ZielAusgabe(leinwand, felder, {}));
    // This is checked only when the text fits; otherwise the 80 % rule seen in schrumpfen decides
    // the size.
    if (passt) QCOMPARE(leinwand.ops().first().font.size, double(stufe));
}

// Two fields with the same unknown font give a single message, with this title and no icon, and
// both fields are drawn in Arial. Passing the same gemeldet set to a second call suppresses the
// message.
void TestZielAusgabe::unbekannteSchrift() {
    LayoutFixture fx;
    LayoutFeld a = LayoutFixture::text("eins");
    a.Font = "Gibtsnicht Grotesk";
    LayoutFeld b = a;
    b.Text = "zwei";
    const LayoutFeldListe felder{LayoutFixture::seite(), a, b};
    fx.dialoge.answerMessage(ui::Answer::Ok);
    Leinwand leinwand;
    QSet<QString> gemeldet;
    QVERIFY(ZielAusgabe(leinwand, felder, {}, &gemeldet));
    QCOMPARE(fx.dialoge.messages(), QStringList{"Schriftart Gibtsnicht Grotesk nicht gefunden"});
    QCOMPARE(fx.dialoge.asked().first().title, QString("Zelvon - Fehler"));
    QCOMPARE(fx.dialoge.asked().first().icon, ui::Icon::None);
    for (const DrawOp& op : leinwand.ops()) QCOMPARE(op.font.name, QString("Arial"));
    // A print run that keeps the memory is not asked again.
    QVERIFY(ZielAusgabe(leinwand, felder, {}, &gemeldet));
    QCOMPARE(fx.dialoge.asked().size(), 1);
}

void TestZielAusgabe::ecken_data() {
    // Anchors 2, 4 and 6 subtract the height of 200 from y. Anchors 3 and 4 subtract half the
    // width, and 5 and 6 subtract all of it. Text rounds the fractional result: 5000 - 501.25 =
    // 4498.75 becomes 4499. BildEcke first cuts the width to an integer, so 5000 - 1002 / 2 =
    // 4499.
    QTest::addColumn<int>("anker");
    QTest::addColumn<double>("breite");
    QTest::addColumn<QPoint>("text");
    QTest::addColumn<QPoint>("bild");
    // Anchor point (5000, 3000), box height 200.
    QTest::newRow("1") << 1 << 1001.0 << QPoint(5000, 3000) << QPoint(5000, 3000);
    QTest::newRow("2") << 2 << 1001.0 << QPoint(5000, 2800) << QPoint(5000, 2800);
    QTest::newRow("3, 1001") << 3 << 1001.0 << QPoint(4500, 3000) << QPoint(4500, 3000);
    QTest::newRow("3, 1002.5") << 3 << 1002.5 << QPoint(4499, 3000) << QPoint(4499, 3000);
    QTest::newRow("4") << 4 << 1001.0 << QPoint(4500, 2800) << QPoint(4500, 2800);
    QTest::newRow("5") << 5 << 1001.0 << QPoint(3999, 3000) << QPoint(3999, 3000);
    QTest::newRow("6, 1000.5") << 6 << 1000.5 << QPoint(4000, 2800) << QPoint(4000, 2800);
    QTest::newRow("outside 1-6 is 1") << 9 << 1001.0 << QPoint(5000, 3000) << QPoint(5000, 3000);
}

void TestZielAusgabe::ecken() {
    QFETCH(int, anker);
    QFETCH(double, breite);
    QFETCH(QPoint, text);
    QFETCH(QPoint, bild);
    // qint32 truncates 1000.5 to 1000, so anchor 6 gives 4000 for pictures and also, rounded from
    // 3999.5, for text.
    QCOMPARE(TextEcke(anker, 5000, 3000, breite, 200), text);
    QCOMPARE(BildEcke(anker, 5000, 3000, qint32(breite), 200), bild);
}

// The list field (Bindung 38) is drawn in its own 14 points. The table's heading and rows (Bindung
// 39) are drawn in its 12 points. The 10-point field drawn before them affects neither.
void TestZielAusgabe::startrechtSchriftIstDieEigene() {
    LayoutFixture fx;
    LayoutFeld vorher = LayoutFixture::text("klein", 1000, 1000, 10);
    LayoutFeld liste = LayoutFixture::text("Startber. für: ", 1000, 2000, 14);
    liste.Bindung = 38;
    LayoutFeld tabelle = LayoutFixture::text("Startberechtigungen: ", 1000, 3000, 12);
    tabelle.Bindung = 39;
    StartrechtZeilenSatz z;
    z.Liste = zeilen({{"1.10"}});
    z.Tabelle = zeilen({{"2.20", "Luftpistole", "SV"}});
    Leinwand leinwand;
    QVERIFY(ZielAusgabe(leinwand, {LayoutFixture::seite(), vorher, liste, tabelle}, z));
    const QList<DrawOp> ops = leinwand.ops();
    QCOMPARE(texte(ops), (QStringList{"klein", "Startber. für: 1.10; ",
                                      "Startberechtigungen: ", "2.20", "Luftpistole", "SV"}));
    QCOMPARE(ops[1].font.size, 14.0);
    QCOMPARE(ops[2].font.size, 12.0);
    QCOMPARE(ops[3].font.size, 12.0);
}

// The printer has a 360 border on every side, so each picture is shifted left and up by 360. Of
// the five picture fields, only the first two draw. A blank, missing or unreadable path draws
// nothing.
void TestZielAusgabe::bilder() {
    LayoutFixture fx;
    fx.drucker.setUnprintable(QMarginsF(360, 360, 360, 360));
    const QString rot = bildDatei(fx.pfad("rot.png"), qRgb(255, 0, 0));
    const QString weiss = bildDatei(fx.pfad("weiss.png"), qRgb(255, 255, 255));
    QFile kaputt(fx.pfad("kaputt.png"));
    QVERIFY(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Bild");
    kaputt.close();

    LayoutFeld opak = LayoutFixture::bild(rot, 1001, 720, 5000, 2000);
    opak.Anker = 3;
    LayoutFeld durchsichtig = LayoutFixture::bild(weiss, 1500, 700, 3000, 1500);
    // On a picture field, FontItalic turns on whiteTransparent for the drawn op.
    durchsichtig.FontItalic = true;
    const LayoutFeld leer = LayoutFixture::bild("   ", 1000, 1000);
    const LayoutFeld fehlt = LayoutFixture::bild(fx.pfad("fehlt.png"), 1000, 1000);
    const LayoutFeld unlesbar = LayoutFixture::bild(kaputt.fileName(), 1000, 1000);
    const LayoutFeldListe felder{LayoutFixture::seite(), opak, durchsichtig, leer, fehlt, unlesbar};

    QVERIFY(ZielAusgabe(fx.drucker, felder, {}));
    const QList<DrawOp> ops = nur(druckOps(fx.drucker), DrawOp::Kind::Picture);
    QCOMPARE(ops.size(), 2);
    // Anchor 3: left = 5000 - 1001 \ 2; minus the printer's offset of 360.
    QCOMPARE(ops[0].from, QPointF(4500 - 360, 2000 - 360));
    QCOMPARE(ops[0].size, QSizeF(1001, 720));  // stretched to the box
    QVERIFY(!ops[0].whiteTransparent);
    QCOMPARE(ops[1].from, QPointF(3000 - 360, 1500 - 360));
    QCOMPARE(ops[1].size, QSizeF(1500, 700));
    QVERIFY(ops[1].whiteTransparent);
    // Near-white is drawn, pure white left out.
    QCOMPARE(qAlpha(ops[1].image.pixel(0, 0)), 255);
    QCOMPARE(qAlpha(ops[1].image.pixel(5, 5)), 0);
}

// A directory, a FIFO, a 6000 × 6000 picture and PNG data under a .wmf name are each refused by
// LoadPicture with an error text, and each draws nothing. The loader also must not hang on the
// FIFO, which has no writer.
void TestZielAusgabe::bildpfadeVonAnderen() {
    LayoutFixture fx;
    QDir(fx.ordner.path()).mkdir("ordner.png");
    const QString fifo = fx.pfad("rohr.png");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString gross = fx.pfad("gross.png");
    QImage(6000, 6000, QImage::Format_Mono).save(gross);
    const QString wmf = fx.pfad("alt.wmf");
    bildDatei(fx.pfad("x.png"), qRgb(1, 2, 3));
    QFile::copy(fx.pfad("x.png"), wmf);

    for (const QString& p : {fx.pfad("ordner.png"), fifo, gross, wmf}) {
        QString fehler;
        QVERIFY2(print::LoadPicture(p, &fehler).isNull(), qPrintable(p));
        QVERIFY(!fehler.isEmpty());
        Leinwand leinwand;
        QVERIFY(
            ZielAusgabe(leinwand, {LayoutFixture::seite(), LayoutFixture::bild(p, 100, 100)}, {}));
        QCOMPARE(leinwand.ops().size(), 0);
    }
    // An ordinary PNG still loads, which shows the refusals above depend on the path's kind.
    QVERIFY(print::LoadPicture(fx.pfad("x.png")).width() == 20);
}

// A picture file cut off before its end is a picture that cannot be read:
// the field draws nothing, the loader says why; whole files are read.
void TestZielAusgabe::abgeschnitteneBilder_data() {
    // weg is 0 for the whole file, -1 to halve it, a positive count to chop that many bytes, and
    // -2 to append 100 bytes after the end.
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("weg");  // bytes cut off the end; -1: half the file
    QTest::addColumn<bool>("lesbar");
    for (const char* f : {"jpg", "progressive jpg", "bmp", "gif"}) {
        QTest::addRow("%s whole", f) << QByteArray(f) << 0 << true;
        QTest::addRow("%s, half", f) << QByteArray(f) << -1 << false;
        QTest::addRow("%s, 3 bytes short", f) << QByteArray(f) << 3 << false;
    }
    QTest::newRow("png, half") << QByteArray("png") << -1 << false;
    // Data after the end-of-image marker (as some cameras append) is no harm.
    QTest::newRow("jpg with more after its end") << QByteArray("jpg") << -2 << true;
}

void TestZielAusgabe::abgeschnitteneBilder() {
    QFETCH(QByteArray, format);
    QFETCH(int, weg);
    QFETCH(bool, lesbar);
    LayoutFixture fx;
    QImage bild(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) bild.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
    QByteArray daten;
    if (format == "gif") {
        // A 1 x 1 picture: header, two colours, image descriptor, the coded
        // pixel, trailer.
        daten = QByteArray::fromHex(
            "474946383961"
            "01000100"
            "800000"
            "000000ffffff"
            "2c000000000100010000"
            "02"
            "024401"
            "00"
            "3b");
    } else {
        QBuffer puffer(&daten);
        puffer.open(QIODevice::WriteOnly);
        // The progressive row uses the jpg writer with progressive scan switched on below.
        QImageWriter schreiber(&puffer, format == "bmp" ? "bmp" : format == "png" ? "png" : "jpg");
        if (format == "progressive jpg") schreiber.setProgressiveScanWrite(true);
        QVERIFY(schreiber.write(bild));
    }
    if (weg == -1) daten.truncate(daten.size() / 2);
    if (weg > 0) daten.chop(weg);
    if (weg == -2) daten += QByteArray(100, '\x5a');
    const QString p = fx.pfad("bild." + (format.endsWith("jpg") ? QByteArray("jpg") : format));
    {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(daten);
    }
    QString fehler;
    long nummer = -1;
    // The error number is 0 when the file is read and 481 when it is not.
    const QImage gelesen = print::LoadPicture(p, &fehler, &nummer);
    QCOMPARE(!gelesen.isNull(), lesbar);
    QCOMPARE(nummer, lesbar ? 0L : 481L);
    if (!lesbar)
        QVERIFY2(fehler.startsWith("Die Datei ist kein lesbares Bild ("), qPrintable(fehler));
    Leinwand leinwand;
    QVERIFY(ZielAusgabe(leinwand, {LayoutFixture::seite(), LayoutFixture::bild(p, 100, 100)}, {}));
    QCOMPARE(leinwand.ops().size(), lesbar ? 1 : 0);
    // Loading and drawing leave the file's bytes unchanged.
    QCOMPARE(fx.inhalt(p), daten);
}

namespace {

// The room R of a field at x on the fixture's page: 11906 - 567 - x.
qint32 xFuerRaum(double raum) { return qint32(11906 - 567 - raum); }

// Measures with a fresh canvas's default font at the given size. The rows below use it to place
// the room just around a line break.
double breiteIn(const QString& text, double groesse) {
    print::Canvas c;
    c.setFontSize(groesse);
    return c.TextWidth(text);
}

}  // namespace

// Each number is added as "n; ". A number that no longer fits on the current line starts a new
// line. With room for the lead-in plus two numbers plus 20, "2.20; " goes on a second line. A
// lead-in wider than the room puts each number on a line of its own.
void TestZielAusgabe::startrechtListe_data() {
    QTest::addColumn<QString>("vorspann");
    QTest::addColumn<QStringList>("nummern");
    QTest::addColumn<double>("raum");
    QTest::addColumn<QStringList>("zeilen");
    const QString v = QStringLiteral("Startber. für: ");
    const QStringList drei{"1.10", "1.11", "2.20"};
    QTest::newRow("no lines") << v << QStringList() << 5000.0 << QStringList{v};
    QTest::newRow("all on one line")
        << v << drei << 5000.0 << QStringList{v + "1.10; 1.11; 2.20; "};
    QTest::newRow("room ends after 1.11") << v << drei << breiteIn(v + "1.10; 1.11; ", 10) + 20
                                          << QStringList{v + "1.10; 1.11; ", "2.20; "};
    QTest::newRow("lead-in wider than the room")
        << v << drei << breiteIn(v, 10) - 200 << QStringList{v, "1.10; ", "1.11; ", "2.20; "};
    QTest::newRow("empty lead-in draws nothing") << QString() << drei << 5000.0 << QStringList();
}

// Only the first column of z.Liste is used; the table's lines are ignored. Successive lines are
// spaced by the height of "HH".
void TestZielAusgabe::startrechtListe() {
    QFETCH(QString, vorspann);
    QFETCH(QStringList, nummern);
    QFETCH(double, raum);
    QFETCH(QStringList, zeilen);
    LayoutFixture fx;
    LayoutFeld f = LayoutFixture::text(vorspann, xFuerRaum(raum), 2000);
    f.Bindung = 38;
    StartrechtZeilenSatz z;
    for (const QString& n : nummern) z.Liste.push_back({n, "falsch", "falsch"});
    z.Tabelle = ::zeilen({{"9.99", "Tabelle", "T"}});  // another code's lines
    Leinwand leinwand;
    QVERIFY(ZielAusgabe(leinwand, {LayoutFixture::seite(), f}, z));
    QCOMPARE(texte(leinwand.ops()), zeilen);
    const double abstand = leinwand.TextHeight("HH");
    for (int i = 0; i < leinwand.ops().size(); ++i)
        QCOMPARE(leinwand.ops()[i].from, QPointF(f.XPos, 2000 + i * abstand));
}

// An empty text draws nothing. The rows are never set below 6 points, even when the field itself
// is 5 points.
void TestZielAusgabe::startrechtTabelle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("groesse");
    QTest::addColumn<double>("raum");
    QTest::addColumn<double>("schrift");    // size of the rows; 0 nothing drawn
    QTest::addColumn<bool>("gekuerzt");     // columns laid out for truncation
    QTest::addColumn<bool>("geschnitten");  // the long description is cut
    QTest::newRow("empty text") << "" << 10 << 8000.0 << 0.0 << false << false;
    QTest::newRow("fits") << "S: " << 10 << 8000.0 << 10.0 << false << false;
    QTest::newRow("only below 6") << "S: " << 10 << 2600.0 << 6.0 << true << true;
    QTest::newRow("size 5") << "S: " << 5 << 8000.0 << 6.0 << true << false;
}

// The layout has 16 ops: one heading, then five rows of three columns each. The second column
// starts after the widest first entry plus a space ("1.10 "). c2 and c3 are the longest
// description and the longest club name.
void TestZielAusgabe::startrechtTabelle() {
    QFETCH(QString, text);
    QFETCH(int, groesse);
    QFETCH(double, raum);
    QFETCH(double, schrift);
    QFETCH(bool, gekuerzt);
    QFETCH(bool, geschnitten);
    LayoutFixture fx;
    const qint32 x = xFuerRaum(raum);
    LayoutFeld f = LayoutFixture::text(text, x, 2000, groesse);
    f.Bindung = 39;
    StartrechtZeilenSatz z;
    z.Tabelle = zeilen({{"1.10", "Luftgewehr", "SV Nord"},
                        {"1.11", "Luftgewehr Auflage Senioren", "SG"},
                        {"2.20", "LP", "Schützenverein Süd"},
                        {"3.1", "KK liegend", "SV"},
                        {"4.40", "Bogen", "BSC"}});
    z.Liste = zeilen({{"falsch"}});
    Leinwand leinwand;
    QVERIFY(ZielAusgabe(leinwand, {LayoutFixture::seite(), f}, z));
    const QList<DrawOp> ops = leinwand.ops();
    if (schrift == 0) {
        QCOMPARE(ops.size(), 0);
        return;
    }
    // The text heads the table at the field's corner, in the field's size;
    // the rows follow one line lower.
    QCOMPARE(ops.size(), 16);
    QCOMPARE(ops[0].text, text);
    QCOMPARE(ops[0].from, QPointF(x, 2000));
    QCOMPARE(ops[0].font.size, double(groesse));
    const QList<DrawOp> zeilen = ops.mid(1);
    for (const DrawOp& op : zeilen) QCOMPARE(op.font.size, schrift);
    print::Canvas mass;
    mass.setFontSize(groesse);
    const double abstand = mass.TextHeight("HH");
    mass.setFontSize(schrift);
    const QString c1 = "1.10 ", c2 = "Luftgewehr Auflage Senioren ", c3 = "Schützenverein Süd";
    const double x2 = std::nearbyint(x + mass.TextWidth(c1));
    for (int n = 0; n < 5; ++n) {
        const double y = 2000 + (n + 1) * abstand;
        QCOMPARE(zeilen[3 * n].from, QPointF(x, y));
        QCOMPARE(zeilen[3 * n + 1].from, QPointF(x2, y));
        QCOMPARE(zeilen[3 * n + 2].text, z.Tabelle[size_t(n + 1)].VereinsAbk);
    }
    // b is the room left for descriptions in the cut layout: the room minus the first column, the
    // widest club name and "--".
    const double b = std::nearbyint(raum - mass.TextWidth(c1 + c3 + "--"));
    if (!gekuerzt) {
        QCOMPARE(zeilen[2].from.x(), std::nearbyint(x + mass.TextWidth(c1 + c2)));
        QCOMPARE(zeilen[4].text, QString("Luftgewehr Auflage Senioren"));
        return;
    }
    // In the cut layout, the third column starts b after the second column's start, whatever the
    // descriptions' own widths.
    QCOMPARE(zeilen[2].from.x(), std::nearbyint(x + mass.TextWidth(c1) + b));
    // Cut descriptions reach the room with "--" in the measure only; short
    // ones stay whole.
    QCOMPARE(zeilen[10].text, QString("KK liegend"));
    const QString kurz = zeilen[4].text;
    if (!geschnitten) {
        QCOMPARE(kurz, QString("Luftgewehr Auflage Senioren"));
        return;
    }
    // The cut keeps the shortest prefix that reaches b once "--" is added; one character fewer
    // stays below b. The "--" is counted in the measure but not drawn.
    QVERIFY(kurz.size() < 27 && QString("Luftgewehr Auflage Senioren").startsWith(kurz));
    QVERIFY(mass.TextWidth(kurz + "--") >= b);
    QVERIFY(mass.TextWidth(kurz.chopped(1) + "--") < b);
}

// The designer's page view and test print: without lines the bound fields
// show their placeholders, the table's as well.
void TestZielAusgabe::startrechtPlatzhalter() {
    // With no lines given, both bound fields draw their own text as placeholders. Anchor 2 lifts
    // the table's placeholder by its text height, rounded. The printer draws the same two texts.
    LayoutFixture fx;
    LayoutFeld liste = LayoutFixture::text("[Startberecht. (Liste)]", 1000, 2000);
    liste.Bindung = 38;
    LayoutFeld tabelle = LayoutFixture::text("[Startberecht. (Tabelle)]", 1000, 3000);
    tabelle.Bindung = 39;
    tabelle.Anker = 2;
    const LayoutFeldListe felder{LayoutFixture::seite(), liste, tabelle};
    Leinwand leinwand;
    QVERIFY(ZielAusgabe(leinwand, felder, {}));
    QCOMPARE(texte(leinwand.ops()), (QStringList{liste.Text, tabelle.Text}));
    const double h = leinwand.TextHeight(tabelle.Text);
    QCOMPARE(leinwand.ops()[1].from, QPointF(1000, std::nearbyint(3000 - h)));
    QVERIFY(ZielAusgabe(fx.drucker, felder, {}));
    QCOMPARE(texte(druckOps(fx.drucker)), (QStringList{liste.Text, tabelle.Text}));
}

// The nested call from the draw hook returns false and draws nothing, once for each of the outer
// sheet's two ops. The outer sheet carries on with "a" and "b".
void TestZielAusgabe::keinWiedereintritt() {
    LayoutFixture fx;
    Leinwand leinwand;
    QList<bool> innen;
    leinwand.beimZeichnen = [&] {
        innen << ZielAusgabe(leinwand, {LayoutFixture::seite(), LayoutFixture::text("innen")}, {});
    };
    QVERIFY(ZielAusgabe(
        leinwand, {LayoutFixture::seite(), LayoutFixture::text("a"), LayoutFixture::text("b")},
        {}));
    QCOMPARE(innen, (QList<bool>{false, false}));
    QCOMPARE(texte(leinwand.ops()), (QStringList{"a", "b"}));
}

// The PrintRun gathers three sheets into one PDF, one of them on a landscape user-defined page.
// pdfinfo then has to report three pages.
void TestZielAusgabe::pdfLaufIstEineDatei() {
    LayoutFixture fx;
    print::setDataFolder(fx.pfad("daten"));
    print::SystemPrinter pdf(print::PdfPrinterName);
    fx.dialoge.answerMessage(ui::Answer::Ok);  // where the PDF files go, once
    LayoutFeld quer = LayoutFixture::seite();
    quer.Typ = 0;
    quer.XPos = 8000;
    quer.YPos = 5000;
    {
        print::PrintRun lauf(pdf);
        for (int i = 0; i < 3; ++i)
            QVERIFY(ZielAusgabe(pdf,
                                {i == 1 ? quer : LayoutFixture::seite(),
                                 LayoutFixture::text(QString("Blatt %1").arg(i))},
                                {}));
        QVERIFY(lauf.finish());
    }
    const QStringList dateien = QDir(print::outputFolder()).entryList({"*.pdf"});
    QCOMPARE(dateien.size(), 1);
    QProcess info;
    info.start("pdfinfo", {QDir(print::outputFolder()).filePath(dateien.first())});
    QVERIFY(info.waitForFinished());
    const QString aus = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(aus.contains(QRegularExpression("Pages:\\s+3\\b")), qPrintable(aus));
    print::setDataFolder(QString());
}

// The data folder is set to the path of a file, so the PDF output folder cannot be created and
// ZielAusgabe reports the sheet as not printed.
void TestZielAusgabe::druckerFehlerHeisstNichtGedruckt() {
    LayoutFixture fx;
    QFile sperre(fx.pfad("datei"));
    QVERIFY(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    // The output folder cannot be made below a file.
    print::setDataFolder(fx.pfad("datei"));
    print::SystemPrinter pdf(print::PdfPrinterName);
    QVERIFY(!ZielAusgabe(pdf, {LayoutFixture::seite(), LayoutFixture::text("x")}, {}));
    // A sheet on the canvas is always taken.
    Leinwand leinwand;
    QVERIFY(ZielAusgabe(leinwand, {LayoutFixture::seite(), LayoutFixture::text("x")}, {}));
    print::setDataFolder(QString());
}

// A job that cannot start (each start asks the print server and may wait
// for it) is started once: the sheet ends at the first field, and the
// sheets after it in the same run are not started again.
void TestZielAusgabe::auftragStartetNicht_data() {
    // 0 means a single sheet outside a run; otherwise the number of sheets in one run.
    QTest::addColumn<int>("blaetter");  // 0: one sheet outside a run
    QTest::newRow("ein Blatt") << 0;
    QTest::newRow("Lauf mit drei Blättern") << 3;
}

void TestZielAusgabe::auftragStartetNicht() {
    QFETCH(int, blaetter);
    LayoutFixture fx;
    fx.drucker.refuseJobs(QStringLiteral("Der Druckdienst antwortet nicht"));
    const LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("a", 1000, 1000),
                                 LayoutFixture::text("b", 1000, 2000),
                                 LayoutFixture::text("c", 1000, 3000),
                                 LayoutFixture::text("d", 1000, 4000)};
    // The stored printer error is cleared first, so the comparison below can only match this
    // test's refusal.
    print::err::forgetPrinterError();
    if (blaetter == 0) {
        QVERIFY(!ZielAusgabe(fx.drucker, felder, {}));
    } else {
        print::PrintRun lauf(fx.drucker);
        for (int i = 0; i < blaetter; ++i) QVERIFY(!ZielAusgabe(fx.drucker, felder, {}));
        QVERIFY(!lauf.finish());
    }
    // Even across three sheets in one run, the job is started only once.
    QCOMPARE(fx.drucker.jobStarts(), 1);
    QCOMPARE(fx.drucker.lastOutcome(), print::JobOutcome::Refused);
    QCOMPARE(print::err::lastPrinterError(),
             QStringLiteral("Druckerfehler: Der Druckdienst antwortet nicht"));
    QVERIFY(fx.drucker.jobs().isEmpty());
    // The next job starts again.
    fx.drucker.refuseJobs(QString());
    QVERIFY(ZielAusgabe(fx.drucker, felder, {}));
    QCOMPARE(fx.drucker.jobStarts(), 2);
    QCOMPARE(fx.drucker.lastOutcome(), print::JobOutcome::Printed);
}

QTEST_MAIN(TestZielAusgabe)
#include "tst_zielausgabe.moc"
