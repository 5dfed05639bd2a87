/*
 * Exercises the life of a club file in the Kolvadin window and the kol store functions: opening
 * with its background backup and text clean-up, closing with compaction, refusing unreadable or
 * write-protected files, and the "neu" command. Tests build small club files through clubFile,
 * drive the window with ScriptedDialogs whose answers are queued before the dialog appears, and
 * inject failures through db::faultHook at named stages. Some tests fork children, a concurrent
 * SQLite writer or a run killed at planned moments, and talk to them through pipes. Tests that
 * open a file through the window close it again, since ZelModul::Verbindung holds the connection
 * outside the window.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "../Abbrechen.h"
#include "../Fifo.h"
#include "../Sperrversuch.h"
#include "../lists/ListenDatei.h"
#include "../platform/AndererBenutzer.h"
#include "app/Kolvadin.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WriteProtection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulZustand.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"
#include "store/WkAkDatei.h"
#include "text/TextHelfer.h"

// Opening, backup, clean-up, compaction and the two file commands.
class TestKolvadinDatei : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Counter that gives every file made by a slot a fresh name in the one temporary folder all
    // slots share.
    int n = 0;

    // Makes a new club file with one club whose texts need cleaning (spaced hyphen, doubled
    // blanks, a formatted phone number), one further club with only Ort set per entry of
    // extraClubs, and one shooter, all in a single transaction. Example: clubFile({"Kiel "}) holds
    // two clubs, the count openingMakesBackupAndCaption expects in the backup.
    QString clubFile(const QStringList& extraClubs = {}) {
        QString p = dir.filePath(QString("v%1.kol").arg(++n));
        auto c = leereVereinsdatei(p);
        db::Transaction t(*c);
        c->execute(
            "INSERT INTO Vereinsliste (Ort, Vereinsname, VereinsAbk, GTel, GPlz, VNummer) "
            "VALUES ('Nord - Süd ', 'Verein   der  Freunde ', 'VdF ', '0123 / 45 67-8 ', ' 12 ', "
            "'7')");
        for (const QString& ort : extraClubs)
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES (?)", {ort});
        c->execute("INSERT INTO Schuetzendaten (M_Name) VALUES ('Anna ')");
        t.commit();
        return p;
    }

  private slots:
    // Set once from KOL_PROGRAM_DIR before any slot runs.
    void initTestCase() { ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }

    void cleanUpRewritesClubTexts() {
        QString p = clubFile();
        auto c = db::Connection::open(p);
        c->execute("INSERT INTO Vereinsliste (Ort, AName) VALUES (NULL, 'Meier  -  Schulze')");
        // Two rows are rewritten: the first club, and the new row, whose NULL Ort and doubled
        // blanks both change; the return value counts rewritten rows.
        QCOMPARE(kol::cleanUpClubs(*c), 2);
        db::Recordset rs(*c, "SELECT * FROM Vereinsliste ORDER BY VereinsID");
        // " - " becomes "-", and the stored form keeps exactly one trailing blank.
        QCOMPARE(rs["Ort"].toString(), QString("Nord-Süd "));
        QCOMPARE(rs["VereinsName"].toString(), QString("Verein der Freunde "));
        // "0123 / 45 67-8 " keeps the area code apart by one blank and joins the remaining digits:
        // "0123 45678 ".
        QCOMPARE(rs["GTel"].toString(), QString("0123 45678 "));
        // Columns outside the clean-up keep their text exactly.
        QCOMPARE(rs["GPlz"].toString(), QString(" 12 "));
        QCOMPARE(rs["VNummer"].toString(), QString("7"));
        rs.moveNext();
        // The second row, the one inserted above.
        QCOMPARE(rs["Ort"].toString(), QString(" "));  // a missing value counts as empty
        QCOMPARE(rs["AName"].toString(), QString("Meier - Schulze "));  // one blank per side goes
        // A second run writes only the row whose text still changes.
        QCOMPARE(kol::cleanUpClubs(*c), 1);
    }

    // Another program is writing when this one opens the file: the clean-up
    // waits for its commit instead of failing the opening ("gesperrt"). The
    // writer commits once the clean-up has met its lock.
    void cleanUpWaitsForAnotherWriter() {
        const QString p = clubFile();
        // bereit tells the parent that the child holds its write transaction; closing los releases
        // the child to commit.
        int bereit[2], los[2];
        QVERIFY(pipe(bereit) == 0 && pipe(los) == 0);
        // The child writes through SQLite directly, with a connection of its own to the same file.
        const pid_t kind = fork();
        if (kind == 0) {
            ::close(los[1]);
            sqlite3* h = nullptr;
            sqlite3_open_v2(QFile::encodeName(p).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            // Its commit waits for nothing but the clean-up's look at the lock.
            sqlite3_busy_timeout(h, 3000);
            // BEGIN IMMEDIATE takes the write lock at once, so the parent's clean-up finds the
            // file locked; any failing step ends the child with status 1.
            if (sqlite3_exec(h,
                             "PRAGMA synchronous = OFF; BEGIN IMMEDIATE; "
                             "UPDATE Schuetzendaten SET M_Name = 'Berta '",
                             nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(1);
            (void)!write(bereit[1], "x", 1);
            // Blocks until the parent closes its end of los; read then returns end of file.
            char x;
            (void)!read(los[0], &x, 1);
            // The exit status reports whether the COMMIT went through.
            _exit(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
        }
        ::close(los[0]);
        ::close(bereit[1]);
        char x;
        // Waits until the child holds its lock before the parent opens the file.
        QCOMPARE(read(bereit[0], &x, 1), ssize_t(1));
        ::close(bereit[0]);
        auto c = db::Connection::open(p);
        int gesperrt = 0;
        {
            // Counts each call of the callback; the first call closes los[1], letting the child
            // commit while the clean-up waits.
            const Sperrversuch versuch([&] {
                if (gesperrt++ == 0) ::close(los[1]);
            });
            // The clean-up still finishes and rewrites the one club that needs it.
            QCOMPARE(kol::cleanUpClubs(*c), 1);
        }
        // If the callback never ran, the pipe is closed here so the child is not left blocked and
        // waitpid returns.
        if (gesperrt == 0) ::close(los[1]);
        int status = 0;
        QCOMPARE(waitpid(kind, &status, 0), kind);
        // Status 0 means the child's COMMIT succeeded although the clean-up wanted the same file.
        QCOMPARE(WEXITSTATUS(status), 0);
        // The clean-up must have met the lock at least once, otherwise the wait was never tested.
        QVERIFY(gesperrt > 0);
        // The child's committed change stays in the file after the clean-up.
        QCOMPARE(c->scalar("SELECT M_Name FROM Schuetzendaten").toString(), QString("Berta "));
    }

    // Texts that look clean, or nearly so, end exactly as the cleaning rule
    // of their column makes them: a text already clean is not rewritten,
    // one that is not is never passed over.
    void cleanUpPassesOverOnlyCleanTexts() {
        // Edge cases for the three rules: tabs, a no-break space (U+00A0), an ideographic space
        // (U+3000), non-ASCII letters, texts without the trailing blank, a lone blank and
        // phone-like strings.
        const QStringList texte = {
            "Nord-Süd ", "Ab- ",   "a -b ", "a  -b ",      "a- b ",       "a  b ",       " a ",
            "a\t ",      "\ta ",   "Ülm ",  "Köln\u00a0 ", "\u00a0Köln ", "\u3000a ",    "a\u3000 ",
            "€ ",        "x ",     "ß ",    "a",           " ",           "0123 45678 ", "0123  ",
            "0123 4 5 ", " 0123 ", "012a ", "7 ",          "0123 ",
        };
        QString p = clubFile();
        auto c = db::Connection::open(p);
        // Removes clubFile's own club so that the rows follow the list in VereinsID order.
        c->execute("DELETE FROM Vereinsliste");
        // The same text goes into three columns, each with its own rule: Ort for hyphens,
        // Vereinsname for blanks, GTel for phone numbers.
        for (const QString& t : texte)
            c->execute("INSERT INTO Vereinsliste (Ort, Vereinsname, GTel) VALUES (?, ?, ?)",
                       {t, t, t});
        kol::cleanUpClubs(*c);
        db::Query q(*c, "SELECT Ort, Vereinsname, GTel FROM Vereinsliste ORDER BY VereinsID");
        for (const QString& t : texte) {
            QVERIFY(q.next());
            // The expected value comes from the same helpers followed by Gespeichert, so every
            // stored text must equal its column's rule applied once.
            QCOMPARE(q.text(0), ZelModul::Gespeichert(ZelModul::BindestrichBereinigen(t)));
            QCOMPARE(q.text(1), ZelModul::Gespeichert(ZelModul::LeerzeichenBereinigen(t)));
            QCOMPARE(q.text(2), ZelModul::Gespeichert(ZelModul::TelefonFormatieren(t)));
        }
        QCOMPARE(kol::cleanUpClubs(*c), 1);  // "a  -b " becomes "a-b " only now
    }

    // A text that the clean-up would make too long for its column (trimmed
    // plus one blank) stays as stored, and the file opens without a word;
    // the rest of the row is cleaned as usual.
    void cleanUpNeverMakesTheFileUnopenable_data() {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<int>("groesse");  // the file's own column size
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("danach");
        // x42 fills Ort's usual size of 42 exactly; x41 leaves room for the appended blank.
        const QString x42(42, u'x'), x41(41, u'x');
        // 42 characters plus a blank would be 43, over the size, so the text stays as stored.
        QTest::newRow("Ort of 42, its column's size") << "Ort" << 42 << x42 << x42;
        // 41 plus a blank is 42, which fits, so the blank is appended.
        QTest::newRow("Ort of 41") << "Ort" << 42 << x41 << x41 + ' ';
        // 10 + 32 = 42 characters; cleaning "Nord - Süd" to "Nord-Süd" gives 8 + 32 = 40, and with
        // the blank 41 fits.
        QTest::newRow("Ort of 42 that cleaning shortens")
            << "Ort" << 42 << "Nord - Süd" + QString(32, u'x')
            << "Nord-Süd" + QString(32, u'x') + ' ';
        // Widened to 100, the text already fills it, and 101 would not fit.
        QTest::newRow("Ort of 100 in a file that allows it")
            << "Ort" << 100 << QString(100, u'o') << QString(100, u'o');
        // " - a" repeated 50000 times is 200000 characters; cleaned to "-a" it is 100000, so the
        // blank fits.
        QTest::newRow("Ort of 200000 with hyphens in a file that allows it")
            << "Ort" << 200000 << QString(" - a").repeated(50000)
            << QString("-a").repeated(50000) + ' ';
        // Already clean, but 42 characters plus a blank would be 43, so it stays without one.
        QTest::newRow("AName of 42 with hyphens")
            << "AName" << 42 << QString(40, u'x') + "-y" << QString(40, u'x') + "-y";
        // 62 digits plus a blank would be 63, so the number stays as stored.
        QTest::newRow("GTel of 62 digits")
            << "GTel" << 62 << QString(62, u'7') << QString(62, u'7');
        // 4 + 22 = 26; the double blank collapses to give 25, and the blank brings it back to 26.
        QTest::newRow("VereinsAbk of 26 with a double blank")
            << "VereinsAbk" << 26 << "ab  " + QString(22, u'c') << "ab " + QString(22, u'c') + ' ';
    }
    void cleanUpNeverMakesTheFileUnopenable() {
        QFETCH(QString, spalte);
        QFETCH(int, groesse);
        QFETCH(QString, wert);
        QFETCH(QString, danach);
        QString p = dir.filePath(QString("lang%1.kol").arg(++n));
        // Changes the size of the named column in the first table definition, the one the row
        // below inserts into.
        std::vector<db::TableDef> tabellen = kol::clubTables();
        for (db::ColumnDef& c : tabellen[0].columns)
            if (c.name == spalte) c.size = groesse;
        db::createFile(p, db::FileKind::ClubDatabase, tabellen);
        {
            auto c = db::Connection::open(p);
            c->execute(QString("INSERT INTO Vereinsliste (VereinsName, %1) VALUES "
                               "('Verein   der  Freunde', ?)")
                           .arg(spalte),
                       {wert});
        }

        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        fenster.DateiName = p;
        QVERIFY(fenster.DateiConnect());
        // Opening must neither warn nor ask about the over-long text.
        QVERIFY(dialoge.asked().isEmpty());
        {
            db::Recordset rs(*ZelModul::Verbindung, "SELECT * FROM Vereinsliste");
            QCOMPARE(rs[spalte].toString(), danach);
            // The rest of the row is still cleaned although one column was kept.
            QCOMPARE(rs["VereinsName"].toString(), QString("Verein der Freunde "));
        }
        fenster.DateiAbschließen();
    }

    void openingMakesBackupAndCaption() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = clubFile({"Kiel "});
        fenster.DateiName = p;
        QVERIFY(fenster.DateiConnect());
        QVERIFY(ZelModul::DatenbankOffen);
        QCOMPARE(fenster.windowTitle(), "Kolvadinwerk (" + p + ")");
        // The backup reaches the disk in the background: the file as it was
        // opened, before the clean-up, and no temporary copy left.
        kol::sicherungAbwarten();
        QVERIFY(!QFile::exists(kol::backupPath(p) + ".neu"));
        QVERIFY(QFile::exists(kol::backupPath(p)));
        // Two clubs: clubFile's own and "Kiel ".
        QCOMPARE(db::Connection::open(kol::backupPath(p))
                     ->scalar("SELECT count(*) FROM Vereinsliste")
                     .toInt(),
                 2);
        // The open file itself has been cleaned: "Nord - Süd " is now "Nord-Süd ".
        QCOMPARE(ZelModul::Verbindung->scalar("SELECT Ort FROM Vereinsliste WHERE VereinsID = 1")
                     .toString(),
                 QString("Nord-Süd "));

        // Closing compacts and leaves no side file but the backup.
        fenster.DateiAbschließen();
        QVERIFY(!ZelModul::Verbindung);
        // Neither the compaction's copy nor the lock file survives the closing.
        QVERIFY(!QFile::exists(kol::compactionPath(p)));
        QVERIFY(!QFile::exists(db::lockPath(p)));
        // Once no file is open the caption reads "unbenannt" and DateiName is empty.
        QCOMPARE(fenster.windowTitle(), QString("Kolvadinwerk (unbenannt)"));
        QVERIFY(fenster.DateiName.isEmpty());
    }

    // The backup waits for the lists before it goes to the disk, but not
    // for long: without them it is in place within about a second (looked
    // for much longer: a disk that other programs keep busy may be slow).
    void backupReachesTheDiskWithoutTheLists() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = clubFile();
        fenster.DateiName = p;
        QVERIFY(fenster.DateiConnect());
        // Polls for up to 60 seconds; sicherungAbwarten is not called, so the backup must reach
        // the disk by itself.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(kol::backupPath(p)), 60000);
        QVERIFY(!QFile::exists(kol::backupPath(p) + ".neu"));
        fenster.DateiAbschließen();
    }

    // A backup that fails at any point of the copy fails the opening with
    // the copy's error: the old backup stays, the file is not cleaned up,
    // nothing is left beside it.
    void failedBackupFailsTheOpening_data() {
        QTest::addColumn<QByteArray>("stage");
        // The three stages of the backup's copy at which db::faultHook is called.
        for (const char* s : {"copy-start", "copy-half", "copy-written"})
            QTest::newRow(s) << QByteArray(s);
    }
    void failedBackupFailsTheOpening() {
        QFETCH(QByteArray, stage);
        // 300 further clubs whose Ort needs cleaning, so any clean-up would change the file's
        // bytes.
        const QString p = clubFile(QStringList(300, "Ulm  - Süd"));
        // A first backup that succeeds, so there is an old backup that must stay byte for byte.
        QVERIFY(kol::backupDatabase(p));
        auto bytes = [](const QString& f) {
            QFile d(f);
            return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
        };
        const QByteArray datei = bytes(p), sicherung = bytes(kol::backupPath(p));
        const QStringList vorher = QDir(dir.path()).entryList(QDir::Files);

        ui::ScriptedDialogs dialoge;
        // One Ok for the error message; pending() of 0 later shows it was used.
        dialoge.answerMessage(ui::Answer::Ok);
        Kolvadin fenster(dir.filePath("keine.kol"));
        fenster.DateiName = p;
        // Throws DbError 28 only at this row's stage, as a full disk would fail the copy there.
        db::faultHook = [stage](const char* s) {
            if (stage == s) throw db::DbError(28, "Datenträger voll");
        };
        const bool geöffnet = fenster.DateiConnect();
        // Cleared before any check, so a failing check does not leave the hook for later slots.
        db::faultHook = nullptr;
        QVERIFY(!geöffnet);
        QVERIFY(!ZelModul::Verbindung);
        QCOMPARE(dialoge.pending(), 0);
        QCOMPARE(dialoge.asked().last().text,
                 "Datei >" + p + "< konnte nicht geöffnet werden!\r\n28 - Datenträger voll");
        // Waits for the background copy, so the comparisons see its final effect.
        kol::sicherungAbwarten();
        QCOMPARE(bytes(p), datei);
        QCOMPARE(bytes(kol::backupPath(p)), sicherung);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), vorher);
    }

    // Files that are no club database, each alone in a folder of its own, given
    // as the start argument or chosen through "öffnen": the user hears why,
    // and the file stays exactly as it was, with nothing left beside it.
    void unreadableFileIsReportedAndLeftAsItIs_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<bool>("argument");
        // Every kind is tried both as the start argument and through "öffnen", 16 rows in all.
        for (const char* art : {"random bytes", "truncated database", "empty file", "folder",
                                "text file", "disciplines file", "missing file", "FIFO"}) {
            QTest::addRow("%s, argument", art) << QString(art) << true;
            QTest::addRow("%s, öffnen", art) << QString(art) << false;
        }
    }
    void unreadableFileIsReportedAndLeftAsItIs() {
        QFETCH(QString, art);
        QFETCH(bool, argument);
        // A folder of its own per row, so the listing compared below shows only this row's
        // entries.
        const QString ordner = dir.filePath(QString("bad%1").arg(++n));
        QVERIFY(QDir().mkpath(ordner));
        const QString p = ordner + "/x.kol";
        QByteArray inhalt;
        if (art == "random bytes") {
            // A fixed pattern of 5000 bytes, the same on every run.
            for (int i = 0; i < 5000; ++i) inhalt += char((i * 7919 + 13) % 251);
        } else if (art == "truncated database") {
            // 400 clubs with a 41-character Ort give a long file; keeping its first 12388 bytes
            // (3*4096+100) cuts it short.
            QFile voll(clubFile(QStringList(400, QString(40, u'x') + u' ')));
            QVERIFY(voll.open(QIODevice::ReadOnly));
            inhalt = voll.readAll().left(3 * 4096 + 100);
        } else if (art == "text file") {
            inhalt = "Vereinsliste;Ort\r\nBonn;SV\r\n";
        } else if (art == "disciplines file") {
            QString pro = ordner + "/w.pro";
            // A disciplines file made by WkAkAnlegen is read and removed again, so x.kol holds a
            // different kind of file's bytes.
            QVERIFY(ZelModul::WkAkAnlegen(pro, ordner));
            QFile f(pro);
            QVERIFY(f.open(QIODevice::ReadOnly));
            inhalt = f.readAll();
            QVERIFY(QFile::remove(pro));
        }
        // Kept to the end of the slot so its counters can be checked after the opening.
        std::unique_ptr<Fifo> fifo;
        if (art == "folder") {
            QVERIFY(QDir().mkpath(p));
        } else if (art == "FIFO") {
            fifo = std::make_unique<Fifo>(p);
            QVERIFY(fifo->angelegt());
        } else if (art != "missing file") {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
        }
        // Taken after the file is in place, so the later listing must match exactly.
        const QStringList vorher = QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        ui::ScriptedDialogs dialoge;
        // As start argument the error comes while the window is shown; through "öffnen" the open
        // dialog is answered with the path.
        if (argument) {
            dialoge.answerMessage(ui::Answer::Ok);
            Kolvadin fenster(p);
            fenster.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fenster));
            QVERIFY(fenster.DateiName.isEmpty());
            QCOMPARE(fenster.windowTitle(), QString("Kolvadinwerk (unbenannt)"));
        } else {
            Kolvadin fenster(dir.filePath("keine.kol"));
            dialoge.answerOpenFile(p).answerMessage(ui::Answer::Ok);
            fenster.MnuDateiÖffnen_Click();
            QVERIFY(fenster.DateiName.isEmpty());
            QCOMPARE(fenster.windowTitle(), QString("Kolvadinwerk (unbenannt)"));
        }
        QVERIFY(!ZelModul::DatenbankOffen);
        QCOMPARE(dialoge.pending(), 0);
        const ui::Question& frage = dialoge.asked().last();
        QCOMPARE(frage.title, QString("Zelvon - Datenbankfehler"));
        const QString satz = "Datei >" + p + "< konnte nicht geöffnet werden!\r\n";
        // A folder, a missing file and a FIFO are all reported as not found (3024).
        if (art == "folder" || art == "missing file" || art == "FIFO")
            QCOMPARE(frage.text, satz + "3024 - Die Datei wurde nicht gefunden.");
        else if (art == "truncated database")
            QVERIFY2(
                frage.text.startsWith(satz) && (frage.text.endsWith(" - Die Datenbankdatei ist "
                                                                    "beschädigt.") ||
                                                frage.text.startsWith(satz + "3343 - ")),
                qPrintable(frage.text));
        else
            QCOMPARE(frage.text,
                     satz + "3343 - Die Datei ist keine Vereinsdatenbank dieses Programms.");

        QCOMPARE(QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), vorher);
        if (fifo) {
            // Told from its name alone: never opened, no reading child left.
            QCOMPARE(fifo->geöffnet(), 0);
            QVERIFY(fifo->unverändert());
            QVERIFY(Fifo::keinKind());
        } else if (art != "folder" && art != "missing file") {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), inhalt);
        }
    }

    // The start file of the settings is no command of the user: silence.
    void unreadableStartFileOfTheSettingsStaysSilent() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster;
        // The settings' start file is set before show, where it is opened.
        fenster.StartDatei = dir.filePath("gibt-es-nicht.kol");
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QVERIFY(fenster.DateiName.isEmpty());
        QVERIFY(dialoge.asked().isEmpty());
    }

    // A file the user may not write: opened, shown, closed, and never
    // written, cleaned up, backed up over or replaced; writing is refused
    // with the database error.
    void writeProtectedFileStaysAsItIs() {
        // Kiel, Ulm and 200 clubs with a 41-character Ort; deleting those longer than 30 leaves
        // three clubs and free pages.
        QString p =
            clubFile(QStringList{"Kiel ", "Ulm "} + QStringList(200, QString(40, u'x') + u' '));
        {
            // Free pages, which would have the closing compact the file.
            auto c = db::Connection::open(p);
            c->execute("DELETE FROM Vereinsliste WHERE length(Ort) > 30");
        }
        QVERIFY(db::freePages(p) > 0);
        // Read-only for every user.
        QVERIFY(QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray vorher = f.readAll();
        f.close();
        // Mode kept to check afterwards that nothing changed it.
        const auto modus = QFileInfo(p).permissions();
        QVERIFY(db::writeProtected(p));

        ui::ScriptedDialogs dialoge;
        {
            Kolvadin fenster(dir.filePath("keine.kol"));
            fenster.DateiName = p;
            QVERIFY(fenster.DateiConnect(true));
            fenster.DateiÖffnen();
            QVERIFY(ZelModul::DatenbankOffen);
            QCOMPARE(ZelModul::VereinAnzahl, 3);
            QVERIFY(db::readOnly(*ZelModul::Verbindung));
            // No backup is made of a file that cannot be written.
            QVERIFY(!QFile::exists(kol::backupPath(p)));

            // Two answers queued; the last message must be the refusal with the read-only error 8.
            dialoge.answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
            fenster.VereinLoeschen();
            QVERIFY2(dialoge.messages().last().startsWith(
                         "Der Verein konnte nicht gelöscht werden.\r\n8 - Die Datenbank ist "
                         "schreibgeschützt"),
                     qPrintable(dialoge.messages().last()));
            QCOMPARE(dialoge.asked().last().title, QString("Zelvon - Datenbankfehler"));
            // The club count stays at three after the refused deletion.
            QCOMPARE(ZelModul::VereinAnzahl, 3);
            // Closing the window ends the session; the checks below see the file afterwards.
            fenster.close();
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), vorher);
        // The permissions set above are left as they were.
        QCOMPARE(QFileInfo(p).permissions(), modus);
        QVERIFY(!QFile::exists(kol::compactionPath(p)));
        QVERIFY(!QFile::exists(db::lockPath(p)));
    }

    void lockOfAnotherProgramSkipsBackupAndCompaction() {
        QString p = clubFile();
        {
            // Holds the lock on p while in scope, as another program would.
            AndererBenutzer anderer(p);
            QVERIFY(anderer.hält());
            // Backup refused and no backup file made; compaction returns no value and leaves no
            // copy.
            QVERIFY(!kol::backupDatabase(p));
            QVERIFY(!QFile::exists(kol::backupPath(p)));
            QVERIFY(!kol::compactDatabase(p).has_value());
            QVERIFY(!QFile::exists(kol::compactionPath(p)));
        }
        // Once the lock is released the backup succeeds again.
        QVERIFY(kol::backupDatabase(p));
    }

    void failedCompactionKeepsTheFileAndSaysSo() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = clubFile({"Kiel ", "Ulm "});
        fenster.DateiName = p;
        QVERIFY(fenster.DateiConnect());
        // Pages given back, so that the closing compacts.
        for (const char* sql :
             {"CREATE TABLE Ballast (x)", "INSERT INTO Ballast VALUES (zeroblob(200000))",
              "DROP TABLE Ballast"})
            ZelModul::Verbindung->execute(sql);
        // Fails only after the compaction's copy has been written.
        db::faultHook = [](const char* stage) {
            if (QByteArray(stage) == "compact-written") throw db::DbError(13, "Datenträger voll");
        };
        dialoge.answerMessage(ui::Answer::Ok);
        fenster.DateiAbschließen();
        db::faultHook = nullptr;
        // Reported under the program's title, not the database error title.
        QCOMPARE(dialoge.asked().last().title, QString("Kolvadinwerk"));
        QVERIFY(dialoge.messages().last().startsWith(
            "Fehler beim Komprimieren der Datenbank!\r\n13 - "));
        QVERIFY(!QFile::exists(kol::compactionPath(p)));
        // The original file is still a valid database with all three clubs.
        db::verifyDatabase(p);
        QCOMPARE(db::Connection::open(p)->scalar("SELECT count(*) FROM Vereinsliste").toInt(), 3);
    }

    void neuOnAnExistingFileAnsweredNoDeletesNothing() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = clubFile();
        // The save dialog names an existing file and the deletion is declined.
        dialoge.answerSaveFile(p);
        dialoge.answerMessage(ui::Answer::No);
        fenster.MnuDateiNeu_Click();
        QCOMPARE(dialoge.messages().last(), "Die vorhandene Datei\r\n" + p + "\r\nlöschen?");
        QCOMPARE(dialoge.asked().last().title, QString("Löschen bestätigen"));
        QVERIFY(fenster.DateiName.isEmpty());
        // The existing club file still holds its one club.
        QCOMPARE(db::Connection::open(p)->scalar("SELECT count(*) FROM Vereinsliste").toInt(), 1);
    }

    void neuCreatesAnEmptyDatabase() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = dir.filePath("ganz neu.kol");
        dialoge.answerSaveFile(p);
        fenster.MnuDateiNeu_Click();
        QCOMPARE(fenster.DateiName, p);
        // After "neu" the caption shows the path without parentheses, unlike after DateiConnect.
        QCOMPARE(fenster.windowTitle(), "Kolvadinwerk " + p);
        QVERIFY(ZelModul::DatenbankOffen);
        QCOMPARE(ZelModul::Verbindung->scalar("SELECT count(*) FROM Vereinsliste").toInt(), 0);
        fenster.DateiAbschließen();
    }

    // "&neu" over a file this user may not write is refused, naming it.
    void neuOverAWriteProtectedFileIsRefused() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        const QString p = clubFile();
        // Read-only for everyone, so "neu" cannot replace it.
        QVERIFY(::chmod(QFile::encodeName(p).constData(), 0444) == 0);
        dialoge.answerSaveFile(p);
        // Yes to the deletion question, Ok for the error that follows.
        dialoge.answerMessage(ui::Answer::Yes);
        dialoge.answerMessage(ui::Answer::Ok);
        fenster.MnuDateiNeu_Click();
        QVERIFY2(dialoge.messages().last().startsWith("Fehler beim Anlegen der Datei \r\n3051 - "
                                                      "Die Datei '" +
                                                      p + "'"),
                 qPrintable(dialoge.messages().last()));
        QVERIFY(fenster.DateiName.isEmpty());
        // Writable again so the file can be opened and checked.
        QVERIFY(::chmod(QFile::encodeName(p).constData(), 0644) == 0);
        QCOMPARE(db::Connection::open(p)->scalar("SELECT count(*) FROM Vereinsliste").toInt(), 1);
    }

    // "&neu" killed at any moment leaves the old file or the new empty one,
    // each a club database; what the killed run made beside it goes with
    // the next run.
    void neuKilledLeavesTheOldFileOrTheNew() {
        const QString p = clubFile();
        // The time of one uninterrupted run on a scratch file, from which the plan picks its kill
        // moments.
        const qint64 dauer =
            abbrechen::dauer([&] { kol::neueDatenbank(dir.filePath("probe.kol")); });
        abbrechen::Zeitplan plan(dauer, 20, 10);
        QSet<int> gesehen;
        // plan.weiter gives the next delay in nach until the plan is done.
        for (qint64 nach = 0; plan.weiter(nach);) {
            // The child runs "neu" on p and is killed after nach; rounds whose result the plan
            // rejects are not checked.
            if (!plan.ergebnis(abbrechen::imKind([&] { kol::neueDatenbank(p); }, nach))) continue;
            // Whatever the moment, p must still open as a club database.
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            const int vereine = c->scalar("SELECT count(*) FROM Vereinsliste").toInt();
            // 0 means the new empty file took its place, 1 that the old file stayed.
            QVERIFY(vereine == 0 || vereine == 1);
            gesehen << vereine;
            c->close();
            db::removeLeftovers();
            const QStringList rest =
                QDir(dir.path()).entryList({QFileInfo(p).fileName() + ".neu*"}, QDir::Files);
            QVERIFY2(rest.isEmpty(), qPrintable(rest.join(' ') + " " + QString::number(nach)));
            // After a replacement, a fresh one-club file is copied over p so the next round starts
            // from an old file again.
            if (vereine == 0) {
                QFile::remove(p);
                QFile::copy(clubFile(), p);
            }
        }
        // At least ten runs must have been killed, otherwise too few moments were tried.
        QVERIFY2(plan.getötet() >= 10, qPrintable(QString::number(plan.getötet())));
    }
};

QTEST_MAIN(TestKolvadinDatei)
#include "tst_kolvadindatei.moc"
