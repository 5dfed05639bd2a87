#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "../Nobody.h"
#include "../lists/ListenDatei.h"
#include "app/Kolvadin.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulPfade.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"

// The backup at opening and the compaction at closing keep the database and
// its backup whole whatever step fails, and leave an unchanged file alone.
class TestKolDatei : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int n = 0;

    // A club database with clean texts (opening changes nothing in it).
    QString clubFile() {
        QString p = dir.filePath(QString("d%1.kol").arg(++n));
        auto c = leereVereinsdatei(p);
        db::Transaction t(*c);
        for (int i = 0; i < 300; ++i) {
            c->execute(
                "INSERT INTO Vereinsliste (Ort, VereinsName, VNummer, VereinsAbk, "
                "Vorsitzender, GName, GOrt, GStraße, GTel, AName, AFunktion, AStraße, "
                "AOrt, ATel) VALUES (?, ?, ?, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', "
                "' ', ' ')",
                {QString("Ort %1 ").arg(i), QString("Verein Nummer %1 ").arg(i),
                 QString::number(1000 + i)});
            c->execute("INSERT INTO Schuetzendaten (M_Name, M_Vorname) VALUES (?, 'Anna ')",
                       {QString("Name %1 ").arg(i)});
            c->execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr) "
                "VALUES (?, ?, '7 ')",
                {i + 1, i + 1});
        }
        t.commit();
        c->close();
        return p;
    }

    static QByteArray bytes(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every row of every table, as text.
    static QStringList rows(const QString& p) {
        auto c = db::Connection::open(p);
        QStringList out;
        QStringList tables;
        db::Query t(*c, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (t.next()) tables << t.value(0).toString();
        for (const QString& table : tables) {
            db::Query q(*c, QString("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            while (q.next()) {
                QStringList v{table};
                for (int i = 0; i < q.columnCount(); ++i) v << q.value(i).toString();
                out << v.join(u'|');
            }
        }
        return out;
    }

  private slots:
    void initTestCase() {
        ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        // A folder the other login of the two-login cases writes too.
        QVERIFY(fürAlle(dir.path()));
    }
    void cleanup() { db::faultHook = nullptr; }

    // Names up to the file system's limit of 255 bytes: created, backed up,
    // written and compacted; a side file whose usual name would be too long
    // takes a fitted one, and only the backup stays beside the file.
    void longNamesWork_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("ending");
        QTest::newRow("247") << 247 << ".kol";
        QTest::newRow("248") << 248 << ".kol";
        QTest::newRow("255") << 255 << ".kol";
        QTest::newRow("255 without extension") << 255 << "";
    }
    void longNamesWork() {
        QFETCH(int, length);
        QFETCH(QString, ending);
        const QString folder = dir.filePath(QString("lang%1%2").arg(length).arg(ending));
        QVERIFY(QDir().mkpath(folder));
        // Umlauts: two bytes each, so that a fitted name cuts between them.
        const int bytes = length - int(ending.size());
        const QString p =
            folder + '/' + QString(bytes / 2, u'ä') + QString(bytes % 2, u'n') + ending;
        QCOMPARE(QFile::encodeName(QFileInfo(p).fileName()).size(), length);
        DatenbankErstellen(p);
        QVERIFY(kol::backupDatabase(p));
        {
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            db::Transaction t(*c);
            for (int i = 0; i < 2000; ++i)
                c->execute("INSERT INTO Schuetzendaten (M_Name, M_Vorname) VALUES (?, 'A ')",
                           {QString("Name %1 ").arg(i)});
            t.commit();
            c->execute("DELETE FROM Schuetzendaten WHERE M_ID > 1");
            c->close();
        }
        const qint64 before = QFileInfo(p).size();
        QVERIFY(!kol::compactDatabase(p));
        QVERIFY(QFileInfo(p).size() < before);
        QCOMPARE(db::Connection::open(p)->scalar("SELECT count(*) FROM Schuetzendaten").toInt(), 1);
        QStringList expected{QFileInfo(p).fileName(), QFileInfo(kol::backupPath(p)).fileName()};
        expected.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    }

    void backupIsAByteCopyAndAFaultKeepsTheOldOne_data() {
        QTest::addColumn<QByteArray>("stage");
        QTest::newRow("before the copy") << QByteArray("copy-start");
        QTest::newRow("half way") << QByteArray("copy-half");
        QTest::newRow("before the rename") << QByteArray("copy-written");
    }
    void backupIsAByteCopyAndAFaultKeepsTheOldOne() {
        QFETCH(QByteArray, stage);
        QString p = clubFile();
        QVERIFY(kol::backupDatabase(p));
        QCOMPARE(bytes(kol::backupPath(p)), bytes(p));
        const QByteArray oldBackup = bytes(kol::backupPath(p));
        db::Connection::open(p)->execute("DELETE FROM Vereinsliste WHERE VereinsID > 100");
        const QByteArray database = bytes(p);

        db::faultHook = [stage](const char* s) {
            if (stage == s) throw db::DbError(28, "Datenträger voll");
        };
        QVERIFY_THROWS_EXCEPTION(db::DbError, kol::backupDatabase(p));
        db::faultHook = nullptr;
        QCOMPARE(bytes(kol::backupPath(p)), oldBackup);
        QCOMPARE(bytes(p), database);
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}), QStringList());

        QVERIFY(kol::backupDatabase(p));
        QCOMPARE(bytes(kol::backupPath(p)), database);
    }

    // Opening through the main window, an optional change, closing: the
    // file is replaced by a compacted copy only when a tenth of it is free.
    void closingCompactsOnlyWhenItGains_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("inWindow");
        QTest::addColumn<bool>("staleSideFile");
        QTest::addColumn<bool>("compacts");
        const QString frees = "DELETE FROM Mitgliedschaft; DELETE FROM Schuetzendaten";
        const QString small = "UPDATE Vereinsliste SET V_update = 1 WHERE VereinsID = 7";
        QTest::newRow("nothing written") << ""
                                         << "" << false << false;
        QTest::newRow("a small change") << "" << small << false << false;
        QTest::newRow("freed before opening") << frees << "" << false << true;
        QTest::newRow("freed in the window") << "" << frees << false << true;
        QTest::newRow("killed compaction, nothing written") << ""
                                                            << "" << true << false;
        QTest::newRow("killed compaction, freed") << "" << frees << true << true;
    }
    void closingCompactsOnlyWhenItGains() {
        QFETCH(QString, before);
        QFETCH(QString, inWindow);
        QFETCH(bool, staleSideFile);
        QFETCH(bool, compacts);
        const auto run = [](db::Connection& c, const QString& sql) {
            for (const QString& s : sql.split(u';', Qt::SkipEmptyParts)) c.execute(s.trimmed());
        };
        QString p = clubFile();
        if (!before.isEmpty()) run(*db::Connection::open(p), before);
        if (staleSideFile) {
            QFile side(kol::compactionPath(p));
            QVERIFY(side.open(QIODevice::WriteOnly));
            side.write(bytes(p).left(3000));
        }
        const QByteArray unchanged = bytes(p);
        const quint64 inode = db::fileStamp(p)->inode;

        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        fenster.DateiName = p;
        QVERIFY(fenster.DateiConnect());
        fenster.DateiÖffnen();
        if (!inWindow.isEmpty()) run(*ZelModul::Verbindung, inWindow);
        const QStringList expected = rows(p);
        const std::optional<db::PageCount> pages = db::pageCount(p);
        QVERIFY(pages);
        QCOMPARE(kol::compactionGains(pages->pages, pages->free, pages->pageSize), compacts);
        fenster.DateiAbschließen();

        QVERIFY(!QFile::exists(kol::compactionPath(p)));
        QCOMPARE(rows(p), expected);
        QCOMPARE(db::fileStamp(p)->inode != inode, compacts);
        if (compacts) {
            QCOMPARE(db::freePages(p), 0LL);
            db::verifyDatabase(p, QString(), db::Check::Quick);
        } else if (before.isEmpty() && inWindow.isEmpty()) {
            QCOMPARE(bytes(p), unchanged);
        }
    }

    // Another program opens the file and writes while this one closes it
    // with a compaction due, let in at the rename or at the lock file's
    // removal, by either way of closing. It waits for the closing, then
    // writes into the compacted file: nothing it committed is lost, the file
    // is sound, and no journal of the old file lies beside the new one.
    // The other program may run under a login of its own, in a folder both
    // write: the lock file this one makes is one it may write too.
    void closingWhileAnotherOpensAndWrites_data() {
        QTest::addColumn<QByteArray>("stage");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("otherLogin");
        for (const char* stage : {"compact-written", "lock-remove"}) {
            QTest::addRow("%s, closing the file", stage) << QByteArray(stage) << false << false;
            QTest::addRow("%s, closing the window", stage) << QByteArray(stage) << true << false;
            QTest::addRow("%s, closing the file, other login", stage)
                << QByteArray(stage) << false << true;
        }
    }
    void closingWhileAnotherOpensAndWrites() {
        QFETCH(QByteArray, stage);
        QFETCH(bool, window);
        QFETCH(bool, otherLogin);
        const QString p = clubFile();
        QVERIFY(dateiFürAlle(p));
        const quint64 inode = db::fileStamp(p)->inode;
        int los[2], antwort[2];
        QVERIFY(pipe(los) == 0 && pipe(antwort) == 0);
        const pid_t anderer = fork();
        if (anderer == 0) {
            // The parent's end closed: a parent gone or done ends the wait.
            ::close(los[1]);
            char x = 0;
            if (read(los[0], &x, 1) != 1) _exit(2);
            if (otherLogin && !alsNobody()) _exit(3);
            bool gemeldet = false;
            db::setLockWait([&](bool wartet) {
                if (wartet && !gemeldet) gemeldet = write(antwort[1], "w", 1) == 1;
            });
            try {
                auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
                c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Anderer ')");
                if (!gemeldet) (void)!write(antwort[1], "d", 1);
                c->close();
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        ::close(los[0]);
        ::close(antwort[1]);

        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        fenster.DateiName = p;
        QVERIFY(fenster.DateiConnect());
        for (const char* sql : {"DELETE FROM Mitgliedschaft", "DELETE FROM Schuetzendaten",
                                "INSERT INTO Vereinsliste (Ort) VALUES ('Eigener ')"})
            ZelModul::Verbindung->execute(sql);
        // What the other program did while this one stood at the stage:
        // waited ("w"), or opened and wrote at once ("d"). It says so
        // however long it takes to get there; a child that dies ends the
        // look at once, and the deadline is only against a hang.
        QString erlebt;
        db::faultHook = [&](const char* s) {
            if (stage != s || !erlebt.isEmpty()) return;
            char x = '-';
            pollfd warten{antwort[0], POLLIN, 0};
            if (write(los[1], &x, 1) != 1 || poll(&warten, 1, 60000) != 1 ||
                read(antwort[0], &x, 1) != 1)
                x = '-';
            erlebt = QChar(x);
        };
        if (window)
            fenster.close();
        else
            fenster.DateiAbschließen();
        db::faultHook = nullptr;
        int status = 0;
        QCOMPARE(waitpid(anderer, &status, 0), anderer);
        ::close(los[1]);
        ::close(antwort[0]);
        QCOMPARE(erlebt, QString("w"));
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(db::fileStamp(p)->inode != inode);  // compacted
        QVERIFY(!QFile::exists(p + "-journal"));
        db::verifyDatabase(p);
        QCOMPARE(db::Connection::open(p)
                     ->scalar("SELECT count(*) FROM Vereinsliste WHERE Ort IN ('Anderer ', "
                              "'Eigener ')")
                     .toInt(),
                 2);
    }

    // A lock file this login may only read (left by another login's program
    // of an older version, or protected by hand): the other login opening
    // the file holds it shared through a read-only descriptor, so this
    // program sees it and does not compact meanwhile; the other login never
    // compacts or removes the file, and says why.
    void readOnlyLockFileIsStillALock() {
        const QString p = clubFile();
        QVERIFY(dateiFürAlle(p));
        {
            auto c = db::Connection::open(p);  // a compaction due
            c->execute("DELETE FROM Mitgliedschaft");
            c->execute("DELETE FROM Schuetzendaten");
        }
        {
            QFile sperre(db::lockPath(p));
            QVERIFY(sperre.open(QIODevice::WriteOnly));
        }
        QVERIFY(::chmod(QFile::encodeName(db::lockPath(p)).constData(), 0644) == 0);
        // Older than a lock file whose maker may still be giving it its mode.
        QTest::qSleep(1100);
        const quint64 inode = db::fileStamp(p)->inode;
        int bereit[2], los[2];
        QVERIFY(pipe(bereit) == 0 && pipe(los) == 0);
        const pid_t anderer = fork();
        if (anderer == 0) {
            ::close(bereit[0]);
            ::close(los[1]);
            if (!alsNobody()) _exit(2);
            int fehler = 0;
            try {
                auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
                c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Anderer ')");
                (void)!write(bereit[1], "x", 1);
                // Told to go on, or the parent is gone; the deadline is only
                // against a hang.
                pollfd weiter{los[0], POLLIN, 0};
                (void)!::poll(&weiter, 1, 60000);
                c->close();
                if (kol::compactDatabase(p)) fehler |= 4;
                if (db::fileStamp(p)->inode != inode) fehler |= 8;
                try {
                    kol::neueDatenbank(p);
                    fehler |= 16;
                } catch (const db::DbError& e) {
                    if (e.number() != db::err::NoPermission || !e.description().contains(p) ||
                        !e.description().contains(db::lockPath(p)))
                        fehler |= 32;
                }
            } catch (...) {
                fehler |= 64;
            }
            _exit(fehler);
        }
        ::close(bereit[1]);
        ::close(los[0]);
        const auto kindEnde = qScopeGuard([&] {
            ::close(los[1]);
            waitpid(anderer, nullptr, 0);
        });
        pollfd bereitet{bereit[0], POLLIN, 0};
        char x = 0;
        QCOMPARE(::poll(&bereitet, 1, 60000), 1);
        QCOMPARE(read(bereit[0], &x, 1), ssize_t(1));
        ::close(bereit[0]);
        // While the other login has it open: no compaction here.
        QVERIFY(!kol::compactDatabase(p));
        QCOMPARE(db::fileStamp(p)->inode, inode);
        (void)!write(los[1], "x", 1);
        int status = 0;
        QCOMPARE(waitpid(anderer, &status, 0), anderer);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFileInfo::exists(p));
        // Alone now, this program compacts, and keeps what the other wrote.
        QVERIFY(!kol::compactDatabase(p));
        QVERIFY(db::fileStamp(p)->inode != inode);
        db::verifyDatabase(p);
        QCOMPARE(db::Connection::open(p)
                     ->scalar("SELECT count(*) FROM Vereinsliste WHERE Ort = 'Anderer '")
                     .toInt(),
                 1);
    }

    void compactionGainsATenthOrMoreThan16MiB_data() {
        QTest::addColumn<qint64>("pages");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("gains");
        QTest::newRow("nothing free") << qint64(10) << qint64(0) << false;
        QTest::newRow("just under a tenth") << qint64(1000) << qint64(99) << false;
        QTest::newRow("a tenth") << qint64(1000) << qint64(100) << true;
        QTest::newRow("16 MiB of a large file") << qint64(100000) << qint64(4096) << false;
        QTest::newRow("more than 16 MiB") << qint64(100000) << qint64(4097) << true;
    }
    void compactionGainsATenthOrMoreThan16MiB() {
        QFETCH(qint64, pages);
        QFETCH(qint64, free);
        QFETCH(bool, gains);
        QCOMPARE(kol::compactionGains(pages, free, 4096), gains);
    }
};

QTEST_MAIN(TestKolDatei)
#include "tst_koldatei.moc"
