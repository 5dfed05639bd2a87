/*
 * Tests how the disciplines and age classes are saved, both by the direct save call and by closing
 * the editor window. The cases cover faulty disciplines dropped after a message, Cancel stopping
 * the save, the rules for stored values, placeholder rows, a locked file, a failed compaction,
 * another file extension, and a file the editor could not read. Each test writes the fixture file
 * and scripts the dialog answers in the order they will be asked, before the step that asks them.
 * It then compares the file's bytes or rows with the shared in-memory tables. After each test,
 * cleanup clears the fault hook, closes editors and requires every scripted answer to have been
 * used.
 */
#include <QDir>
#include <QGroupBox>
#include <QPointer>
#include <QtTest>

#include "WkAkFixture.h"
#include "disciplines/VoreinstellungSpeichern.h"
#include "disciplines/WkAkListe.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"

using namespace ZelModul;
using kol::wkak::Gespeichert;

// The fixture file `datei` is shared by all tests, and the recording printer is installed once.
// `aufrufer` is the editor's caller: it is disabled while the editor is open and enabled again
// once the editor has closed.
class TestWkAkSpeichern : public QObject {
    Q_OBJECT
    WkAkDatei datei;
    // Recreated in init, so each test starts with no scripted answers and no recorded questions.
    std::unique_ptr<ui::ScriptedDialogs> dialoge;
    print::RecordingPrinter drucker;
    QWidget aufrufer;

    // Saves from DateiWkAk to DatenPfad; the tests compare the result's `wie` with
    // Gespeichert::Ja.
    kol::wkak::SpeicherErgebnis speichern() {
        return kol::wkak::VoreinstellungSchreiben(DateiWkAk, DatenPfad);
    }

    // The editor on the fixture's file with one change.
    QPointer<WkAkListe> ändern() {
        // Activates row 0, column 1, then End and X append X to that class name, so "Schüler"
        // becomes "SchülerX" and "A" becomes "AX".
        QPointer<WkAkListe> f = WkAkListe::Aufrufen(&aufrufer, true);
        f->KlassenFeldAktivieren(0, 1);
        QTest::keyClick(f->EinAk, Qt::Key_End);
        QTest::keyClicks(f->EinAk, "X");
        return f;
    }
    // Delivering DeferredDelete right after close lets a QPointer to an editor that really closed
    // become null. A pointer that is still set shows that the close was refused.
    static void schließen(QPointer<WkAkListe>& f) {
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPointer<WkAkListe> ändernUndSchließen() {
        QPointer<WkAkListe> f = ändern();
        schließen(f);
        return f;
    }

  private slots:
    void initTestCase() { print::setPrinter(&drucker); }
    void init() { dialoge = std::make_unique<ui::ScriptedDialogs>(); }
    void cleanup() {
        db::faultHook = nullptr;
        editorenSchließen();
        // An answer that was scripted but never asked for fails the test here.
        QCOMPARE(dialoge->pending(), 0);
        dialoge.reset();
    }

    // Only 5 series of 25 shots is accepted. The rows with 126 shots, 12 or 13 series, 26 shots,
    // zero series or zero shots are all expected to be refused.
    void fehlerhafteDisziplin_data() {
        QTest::addColumn<int>("serien");
        QTest::addColumn<int>("schuesse");
        QTest::addColumn<bool>("fehlerhaft");
        QTest::newRow("5x25 = 125") << 5 << 25 << false;
        QTest::newRow("6x21 = 126") << 6 << 21 << true;
        QTest::newRow("12x25") << 12 << 25 << true;
        QTest::newRow("0 series") << 0 << 10 << true;
        QTest::newRow("0 shots") << 4 << 0 << true;
        QTest::newRow("13x1") << 13 << 1 << true;
        QTest::newRow("1x26") << 1 << 26 << true;
    }
    void fehlerhafteDisziplin() {
        QFETCH(int, serien);
        QFETCH(int, schuesse);
        QFETCH(bool, fehlerhaft);
        datei.schreiben({WkAkDatei::disziplin("LG", "1.10", serien, schuesse),
                         WkAkDatei::disziplin("LP", "2.10")},
                        {});
        // The OK is scripted only for the faulty rows: otherwise cleanup would find one answer
        // left over.
        if (fehlerhaft) dialoge->answerMessage(ui::Answer::Ok);
        QCOMPARE(int(speichern().wie), int(Gespeichert::Ja));
        // A faulty LG is removed before writing, and LP stays.
        QCOMPARE(disziplinNamen(), fehlerhaft ? QStringList{"LP"} : QStringList({"LG", "LP"}));
        if (!fehlerhaft) return;
        const ui::Question& q = dialoge->asked().first();
        QCOMPARE(q.title, QString("Zelvon - Fehler"));
        QCOMPARE(q.buttons, ui::Buttons::OkCancel);
        QCOMPARE(q.text, QString("Der Eintrag \r\n<LG>  %1 Serien,  %2 Schuß\r\nist fehlerhaft und "
                                 "muss entfernt werden")
                             .arg(serien)
                             .arg(schuesse));
    }

    // OK on the first faulty discipline, Cancel on the second: nothing is
    // written and the window stays open on the second with every edit.
    void abbruchSchreibtNichts() {
        // A (6x21) and B (13x1) are faulty. The unnamed-number entry "neu" raises no message, so
        // only two questions are asked in all.
        datei.schreiben({WkAkDatei::disziplin("A", "1", 6, 21), WkAkDatei::disziplin("neu", ""),
                         WkAkDatei::disziplin("B", "2", 13, 1)},
                        {WkAkDatei::klasse("1", "Schüler")});
        const QByteArray vorher = datei.bytes();
        // OK removes A, and Cancel on B stops the save.
        dialoge->answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Cancel);
        QPointer<WkAkListe> f = ändernUndSchließen();
        // After Cancel the editor is still visible, the caller stays disabled, Geändert is still
        // set and the file bytes are unchanged.
        QVERIFY(f && f->isVisible());
        QVERIFY(!aufrufer.isEnabled());
        QVERIFY(f->Geändert);
        QCOMPARE(datei.bytes(), vorher);
        QCOMPARE(disziplinNamen(), QStringList({"A", "neu", "B"}));
        QCOMPARE(Klassen[0].Name, QString("SchülerX"));
        // Index 2 is B, the discipline that was cancelled, and its frame is shown.
        QCOMPARE(f->AktDisziplin, 2);
        QVERIFY(!f->RahmenDisziplin->isHidden());
        QCOMPARE(dialoge->asked().size(), 2);
        QVERIFY(dialoge->asked()[1].text.contains("<B>  13 Serien,  1 Schuß"));
    }

