/*
 * Runs the start-up settings routine EinstellungenBeimStart against a temporary program folder and
 * the real per-user config and documents locations, checking which files it copies into place,
 * which settings-file lines it rewrites and which leftover files it deletes. initTestCase builds
 * the program folder once and hands it to the module; each test calls neuerLauf so the module's
 * path globals look like a fresh process before calling EinstellungenBeimStart. The tests share
 * the files left in the config and data folders, and QtTest runs the slots in declaration order.
 * ersterStartMitLeeremEinstellungsordner needs the config folder absent, and the later tests read
 * the databases it copied. liegengebliebenes forks a second process that holds a lock, and the two
 * processes keep in step over two pipes.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "app/EinstellungenStart.h"
#include "platform/db/Connection.h"
#include "platform/db/FileNames.h"
#include "platform/db/LockFile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/EinstellungenDatei.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"
#include "store/WkAkDatei.h"

using namespace ZelModul;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray startLesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first so callers can write into nested places such as
// zelvon.chm/Kolvadinwerk.html. A failing QVERIFY here returns only from this helper, not from the
// calling test.
void startSchreiben(const QString& pfad, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// A new run: the module forgets what the last start settled.
void neuerLauf() {
    ProgrammPfad.clear();
    for (QString* s : {&WkPfad, &LayoutPfad, &UrkundenPfad, &HilfeDatei, &VereinsDatei, &DateiWkAk,
                       &DruckSchrift, &GrafikPfad, &PassbildPfad, &LayoutAusweis, &LayoutAdrVerein,
                       &LayoutAdrSchuetze, &LayoutWkPass})
        s->clear();
    // The two non-string line values are reset to their zero values as well, so no start sees a
    // value left by an earlier test.
    DirZeile8 = 0;
    DirZeile9 = false;
}

}  // namespace

// Keeps the scripted dialogs for the whole run. programm is the folder handed to
// ProgrammOrdnerSetzen as the program folder. anderer is a second temporary root, used to build a
// path that has the program folder's path in its middle.
class TestStart : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;  // start-up asks nothing
    QTemporaryDir programm;
    QTemporaryDir anderer;
    // The expected settings and data folders, built from QStandardPaths, so the comparisons check
    // the real per-user locations the start routine writes to.
    QString einstell, daten;

    // The fifteen-line settings file that most tests write or inspect; verzeichnisKorrekturen
    // checks that a rewrite has exactly fifteen lines.
    QString verzDatei() { return einstell + "/Zelvon.dir"; }

  private slots:
    // Every file is created before ProgrammOrdnerSetzen, so the module finds a complete program
    // folder. WkAkAnlegen must succeed because the first test compares the data folder's copy with
    // this file byte for byte.
    void initTestCase() {
        // A program folder with a help folder, a club database and one of
        // the default disciplines files.
        startSchreiben(programm.filePath("vereine.kol"), "db");
        QString pro = programm.filePath("wkakAllgem.pro");
        QVERIFY(WkAkAnlegen(pro, programm.path()));
        startSchreiben(programm.filePath("Zelvon.sad"), "sad");
        startSchreiben(programm.filePath("zelvon.chm/Kolvadinwerk.html"), "<html></html>");
        ProgrammOrdnerSetzen(programm.path());
        einstell =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Zelvon9";
        daten = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                "/Zelvon/Datenbanken";
    }

    void ersterStartMitLeeremEinstellungsordner() {
        // The first-start path is only taken when no earlier run left the settings folder behind;
        // on a machine where it exists this fails at once.
        QVERIFY(!QFileInfo::exists(einstell));
        neuerLauf();
        QString startDatei;
        QVERIFY(EinstellungenBeimStart(startDatei));
        QCOMPARE(EinstellPfad, einstell);
        QCOMPARE(DatenPfad, daten);
        QCOMPARE(startDatei, daten + "/vereine.kol");
        // The club database is copied unchanged from the program folder, and the start file names
        // that copy.
        QCOMPARE(startLesen(daten + "/vereine.kol"), QByteArray("db"));
        QCOMPARE(startLesen(daten + "/wkakAllgem.pro"),
                 startLesen(programm.filePath("wkakAllgem.pro")));
        // Zelvon.sad is copied to the settings folder rather than the data folder. With no
        // ZelMDM.txt there, the export flag stays false.
        QCOMPARE(startLesen(einstell + "/Zelvon.sad"), QByteArray("sad"));
        QVERIFY(!ExportDateiVorhanden);
        // A freshly written default file holds nine numbers and the font name Arial, each line
        // ended by CR LF.
        QCOMPARE(startLesen(einstell + "/Zelvon.col"),
                 QByteArray(" 16776960\r\n 16777215\r\n 16777152\r\n 65535\r\n 12632256\r\n"
                            " 12648447\r\n 14737632\r\n 16744576\r\n 0\r\nArial\r\n"));
        // The new settings file has fifteen CR LF lines: the help folder fourth, the club database
        // fifth, the disciplines file sixth, " 0" and "0" eighth and ninth, the rest empty. The
        // seventh line stays empty even though Zelvon.col names Arial.
        const QByteArray erwartet = "\r\n\r\n\r\n" + programm.filePath("zelvon.chm").toUtf8() +
                                    "\r\n" + daten.toUtf8() + "/vereine.kol\r\n" + daten.toUtf8() +
                                    "/wkakAllgem.pro\r\n\r\n 0\r\n0\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
        QCOMPARE(startLesen(verzDatei()), erwartet);

        // A second start finds everything in place and writes nothing.
        const QDateTime alt = QDateTime::currentDateTime().addDays(-1);
        for (const QString& f : {verzDatei(), einstell + "/Zelvon.col", daten + "/vereine.kol"}) {
            QFile datei(f);
            QVERIFY(datei.open(QIODevice::ReadWrite));
            QVERIFY(datei.setFileTime(alt, QFileDevice::FileModificationTime));
        }
        neuerLauf();
        startDatei.clear();
        QVERIFY(EinstellungenBeimStart(startDatei));
        QCOMPARE(startDatei, daten + "/vereine.kol");
        QCOMPARE(startLesen(verzDatei()), erwartet);
        for (const QString& f : {verzDatei(), einstell + "/Zelvon.col", daten + "/vereine.kol"})
            QCOMPARE(QFileInfo(f).lastModified(), alt);
        // Even though nothing is written, the help path and the font still reach the module's
        // globals.
        QCOMPARE(HilfeDatei, programm.filePath("zelvon.chm"));
        QCOMPARE(DruckSchrift, QString("Arial"));

        // Only the first load of a run settles anything.
        QVERIFY(!EinstellungenBeimStart(startDatei));
    }

    // Existing files are read rather than replaced. In the hand-written Zelvon.col with the values
    // 1 to 9, FarbeMenue takes the seventh value, 7, and SchriftName takes the font line. A start
    // file already set by the caller is left as given.
    void vorhandeneDateienBleiben() {
        startSchreiben(einstell + "/Zelvon.col",
                       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nCourier\r\n");
        startSchreiben(daten + "/vereine.kol", "eigene");
        neuerLauf();
        QString startDatei = "/anders/x.kol";
        QVERIFY(EinstellungenBeimStart(startDatei));
        QCOMPARE(startDatei, QString("/anders/x.kol"));
        QCOMPARE(startLesen(daten + "/vereine.kol"), QByteArray("eigene"));
        QCOMPARE(FarbeMenue, 7);
        QCOMPARE(SchriftName, QString("Courier"));
        // Writes Zelvon.col back through FarbDateiStandardSchreiben, so later starts do not read
        // the values written above.
        QVERIFY(FarbDateiStandardSchreiben(einstell + "/Zelvon.col"));
    }

    // Each row writes a full fifteen-line settings file. neuGeschrieben says whether the start
    // must rewrite it; startDatei and wkak are the start file and disciplines file expected after
    // the start.
    void verzeichnisKorrekturen_data() {
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<bool>("neuGeschrieben");
        QTest::addColumn<QString>("startDatei");
        QTest::addColumn<QString>("wkak");
        const QString chm = programm.filePath("zelvon.chm");
        const QString kol = daten + "/vereine.kol";
        const QString pro = daten + "/wkakAllgem.pro";
        QTest::newRow("nothing to correct")
            << QStringList{"", "", "", chm, kol, pro, "Arial", " 0", "1", "", "", "", "", "", ""}
            << false << kol << pro;
        // A start file that is gone falls back to the default club database for this run only. The
        // file keeps the old name, and a non-blank eighth line such as " 4" is kept as it is.
        QTest::newRow("missing start file: default, file unchanged")
            << QStringList{"", "", "", chm, "/weg/alt.kol", pro, "", " 4", "0", "", "",
                           "", "", "", ""}
            << false << kol << pro;
        // An empty eighth line is replaced with " 0" on disk, as verzeichnisKorrekturen checks
        // after the rewrite.
        QTest::newRow("blank line 8 is written back")
            << QStringList{"", "", "", chm, kol, pro, "", "", "0", "", "", "", "", "", ""} << true
            << kol << pro;
        // Text that is not a number, such as "viel", is not treated as blank, so nothing is
        // written.
        QTest::newRow("letters in line 8 are left alone")
            << QStringList{"", "", "", chm, kol, pro, "", "viel", "0", "", "", "", "", "", ""}
            << false << kol << pro;
        // A help path of a single blank counts as empty and is filled in again, so the file is
        // rewritten.
        QTest::newRow("blank help path")
            << QStringList{"", "", "", " ", kol, pro, "", " 0", "0", "", "", "", "", "", ""} << true
            << kol << pro;
        // A help path that does not exist but is not blank is kept, and the file is not touched.
        QTest::newRow("missing help kept")
            << QStringList{"",  "", "", "/weg/hilfe", kol, pro, "", " 0",
                           "0", "", "", "",           "",  "",  ""}
            << false << kol << pro;
        // A disciplines file inside the program folder is replaced by the data folder's copy, and
        // the new path is written back.
        QTest::newRow("disciplines file in the program folder moves to the data folder")
            << QStringList{"", "",   "",  chm, kol, programm.filePath("wkakAllgem.pro"),
                           "", " 0", "0", "",  "",  "",
                           "", "",   ""}
            << true << kol << pro;
        // A disciplines file that does not exist falls back to the data folder's default, and the
        // new path is written back.
        QTest::newRow("missing disciplines file")
            << QStringList{"",  "", "", chm, kol, "/weg/x.pro", "", " 0",
                           "0", "", "", "",  "",  "",           ""}
            << true << kol << pro;
        // A file whose path holds the program folder further in is its own.
        QString eigene = anderer.path() + programm.filePath("eigene.pro");
        // eigene is anderer's path followed by the whole program folder path, so the program
        // folder appears inside it but not at its start. WkAkAnlegen makes it a real disciplines
        // file, so only the path decides whether it is moved.
        QDir().mkpath(QFileInfo(eigene).path());
        QVERIFY(WkAkAnlegen(eigene, daten));
        QTest::newRow("program folder inside another path is not cut")
            << QStringList{"", "", "", chm, kol, eigene, "", " 0", "0", "", "", "", "", "", ""}
            << false << kol << eigene;
    }
    // Compares raw bytes when no rewrite is expected. Otherwise it checks the line count and the
    // fifth, sixth and eighth lines against the expected values.
    void verzeichnisKorrekturen() {
        QFETCH(QStringList, zeilen);
        QFETCH(bool, neuGeschrieben);
        QFETCH(QString, startDatei);
        QFETCH(QString, wkak);
        // vorher is read after ZeilenSchreiben, so it holds exactly the bytes that function
        // produced, line ends included.
        QVERIFY(ZeilenSchreiben(verzDatei(), zeilen));
        const QByteArray vorher = startLesen(verzDatei());
        neuerLauf();
        QString start;
        QVERIFY(EinstellungenBeimStart(start));
        QCOMPARE(start, startDatei);
        QCOMPARE(DateiWkAk, wkak);
        const auto nachher = ZeilenLesen(verzDatei());
        // The result of ZeilenLesen tests false when reading fails. The file must stay readable in
        // every row, rewritten or not.
        QVERIFY(nachher);
        if (!neuGeschrieben) {
            QCOMPARE(startLesen(verzDatei()), vorher);
            return;
        }
        QCOMPARE(nachher->size(), 15);
        QCOMPARE(nachher->at(4), startDatei);
        QCOMPARE(nachher->at(5), wkak);
        // The expected eighth line is " 0" where the row gave a blank one, and otherwise the row's
        // own text; for example, "viel" would stay "viel".
        QCOMPARE(nachher->at(7), zeilen.at(7).trimmed().isEmpty() ? QString(" 0") : zeilen.at(7));
    }

    // A settings file the start cannot read is neither replaced nor rewritten. The start still
    // succeeds with the default club database, and the eight empty lines are still there
    // afterwards.
    void unlesbareVerzDateiWirdNichtErsetzt() {
        // Root ignores the missing read permission, so the unreadable case could not happen.
        if (geteuid() == 0) QSKIP("root reads every file");
        QVERIFY(ZeilenSchreiben(verzDatei(), {"", "", "", "", "", "", "", ""}));
        // With write-only permission for the owner, the file exists but cannot be opened for
        // reading.
        QFile::setPermissions(verzDatei(), QFileDevice::WriteOwner);
        neuerLauf();
        QString start;
        QVERIFY(EinstellungenBeimStart(start));
        // Read permission is given back before the check, or startLesen would return an empty
        // array whatever the content.
        QFile::setPermissions(verzDatei(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(startLesen(verzDatei()), QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
        QCOMPARE(start, daten + "/vereine.kol");
    }

    // What killed runs left beside the start file and in the layout folder
    // goes at the start, but only names the program makes, only while no
    // program holds the file's lock (a layout folder's: that of its
    // "Kompdatei.lay"), and a database's copy only once it was not written
    // for a minute.
    void liegengebliebenes_data() {
        QTest::addColumn<QString>("datei");     // in the data folder, or "layout/…"
        QTest::addColumn<bool>("alt");          // last written two minutes ago
        QTest::addColumn<QString>("gehalten");  // whose lock another program holds
        QTest::addColumn<bool>("bleibt");
        QTest::addColumn<bool>("fremd");  // a file of the user's, not of the program
        const QString kompdatei = "layout/Kompdatei.lay";
        QTest::newRow("stale lock file") << "vereine.ldb" << true << "" << false << false;
        QTest::newRow("lock file of an open file")
            << "vereine.ldb" << true << "vereine.kol" << true << false;
        QTest::newRow("new backup") << "vereine.bak.neu" << true << "" << false << false;
        QTest::newRow("new backup half written")
            << "vereine.bak.neu.tmp" << true << "" << false << false;
        // Written just now and not held, yet kept: a database's copy younger than a minute may
        // belong to an opening still under way.
        QTest::newRow("new backup of an opening under way")
            << "vereine.bak.neu" << false << "" << true << false;
        QTest::newRow("new backup of an open file")
            << "vereine.bak.neu" << true << "vereine.kol" << true << false;
        QTest::newRow("compacted copy") << "vereine.KOM" << true << "" << false << false;
        QTest::newRow("compacted copy of the disciplines file")
            << "wkakAllgem.KOM" << true << "" << false << false;
        QTest::newRow("a file of the user's") << "vereine.neu" << true << "" << true << false;
        // The fremd rows write "rest" instead of a header. A name the program makes, with content
        // that is not the program's, is kept.
        QTest::newRow("a file of the user's named as a new backup")
            << "vereine.bak.neu" << true << "" << true << true;
        QTest::newRow("a file of the user's named as a layout copy")
            << "layout/A.lay.tmp" << false << "" << true << true;
        // Layout folder rows are not backdated and still go, because the one-minute age only
        // applies to a database's copy.
        QTest::newRow("layout folder's copy") << kompdatei << false << "" << false << false;
        QTest::newRow("its journal") << kompdatei + "-journal" << false << "" << false << false;
        QTest::newRow("its lock file") << "layout/Kompdatei.ldb" << false << "" << false << false;
        QTest::newRow("layout copy of a save")
            << "layout/A.lay.tmp" << false << "" << false << false;
        // The layout name is 255 characters, and the copy's name comes from db::fittedName with
        // ".tmp". The cleanup must recognise whatever name that function gives.
        QTest::newRow("layout copy of a long name")
            << "layout/" + db::fittedName(QString(251, u'l') + ".lay", ".tmp") << false << ""
            << false << false;
        QTest::newRow("layout's stale lock file")
            << "layout/A.ldb" << false << "" << false << false;
        QTest::newRow("layout folder's copy while saving")
            << kompdatei << false << kompdatei << true << false;
        QTest::newRow("layout copy while saving")
            << "layout/A.lay.tmp" << false << kompdatei << true << false;
        QTest::newRow("layout's lock file while open")
            << "layout/A.ldb" << false << "layout/A.lay" << true << false;
        // B.tmp gets a club-database header but stays, because it is not a name the program makes
        // for its copies.
        QTest::newRow("a layout folder file of the user's")
            << "layout/B.tmp" << false << "" << true << false;
    }
    // For each row, the settings point LayoutPfad at a fresh temporary folder. The file is then
    // written with a header of the matching kind, optionally backdated and optionally locked by a
    // child process. Finally a start runs, and the file's presence is compared with bleibt.
    void liegengebliebenes() {
        QFETCH(QString, datei);
        QFETCH(bool, alt);
        QFETCH(QString, gehalten);
        QFETCH(bool, bleibt);
        QFETCH(bool, fremd);
        QTemporaryDir layouts;
        // "layout/" is seven characters, so mid(7) keeps the rest of the name inside the temporary
        // layout folder; other names go to the data folder.
        const auto pfad = [&](const QString& name) {
            return name.startsWith("layout/") ? layouts.filePath(name.mid(7)) : daten + u'/' + name;
        };
        // The second line is the layout folder with a trailing slash, the form in which LayoutPfad
        // is compared after the start.
        QVERIFY(ZeilenSchreiben(verzDatei(), {"", layouts.path() + '/', "", "", "", "", "", " 0",
                                              "0", "", "", "", "", "", ""}));
        // Real layouts, one of them with a 255-character name, must survive the cleanup byte for
        // byte.
        for (const QString& lay : {QString("A.lay"), QString(251, u'l') + ".lay"})
            startSchreiben(layouts.filePath(lay), "lay");
        // A file of the program's kind shows it in its header; a copy may
        // have been killed before more than that was written.
        QByteArray kopf("SQLite format 3\0", 16);
        // The 16-byte SQLite magic plus 52 zero bytes brings the header to offset 68, where SQLite
        // keeps the application ID. The next four bytes carry the file kind.
        kopf.append(52, '\0');
        // Names containing ".lay" or starting with "layout/Kompdatei" get the layout kind, names
        // starting with "wkak" the disciplines kind, and all others the club database kind. For
        // example, "wkakAllgem.KOM" gets Disciplines.
        const quint32 art = quint32(datei.contains(".lay") || datei.startsWith("layout/Kompdatei")
                                        ? db::FileKind::Layout
                                    : datei.startsWith("wkak") ? db::FileKind::Disciplines
                                                               : db::FileKind::ClubDatabase);
        // i runs from 3 down to 0, so the kind is written most significant byte first: k>>24,
        // k>>16, k>>8, then k, each masked to eight bits.
        for (int i = 3; i >= 0; --i) kopf.append(char((art >> (8 * i)) & 0xff));
        startSchreiben(pfad(datei), fremd ? QByteArray("rest") : kopf);
        // Backdated by 120 seconds, past the one-minute age the data folder's copies need before
        // they may go.
        if (alt) {
            QFile f(pfad(datei));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                  QFileDevice::FileModificationTime));
        }
        // The other program: holds the lock until told to end.
        int bereit[2], ende[2];
        // The child writes to bereit once its lock is taken. It then blocks reading ende until the
        // parent closes ende's write end, which ends that read with end of file.
        QVERIFY(pipe(bereit) == 0 && pipe(ende) == 0);
        pid_t kind = -1;
        if (!gehalten.isEmpty()) {
            kind = fork();
            if (kind == 0) {
                ::close(ende[1]);
                const QString g = pfad(gehalten);
                std::optional<db::SoleLock> allein;
                // Kompdatei.lay is held through a SoleLock, and the child exits with status 1 if
                // that lock was not obtained. Every other file is held through acquireLock.
                if (g.endsWith("Kompdatei.lay")) {
                    allein.emplace(g);
                    if (!allein->held()) _exit(1);
                } else {
                    db::acquireLock(g);
                }
                char x = 1;
                (void)!write(bereit[1], &x, 1);
                (void)!read(ende[0], &x, 1);
                // _exit leaves the forked copy without running the test framework's exit handlers.
                _exit(0);
            }
            char x = 0;
            // The parent blocks until the child holds its lock, so the start cannot run before the
            // lock exists.
            QCOMPARE(read(bereit[0], &x, 1), ssize_t(1));
        }
        neuerLauf();
        QString start;
        QVERIFY(EinstellungenBeimStart(start));
        // The layout folder was taken from the second line of the settings file.
        QCOMPARE(LayoutPfad, layouts.path() + '/');
        QCOMPARE(QFileInfo::exists(pfad(datei)), bleibt);
        for (const QString& lay : {QString("A.lay"), QString(251, u'l') + ".lay"})
            QCOMPARE(startLesen(layouts.filePath(lay)), QByteArray("lay"));
        QCOMPARE(startLesen(daten + "/vereine.kol").isEmpty(), false);
        // The lock it took is given back: no lock file of its own is left.
        if (gehalten.isEmpty()) {
            QVERIFY(!QFileInfo::exists(daten + "/vereine.ldb"));
            QVERIFY(!QFileInfo::exists(layouts.filePath("Kompdatei.ldb")));
        }
        // Closing ende[1] ends the child's blocking read, so it releases its lock and exits, and
        // the wait below returns.
        for (int fd : {bereit[0], bereit[1], ende[0], ende[1]}) ::close(fd);
        if (kind > 0) {
            int status = -1;
            QCOMPARE(waitpid(kind, &status, 0), kind);
            // Exit status 0 shows the child did take its lock, so a kept file was really held.
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        // The row's file and any lock file left in the data folder are removed, so one row cannot
        // change the next row's outcome.
        QFile::remove(pfad(datei));
        QFile::remove(daten + "/vereine.ldb");
    }

    // ZelMDM.txt in the settings folder sets ExportDateiVorhanden. The file is left in place, and
    // this slot is declared last, so it comes after every other start.
    void exportDateiWirdErkannt() {
        startSchreiben(einstell + "/ZelMDM.txt", "1\r\n");
        neuerLauf();
        QString start;
        QVERIFY(EinstellungenBeimStart(start));
        QVERIFY(ExportDateiVorhanden);
    }
};

// Runs the private slots in declaration order, which the files shared between the tests above
// depend on.
QTEST_MAIN(TestStart)
#include "tst_start.moc"
