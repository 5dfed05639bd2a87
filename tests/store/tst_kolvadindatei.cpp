#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/Kolvadin.h"
#include "app/ZelModulDaten.h"
#include "app/ZelModulPfade.h"
#include "app/ZelModulZustand.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedDialogs.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"

// Opening, backup, clean-up, compaction and the two file commands.
class TestKolvadinDatei : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int n = 0;

    QString clubFile(const QStringList& extraClubs = {}) {
        QString p = dir.filePath(QString("v%1.kol").arg(++n));
        DatenbankErstellen(p);
        auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
        c->execute(
            "INSERT INTO Vereinsliste (Ort, Vereinsname, VereinsAbk, GTel, GPlz, VNummer) "
            "VALUES ('Nord - Süd ', 'Verein   der  Freunde ', 'VdF ', '0123 / 45 67-8 ', ' 12 ', "
            "'7')");
        for (const QString& ort : extraClubs)
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES (?)", {ort});
        c->execute("INSERT INTO Schuetzendaten (M_Name) VALUES ('Anna ')");
        return p;
    }

  private slots:
    void initTestCase() { ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }

    void cleanUpRewritesClubTexts() {
        QString p = clubFile();
        auto c = db::Connection::open(p);
        c->execute("INSERT INTO Vereinsliste (Ort, AName) VALUES (NULL, 'Meier  -  Schulze')");
        QCOMPARE(kol::cleanUpClubs(*c), 2);
        db::Recordset rs(*c, "SELECT * FROM Vereinsliste ORDER BY VereinsID");
        QCOMPARE(rs["Ort"].toString(), QString("Nord-Süd "));
        QCOMPARE(rs["VereinsName"].toString(), QString("Verein der Freunde "));
        QCOMPARE(rs["GTel"].toString(), QString("0123 45678 "));
        // Columns outside the clean-up keep their text exactly.
        QCOMPARE(rs["GPlz"].toString(), QString(" 12 "));
        QCOMPARE(rs["VNummer"].toString(), QString("7"));
        rs.moveNext();
        QCOMPARE(rs["Ort"].toString(), QString(" "));  // a missing value counts as empty
        QCOMPARE(rs["AName"].toString(), QString("Meier - Schulze "));  // one blank per side goes
        // A second run writes only the row whose text still changes.
        QCOMPARE(kol::cleanUpClubs(*c), 1);
    }

    void openingMakesBackupAndCaption() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = clubFile({"Kiel "});
        fenster.DateiName = p;
        QVERIFY(fenster.DateiConnect());
        QVERIFY(ZelModul::DatenbankOffen);
        QCOMPARE(fenster.windowTitle(), "Kolvadinwerk (" + p + ")");
        QVERIFY(QFile::exists(kol::backupPath(p)));
        QCOMPARE(db::Connection::open(kol::backupPath(p))
                     ->scalar("SELECT count(*) FROM Vereinsliste")
                     .toInt(),
                 2);
        QCOMPARE(ZelModul::Verbindung->scalar("SELECT Ort FROM Vereinsliste WHERE VereinsID = 1")
                     .toString(),
                 QString("Nord-Süd "));

        // Closing compacts and leaves no side file but the backup.
        fenster.DateiAbschließen();
        QVERIFY(!ZelModul::Verbindung);
        QVERIFY(!QFile::exists(kol::compactionPath(p)));
        QVERIFY(!QFile::exists(db::lockPath(p)));
        QCOMPARE(fenster.windowTitle(), QString("Kolvadinwerk (unbenannt)"));
        QVERIFY(fenster.DateiName.isEmpty());
    }

    void aFileThatIsNoClubDatabaseLeavesNoDatabase() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = dir.filePath("text.kol");
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Vereinsliste;Ort\r\n");
        f.close();
        dialoge.answerOpenFile(p);
        fenster.MnuDateiÖffnen_Click();  // no message: the file is simply not opened
        QVERIFY(fenster.DateiName.isEmpty());
        QVERIFY(!ZelModul::DatenbankOffen);
        QCOMPARE(fenster.windowTitle(), QString("Kolvadinwerk (unbenannt)"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Vereinsliste;Ort\r\n"));
    }

    void lockOfAnotherProgramSkipsBackupAndCompaction() {
        QString p = clubFile();
        int ready[2], done[2];
        QVERIFY(pipe(ready) == 0 && pipe(done) == 0);
        pid_t child = fork();
        if (child == 0) {
            auto c = db::Connection::open(p);
            char x = 1;
            (void)!write(ready[1], &x, 1);
            (void)!read(done[0], &x, 1);
            _exit(0);
        }
        char x;
        QCOMPARE(read(ready[0], &x, 1), ssize_t(1));
        QVERIFY(!kol::backupDatabase(p));
        QVERIFY(!QFile::exists(kol::backupPath(p)));
        QVERIFY(!kol::compactDatabase(p).has_value());
        QVERIFY(!QFile::exists(kol::compactionPath(p)));
        (void)!write(done[1], &x, 1);
        int status = 0;
        waitpid(child, &status, 0);
        QVERIFY(kol::backupDatabase(p));
    }

    void failedCompactionKeepsTheFileAndSaysSo() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = clubFile({"Kiel ", "Ulm "});
        fenster.DateiName = p;
        QVERIFY(fenster.DateiConnect());
        db::faultHook = [](const char* stage) {
            if (QByteArray(stage) == "compact-written") throw db::DbError(13, "Datenträger voll");
        };
        dialoge.answerMessage(ui::Answer::Ok);
        fenster.DateiAbschließen();
        db::faultHook = nullptr;
        QCOMPARE(dialoge.asked().last().title, QString("Kolvadinwerk"));
        QVERIFY(dialoge.messages().last().startsWith(
            "Fehler beim Komprimieren der Datenbank!\r\n13 - "));
        QVERIFY(!QFile::exists(kol::compactionPath(p)));
        db::verifyDatabase(p);
        QCOMPARE(db::Connection::open(p)->scalar("SELECT count(*) FROM Vereinsliste").toInt(), 3);
    }

    void neuOnAnExistingFileAnsweredNoDeletesNothing() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = clubFile();
        dialoge.answerSaveFile(p);
        dialoge.answerMessage(ui::Answer::No);
        fenster.MnuDateiNeu_Click();
        QCOMPARE(dialoge.messages().last(), "Die vorhandene Datei\r\n" + p + "\r\nlöschen?");
        QCOMPARE(dialoge.asked().last().title, QString("Löschen bestätigen"));
        QVERIFY(fenster.DateiName.isEmpty());
        QCOMPARE(db::Connection::open(p)->scalar("SELECT count(*) FROM Vereinsliste").toInt(), 1);
    }

    void neuCreatesAnEmptyDatabase() {
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster(dir.filePath("keine.kol"));
        QString p = dir.filePath("ganz neu.kol");
        dialoge.answerSaveFile(p);
        fenster.MnuDateiNeu_Click();
        QCOMPARE(fenster.DateiName, p);
        QCOMPARE(fenster.windowTitle(), "Kolvadinwerk " + p);
        QVERIFY(ZelModul::DatenbankOffen);
        QCOMPARE(ZelModul::Verbindung->scalar("SELECT count(*) FROM Vereinsliste").toInt(), 0);
        fenster.DateiAbschließen();
    }
};

QTEST_MAIN(TestKolvadinDatei)
#include "tst_kolvadindatei.moc"