    // What a save writes and keeps in memory.
    void regeln() {
        DisziplinSatz option = WkAkDatei::disziplin("Option", "1", 3);
        option.WertungsOption = 9;
        DisziplinSatz vier = WkAkDatei::disziplin("Vier", "2", 6);
        vier.ZwSuNachSer = 4;
        DisziplinSatz drei = WkAkDatei::disziplin("Drei", "3", 6);
        drei.ZwSuNachSer = 3;
        datei.schreiben(
            {option, WkAkDatei::disziplin(" neu ", ""), vier, drei},
            {WkAkDatei::klasse("1234567890123456789012", "Lang"), WkAkDatei::klasse("7", "neu ")});
        QCOMPARE(int(speichern().wie), int(Gespeichert::Ja));
        // The rows show WertungsOption 9 stored as 7, ZwSuNachSer 4 cleared to 0 while 3 is kept,
        // and the entry " neu " with an empty number left out.
        QCOMPARE(datei.zeilen("Disziplinen", "Name, WertungsOption, ZwSuNachSer"),
                 QStringList({"Option |7|0", "Vier |1|0", "Drei |1|3"}));
        // The 22-digit class number is cut to 21 digits. The class "neu " with number 7 is kept,
        // unlike the discipline " neu ".
        QCOMPARE(datei.zeilen("Altersklassen", "Name, KlassenNr"),
                 QStringList({"Lang |123456789012345678901 ", "neu |7 "}));
        // Memory is the file reloaded.
        QCOMPARE(int(Disziplinen[0].WertungsOption), 7);
        QCOMPARE(Klassen[0].KlassenNr, QString("123456789012345678901"));
        QCOMPARE(dialoge->asked().size(), 0);
        // No side file under the "KOM" path is left after a save that succeeds.
        QVERIFY(!QFileInfo::exists(db::sidePath(datei.pfad, "KOM")));
    }

