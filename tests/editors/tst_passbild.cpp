/*
 * Tests the shooter editor's passport photo box (AnzBild), the path behind it (BildPfad) and the
 * remembered photo folder (PassbildPfad). Each test builds a club file through SchuetzenDatei,
 * stores a picture path in Schuetzendaten.M_Bild, opens the editor and checks the box, the path
 * and the questions ScriptedDialogs recorded. Pictures go into per-test subfolders named after the
 * file counter n, so rows and tests never share files. Answers to dialogs must be queued before
 * the click or call that asks them.
 */
#include <QtTest>

#include "SchuetzenFixture.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"
#include "state/ZelModulVerzeichnisse.h"

using namespace ZelModul;

// The shooter editor's passport photo: fitting into the box, the
// placeholder, unreadable pictures, choosing another picture.
class TestPassbild : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    QTemporaryDir dir;
    int n = 0;

    // Writes a solid picture of the given pixel size; QImage::save picks the format from the
    // extension. mkpath creates subfolders such as "e3/", and a failed write stops the run,
    // because every later check depends on the file.
    QString bild(const QString& name, QSize groesse = {30, 40}) {
        const QString pfad = dir.filePath(name);
        QDir().mkpath(QFileInfo(pfad).path());
        QImage b(groesse, QImage::Format_RGB32);
        b.fill(Qt::darkCyan);
        if (!b.save(pfad)) qFatal("cannot write %s", qPrintable(pfad));
        return pfad;
    }
    // Any extension can be given, e.g. "kaputt.jpg", so the name promises a picture that the
    // content is not.
    QString textDatei(const QString& name) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write");
        f.write("kein Bild\n");
        return f.fileName();
    }
    // Stored values carry a trailing space, so both the stored path and the name in the WHERE
    // clause get one appended.
    static void bildSpeichern(ListenDatei& datei, const QString& name, const QString& pfad) {
        datei.c->execute("UPDATE Schuetzendaten SET M_Bild = ? WHERE M_Name = ?",
                         {pfad + ' ', name + ' '});
    }
    // Returns the raw column, trailing space included, which is why comparisons add ' ' to the
    // expected path.
    static QString gespeichert(const QString& name) {
        return Verbindung
            ->scalar("SELECT M_Bild FROM Schuetzendaten WHERE M_Name = ?", {name + ' '})
            .toString();
    }
    // The editor on "Adam", whose photo is `foto`.
    static SEdit* adamMitFoto(SchuetzenDatei& d, const QString& foto) {
        d.mitglied("Adam", "A", QDate(1990, 1, 1));
        bildSpeichern(*d.datei, "Adam", foto);
        return d.editor();
    }
    // Browsing mode: the editor can be closed and has no pending edit to take over or cancel.
    static bool blaettern(SEdit* e) {
        return e->CmdEnde->isEnabled() && !e->CmdÜbernehmen->isEnabled() &&
               !e->CmdAbbruch->isEnabled();
    }

  private slots:
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    void init() {
        // PassbildPfad outlives a test and decides where the open-file dialog starts, so it is
        // emptied along with the module.
        modulLeeren();
        PassbildPfad.clear();
    }

    // The box keeps its corner and shrinks in one direction.
    void einpassen_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QSize>("pixel");
        QTest::addColumn<QSize>("erwartet");  // twips
        // The box is 1355 x 1695 twips. A 30 x 40 picture has ratio 0.75: 1695 x 0.75 = 1271.25,
        // so the width shrinks to 1271 and the height stays.
        QTest::newRow("PNG hoch") << "hoch.png" << QSize(30, 40) << QSize(1271, 1695);
        // Ratio 2: the width stays 1355 and the height becomes 1355 / 2 = 677.5, rounded to 678.
        QTest::newRow("BMP quer") << "quer.bmp" << QSize(80, 40) << QSize(1355, 678);
        // Only the ratio counts: 300 x 400 fits exactly like 30 x 40.
        QTest::newRow("JPG hoch") << "hoch.jpg" << QSize(300, 400) << QSize(1271, 1695);
    }
    void einpassen() {
        QFETCH(QString, datei);
        QFETCH(QSize, pixel);
        QFETCH(QSize, erwartet);
        SchuetzenDatei d(dir, n);
        d.mitglied("Adam", "A", QDate(1990, 1, 1));
        bildSpeichern(*d.datei, "Adam", bild(QString("e%1/%2").arg(n).arg(datei), pixel));
        SEdit* e = d.editor();
        QVERIFY(e->AnzBild->pixmap().size() == pixel);
        const QPoint ecke = e->AnzBild->pos();
        // A known box is set and the current picture is shown again, so the expected twips do not
        // depend on the form's own box size.
        e->BildBreite = 1355;
        e->BildHoehe = 1695;
        e->PassbildZeigen(e->BildPfad);
        // Both sides are converted with the same twips functions, so the check holds at any screen
        // resolution.
        QCOMPARE(e->AnzBild->size(), QSize(ui::twipsToPixelsX(erwartet.width()),
                                           ui::twipsToPixelsY(erwartet.height())));
        QCOMPARE(e->AnzBild->pos(), ecke);
        // Only the label is resized; the pixmap keeps its pixel size.
        QCOMPARE(e->AnzBild->pixmap().size(), pixel);
    }

    // No photo, or a photo whose file is gone: the placeholder, no message.
    void platzhalter_data() {
        QTest::addColumn<QString>("pfad");
        QTest::newRow("leer") << "";
        QTest::newRow("Datei fehlt") << "/nirgends/weg.jpg";
    }
    void platzhalter() {
        QFETCH(QString, pfad);
        SchuetzenDatei d(dir, n);
        d.mitglied("Adam", "A", QDate(1990, 1, 1));
        bildSpeichern(*d.datei, "Adam", pfad);
        const qsizetype vorher = dialoge.asked().size();
        SEdit* e = d.editor();
        // The placeholder lives in the program folder, which is why initTestCase sets it.
        QCOMPARE(e->BildPfad, ProgrammPfad + "/NoPassBild.bmp");
        QVERIFY(!e->AnzBild->pixmap().isNull());
        QCOMPARE(dialoge.asked().size(), vorher);
    }

    // A stored picture that cannot be read is reported whenever its row is
    // shown; the box stays empty and the editor goes on.
    void unlesbar_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("beschreibung");
        QTest::newRow("Text als JPG") << "kaputt.jpg"
                                      << "kein lesbares Bild";
        QTest::newRow("WMF") << "alt.wmf"
                             << "WMF";
    }
    void unlesbar() {
        QFETCH(QString, datei);
        QFETCH(QString, beschreibung);
        SchuetzenDatei d(dir, n);
        d.mitglied("Adam", "A", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        const QString pfad = textDatei(QString("u%1%2").arg(n).arg(datei));
        // No picture is stored when the editor opens; this UPDATE has no WHERE, and Adam is the
        // only shooter. DatensatzAnzeigen then shows the row again and meets the unreadable file.
        Verbindung->execute("UPDATE Schuetzendaten SET M_Bild = ?", {pfad + ' '});
        const qsizetype vorher = dialoge.asked().size();
        dialoge.answerMessage(ui::Answer::Ok);
        e->DatensatzAnzeigen();
        QCOMPARE(dialoge.asked().size(), vorher + 1);
        const ui::Question& q = dialoge.asked().last();
        QCOMPARE(q.title, QString("Zelvon - Fehler"));
        // The message carries error number 481 after the fixed heading; the rest of the text
        // varies with the cause.
        QVERIFY2(q.text.startsWith("Fehler bei der Ausgabe des Paßbildes\r\n481 - "),
                 qPrintable(q.text));
        QVERIFY(q.text.contains(beschreibung));
        QCOMPARE(e->BildPfad, pfad);
        // The box stays empty, yet BildPfad keeps the unreadable path.
        QVERIFY(e->AnzBild->pixmap().isNull());
        QVERIFY(blaettern(e));
    }

    // Cancel changes nothing; the dialog starts in the database's folder
    // with the photo's name; a later save keeps the stored path.
    void abbrechen() {
        SchuetzenDatei d(dir, n);
        const QString foto = bild(QString("c%1/adam.png").arg(n));
        SEdit* e = adamMitFoto(d, foto);
        // The cache key identifies the shown pixmap: the same key afterwards means the picture was
        // not reloaded.
        const qint64 gezeigt = e->AnzBild->pixmap().cacheKey();
        // An empty answer is a cancelled dialog.
        dialoge.answerOpenFile(QString());
        QTest::mouseDClick(e->AnzBild, Qt::LeftButton);
        const ui::Question& q = dialoge.asked().last();
        QCOMPARE(q.kind, ui::DialogKind::OpenFile);
        QCOMPARE(q.title, QString("Passbild laden"));
        QCOMPARE(q.filter, QString("JPG-Dateien|*.JPG|BMP-Dateien (Bitmap)|*.bmp|GIF-Dateien "
                                   "|*.gif|PNG-Dateien|*.png"));
        // With PassbildPfad empty, the dialog starts in the database file's folder, with a
        // trailing slash.
        QCOMPARE(q.initialDir, QFileInfo(d.datei->pfad).path() + '/');
        QCOMPARE(q.proposedName, QString("adam.png"));
        QCOMPARE(e->BildPfad, foto);
        QCOMPARE(e->AnzBild->pixmap().cacheKey(), gezeigt);
        QVERIFY(blaettern(e));
        // Typing a remark enters edit mode so that the save runs; the stored path must survive it.
        feldTippen(e, 8, "Bemerkung");
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        QCOMPARE(gespeichert("Adam"), foto + ' ');
    }

    // A choice enters edit mode; "verwerfen" shows the stored photo again,
    // "übernehmen" stores the chosen one; the next dialog, for any shooter,
    // starts in the chosen picture's folder.
    void waehlen() {
        SchuetzenDatei d(dir, n);
        d.mitglied("Adam", "A", QDate(1990, 1, 1));
        d.mitglied("Berta", "B", QDate(1991, 1, 1));
        const QString alt = bild(QString("w%1/adam.png").arg(n));
        // A separate folder and a landscape size make the chosen picture distinguishable from the
        // stored 30 x 40 one.
        const QString neu = bild(QString("w%1/fotos/neu.bmp").arg(n), {80, 40});
        const QString fotos = QFileInfo(neu).path() + '/';
        bildSpeichern(*d.datei, "Adam", alt);
        SEdit* e = d.editor();

        dialoge.answerOpenFile(neu);
        QTest::mouseDClick(e->AnzBild, Qt::LeftButton);
        QCOMPARE(e->BildPfad, neu);
        QCOMPARE(e->AnzBild->pixmap().size(), QSize(80, 40));
        QVERIFY(editModus(e));
        // The folder is remembered when the picture is chosen, before any save.
        QCOMPARE(PassbildPfad, fotos);
        QTest::mouseClick(e->CmdAbbruch, Qt::LeftButton);
        QCOMPARE(e->BildPfad, alt);
        QCOMPARE(e->AnzBild->pixmap().size(), QSize(30, 40));
        QVERIFY(blaettern(e));

        dialoge.answerOpenFile(neu);
        QTest::mouseDClick(e->AnzBild, Qt::LeftButton);
        // Cancelling the edit earlier did not reset the remembered folder.
        QCOMPARE(dialoge.asked().last().initialDir, fotos);
        // The proposed name comes from the stored photo, which was still adam.png after the
        // cancel.
        QCOMPARE(dialoge.asked().last().proposedName, QString("adam.png"));
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        QCOMPARE(gespeichert("Adam"), neu + ' ');
        QVERIFY(blaettern(e));

        QTest::mouseClick(e->CmdNext, Qt::LeftButton);
        QCOMPARE(e->Anz[2]->text(), QString("Berta"));
        dialoge.answerOpenFile(QString());
        QTest::mouseDClick(e->AnzBild, Qt::LeftButton);
        QCOMPARE(dialoge.asked().last().initialDir, fotos);
        // A shooter without a photo is offered the placeholder's name, in
        // the photo folder all the same.
        QCOMPARE(dialoge.asked().last().proposedName, QString("NoPassBild.bmp"));
    }

    // A chosen file that is no picture is refused: message, nothing changed.
    void keinBildGewaehlt() {
        SchuetzenDatei d(dir, n);
        const QString foto = bild(QString("k%1/adam.bmp").arg(n));
        SEdit* e = adamMitFoto(d, foto);
        const qint64 gezeigt = e->AnzBild->pixmap().cacheKey();
        // The answers are consumed in asking order: first the file choice, then the message about
        // it.
        dialoge.answerOpenFile(textDatei(QString("k%1/falsch.jpg").arg(n)))
            .answerMessage(ui::Answer::Ok);
        QTest::mouseDClick(e->AnzBild, Qt::LeftButton);
        const ui::Question& q = dialoge.asked().last();
        QCOMPARE(q.title, QString("Zelvon - Fehler"));
        QVERIFY2(q.text.startsWith("Fehler bei der Ausgabe des Paßbildes\r\n481 - "),
                 qPrintable(q.text));
        QCOMPARE(e->BildPfad, foto);
        QCOMPARE(e->AnzBild->pixmap().cacheKey(), gezeigt);
        // A refused file does not set the photo folder.
        QVERIFY(PassbildPfad.isEmpty());
        QVERIFY(blaettern(e));
    }
};

QTEST_MAIN(TestPassbild)
#include "tst_passbild.moc"