    // The placeholders never reach the file; the save leaves none behind.
    void platzhalterUndSortierteReihenfolge() {
        // The classes are given as B (2) then A (1). The stored order B, A, C shows that the save
        // keeps the memory order rather than ordering by number.
        datei.schreiben({WkAkDatei::disziplin("LG", "1.10")},
                        {WkAkDatei::klasse("2", "B"), WkAkDatei::klasse("1", "A")});
        QPointer<WkAkListe> f = WkAkListe::Aufrufen(&aufrufer, true);
        // Typing into the placeholder row turns it into class C. A new placeholder follows it,
        // which brings the count to 4.
        f->KlassenFeldAktivieren(2, 1);  // the placeholder row becomes a class
        QTest::keyClicks(f->EinAk, "C");
        QCOMPARE(KlassenAnzahl, 4);
        schließen(f);
        QVERIFY(!f);
        QVERIFY(aufrufer.isEnabled());
        // C is stored with number 0, and the trailing placeholder is dropped, leaving 3 classes.
        QCOMPARE(datei.zeilen("Altersklassen", "Name, KlassenNr"),
                 QStringList({"B |2 ", "A |1 ", "C |0 "}));
        QCOMPARE(klassenNamen(), QStringList({"B", "A", "C"}));
        QCOMPARE(KlassenAnzahl, 3);
    }

    void gesperrteDatei() {
        datei.schreiben(
            {WkAkDatei::disziplin("LG", "1.10"), WkAkDatei::disziplin("LP", "2.10", 13)},
            {WkAkDatei::klasse("1", "A")});
        const QByteArray vorher = datei.bytes();
        QPointer<WkAkListe> f = ändern();
        // A second connection holds an exclusive transaction for the whole close, so the save's
        // write fails.
        auto sperre = db::Connection::open(datei.pfad);
        sperre->execute("BEGIN EXCLUSIVE");
        dialoge
            ->answerMessage(ui::Answer::Ok)  // the faulty LP
            .answerMessage(ui::Answer::Ok)   // the failure
            .answerMessage(ui::Answer::Ok);  // not saved
        schließen(f);
        // The lock is released only after the close, so it covers the whole save.
        sperre->execute("ROLLBACK");
        sperre->close();
        // Although the save failed, the editor still closes and the caller is enabled again.
        QVERIFY(!f);
        QVERIFY(aufrufer.isEnabled());
        const QStringList texte = dialoge->messages();
        QCOMPARE(texte.size(), 3);
        QVERIFY2(texte[1].startsWith("Fehler beim Speichern der Voreinstellungen\r\n"),
                 qPrintable(texte[1]));
        QCOMPARE(texte[2],
                 "Die Änderungen konnten nicht gespeichert werden!\r\nBitte stellen Sie "
                 "sicher, dass die Datei " +
                     datei.pfad +
                     " nicht schreibgeschützt ist\r\nund der Vollzugriff für diese Datei "
                     "und das Verzeichnis eingestellt sind!");
        QCOMPARE(datei.bytes(), vorher);
        // Nothing nameless or placeholder stays in the shared tables.
        QCOMPARE(disziplinNamen(), QStringList{"LG"});
        QCOMPARE(klassenNamen(), QStringList{"AX"});
    }

    // Compaction fails in two ways: the hook throws at the "compact-written" stage, or a directory
    // with a subdirectory already sits on the side path.
    void komprimierenScheitert_data() {
        QTest::addColumn<bool>("alteKopie");
        QTest::newRow("fault after the copy") << false;
        QTest::newRow("stale side file") << true;
    }
    void komprimierenScheitert() {
        QFETCH(bool, alteKopie);
        datei.schreiben({WkAkDatei::disziplin("LG", "1.10")}, {WkAkDatei::klasse("1", "A")});
        const QString seite = db::sidePath(datei.pfad, "KOM");
        if (alteKopie)
            QVERIFY(QDir().mkpath(seite + "/belegt"));  // cannot be removed
        else
            db::faultHook = [](const char* stufe) {
                if (QByteArray(stufe) == "compact-written")
                    throw db::DbError(db::err::CompactFailed, "Testfehler");
            };
        dialoge->answerMessage(ui::Answer::Ok);
        QPointer<WkAkListe> f = ändernUndSchließen();
        QVERIFY(!f);
        const ui::Question& q = dialoge->asked().first();
        QCOMPARE(q.title, QString("Zelvon - komprimieren"));
        QVERIFY(q.text.startsWith("Fehler beim Komprimieren der Datenbank!\r\n"));
        // The edit AX is in the file even though compaction failed.
        QCOMPARE(datei.zeilen("Altersklassen", "Name"), QStringList{"AX "});
        QCOMPARE(klassenNamen(), QStringList{"AX"});
        // The side directory remains only when it existed beforehand; after the hook's fault
        // nothing is left there.
        QCOMPARE(QFileInfo(seite).isDir(), alteKopie);
        if (!alteKopie) QVERIFY(!QFileInfo::exists(seite));
        // Removes the stale directory so the next row starts clean.
        QDir(seite).removeRecursively();
    }

    // A file with another extension is compacted over itself.
    void andereEndung() {
        datei.schreiben({}, {WkAkDatei::klasse("1", "A")}, "klassen.dat");
        QCOMPARE(int(speichern().wie), int(Gespeichert::Ja));
        Klassen[0].Name = "B";
        // A second save over the first shows that the file is still usable after compacting in
        // place.
        QCOMPARE(int(speichern().wie), int(Gespeichert::Ja));
        QCOMPARE(datei.zeilen("Altersklassen", "Name"), QStringList{"B "});
        QVERIFY(!QFileInfo::exists(datei.dir.filePath("klassen.pro")));
        QVERIFY(!QFileInfo::exists(datei.dir.filePath("klassen.KOM")));
    }
    // A file the editor's load could not read (1,000 disciplines, one value
    // refused) is not written over by the save of an edit without the
    // question: OK keeps it under its "_defekt" name first and writes the
    // tables into an empty file; Cancel writes nothing and closes.
    void ungelesenNichtUeberschrieben_data() {
        QTest::addColumn<QString>("tabelle");  // of the refused value
        QTest::addColumn<bool>("ersetzen");
        QTest::addColumn<int>("disziplinen");  // loaded before the failure
        QTest::newRow("discipline refused, replaced") << "Disziplinen" << true << 0;
        QTest::newRow("class refused, replaced") << "Altersklassen" << true << 1000;
        QTest::newRow("discipline refused, kept") << "Disziplinen" << false << 0;
        QTest::newRow("class refused, kept") << "Altersklassen" << false << 1000;
    }
    void ungelesenNichtUeberschrieben() {
        QFETCH(QString, tabelle);
        QFETCH(bool, ersetzen);
        QFETCH(int, disziplinen);
        // Removed first, so the checks see only the copy made in this run.
        const QString defekt = datei.dir.filePath("wkak_defekt.pro");
        QFile::remove(defekt);
        std::vector<DisziplinSatz> alle;
        for (int i = 1; i <= 1000; ++i)
            alle.push_back(WkAkDatei::disziplin(QString("D%1").arg(i), QString::number(i)));
        datei.schreiben(alle, {WkAkDatei::klasse("1", "A")});
        {
            auto c = db::Connection::open(datei.pfad);
            // With check constraints ignored, the update can store values the schema refuses: 300
            // series on row 1000, or rank 40000 for every class.
            c->execute("PRAGMA ignore_check_constraints = 1");
            c->execute(tabelle == "Disziplinen"
                           ? "UPDATE Disziplinen SET Serienanzahl = 300 WHERE rowid = 1000"
                           : "UPDATE Altersklassen SET KlassenRang = 40000");
        }
        const QByteArray vorher = datei.bytes();
        // The load's notice, and no empty file in its place.
        dialoge->answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::No);
        QPointer<WkAkListe> f = WkAkListe::Aufrufen(&aufrufer, true);
        // A refused discipline leaves none loaded. A refused class leaves all 1000 disciplines
        // loaded, with only the placeholder class.
        QCOMPARE(int(DisziplinenAnzahl), disziplinen);
        QCOMPARE(int(KlassenAnzahl), 1);  // the placeholder
        f->KlassenFeldAktivieren(0, 1);
        QTest::keyClicks(f->EinAk, "C");
        // This third question is asked on close: OK keeps the old file under the defekt name
        // before writing, and Cancel writes nothing.
        dialoge->answerMessage(ersetzen ? ui::Answer::Ok : ui::Answer::Cancel);
        schließen(f);
        QVERIFY(!f);
        QVERIFY(aufrufer.isEnabled());
        QStringList titel;
        for (const ui::Question& q : dialoge->asked()) titel << q.title;
        QCOMPARE(titel, QStringList({"Fehler WkAk-Öffnen", "Zelvon - Verbindungsfehler",
                                     "Zelvon - Sicherheitsabfrage"}));
        QVERIFY(dialoge->asked().last().text.contains(defekt));
        if (!ersetzen) {
            QCOMPARE(datei.bytes(), vorher);
            QVERIFY(!QFileInfo::exists(defekt));
            return;
        }
        QFile alt(defekt);
        QVERIFY(alt.open(QIODevice::ReadOnly));
        // The kept copy is byte for byte the file as it was before the load.
        QCOMPARE(alt.readAll(), vorher);
        // The new file holds the disciplines that were loaded (0 or 1000) and only class C.
        QCOMPARE(datei.zeilen("Disziplinen", "Name").size(), disziplinen);
        QCOMPARE(datei.zeilen("Altersklassen", "Name"), QStringList{"C "});
        QCOMPARE(klassenNamen(), QStringList{"C"});
    }
};

QTEST_MAIN(TestWkAkSpeichern)
#include "tst_wkakspeichern.moc"
