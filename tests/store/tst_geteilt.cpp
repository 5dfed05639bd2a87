#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "../Fifo.h"
#include "../platform/AndererBenutzer.h"
#include "Zweitanmeldung.h"
#include "app/Kolvadin.h"
#include "exchange/AuswahlSpeichern.h"
#include "exchange/DateiAnhaengen.h"
#include "layout/engine/LayoutDatei.h"
#include "layout/engine/StandardSeite.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Recordset.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WorkFolder.h"
#include "platform/jet/JetFile.h"
#include "platform/jet/MdbReader.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulPfade.h"
#include "store/DateiUmwandeln.h"
#include "store/DatenbankOrdnerAufraeumen.h"
#include "store/Klassen.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"
#include "store/MitgliedEinfuegen.h"
#include "store/WkAkLesen.h"

// A conversion's notice that keeps the messages it was to show.
struct MeldungenMerken : kol::UmwandelnAnzeige {
    QStringList texte;
    ui::Answer meldung(const QString& text, ui::Buttons, ui::Icon, const QString&,
                       std::optional<ui::Answer>) override {
        texte << text;
        return ui::Answer::Ok;
    }
};

// One club database shared by clerks of their own logins: through an ACL
// entry or the office's group, behind a link, beside a lock file one of
// them may not read. No write is lost, no replacement takes another's
// access away, and every refusal gives its real reason.
class TestGeteilt : public QObject {
    Q_OBJECT
    static constexpr uid_t kErster = 2001, kZweiter = 2002, kDritter = 2003, kVierter = 2004;
    static constexpr gid_t kNutzer = 100;  // the users' group, none of the office's
    QTemporaryDir dir;
    int n = 0;

    static QByteArray p8(const QString& p) { return QFile::encodeName(p); }

    // A club database with clubs, and free pages that make its closing
    // compact it.
    QString vereinsdatei(const QString& ordner) {
        const QString p = ordner + QString("/verein%1.kol").arg(++n);
        DatenbankErstellen(p);
        auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
        db::Transaction t(*c);
        for (int i = 0; i < 300; ++i)
            c->execute("INSERT INTO Vereinsliste (Ort, VereinsName, VNummer) VALUES (?, ?, ?)",
                       {QString("Ort %1 ").arg(i), QString("Verein %1 ").arg(i),
                        QString::number(1000 + i)});
        t.commit();
        c->execute("DELETE FROM Vereinsliste WHERE VereinsID > 3");
        c->close();
        return p;
    }

    // A club database of an older layout (no club number): its opening
    // converts it.
    QString alteDatei(const QString& ordner) {
        const QString p = ordner + QString("/alt%1.kol").arg(++n);
        auto c = db::Connection::create(p, db::FileKind::ClubDatabase);
        c->execute(
            "CREATE TABLE Vereinsliste (VereinsID INTEGER PRIMARY KEY, Ort TEXT, Vereinsname TEXT, "
            "VereinsAbk TEXT, Vorsitzender TEXT, GStraße TEXT, GPlz TEXT, GOrt TEXT, GTel TEXT, "
            "GeMail TEXT, GHomePage TEXT, AName TEXT, AFunktion TEXT, AStraße TEXT, APlz TEXT, "
            "AOrt TEXT, ATel TEXT, AeMail TEXT)");
        c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Altdorf ')");
        c->close();
        return p;
    }

    QString ordner(const QString& name, gid_t gruppe = 0, mode_t modus = 0777) {
        const QString o = dir.filePath(name);
        if (!QDir().mkpath(o) || ::chown(p8(o).constData(), 0, gruppe) != 0 ||
            ::chmod(p8(o).constData(), modus) != 0)
            return {};
        return o;
    }

    static bool gehört(const QString& p, uid_t uid, gid_t gid, mode_t modus) {
        return ::chown(p8(p).constData(), uid, gid) == 0 && ::chmod(p8(p).constData(), modus) == 0;
    }

    static bool setfacl(const QStringList& args) { return QProcess::execute("setfacl", args) == 0; }

    // The ACL as getfacl shows it, ids as numbers, without the owner.
    static QStringList acl(const QString& p) {
        QProcess getfacl;
        getfacl.start("getfacl", {"-n", "--omit-header", "-p", p});
        getfacl.waitForFinished(5000);
        QStringList zeilen;
        for (const QString& z : QString::fromUtf8(getfacl.readAllStandardOutput()).split('\n'))
            if (!z.trimmed().isEmpty()) zeilen << z.trimmed();
        return zeilen;
    }

    static struct stat werte(const QString& p) {
        struct stat st {};
        ::stat(p8(p).constData(), &st);
        return st;
    }

    // Runs `lauf` in a forked child, as a run of the program that is killed
    // (it ends with _exit(0) at its fault); true when it was.
    static bool getötet(const std::function<void()>& lauf) {
        const pid_t kind = fork();
        if (kind == 0) {
            try {
                lauf();
            } catch (...) {
            }
            _exit(1);
        }
        int status = 0;
        return waitpid(kind, &status, 0) == kind && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // "Datei → Neu" on `p`, killed with its new file complete beside it,
    // or `anfang` while it wrote the file's first bytes.
    static bool neuGetötet(const QString& p, bool anfang = false) {
        return getötet([&] {
            if (anfang) {
                db::TempFiles lauf("Neu");
                const int fd = lauf.create(lauf.add(p + ".neu"));
                (void)!::write(fd, "SQLite format 3", 16);
                _exit(0);
            }
            db::faultHook = [](const char* stufe) {
                if (std::strcmp(stufe, "replace-logs-removed") == 0) _exit(0);
            };
            kol::neueDatenbank(p);
        });
    }

    // The notes of the program's runs that are still there.
    static QStringList notizen() {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                    "/Kolvadinwerk/laufend")
            .entryList(QDir::Files);
    }

    // A finished club database of the user's that bears the number the
    // program once took for its unfinished mark.
    QString mitAlterMarke(const QString& o) {
        const QString p = vereinsdatei(o);
        db::Connection::open(p)->execute("PRAGMA user_version = 1263420757");  // "KNEU"
        return p;
    }

    // The unfinished mark in a database's header (its user version).
    static quint32 markeVon(const QString& p) {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(60)) return 0;
        const QByteArray b = f.read(4);
        return b.size() == 4 ? qFromBigEndian<quint32>(b.constData()) : 0;
    }

    static int zeilen(const QString& p, const QString& ort) {
        return db::Connection::open(p)
            ->scalar("SELECT count(*) FROM Vereinsliste WHERE Ort = ?", {ort})
            .toInt();
    }

    // Puts a new file in the place of the club database `p`, as the calling
    // login: 0 compaction (at the closing), 1 "Datei → Neu", 2 "Auswahl
    // speichern" of the clubs of `quelle`, 3 the conversion of a file of an
    // older layout at its opening, 4 the backup at the opening. Empty when
    // it went through (or, a compaction, said nothing), else the message.
    static QString ersetzen(int wie, const QString& p, const QString& quelle) {
        MeldungenMerken anzeige;
        try {
            if (wie == 0) {
                const auto fehler = kol::compactDatabase(p);
                return fehler ? fehler->description() : QString();
            }
            if (wie == 1) kol::neueDatenbank(p);
            if (wie == 2) {
                auto q = db::Connection::open(quelle, db::FileKind::ClubDatabase);
                auto vereine = db::Recordset::table(*q, "Vereinsliste");
                if (kol::AuswahlSpeichern(vereine, *q, p, anzeige) != 3) return "Vereine fehlen";
            }
            if (wie == 3) {
                QString name = p;
                if (DateiUmwandeln(name, &anzeige) != kol::Umwandlung::Bereit)
                    return anzeige.texte.join('|') + " ";
            }
            if (wie == 4 && !kol::backupDatabase(p)) return "keine Sicherung";
        } catch (const db::DbError& e) {
            return e.description();
        }
        return {};
    }
    static const char* wegName(int wie) {
        static const char* const namen[] = {"compaction", "Datei → Neu", "Auswahl", "conversion",
                                            "backup"};
        return namen[wie];
    }

    // What each of these logins may do with the file: read (4) and write
    // (2), tried by opening it.
    static QList<int> zugriffe(const QString& p,
                               const std::vector<Zweitanmeldung::Anmeldung>& wer) {
        QList<int> rechte;
        for (const Zweitanmeldung::Anmeldung& a : wer) {
            Zweitanmeldung k(a, 022, [&](Zweitanmeldung&) {
                int r = 0;
                for (const auto& [flag, bit] : {std::pair{O_RDONLY, 4}, std::pair{O_WRONLY, 2}}) {
                    const int fd = ::open(p8(p).constData(), flag | O_CLOEXEC);
                    if (fd >= 0) r |= bit;
                    if (fd >= 0) ::close(fd);
                }
                return r;
            });
            rechte << k.ende();
        }
        return rechte;
    }

    // Writes a club row as a child of that login: 0 when it could.
    static int schreibt(uid_t uid, const QString& p, const QString& ort) {
        Zweitanmeldung k(uid, 077, [&](Zweitanmeldung&) {
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES (?)", {ort});
            c->close();
            return 0;
        });
        return k.ende();
    }

    // A Jet file of the old program at `jet`, where the fixtures are at
    // hand, listed with `dateien`; false when it cannot be copied there.
    static bool jetDazu(const QString& jet, QStringList& dateien) {
        const QString ordnerJet = qEnvironmentVariable("KOL_JET_FIXTURES");
        if (ordnerJet.isEmpty()) return true;
        dateien << jet;
        return QFile::copy(QDir(ordnerJet).filePath("move2.mdb"), jet);
    }

    // The office's files: the first clerk's, of the office's group, shared
    // with the second clerk by an entry, and closed to `ausgeschlossen`
    // (unless 0) by one.
    static bool fürsBüro(const QStringList& dateien, uid_t ausgeschlossen = 0) {
        for (const QString& p : dateien)
            if (!gehört(p, kErster, Zweitanmeldung::kBuero, 0660) ||
                !setfacl({"-m", QString("u:%1:rw").arg(kZweiter), p}) ||
                (ausgeschlossen && !setfacl({"-m", QString("u:%1:---").arg(ausgeschlossen), p})))
                return false;
        return true;
    }

    // What the logins can read of the files in the folder: the bytes, with
    // the names that gave them (a lock file holds none, nor does a file the
    // swapper made).
    static int lesbar(const QString& o, const std::vector<Zweitanmeldung::Anmeldung>& wer) {
        int bytes = 0;
        for (const Zweitanmeldung::Anmeldung& a : wer) {
            Zweitanmeldung k(a, 022, [&](Zweitanmeldung&) {
                int n = 0;
                for (const QString& name :
                     QDir(o).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
                    const int fd =
                        ::open(p8(o + '/' + name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd < 0) continue;
                    char b[4096];
                    const ssize_t r = ::read(fd, b, sizeof b);
                    ::close(fd);
                    if (r <= 0) continue;
                    std::fprintf(stderr, "gelesen: %s\n", qPrintable(name));
                    n += int(r);
                }
                return std::min(n, 255);
            });
            bytes += k.ende();
        }
        return bytes;
    }

    // Whether the engine finds a database sound, and a digest of every row
    // of every table.
    static QString inhalt(const QString& p) {
        auto c = db::Connection::open(p);
        QString s = c->scalar("PRAGMA integrity_check").toString() + '|';
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QStringList tabellen;
        {
            db::Query t(*c, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
            while (t.next()) tabellen << t.value(0).toString();
        }
        for (const QString& t : tabellen) {
            hash.addData(t.toUtf8());
            db::Query q(*c, QString("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
            while (q.next())
                for (int i = 0; i < q.columnCount(); ++i) hash.addData(q.text(i).toUtf8() + '\0');
        }
        c->close();
        return s + QString::number(tabellen.size()) + '|' + hash.result().toHex();
    }

  private slots:
    void initTestCase() {
        ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        if (::geteuid() != 0) QSKIP("two logins need root");
        QVERIFY(::chmod(p8(dir.path()).constData(), 0755) == 0);
    }

    // A file of the first clerk's, shared with the second by an ACL entry
    // or by the office's group (a group folder with the setgid bit), is
    // compacted or replaced by the second clerk, whose umask would narrow
    // it: its mode, group and ACL stay, so the first clerk writes on.
    void ersetztVomAnderen_data() {
        QTest::addColumn<bool>("gruppe");
        // 0 compaction, 1 "Datei → Neu", 2 "Auswahl speichern", 3 the conversion
        // of a file of an older layout at its opening
        QTest::addColumn<int>("wie");
        for (int wie : {0, 1, 2, 3}) {
            QTest::addRow("ACL entry, %s", wegName(wie)) << false << wie;
            QTest::addRow("office group, %s", wegName(wie)) << true << wie;
        }
    }
    void ersetztVomAnderen() {
        QFETCH(bool, gruppe);
        QFETCH(int, wie);
        const QString o = gruppe ? ordner(QString("gruppe%1").arg(n), Zweitanmeldung::kBuero, 02775)
                                 : ordner(QString("acl%1").arg(n));
        QVERIFY(!o.isEmpty());
        const QString p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kZweiter, 0644));
        if (gruppe) {
            QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, 0664));
        } else {
            QVERIFY(gehört(p, kErster, kErster, 0600));
            QVERIFY(setfacl({"-m", QString("u:%1:rw").arg(kZweiter), p}));
        }
        const struct stat vorher = werte(p);
        const QStringList aclVorher = acl(p);
        Zweitanmeldung zweiter(kZweiter, 022, [&](Zweitanmeldung&) {
            const QString fehler = ersetzen(wie, p, quelle);
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return fehler.isEmpty() ? 0 : 1;
        });
        QCOMPARE(zweiter.ende(), 0);
        const struct stat nachher = werte(p);
        QVERIFY(nachher.st_ino != vorher.st_ino);  // replaced
        QCOMPARE(nachher.st_mode, vorher.st_mode);
        // A group the second clerk is no member of cannot be given.
        if (gruppe) QCOMPARE(nachher.st_gid, vorher.st_gid);
        // The ACL as it was; only the first clerk, no longer the owner, may
        // have an entry of its own.
        QStringList aclNachher = acl(p);
        aclNachher.removeAll(QString("user:%1:rw-").arg(kErster));
        if (gruppe) aclNachher.removeAll("mask::rw-");
        QCOMPARE(aclNachher, aclVorher);
        QCOMPARE(schreibt(kErster, p, "Erster danach "), 0);
        QCOMPARE(schreibt(kZweiter, p, "Zweiter danach "), 0);
        db::verifyDatabase(p);
        QCOMPARE(zeilen(p, "Erster danach "), 1);
    }

    // A clerk outside the file's group replaces it (or backs it up): the
    // new file cannot be in that group. Its own group gets only what
    // everyone else had, the old group keeps its rights by an entry, and
    // where the mask widens for the first clerk's entry, the others are
    // narrowed: each login reads and writes exactly as before.
    void keinerGewinntKeinerVerliert_data() {
        QTest::addColumn<bool>("maske");
        QTest::addColumn<int>("wie");
        for (int wie : {0, 1, 2, 3, 4})
            QTest::addRow("office group and entry, %s", wegName(wie)) << false << wie;
        for (int wie : {0, 1})
            QTest::addRow("entry held by the mask, %s", wegName(wie)) << true << wie;
    }
    void keinerGewinntKeinerVerliert() {
        QFETCH(bool, maske);
        QFETCH(int, wie);
        const QString o = ordner(QString("rechte%1").arg(n));
        QVERIFY(!o.isEmpty());
        const QString p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kNutzer, 0644));
        if (maske) {
            // The third clerk's entry is held to reading and writing by the
            // mask, which the first clerk's (the owner's rwx) must pass;
            // everyone else reads.
            QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, 0764));
            QVERIFY(
                setfacl({"-m", QString("u:%1:rw,u:%2:rwx,m::rw").arg(kZweiter).arg(kDritter), p}));
        } else {
            QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, 0660));
            QVERIFY(setfacl({"-m", QString("u:%1:rw").arg(kZweiter), p}));
        }
        const std::vector<Zweitanmeldung::Anmeldung> wer{
            {kErster, kErster, {kErster, Zweitanmeldung::kBuero}},
            {kDritter, kDritter, {kDritter, Zweitanmeldung::kBuero}},
            {kVierter, kNutzer, {kNutzer}},
            {65534, 65534, {}}};
        const QList<int> vorher = zugriffe(p, wer);
        QCOMPARE(vorher, maske ? QList<int>({6, 6, 4, 4}) : QList<int>({6, 6, 0, 0}));
        const quint64 inode = db::fileStamp(p)->inode;
        // The second clerk's own group is the users' group only.
        Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung&) {
            const QString fehler = ersetzen(wie, p, quelle);
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return fehler.isEmpty() ? 0 : 1;
        });
        QCOMPARE(zweiter.ende(), 0);
        const QString neu = wie == 4 ? kol::backupPath(p) : p;
        QVERIFY(db::fileStamp(neu)->inode != inode);
        QCOMPARE(werte(neu).st_gid, kNutzer);
        QCOMPARE(zugriffe(neu, wer), vorher);
        if (maske) {
            QVERIFY(acl(neu).contains(QString("user:%1:rw-").arg(kDritter)));
            QVERIFY(acl(neu).contains("mask::rwx"));
        } else {
            QVERIFY(acl(neu).contains("group::---"));
            QVERIFY(acl(neu).contains(QString("group:%1:rw-").arg(Zweitanmeldung::kBuero)));
        }
        if (wie != 4) QCOMPARE(schreibt(kErster, p, "Erster danach "), 0);
    }

    // A file that gives a group less than everyone else: 0604 or 0606 with
    // the office's group held out (the second clerk by an entry), or a
    // group held out by the mask. A new file of the second clerk's would
    // belong to the users' group, whose rights would reach whoever is in
    // both. Nothing replaces it: the compaction is skipped, the other
    // commands refuse naming both groups; a backup gets narrower rights. A
    // login in both groups stays out before and after.
    void ausgeschlosseneGruppe_data() {
        // The group held out: 0 the file's own (the office's), 1 the file's
        // own by the mask (the first clerk's group), 2 one by an entry of
        // its own (the third clerk's group).
        QTest::addColumn<int>("fall");
        QTest::addColumn<int>("modus");
        QTest::addColumn<int>("wie");
        for (int wie : {0, 1, 2, 3, 4}) QTest::addRow("0604, %s", wegName(wie)) << 0 << 0604 << wie;
        for (int wie : {0, 2, 4}) QTest::addRow("0606, %s", wegName(wie)) << 0 << 0606 << wie;
        for (int wie : {0, 1})
            QTest::addRow("held out by the mask, %s", wegName(wie)) << 1 << 0606 << wie;
        for (int wie : {0, 2})
            QTest::addRow("held out by an entry, %s", wegName(wie)) << 2 << 0664 << wie;
    }
    void ausgeschlosseneGruppe() {
        QFETCH(int, fall);
        QFETCH(int, modus);
        QFETCH(int, wie);
        const QString o = ordner(QString("ausgeschlossen%1").arg(n));
        QVERIFY(!o.isEmpty());
        const QString p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kNutzer, 0644));
        const gid_t draussen = fall == 0   ? Zweitanmeldung::kBuero
                               : fall == 1 ? gid_t(kErster)
                                           : gid_t(kDritter);
        QVERIFY(gehört(p, kErster, fall == 1 ? draussen : Zweitanmeldung::kBuero, mode_t(modus)));
        const QString eintrag = fall == 1 ? QString("u:%1:rw,m::r").arg(kDritter)
                                : fall == 2
                                    ? QString("u:%1:rw,g:%2:---").arg(kZweiter).arg(draussen)
                                    : QString("u:%1:rw").arg(kZweiter);
        QVERIFY(setfacl({"-m", eintrag, p}));
        const std::vector<Zweitanmeldung::Anmeldung> wer{
            {kErster, kErster, {kErster, Zweitanmeldung::kBuero}},
            {kDritter, kDritter, {kDritter}},
            {kVierter, kNutzer, {kNutzer, draussen}},  // in both groups
            {2005, kNutzer, {kNutzer}},
            {65534, 65534, {}}};
        const QList<int> vorher = zugriffe(p, wer);
        QCOMPARE(vorher[2], 0);
        QVERIFY(vorher[4] != 0);
        const quint64 inode = db::fileStamp(p)->inode;
        const auto name = [](gid_t g) {
            const struct group* gr = ::getgrgid(g);
            return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(g);
        };
        Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung&) {
            const QString fehler = ersetzen(wie, p, quelle);
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            if (wie == 0 || wie == 4) return fehler.isEmpty() ? 0 : 1;
            return fehler.contains(QString("Die Datei '%1' gibt der Gruppe '%2' weniger Rechte "
                                           "als allen übrigen Benutzern")
                                       .arg(p, name(draussen))) &&
                           fehler.contains(QString("gehörte der Gruppe '%1'").arg(name(kNutzer)))
                       ? 0
                       : 2;
        });
        QCOMPARE(zweiter.ende(), 0);
        QCOMPARE(db::fileStamp(p)->inode, inode);
        QCOMPARE(zugriffe(p, wer), vorher);
        if (wie == 4) {
            // A backup never more open than the file.
            const QList<int> sicherung = zugriffe(kol::backupPath(p), wer);
            for (int i = 0; i < vorher.size(); ++i)
                QVERIFY2((sicherung[i] & ~vorher[i]) == 0, qPrintable(QString::number(i)));
        }
        QVERIFY(QDir(o).entryList({"*.neu", "*.tmp", "*.KOM", "*-journal"}).isEmpty());
    }

    // A file system without ACLs: a replacement that would take the owner's
    // or the group's rights away is not made. The compaction is skipped
    // silently, the other commands say why; the file stays as it was. A
    // backup gets narrower rights. Where everyone's rights are the same,
    // the mode alone keeps them.
    void ohneAcl_data() {
        // 0 the owner's rights, 1 the group's (which has less than everyone
        // else), 2 everyone's the same
        QTest::addColumn<int>("fall");
        QTest::addColumn<int>("wie");  // as ersetzen, 5 the disciplines file
        for (int wie : {0, 1, 2, 3, 5})
            QTest::addRow("owner, %s", wie == 5 ? "disciplines" : wegName(wie)) << 0 << wie;
        for (int wie : {0, 1, 4}) QTest::addRow("group, %s", wegName(wie)) << 1 << wie;
        QTest::addRow("nothing to lose, Datei → Neu") << 2 << 1;
    }
    void ohneAcl() {
        QFETCH(int, fall);
        QFETCH(int, wie);
        const QString o = ordner(QString("ramfs%1").arg(n));
        QVERIFY(!o.isEmpty());
        if (::mount("ramfs", p8(o).constData(), "ramfs", 0, "mode=0777") != 0)
            QSKIP("no file system without ACLs to mount");
        const auto aushängen = qScopeGuard([&] { ::umount2(p8(o).constData(), MNT_DETACH); });
        QString p;
        if (wie == 5) {
            p = o + "/wkak.pro";
            QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", p));
        } else {
            p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        }
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kZweiter, 0644));
        QVERIFY(!setfacl({"-m", QString("u:%1:rw").arg(kZweiter), p}));
        if (fall == 2)
            QVERIFY(gehört(p, kErster, kErster, 0666));
        else
            QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, fall == 0 ? 0660 : 0606));
        const std::vector<Zweitanmeldung::Anmeldung> wer{
            {kErster, kErster, {kErster}},
            {kDritter, kDritter, {kDritter, Zweitanmeldung::kBuero}},
            {kVierter, kNutzer, {kNutzer}}};
        const QList<int> vorher = zugriffe(p, wer);
        const quint64 inode = db::fileStamp(p)->inode;
        // In the file's group for the owner's case, outside it for the group's.
        const Zweitanmeldung::Anmeldung zweiter =
            fall == 0
                ? Zweitanmeldung::Anmeldung{kZweiter, kZweiter, {kZweiter, Zweitanmeldung::kBuero}}
                : Zweitanmeldung::Anmeldung{kZweiter, kNutzer, {kNutzer}};
        Zweitanmeldung k(zweiter, 022, [&](Zweitanmeldung&) {
            QString fehler;
            if (wie == 5) {
                ZelModul::WkAkErsetzen(p, o,
                                       [&](const QString& text, ui::Buttons, ui::Icon,
                                           const QString&, std::optional<ui::Answer>) {
                                           fehler = text;
                                           return ui::Answer::Ok;
                                       });
            } else {
                fehler = ersetzen(wie, p, quelle);
            }
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            if (fall == 2 || wie == 0 || wie == 4) return fehler.isEmpty() ? 0 : 1;
            // Named as the system knows them, by number where it has no name.
            const struct passwd* besitzer = ::getpwuid(kErster);
            const struct group* gruppe = ::getgrgid(Zweitanmeldung::kBuero);
            const QString grund =
                fall == 0 ? QString("gehört dem Benutzer '%1'")
                                .arg(besitzer ? QByteArray(besitzer->pw_name)
                                              : QByteArray::number(kErster))
                          : QString("gehört zur Gruppe '%1' eines anderen Benutzers")
                                .arg(gruppe ? QByteArray(gruppe->gr_name)
                                            : QByteArray::number(Zweitanmeldung::kBuero));
            return fehler.count(grund) == 1 && fehler.contains("(ACL)") ? 0 : 2;
        });
        QCOMPARE(k.ende(), 0);
        QCOMPARE(zugriffe(p, wer), vorher);
        if (wie == 4) {
            // A backup with narrower rights where they cannot be kept.
            const QList<int> sicherung = zugriffe(kol::backupPath(p), wer);
            for (int i = 0; i < vorher.size(); ++i)
                QVERIFY2((sicherung[i] & ~vorher[i]) == 0, qPrintable(QString::number(i)));
        }
        if (fall == 2) {
            QVERIFY(db::fileStamp(p)->inode != inode);
            QCOMPARE(werte(p).st_mode & 07777, mode_t(0666));
            return;
        }
        QCOMPARE(db::fileStamp(p)->inode, inode);
        QCOMPARE(werte(p).st_uid, kErster);
        if (wie != 5) QCOMPARE(zeilen(p, wie == 3 ? "Altdorf " : "Ort 0 "), 1);
        QVERIFY(QDir(o).entryList({"*_defekt*", "*.neu", "*.tmp", "*.KOM"}).isEmpty());
    }

    // A common share (a folder with the sticky bit) lets only a file's
    // owner, the folder's, or a process passing over the rule (root) put
    // another file in its place. A clerk sharing another's file by an ACL
    // entry is refused before any file is made: the compaction and the
    // backup are skipped silently, the other commands say why, and the file
    // stays as it was. The folder's owner and root replace it.
    void gemeinsamerOrdner_data() {
        QTest::addColumn<int>("wer");  // 0 the clerk, 1 the clerk owning the folder, 2 root
        QTest::addColumn<int>("wie");  // as ersetzen, 5 the conversion of an old program's file
        for (int wie : {0, 1, 2, 3, 4, 5})
            QTest::addRow("clerk, %s", wie == 5 ? "Jet conversion" : wegName(wie)) << 0 << wie;
        for (int wie : {0, 1}) {
            QTest::addRow("the folder's owner, %s", wegName(wie)) << 1 << wie;
            QTest::addRow("root, %s", wegName(wie)) << 2 << wie;
        }
    }
    void gemeinsamerOrdner() {
        QFETCH(int, wer);
        QFETCH(int, wie);
        const QString o = ordner(QString("gemeinsam%1").arg(n), 0, 01777);
        QVERIFY(!o.isEmpty());
        if (wer == 1) QVERIFY(::chown(p8(o).constData(), kZweiter, 0) == 0);
        QString p;
        if (wie == 5) {
            p = o + "/jet.kol";
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + "Inhalt");
        } else {
            p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        }
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kNutzer, 0644));
        QStringList geteilt{p};
        if (wie == 4) {
            QVERIFY(QFile::copy(p, kol::backupPath(p)));
            geteilt << kol::backupPath(p);
        }
        std::map<QString, QByteArray> inhalt;
        std::map<QString, quint64> inodes;
        for (const QString& g : geteilt) {
            QVERIFY(gehört(g, kErster, Zweitanmeldung::kBuero, 0660));
            QVERIFY(setfacl({"-m", QString("u:%1:rw").arg(kZweiter), g}));
            QFile f(g);
            QVERIFY(f.open(QIODevice::ReadOnly));
            inhalt[g] = f.readAll();
            inodes[g] = db::fileStamp(g)->inode;
        }
        // Every name made in the folder from here on.
        const int beobachter = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(beobachter >= 0);
        const auto schließen = qScopeGuard([beobachter] { ::close(beobachter); });
        QVERIFY(::inotify_add_watch(beobachter, p8(o).constData(), IN_CREATE | IN_MOVED_TO) >= 0);
        const auto erwartet = [&](const QString& fehler) {
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            if (wer != 0 || wie == 0) return fehler.isEmpty();
            if (wie == 4) return fehler == "keine Sicherung";
            return fehler.count("gehört dem Benutzer '2001'. Ihr Ordner '" + o +
                                "' ist ein gemeinsamer Ordner (Sticky-Bit), in dem nur der "
                                "Besitzer einer Datei sie ersetzen oder löschen darf") == 1;
        };
        const int ersetzenWie = wie == 5 ? 3 : wie;
        if (wer == 2) {
            QVERIFY(erwartet(ersetzen(ersetzenWie, p, quelle)));
        } else {
            Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung&) {
                return erwartet(ersetzen(ersetzenWie, p, quelle)) ? 0 : 1;
            });
            QCOMPARE(zweiter.ende(), 0);
        }
        QStringList gemacht;
        char ereignisse[4096];
        for (ssize_t r; (r = ::read(beobachter, ereignisse, sizeof ereignisse)) > 0;)
            for (ssize_t at = 0; at < r;) {
                const auto* e = reinterpret_cast<const inotify_event*>(ereignisse + at);
                const QString name = QString::fromLocal8Bit(e->len ? e->name : "");
                if (!name.endsWith(".ldb")) gemacht << name;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        if (wer != 0) {
            QVERIFY(db::fileStamp(p)->inode != inodes[p]);
            return;
        }
        // Nothing begun: no file made but the lock files, each file as it was.
        QCOMPARE(gemacht, QStringList());
        for (const QString& g : geteilt) {
            QCOMPARE(db::fileStamp(g)->inode, inodes[g]);
            QCOMPARE(werte(g).st_uid, kErster);
            QFile f(g);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll() == inhalt[g], qPrintable(g));
        }
    }

    // The first clerk compacts at its closing while the second, sharing the
    // file by an ACL entry, has it open and writes after that: the lock
    // file carries the entry, so the second is seen and nothing is lost.
    void aclVerdichtungKeinVerlust() {
        const QString o = ordner("wettlauf");
        const QString p = vereinsdatei(o);
        QVERIFY(gehört(p, kErster, kErster, 0600));
        QVERIFY(setfacl({"-m", QString("u:%1:rw").arg(kZweiter), p}));
        Zweitanmeldung erster(kErster, 077, [&](Zweitanmeldung& k) {
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Erster ')");
            if (!k.melden() || !k.warten()) return 5;
            c->close();
            (void)kol::compactDatabase(p);
            k.melden();
            return 0;
        });
        QVERIFY(erster.abwarten());
        Zweitanmeldung zweiter(kZweiter, 077, [&](Zweitanmeldung& k) {
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter ')");
            if (!k.melden() || !k.warten()) return 5;
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter danach ')");
            c->close();
            return 0;
        });
        QVERIFY(zweiter.abwarten());
        erster.los();
        QVERIFY(erster.abwarten());
        zweiter.los();
        QCOMPARE(erster.ende(), 0);
        QCOMPARE(zweiter.ende(), 0);
        db::verifyDatabase(p);
        for (const char* ort : {"Erster ", "Zweiter ", "Zweiter danach "})
            QVERIFY2(zeilen(p, ort) == 1, ort);
        // Alone now, the compaction keeps the entry.
        QVERIFY(!kol::compactDatabase(p));
        QVERIFY(acl(p).contains(QString("user:%1:rw-").arg(kZweiter)));
        QCOMPARE(schreibt(kZweiter, p, "Zweiter zuletzt "), 0);
    }

    // A lock file of another login's that this one may not even read: the
    // file opens read-only, the opening says so naming the lock file, and
    // nothing is written or replaced without the lock. One just made (its
    // maker still gives it its mode) is waited for.
    void sperrdateiNichtLesbar() {
        const QString o = ordner("unlesbar");
        const QString p = vereinsdatei(o);
        QVERIFY(gehört(p, kErster, kErster, 0666));
        const QString sperre = db::lockPath(p);
        {
            QFile f(sperre);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(gehört(sperre, kErster, kErster, 0600));
        QTest::qSleep(1100);  // no longer one just made
        Zweitanmeldung zweiter(kZweiter, 022, [&](Zweitanmeldung&) {
            int fehler = 0;
            {
                auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
                try {
                    c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Ohne Sperre ')");
                    fehler |= 1;
                } catch (const db::DbError& e) {
                    // The refusal names the lock file as its cause.
                    if (!e.description().contains(sperre) ||
                        e.description().contains("schreibgeschützt"))
                        fehler |= 8;
                }
            }
            try {
                kol::neueDatenbank(p);
                fehler |= 2;
            } catch (const db::DbError& e) {
                if (!e.description().contains(sperre) || !e.description().contains("nicht lesen"))
                    fehler |= 4;
            }
            return fehler;
        });
        QCOMPARE(zweiter.ende(), 0);
        {
            // The opening in the window, as that login for a while.
            ui::ScriptedDialogs dialoge;
            Kolvadin fenster;
            fenster.StartDatei.clear();
            dialoge.answerMessage(ui::Answer::Ok);
            fenster.DateiName = p;
            QVERIFY(::setegid(kZweiter) == 0 && ::seteuid(kZweiter) == 0);
            const bool offen = fenster.DateiConnect(true);
            fenster.DateiAbschließen();
            QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
            QVERIFY(offen);
            QCOMPARE(dialoge.messages().size(), 1);
            QVERIFY(dialoge.messages()[0].contains(sperre));
            QVERIFY(dialoge.messages()[0].contains("nur zum Lesen"));
        }
        QVERIFY(QFileInfo::exists(sperre));
        QCOMPARE(zeilen(p, "Ohne Sperre "), 0);

        // Made a moment ago and given its mode meanwhile: a lock as any.
        QFile::remove(sperre);
        {
            QFile f(sperre);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(gehört(sperre, kErster, kErster, 0600));
        Zweitanmeldung jung(kZweiter, 022, [&](Zweitanmeldung& k) {
            k.melden();
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Mit Sperre ')");
            return 0;
        });
        QVERIFY(jung.abwarten());
        QTest::qSleep(200);
        QVERIFY(::chmod(p8(sperre).constData(), 0666) == 0);
        QCOMPARE(jung.ende(), 0);
        QCOMPARE(zeilen(p, "Mit Sperre "), 1);
    }

    // A file the user may not read is said so, not taken for a file of
    // another kind.
    void dateiNichtLesbar() {
        const QString o = ordner("verschlossen");
        const QString p = vereinsdatei(o);
        QVERIFY(gehört(p, kErster, kErster, 0600));
        Zweitanmeldung zweiter(kZweiter, 022, [&](Zweitanmeldung&) {
            MeldungenMerken anzeige;
            QString name = p;
            DateiUmwandeln(name, &anzeige);
            return anzeige.texte.size() == 1 &&
                           anzeige.texte[0].contains(
                               "kann nicht gelesen werden (keine "
                               "Berechtigung)") &&
                           !anzeige.texte[0].contains("keine Vereinsdatenbank")
                       ? 0
                       : 1;
        });
        QCOMPARE(zweiter.ende(), 0);
    }

    // A database reached through a link in the clerk's folder: closed with
    // a compaction, replaced by "Auswahl speichern" and by "Datei → Neu".
    // The link stays a link, the file it points to is the one replaced,
    // and the lock is given back: another program holds it alone at once.
    void ueberVerknuepfung() {
        const QString buero = ordner("buero"), heim = ordner("heim");
        const QString datei = vereinsdatei(buero);
        const QString link = heim + "/Verein.kol";
        QVERIFY(QFile::link(datei, link));
        const auto alleinFrei = [&] {
            Zweitanmeldung anderer(
                kZweiter, 022, [&](Zweitanmeldung&) { return db::SoleLock(datei).held() ? 0 : 1; });
            return anderer.ende() == 0;
        };
        const auto bleibtLink = [&](quint64 inode) {
            return QFileInfo(link).isSymLink() && QFileInfo(link).symLinkTarget() == datei &&
                   db::fileStamp(datei)->inode != inode;
        };
        QVERIFY(::chmod(p8(datei).constData(), 0666) == 0);

        ui::ScriptedDialogs dialoge;
        {
            Kolvadin fenster;
            fenster.StartDatei.clear();
            fenster.DateiName = link;
            QVERIFY(fenster.DateiConnect());
            // The backup lies beside the file itself, not beside the link.
            kol::sicherungAbwarten();
            QVERIFY(QFileInfo::exists(kol::backupPath(datei)));
            QCOMPARE(QDir(heim).entryList(QDir::Files), QStringList{"Verein.kol"});
            ZelModul::Verbindung->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Heim ')");
            const quint64 inode = db::fileStamp(datei)->inode;
            fenster.DateiAbschließen();  // compacts
            QVERIFY(bleibtLink(inode));
            QCOMPARE(zeilen(datei, "Heim "), 1);
            QVERIFY(alleinFrei());
            QVERIFY(!QFileInfo::exists(heim + "/Verein.ldb"));

            const QString quelle = vereinsdatei(buero);
            auto q = db::Connection::open(quelle, db::FileKind::ClubDatabase);
            auto vereine = db::Recordset::table(*q, "Vereinsliste");
            kol::UmwandelnAnzeige anzeige;
            const quint64 vorAuswahl = db::fileStamp(datei)->inode;
            QCOMPARE(kol::AuswahlSpeichern(vereine, *q, link, anzeige), 3);
            QVERIFY(bleibtLink(vorAuswahl));
            QCOMPARE(zeilen(datei, "Heim "), 0);
            QVERIFY(alleinFrei());

            const quint64 vorNeu = db::fileStamp(datei)->inode;
            dialoge.answerSaveFile(link).answerMessage(ui::Answer::Yes);
            fenster.MnuDateiNeu_Click();
            QCOMPARE(fenster.DateiName, link);
            QVERIFY(bleibtLink(vorNeu));
            // The new file is open under its lock.
            QVERIFY(!alleinFrei());
            fenster.DateiAbschließen();
            QVERIFY(alleinFrei());
        }
        QCOMPARE(db::Connection::open(datei)->scalar("SELECT count(*) FROM Vereinsliste").toInt(),
                 0);
    }

    // "Datei → Neu" needs the name "<file>.neu" for a moment: a folder, a
    // FIFO or a file of the user's there stays, and the command is refused
    // naming it; only a leftover of this program's goes.
    void neuNebenFremdemNamen_data() {
        QTest::addColumn<QString>("was");
        QTest::addColumn<bool>("geht");
        QTest::newRow("folder") << "Ordner" << false;
        QTest::newRow("FIFO") << "FIFO" << false;
        QTest::newRow("a file of the user's") << "Datei" << false;
        QTest::newRow("an empty file") << "leer" << false;
        QTest::newRow("a finished club database") << "fertig" << false;
        QTest::newRow("a finished database bearing the old mark") << "KNEU" << false;
        QTest::newRow("a club database's first 4 KB") << "Kopf" << false;
        QTest::newRow("another login's leftover") << "fremd" << false;
        QTest::newRow("a leftover of the program") << "Rest" << true;
    }
    void neuNebenFremdemNamen() {
        QFETCH(QString, was);
        QFETCH(bool, geht);
        const QString o = ordner(QString("neu%1").arg(n));
        const QString p = vereinsdatei(o);
        const QString neu = p + ".neu";
        // A FIFO that something opens lets it go at once, never waits for ever.
        std::optional<Fifo> fifo;
        if (was == "Ordner") {
            QVERIFY(QDir().mkpath(neu));
            QFile f(neu + "/Brief.txt");
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Brief") == 5);
        } else if (was == "FIFO") {
            QVERIFY(fifo.emplace(neu).angelegt());
        } else if (was == "Rest" || was == "fremd") {
            // Made under a run's temporary name, the run killed before its end.
            const pid_t lauf = fork();
            if (lauf == 0) {
                db::TempFiles temp("Probe");
                temp.add(neu);
                DatenbankErstellen(neu);
                _exit(0);
            }
            QCOMPARE(waitpid(lauf, nullptr, 0), lauf);
            QVERIFY(markeVon(neu) != 0);
            if (was == "fremd") QVERIFY(::chown(p8(neu).constData(), kZweiter, kZweiter) == 0);
        } else if (was == "fertig") {
            QVERIFY(QFile::copy(vereinsdatei(o), neu));
        } else if (was == "KNEU") {
            QVERIFY(QFile::rename(mitAlterMarke(o), neu));
        } else if (was == "Kopf") {
            QFile quelle(vereinsdatei(o)), f(neu);
            QVERIFY(quelle.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(quelle.read(4096)) == 4096);
        } else {
            QFile f(neu);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (was == "Datei") QVERIFY(f.write("Notizen") == 7);
        }
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster;
        fenster.StartDatei.clear();
        dialoge.answerSaveFile(p).answerMessage(ui::Answer::Yes);
        if (!geht) dialoge.answerMessage(ui::Answer::Ok);
        fenster.MnuDateiNeu_Click();
        if (geht) {
            QCOMPARE(fenster.DateiName, p);
            fenster.DateiAbschließen();
            QVERIFY(!QFileInfo::exists(neu));
            return;
        }
        QVERIFY2(
            dialoge.messages().last().startsWith("Fehler beim Anlegen der Datei \r\n3204 - ") &&
                dialoge.messages().last().contains(neu),
            qPrintable(dialoge.messages().last()));
        QVERIFY(fenster.DateiName.isEmpty());
        QCOMPARE(zeilen(p, "Ort 0 "), 1);
        struct stat st {};
        QVERIFY(::lstat(p8(neu).constData(), &st) == 0);
        if (was == "Ordner") QVERIFY(QFile::exists(neu + "/Brief.txt"));
        if (was == "FIFO") QVERIFY(S_ISFIFO(st.st_mode) && fifo->geöffnet() == 0);
        if (was == "Datei") QCOMPARE(st.st_size, off_t(7));
        if (was == "fertig" || was == "KNEU") QCOMPARE(zeilen(neu, "Ort 0 "), 1);
        if (was == "Kopf") QCOMPARE(st.st_size, off_t(4096));
        if (was == "fremd") QCOMPARE(st.st_uid, kZweiter);
    }

    // Each refusal names its real reason, once.
    void verweigerungNenntGrund_data() {
        QTest::addColumn<int>("fall");
        QTest::addColumn<QString>("grund");
        QTest::addColumn<QString>("nicht");
        QTest::newRow("Datei → Neu in a write-protected folder")
            << 0 << "Ordner ist schreibgeschützt"
            << "Sperrdatei";
        QTest::newRow("Auswahl speichern, a FIFO as lock file") << 1 << "keine gewöhnliche Datei"
                                                                << "anderen Programm";
        QTest::newRow("Datei → Neu, a young lock file it may only read")
            << 2 << "darf dieser Benutzer nicht schreiben"
            << "anderen Programm";
        QTest::newRow("Datei → Neu while another compacts")
            << 3 << "wird von einem anderen Programm verwendet"
            << "Sperrdatei";
    }
    void verweigerungNenntGrund() {
        QFETCH(int, fall);
        QFETCH(QString, grund);
        QFETCH(QString, nicht);
        const QString o = ordner(QString("grund%1").arg(n), 0, fall == 0 ? 0555 : 0777);
        const QString p = fall == 0 ? o + "/neu.kol" : vereinsdatei(o);
        if (fall != 0) QVERIFY(::chmod(p8(p).constData(), 0666) == 0);
        const QString sperre = db::lockPath(p);
        if (fall == 1) QVERIFY(::mkfifo(p8(sperre).constData(), 0666) == 0);
        if (fall == 2) {
            QFile f(sperre);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(gehört(sperre, kErster, kErster, 0644));
        }
        // The other program that compacts: holds the file alone.
        std::optional<Zweitanmeldung> verdichtet;
        if (fall == 3) {
            verdichtet.emplace(kErster, 022, [&](Zweitanmeldung& k) {
                const db::SoleLock allein(p);
                if (!allein.held()) return 1;
                k.melden();
                k.warten();
                return 0;
            });
            QVERIFY(verdichtet->abwarten());
        }
        Zweitanmeldung zweiter(kZweiter, 022, [&](Zweitanmeldung&) {
            QString text;
            try {
                if (fall == 1) {
                    auto q = db::Connection::open(vereinsdatei(o), db::FileKind::ClubDatabase);
                    auto vereine = db::Recordset::table(*q, "Vereinsliste");
                    kol::UmwandelnAnzeige anzeige;
                    kol::AuswahlSpeichern(vereine, *q, p, anzeige);
                } else {
                    kol::neueDatenbank(p);
                }
                return 1;
            } catch (const db::DbError& e) {
                text = e.description();
            }
            return text.count(grund) == 1 && !text.contains(nicht) ? 0 : 2;
        });
        QCOMPARE(zweiter.ende(), 0);
        if (verdichtet) {
            verdichtet->los();
            QCOMPARE(verdichtet->ende(), 0);
        }
    }

    // Opened through a link in a public folder, a file in the first clerk's
    // private folder gets its backup beside itself: the backup is no more
    // readable than the file, and a third login reads none of it.
    void sicherungNebenDerDatei() {
        const QString privat = ordner("privat"), offen = ordner("offen");
        const QString datei = vereinsdatei(privat);
        QVERIFY(gehört(datei, kErster, kErster, 0600));
        QVERIFY(gehört(privat, kErster, kErster, 0700));
        const QString link = offen + "/link.kol";
        QVERIFY(QFile::link(datei, link));
        Zweitanmeldung erster(kErster, 022,
                              [&](Zweitanmeldung&) { return kol::backupDatabase(link) ? 0 : 1; });
        QCOMPARE(erster.ende(), 0);
        QCOMPARE(QDir(offen).entryList(QDir::Files), QStringList{"link.kol"});
        struct stat st {};
        QVERIFY(::stat(p8(kol::backupPath(datei)).constData(), &st) == 0);
        QCOMPARE(st.st_uid, kErster);
        Zweitanmeldung dritter(2003, 022, [&](Zweitanmeldung&) {
            QFile f(kol::backupPath(datei));
            return f.open(QIODevice::ReadOnly) ? 1 : 0;
        });
        QCOMPARE(dritter.ende(), 0);
    }

    // From here on this process, and the children it forks, make no file
    // without a name, as on a file system that cannot (vfat, a network
    // share): each such opening fails as there. True when `ordner` refuses
    // one then.
    static bool ohneNamenloseDateien(const QString& ordner) {
        constexpr __u32 ohneNamen = 020000000;  // O_TMPFILE without O_DIRECTORY
        struct sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 7),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 2),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
            BPF_STMT(BPF_JMP | BPF_JA | BPF_K, 2),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 0, 2),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[1])),
            BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, ohneNamen, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        };
        struct sock_fprog programm {
            sizeof filter / sizeof filter[0], filter
        };
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programm) != 0)
            return false;
        const int fd = ::open(p8(ordner).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        return fd < 0 && errno == EOPNOTSUPP;
    }

    // What a third login of the users' group can open in the folder: 1 when
    // anything but an empty lock file (which never holds data), 2 when it
    // saw a journal there.
    static int dritterSieht(const QString& o) {
        Zweitanmeldung dritter({kVierter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung&) {
            int r = 0;
            for (const QString& name :
                 QDir(o).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
                if (name.endsWith("-journal")) r |= 2;
                const int fd =
                    ::open(p8(o + '/' + name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) continue;
                char x = 0;
                const bool sperre = name.endsWith(".ldb") && ::read(fd, &x, 1) == 0;
                ::close(fd);
                if (sperre) continue;
                std::fprintf(stderr, "geöffnet: %s\n", qPrintable(name));
                r |= 1;
            }
            return r;
        });
        return dritter.ende();
    }

    // The files of the office, closed to the users' group, and the second
    // clerk of that group (umask 022, sharing them by an entry) opens one,
    // writes, closes it with its compaction, saves a selection over another,
    // converts one of an older layout and one of the old program, and makes
    // one anew. Whenever a file of the program's takes its name, a copy
    // moves on or a write is under way, a third login of the users' group
    // tries to open every file in the folder: it never gets one.
    void kopieNieOffener_data() {
        QTest::addColumn<bool>("namenlos");
        QTest::newRow("files made without a name first") << true;
        QTest::newRow("a file system that makes none without a name") << false;
    }
    void kopieNieOffener() {
        QFETCH(bool, namenlos);
        const QString o = ordner(namenlos ? "nieOffener" : "nieOffenerOhneNamenlos");
        QVERIFY(!o.isEmpty());
        const QString x = vereinsdatei(o), y = vereinsdatei(o), alt = alteDatei(o),
                      neu = vereinsdatei(o);
        QStringList dateien{x, y, alt, neu};
        const QString jet = o + "/jet.pro";
        QVERIFY(jetDazu(jet, dateien));
        QVERIFY(fürsBüro(dateien));
        QCOMPARE(dritterSieht(o), 0);
        std::map<QString, quint64> inodes;
        for (const QString& p : dateien) inodes[p] = db::fileStamp(p)->inode;
        Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung& k) {
            if (!namenlos && !ohneNamenloseDateien(o)) return 9;
            std::mutex einer;
            db::faultHook = [&](const char*) {
                const std::lock_guard<std::mutex> l(einer);
                if (!k.melden() || !k.warten()) _exit(3);
            };
            MeldungenMerken anzeige;
            if (!kol::backupDatabase(x)) return 4;
            {
                auto c = db::Connection::open(x, db::FileKind::ClubDatabase);
                db::Transaction t(*c);
                c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter ')");
                db::faultHook("journal");
                t.commit();
                c->close();
            }
            if (kol::compactDatabase(x)) return 5;
            {
                auto q = db::Connection::open(x, db::FileKind::ClubDatabase);
                auto vereine = db::Recordset::table(*q, "Vereinsliste");
                if (kol::AuswahlSpeichern(vereine, *q, y, anzeige) != 4) return 6;
            }
            QString name = alt;
            if (DateiUmwandeln(name, &anzeige) != kol::Umwandlung::Bereit) return 7;
            kol::neueDatenbank(neu);
            if (QFile::exists(jet) && jet::convertInPlace(jet, db::FileKind::Disciplines,
                                                          [](const QString&) { return true; }) !=
                                          jet::Conversion::Converted)
                return 8;
            return 0;
        });
        int stufen = 0, offen = 0, journale = 0;
        while (zweiter.abwarten()) {
            const int r = dritterSieht(o);
            ++stufen;
            if (r < 0 || r > 3 || (r & 1)) ++offen;
            if (r == 2) ++journale;
            zweiter.los();
        }
        QCOMPARE(zweiter.ende(), 0);
        QCOMPARE(offen, 0);
        QVERIFY(journale > 0);
        QVERIFY2(stufen >= 10, qPrintable(QString::number(stufen)));
        // Every file was replaced, and is as closed as before.
        for (const QString& p : dateien)
            QVERIFY2(db::fileStamp(p)->inode != inodes[p], qPrintable(p));
        QCOMPARE(dritterSieht(o), 0);
    }

    // A login that may write the folder but not the office's files renames
    // every new name in it away the moment it appears and puts an empty
    // file of its own there (inotify), while the second clerk is backed up
    // at an opening, writes (a journal), compacts, saves a selection,
    // appends, converts a file of an older layout and one of the old
    // program, and makes one anew. Each file the program makes is swapped
    // before the program goes on. The swapper never reads a byte of the
    // clubs' data, and neither does a third login; every file it put there
    // stays, empty; the office's files stay whole, as they were or with
    // what was committed.
    void tauscherBekommtNichts_data() {
        QTest::addColumn<bool>("gruppenordner");
        QTest::newRow("a folder every login may write") << false;
        QTest::newRow("the office's group folder, the swapper held out by an entry") << true;
    }
    void tauscherBekommtNichts() {
        QFETCH(bool, gruppenordner);
        const QString o = gruppenordner ? ordner("tauschGruppe", Zweitanmeldung::kBuero, 02770)
                                        : ordner("tauschAlle");
        QVERIFY(!o.isEmpty());
        const Zweitanmeldung::Anmeldung tauscherLogin =
            gruppenordner
                ? Zweitanmeldung::Anmeldung{kDritter, kDritter, {kDritter, Zweitanmeldung::kBuero}}
                : Zweitanmeldung::Anmeldung{kVierter, kNutzer, {kNutzer}};
        const Zweitanmeldung::Anmeldung zweiterLogin =
            gruppenordner
                ? Zweitanmeldung::Anmeldung{kZweiter, kNutzer, {kNutzer, Zweitanmeldung::kBuero}}
                : Zweitanmeldung::Anmeldung{kZweiter, kNutzer, {kNutzer}};
        const QString gesichert = vereinsdatei(o), geschrieben = vereinsdatei(o),
                      verdichtet = vereinsdatei(o), ziel = vereinsdatei(o),
                      angehängt = vereinsdatei(o), alt = alteDatei(o), neu = vereinsdatei(o);
        // A layout file, and a disciplines file of the older form (no tenths).
        const QString layout = o + "/Ausweis.lay", wkak = o + "/wkakAllgem.pro";
        QVERIFY(LayoutDateiAnlegen(layout, 4));
        QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", wkak));
        db::Connection::open(wkak)->execute("ALTER TABLE Disziplinen DROP COLUMN Zehntel");
        QStringList dateien{gesichert, geschrieben, verdichtet, ziel, angehängt,
                            alt,       neu,         layout,     wkak};
        const QString jet = o + "/jet.pro";
        QVERIFY(jetDazu(jet, dateien));
        QVERIFY(fürsBüro(dateien, gruppenordner ? kDritter : 0));
        // The source of the append, beside the test: a club with a member.
        const QString quelle = vereinsdatei(dir.path());
        {
            auto c = db::Connection::open(quelle, db::FileKind::ClubDatabase);
            MitgliedDaten m;
            m.VereinID = 1;
            m.Vorname = "Jan";
            m.Name = "Kern";
            m.GebDat = QDate(1970, 1, 1);
            m.Eintritt = QDate(2000, 1, 1);
            QVERIFY(MitgliedEinfuegen(m, *c));
            c->execute("UPDATE Vereinsliste SET VereinsAbk = 'SV ', Vorsitzender = 'Kern '");
            c->close();
        }
        QVERIFY(::chmod(p8(quelle).constData(), 0644) == 0);
        std::map<QString, QString> vorher;
        std::map<QString, QStringList> rechte;
        for (const QString& p : dateien) {
            if (p != jet) vorher[p] = inhalt(p);
            rechte[p] = acl(p);
        }

        // The clerk's program asks, whenever it made a file, and the swapper
        // answers once it has seen every new name so far.
        int frage[2], antwort[2], liste[2];
        QVERIFY(::pipe2(frage, O_CLOEXEC) == 0 && ::pipe2(antwort, O_CLOEXEC) == 0 &&
                ::pipe2(liste, O_CLOEXEC | O_NONBLOCK) == 0);
        const QByteArray o8 = p8(o);
        Zweitanmeldung tauscher(tauscherLogin, 0, [&](Zweitanmeldung& k) {
            const int in = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            if (in < 0 || ::inotify_add_watch(in, o8.constData(), IN_CREATE) < 0) return 200;
            std::set<QByteArray> eigene;
            std::vector<int> offen;
            int getauscht = 0;
            const auto tauschen = [&] {
                alignas(inotify_event) char puffer[64 * 1024];
                ssize_t n;
                while ((n = ::read(in, puffer, sizeof puffer)) > 0)
                    for (char* at = puffer; at < puffer + n;) {
                        const auto* e = reinterpret_cast<const inotify_event*>(at);
                        at += sizeof(inotify_event) + e->len;
                        if (e->len == 0 || (e->mask & IN_ISDIR)) continue;
                        const QByteArray name(e->name);
                        // Its own, and the lock files, which hold nothing.
                        if (eigene.erase(name) || name.endsWith(".ldb") || name.contains(".weg"))
                            continue;
                        const QByteArray von = o8 + '/' + name,
                                         nach = von + ".weg" + QByteArray::number(getauscht);
                        if (::rename(von.constData(), nach.constData()) != 0) continue;
                        eigene.insert(name);
                        // Kept open: what anyone writes into it is the swapper's,
                        // whatever becomes of its name.
                        const int fd =
                            ::open(von.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
                        if (fd < 0) {
                            eigene.erase(name);
                            continue;
                        }
                        offen.push_back(fd);
                        ++getauscht;
                        (void)!::write(liste[1], (name + '\n').constData(),
                                       size_t(name.size() + 1));
                    }
            };
            k.melden();
            for (;;) {
                pollfd p[2] = {{in, POLLIN, 0}, {frage[0], POLLIN, 0}};
                ::poll(p, 2, 50);
                tauschen();
                char x;
                if ((p[1].revents & POLLIN) && ::read(frage[0], &x, 1) == 1) {
                    tauschen();
                    (void)!::write(antwort[1], "x", 1);
                }
                if (k.warten(0)) break;
            }
            // What it got, last.
            off_t erhalten = 0;
            for (const int fd : offen) {
                struct stat st {};
                if (::fstat(fd, &st) == 0) erhalten += st.st_size;
            }
            const QByteArray zeile = "erhalten " + QByteArray::number(qint64(erhalten)) + '\n';
            (void)!::write(liste[1], zeile.constData(), size_t(zeile.size()));
            return std::min(getauscht, 199);
        });
        QVERIFY(tauscher.abwarten());
        ::close(liste[1]);
        // The append's own folder lies in the temporary folder: one of the
        // clerk's, whoever owns the test's.
        const QString eigenerTmp = ordner("tmpZweiter", 0, 0700);
        QVERIFY(!eigenerTmp.isEmpty() &&
                ::chown(p8(eigenerTmp).constData(), zweiterLogin.uid, zweiterLogin.gruppe) == 0);
        Zweitanmeldung zweiter(zweiterLogin, 022, [&](Zweitanmeldung&) {
            qputenv("TMPDIR", p8(eigenerTmp));
            // Every file the program makes, and the second name it gives a
            // file it keeps: swapped before it goes on.
            db::faultHook = [&](const char* stufe) {
                if (std::strcmp(stufe, "file-made") != 0 && std::strcmp(stufe, "replace-kept") != 0)
                    return;
                pollfd p{antwort[0], POLLIN, 0};
                char x;
                if (::write(frage[1], "x", 1) != 1 || ::poll(&p, 1, 5000) != 1 ||
                    ::read(antwort[0], &x, 1) != 1)
                    _exit(3);
            };
            MeldungenMerken anzeige;
            int weiter = 0;  // the steps that went through
            const auto schritt = [&weiter](int bit, const std::function<void()>& f) {
                try {
                    f();
                    weiter |= bit;
                } catch (const std::exception&) {
                    // Refused: the new file was not the program's any more.
                }
            };
            schritt(1, [&] { kol::backupDatabase(gesichert); });
            schritt(2, [&] {
                auto c = db::Connection::open(geschrieben, db::FileKind::ClubDatabase);
                c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter ')");
                c->close();
            });
            schritt(4, [&] {
                if (const auto fehler = kol::compactDatabase(verdichtet)) throw *fehler;
            });
            schritt(8, [&] {
                auto q = db::Connection::open(gesichert, db::FileKind::ClubDatabase);
                auto vereine = db::Recordset::table(*q, "Vereinsliste");
                kol::AuswahlSpeichern(vereine, *q, ziel, anzeige);
            });
            schritt(16, [&] {
                auto c = db::Connection::open(angehängt, db::FileKind::ClubDatabase);
                QString pfad = quelle;
                kol::DateiAnhaengen(pfad, *c, anzeige,
                                    [](const QString&) { return kol::KonfliktAntwort{}; });
                c->close();
            });
            schritt(32, [&] {
                QString name = alt;
                if (DateiUmwandeln(name, &anzeige) != kol::Umwandlung::Bereit)
                    throw db::DbError(1, anzeige.texte.join('|'));
            });
            schritt(64, [&] { kol::neueDatenbank(neu); });
            schritt(256, [&] {
                ui::ScriptedDialogs dialoge;
                dialoge.answerMessage(ui::Answer::Ok);
                LayoutFeldListe felder;
                NeuesLayout(felder);
                if (!LayoutSpeichern(layout, 4, felder) || dialoge.pending() == 0)
                    throw db::DbError(1, "nicht gespeichert");
            });
            schritt(512, [&] {
                // The start converts an older disciplines file.
                QString datei;
                ZelModul::WkAkLesen(datei, o,
                                    [](const QString&, ui::Buttons, ui::Icon, const QString&,
                                       std::optional<ui::Answer>) { return ui::Answer::Ok; });
                if (!db::Connection::open(wkak)->columns("Disziplinen").contains("Zehntel"))
                    throw db::DbError(1, "nicht umgewandelt");
            });
            if (QFile::exists(jet))
                schritt(128, [&] {
                    jet::convertInPlace(jet, db::FileKind::Disciplines,
                                        [](const QString&) { return true; });
                });
            return weiter;
        });
        const int weiter = zweiter.ende(20000);
        tauscher.los();
        const int getauscht = tauscher.ende();
        QVERIFY2(getauscht >= 8 && getauscht < 200, qPrintable(QString::number(getauscht)));
        QByteArray namen;
        char b[4096];
        for (ssize_t n; (n = ::read(liste[0], b, sizeof b)) > 0;) namen.append(b, n);
        for (int* p : {frage, antwort}) ::close(p[0]), ::close(p[1]);
        ::close(liste[0]);
        // What the swapper put there stays, empty; neither it nor a login of
        // no group of the office reads a byte.
        QList<QByteArray> seine = namen.split('\n');
        QVERIFY(seine.size() >= 2 && seine[seine.size() - 2].startsWith("erhalten "));
        const qint64 erhalten = seine[seine.size() - 2].mid(9).toLongLong();
        seine.remove(seine.size() - 2, 2);
        QCOMPARE(seine.size(), getauscht);
        int fehlt = 0, beschrieben = 0;
        for (const QByteArray& name : seine) {
            struct stat st {};
            if (::lstat((o8 + '/' + name).constData(), &st) != 0 || st.st_uid != tauscherLogin.uid)
                ++fehlt;
            else if (st.st_size != 0)
                ++beschrieben;
        }
        const int gelesen = lesbar(o, {tauscherLogin, {65534, 65534, {}}});
        if (erhalten || fehlt || beschrieben || gelesen)
            std::fprintf(stderr,
                         "%d getauscht: %lld Bytes erhalten, %d fehlen, %d beschrieben, %d Bytes "
                         "gelesen\n",
                         getauscht, erhalten, fehlt, beschrieben, gelesen);
        QCOMPARE(erhalten, 0);
        QCOMPARE(fehlt, 0);
        QCOMPARE(beschrieben, 0);
        QCOMPARE(gelesen, 0);
        // The write and the append go through (their journals are the
        // program's own, whatever their names lead to); nothing else does.
        QCOMPARE(weiter, 2 | 16);
        // The office's files: whole, as shared as before, with the row and
        // the member committed, and nothing else.
        for (const QString& p : dateien) {
            QCOMPARE(acl(p), rechte[p]);
            QCOMPARE(werte(p).st_nlink, nlink_t(1));
            if (p == jet) continue;
            const QString jetzt = inhalt(p);
            QVERIFY2(jetzt.startsWith("ok|"), qPrintable(p + ": " + jetzt));
            if (p != geschrieben && p != angehängt) QCOMPARE(jetzt, vorher[p]);
        }
        QVERIFY(jet::isJetFile(jet) || !dateien.contains(jet));
        QCOMPARE(zeilen(geschrieben, "Zweiter "), 1);
        QCOMPARE(db::Connection::open(angehängt)
                     ->scalar("SELECT count(*) FROM Schuetzendaten WHERE M_Name = 'Kern '")
                     .toInt(),
                 1);
    }

    // A database another program keeps in log mode, with a committed row
    // still in its log: a login that may only read it reads the row (the
    // log is the engine's to read, never a journal of its own), and one
    // that may write it writes.
    void logModusGeteilt() {
        const QString o = ordner("logModus");
        QVERIFY(!o.isEmpty());
        const QString p = vereinsdatei(o);
        QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, 0660));
        QVERIFY(setfacl({"-m", QString("u:%1:r,u:%2:rw").arg(kVierter).arg(kZweiter), p}));
        AndererBenutzer anderer(p, AndererBenutzer::Sqlite);
        QVERIFY(anderer.hält());
        {
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Im Log ')");
            c->close();
        }
        QVERIFY(QFileInfo(p + "-wal").size() > 0);
        const auto liest = [&](const Zweitanmeldung::Anmeldung& wer, bool schreiben) {
            Zweitanmeldung k(wer, 022, [&](Zweitanmeldung&) {
                auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
                if (schreiben) c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter ')");
                return c->scalar("SELECT count(*) FROM Vereinsliste WHERE Ort = 'Im Log '").toInt();
            });
            return k.ende();
        };
        QCOMPARE(liest({kVierter, kNutzer, {kNutzer}}, false), 1);
        QCOMPARE(liest({kZweiter, kNutzer, {kNutzer}}, true), 1);
        QCOMPARE(zeilen(p, "Zweiter "), 1);
    }

    // A clerk's write killed half way, with pages of it in the file and its
    // journal beside it: the third login opens neither; a login that may
    // only read the file is told that a write into it was interrupted (not
    // that it is no club database) and changes nothing; the other clerk's
    // next opening rolls the write back, reads what was committed, and finds
    // the file sound and the journal gone.
    void getoeteterSchreiber_data() {
        QTest::addColumn<uint>("schreiber");
        QTest::newRow("the second clerk writes, the owner opens") << uint(kZweiter);
        QTest::newRow("the owner writes, the second clerk opens") << uint(kErster);
    }
    void getoeteterSchreiber() {
        QFETCH(uint, schreiber);
        const QString o = ordner(QString("getoetet%1").arg(schreiber));
        QVERIFY(!o.isEmpty());
        const QString x = vereinsdatei(o);
        const auto stand = [&x] {
            auto c = db::Connection::open(x, db::FileKind::ClubDatabase);
            const QString s =
                c->scalar("SELECT count(*) || '/' || group_concat(Ort, '|') FROM Vereinsliste")
                    .toString();
            const QString geprüft = c->scalar("PRAGMA integrity_check").toString();
            c->close();
            return geprüft == "ok" ? s : QString();
        };
        const QString vorher = stand();
        QVERIFY(!vorher.isEmpty());
        QVERIFY(gehört(x, kErster, Zweitanmeldung::kBuero, 0660));
        QVERIFY(setfacl({"-m", QString("u:%1:rw,u:65534:r").arg(kZweiter), x}));
        const auto anmeldung = [](uid_t wer) {
            if (wer == kErster)
                return Zweitanmeldung::Anmeldung{
                    kErster, kErster, {kErster, Zweitanmeldung::kBuero}};
            return Zweitanmeldung::Anmeldung{kZweiter, kNutzer, {kNutzer}};
        };
        QFile f(x);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        Zweitanmeldung w(anmeldung(schreiber), 022, [&](Zweitanmeldung&) {
            auto c = db::Connection::open(x, db::FileKind::ClubDatabase);
            // A small cache: the write spills its pages into the file.
            c->execute("PRAGMA cache_size = 2");
            c->execute("BEGIN");
            c->execute(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO Vereinsliste (Ort, VereinsName, VNummer) "
                "SELECT 'Neuort ' || i || ' ', 'Neuverein ' || i || ' ', 5000 + i FROM n");
            c->execute("UPDATE Vereinsliste SET Ort = 'Umbenannt ' WHERE VereinsID <= 3");
            ::raise(SIGKILL);
            return 1;
        });
        QCOMPARE(w.ende(), 128);
        QVERIFY(QFileInfo(x + "-journal").size() > 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray halb = f.readAll();
        QVERIFY(halb != bytes);  // the file alone is not what was committed
        f.close();
        QCOMPARE(dritterSieht(o), 2);
        Zweitanmeldung nurLesend({65534, 65534, {}}, 022, [&](Zweitanmeldung&) {
            MeldungenMerken anzeige;
            QString name = x;
            const kol::Umwandlung u = DateiUmwandeln(name, &anzeige);
            std::fprintf(stderr, "%s\n", qPrintable(anzeige.texte.join('|')));
            return u == kol::Umwandlung::Fehlgeschlagen && name.isEmpty() &&
                           anzeige.texte ==
                               QStringList{
                                   "Datei >" + x +
                                   "< konnte nicht geöffnet werden!\r\n3051 - Ein anderes "
                                   "Programm wurde beim Schreiben in die Datei '" +
                                   x +
                                   "' unterbrochen. Bevor dieser Benutzer sie lesen kann, muss "
                                   "sie einmal von einem Benutzer geöffnet werden, der sie "
                                   "schreiben darf; dabei wird der unterbrochene Schreibvorgang "
                                   "zurückgenommen. Von den gespeicherten Daten geht nichts "
                                   "verloren."}
                       ? 0
                       : 1;
        });
        QCOMPARE(nurLesend.ende(), 0);
        QVERIFY(QFileInfo(x + "-journal").size() > 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), halb);
        f.close();
        Zweitanmeldung leser(anmeldung(schreiber == kErster ? kZweiter : kErster), 022,
                             [&](Zweitanmeldung&) { return stand() == vorher ? 0 : 1; });
        QCOMPARE(leser.ende(), 0);
        QVERIFY(!QFileInfo::exists(x + "-journal"));
        QCOMPARE(stand(), vorher);
    }

    // A login that may neither read nor write a club or disciplines file,
    // but may make names in its folder, puts something under a name of its
    // journal, log or log index before a clerk who may write it opens it
    // and writes: a journal it forged (nothing to restore, the file one page
    // long), a FIFO, a link to /dev/zero, a folder, a file of its own. The
    // opening never waits; either the engine has no use for the name, or
    // the clerk is told what lies there and whose it is; the file keeps
    // every row, and once the thing has gone it opens as before.
    void fremdesNebenDerDatei_data() {
        QTest::addColumn<bool>("disziplinen");
        QTest::addColumn<QString>("seite");
        QTest::addColumn<QString>("was");
        for (const bool d : {false, true})
            for (const char* seite : {"-journal", "-wal", "-shm"})
                for (const char* was :
                     {"Journal", "Journal 0600", "FIFO", "/dev/zero", "Ordner", "Datei"})
                    QTest::addRow("%s%s %s", d ? "wkak.pro" : "x.kol", seite, was)
                        << d << QString(seite) << QString(was);
    }
    void fremdesNebenDerDatei() {
        QFETCH(bool, disziplinen);
        QFETCH(QString, seite);
        QFETCH(QString, was);
        const QString o = ordner(QString("fremdesNeben%1").arg(++n));
        QVERIFY(!o.isEmpty());
        QString p = o + "/wkak.pro";
        if (disziplinen)
            QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", p));
        else
            p = vereinsdatei(o);
        QVERIFY(fürsBüro({p}));
        const QString vorher = inhalt(p);
        const QString neben = p + seite;
        Zweitanmeldung fremder({kVierter, kNutzer, {kNutzer}}, 0, [&](Zweitanmeldung&) {
            const QByteArray n8 = p8(neben);
            if (was == "FIFO") return ::mkfifo(n8.constData(), 0666);
            if (was == "/dev/zero") return ::symlink("/dev/zero", n8.constData());
            if (was == "Ordner") return ::mkdir(n8.constData(), 0777);
            // A journal's header: magic, no records, no checksum, the file
            // one page long, sector and page size.
            QByteArray bytes(8192, was == "Datei" ? 'x' : '\0');
            if (was.startsWith("Journal")) {
                bytes.replace(0, 8, QByteArray::fromHex("d9d505f920a163d7"));
                const quint32 felder[] = {0, 0, 1, 512, 4096};
                for (int i = 0; i < 5; ++i) qToBigEndian(felder[i], bytes.data() + 8 + 4 * i);
            }
            QFile f(neben);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
            // One the clerk may not even open.
            return was == "Journal 0600" ? ::chmod(n8.constData(), 0600) : 0;
        });
        QCOMPARE(fremder.ende(), 0);
        struct stat gepflanzt {};
        QCOMPARE(::lstat(p8(neben).constData(), &gepflanzt), 0);
        int meldung[2];
        QVERIFY(::pipe2(meldung, O_CLOEXEC | O_NONBLOCK) == 0);
        const auto zu = qScopeGuard([&] { ::close(meldung[0]); });
        Zweitanmeldung schreiber({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung&) {
            try {
                // A club file as the program opens it: its conversion check first.
                MeldungenMerken anzeige;
                QString name = p;
                if (!disziplinen &&
                    DateiUmwandeln(name, &anzeige) == kol::Umwandlung::Fehlgeschlagen)
                    throw db::DbError(1, anzeige.texte.join('|'));
                // A disciplines file as the start reads it: a sound file is
                // never offered to be replaced by an empty one.
                if (disziplinen)
                    ZelModul::WkAkLesen(name, o,
                                        [&anzeige](const QString& text, ui::Buttons b, ui::Icon i,
                                                   const QString& t, std::optional<ui::Answer> a) {
                                            return anzeige.meldung(text, b, i, t, a);
                                        });
                if (anzeige.texte.join('|').contains("Soll eine leere Datei angelegt werden?"))
                    return 2;
                auto c = db::Connection::open(p);
                c->scalar("SELECT count(*) FROM sqlite_master");
                c->execute("PRAGMA user_version = 7");
                c->close();
                return 0;
            } catch (const db::DbError& e) {
                const QByteArray text = e.description().toUtf8();
                (void)!::write(meldung[1], text.constData(), size_t(text.size()));
                return 1;
            }
        });
        ::close(meldung[1]);
        // Seconds at most, on a busy machine too; a hang fails here.
        const int ende = schreiber.ende(15000);
        QVERIFY2(ende == 0 || ende == 1, "the opening waits");
        char b[4096];
        const QString text =
            QString::fromUtf8(b, int(std::max<ssize_t>(::read(meldung[0], b, sizeof b), 0)));
        // What is there stays as it was, the other login's.
        struct stat danach {};
        QCOMPARE(::lstat(p8(neben).constData(), &danach), 0);
        QCOMPARE(danach.st_ino, gepflanzt.st_ino);
        QCOMPARE(danach.st_uid, kVierter);
        if (ende == 1) {
            QVERIFY2(text.contains("Neben der Datei '" + p + "' liegt unter dem Namen '" + neben +
                                   "' ") &&
                         !text.contains("3343"),
                     qPrintable(text));
            QVERIFY2(text.contains(" des Benutzers '2004'") &&
                         text.contains("selbst wurde nicht verändert"),
                     qPrintable(text));
            const QString art = was == "FIFO"        ? "eine benannte Pipe (FIFO)"
                                : was == "/dev/zero" ? "ein symbolischer Verweis auf '/dev/zero'"
                                : was == "Ordner"    ? "ein Ordner"
                                                     : "eine Datei";
            QVERIFY2(text.contains("' " + art + " des Benutzers"), qPrintable(text));
        } else {
            // Only a name the engine never looks at while the file is kept
            // without a log.
            QCOMPARE(seite, QString("-shm"));
        }
        if (::unlinkat(AT_FDCWD, p8(neben).constData(),
                       S_ISDIR(danach.st_mode) ? AT_REMOVEDIR : 0) != 0)
            QFAIL("not removed");
        QCOMPARE(inhalt(p), vorher);
    }

    // Another login renames the new file away at the last moment before it
    // takes the club file's place and puts a file of its own under its
    // name; or, as a clerk's closing removes the lock file, puts its own
    // there. The step is refused and says so; the club file stays as it
    // was, the program's data stays nowhere, and every file of the other
    // login's stays where it put it.
    void tauschImLetztenSchritt_data() {
        QTest::addColumn<int>("wie");
        for (int wie : {0, 1, 2, 4}) QTest::addRow("%s", wegName(wie)) << wie;
        QTest::addRow("the opening's backup, kept in the background") << 5;
        QTest::addRow("the lock file at the closing") << -1;
    }
    void tauschImLetztenSchritt() {
        QFETCH(int, wie);
        const QString o = ordner(QString("letzterSchritt%1").arg(++n));
        QVERIFY(!o.isEmpty());
        const QString p = vereinsdatei(o);
        const QString quelle = vereinsdatei(dir.path());
        QVERIFY(::chmod(p8(quelle).constData(), 0644) == 0);
        QStringList geteilt{p};
        if (wie >= 4) {
            QVERIFY(QFile::copy(p, kol::backupPath(p)));
            geteilt << kol::backupPath(p);
        }
        QVERIFY(fürsBüro(geteilt));
        std::map<QString, QString> vorher;
        std::map<QString, ino_t> inodes;
        for (const QString& g : geteilt) {
            vorher[g] = inhalt(g);
            inodes[g] = werte(g).st_ino;
        }
        int auftrag[2], erledigt[2], meldung[2];
        QVERIFY(::pipe2(auftrag, O_CLOEXEC) == 0 && ::pipe2(erledigt, O_CLOEXEC) == 0 &&
                ::pipe2(meldung, O_CLOEXEC | O_NONBLOCK) == 0);
        const auto zu = qScopeGuard([&] {
            for (int* r : {auftrag, erledigt, meldung})
                for (int i : {0, 1})
                    if (r[i] >= 0) ::close(r[i]);
        });
        // The other login: renames the name it is given and puts its own
        // empty file there.
        Zweitanmeldung tauscher({kVierter, kNutzer, {kNutzer}}, 0, [&](Zweitanmeldung&) {
            char name[4096];
            const ssize_t r = ::read(auftrag[0], name, sizeof name - 1);
            if (r <= 0) return 0;
            name[r] = 0;
            const QByteArray von(name), nach = von + ".weg";
            if (::rename(von.constData(), nach.constData()) != 0) return 2;
            const int fd = ::open(von.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
            if (fd < 0) return 3;
            ::close(fd);
            return ::write(erledigt[1], "x", 1) == 1 ? 1 : 4;
        });
        Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung&) {
            const auto tauschen = [&](const QString& name) {
                const QByteArray n8 = p8(name);
                pollfd f{erledigt[0], POLLIN, 0};
                char x;
                if (::write(auftrag[1], n8.constData(), size_t(n8.size())) != n8.size() ||
                    ::poll(&f, 1, 10000) != 1 || ::read(erledigt[0], &x, 1) != 1)
                    _exit(3);
            };
            QString text;
            if (wie < 0) {
                db::faultHook = [&](const char* stufe) {
                    if (std::strcmp(stufe, "lock-remove") == 0) tauschen(db::lockPath(p));
                };
                auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
                c->close();
            } else if (wie == 5) {
                // The copy's own step to its name beside the file goes through;
                // its last step to the backup's name, after the opening, not.
                db::workFolderHook = [&](const char* stufe, const QString& von) {
                    if (std::strcmp(stufe, "put-in-place") == 0 && !von.endsWith(".tmp"))
                        tauschen(von);
                };
                kol::sicherungsFehlerMelden([&text](const QString& m) { text = m; });
                {
                    kol::Sicherung s(p, db::Flush::Later);
                    s.kopiert();
                    s.behalten();
                }
                kol::sicherungFreigeben();
                kol::sicherungAbwarten();
                QElapsedTimer uhr;
                uhr.start();
                while (text.isEmpty() && uhr.elapsed() < 10000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            } else {
                db::workFolderHook = [&](const char* stufe, const QString& von) {
                    if (std::strcmp(stufe, "put-in-place") == 0) tauschen(von);
                };
                text = ersetzen(wie, p, quelle);
            }
            const QByteArray t = text.toUtf8();
            (void)!::write(meldung[1], t.constData(), size_t(t.size()));
            return 0;
        });
        QCOMPARE(zweiter.ende(), 0);
        QCOMPARE(tauscher.ende(), 1);
        char b[4096];
        const QString text =
            QString::fromUtf8(b, int(std::max<ssize_t>(::read(meldung[0], b, sizeof b), 0)));
        if (wie == 5)
            QVERIFY2(text.startsWith("Die Sicherung '" + kol::backupPath(p) +
                                     "' konnte nicht erneuert werden; die bisherige Sicherung "
                                     "bleibt unverändert.\r\n"),
                     qPrintable(text));
        if (wie >= 0)
            QVERIFY2(text.contains("konnte nicht ersetzt werden: Unter dem Namen '") &&
                         text.contains("' liegt nicht mehr die Datei, die das Programm dort "
                                       "angelegt hat"),
                     qPrintable(text));
        // The other login's file, where it put it; the program's own,
        // renamed by it, holds nothing.
        int seine = 0;
        for (const QString& name : QDir(o).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const struct stat st = werte(o + '/' + name);
            if (name.endsWith(".weg")) {
                QCOMPARE(st.st_size, off_t(0));
                QVERIFY(QFileInfo::exists(o + '/' + name.chopped(4)));
            }
            if (st.st_uid == kVierter) ++seine;
        }
        QCOMPARE(seine, 1);
        // No folder of the program's is left beside the file.
        QCOMPARE(QDir(o).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        // Looked at last: an opening here is one more program at the lock file.
        for (const QString& g : geteilt) {
            QCOMPARE(werte(g).st_ino, inodes[g]);
            QCOMPARE(werte(g).st_uid, kErster);
            QCOMPARE(inhalt(g), vorher[g]);
        }
    }

    // A killed "Datei → Neu" lists "<file>.neu"; what the user (or another
    // login) puts under that name later stays at the next start, and so do
    // the files of the user's in "Datei anhängen"'s own folder of a killed
    // run; only what the killed runs made goes.
    void abgebrochenLaesstFremdes_data() {
        QTest::addColumn<QString>("was");
        QTest::newRow("a folder with a letter") << "Ordner";
        QTest::newRow("a text file") << "Text";
        QTest::newRow("another login's unfinished file") << "fremd";
        QTest::newRow("a finished database bearing the old mark") << "KNEU";
        QTest::newRow("the killed run's own file") << "eigen";
    }
    void abgebrochenLaesstFremdes() {
        QFETCH(QString, was);
        const QString o = ordner(QString("abgebrochen%1").arg(n));
        const QString p = vereinsdatei(o);
        const QString neu = p + ".neu";
        QString anhängen;
        QVERIFY(neuGetötet(p));
        QVERIFY(markeVon(neu) != 0);
        // "Datei anhängen" killed with its copy in its own folder.
        int rohr[2];
        QVERIFY(pipe(rohr) == 0);
        QVERIFY(getötet([&] {
            db::TempFiles lauf("Anhaengen");
            const QString f = lauf.addFolder(o + "/Anhängen-", "Quelle.");
            QDir().mkdir(f);
            db::copyDatabase(p, f + "/Quelle.kol");
            (void)!write(rohr[1], p8(f).constData(), size_t(p8(f).size()));
            _exit(0);
        }));
        ::close(rohr[1]);
        char name[4096] = {};
        QVERIFY(read(rohr[0], name, sizeof name - 1) > 0);
        ::close(rohr[0]);
        anhängen = QFile::decodeName(name);
        QVERIFY(QFileInfo::exists(anhängen + "/Quelle.kol"));
        QFile brief(anhängen + "/Brief.txt");
        QVERIFY(brief.open(QIODevice::WriteOnly) && brief.write("Brief") == 5);
        brief.close();

        if (was != "eigen" && was != "fremd") QVERIFY(QFile::remove(neu));
        if (was == "Ordner") {
            QVERIFY(QDir().mkpath(neu));
            QFile f(neu + "/Brief.txt");
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Brief") == 5);
        } else if (was == "Text") {
            QFile f(neu);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Notizen") == 7);
        } else if (was == "fremd") {
            QVERIFY(::chown(p8(neu).constData(), kZweiter, kZweiter) == 0);
        } else if (was == "KNEU") {
            QVERIFY(QFile::rename(mitAlterMarke(o), neu));
        }
        db::removeLeftovers();
        QCOMPARE(QFileInfo::exists(neu), was != "eigen");
        if (was == "KNEU") QCOMPARE(zeilen(neu, "Ort 0 "), 1);
        if (was == "Ordner") QVERIFY(QFileInfo::exists(neu + "/Brief.txt"));
        if (was == "Text") QCOMPARE(QFileInfo(neu).size(), 7);
        // The killed append's copy went, the letter and so its folder stay.
        QCOMPARE(QDir(anhängen).entryList(QDir::Files), QStringList{"Brief.txt"});
        QCOMPARE(zeilen(p, "Ort 0 "), 1);
        // Nothing is left to wait for a later clean-up.
        QCOMPARE(notizen(), QStringList());
    }

    // Two names of one file (a hard link) have a lock each: while the
    // second clerk has the file open under the other name, the first one's
    // closing does not compact it, and "Auswahl speichern" and "Datei →
    // Neu" over it are refused with the reason; the second clerk's write
    // through the other name is in the file.
    void zweiNamen() {
        const QString o = ordner("zweiNamen");
        const QString x = vereinsdatei(o), y = o + "/zweiter Name.kol";
        const QString quelle = vereinsdatei(o);
        QVERIFY(::link(p8(x).constData(), p8(y).constData()) == 0);
        QVERIFY(gehört(x, kErster, Zweitanmeldung::kBuero, 0660));
        Zweitanmeldung zweiter(kZweiter, 007, [&](Zweitanmeldung& k) {
            auto c = db::Connection::open(y, db::FileKind::ClubDatabase);
            k.melden();
            if (!k.warten()) return 1;
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter Name ')");
            c->close();
            return 0;
        });
        QVERIFY(zweiter.abwarten());
        const quint64 inode = db::fileStamp(x)->inode;
        Zweitanmeldung erster(kErster, 007, [&](Zweitanmeldung&) {
            int fehler = 0;
            if (kol::compactDatabase(x)) fehler |= 1;
            auto q = db::Connection::open(quelle, db::FileKind::ClubDatabase);
            for (int wie : {0, 1}) {
                try {
                    if (wie == 0) {
                        auto vereine = db::Recordset::table(*q, "Vereinsliste");
                        kol::UmwandelnAnzeige anzeige;
                        kol::AuswahlSpeichern(vereine, *q, x, anzeige);
                    } else {
                        kol::neueDatenbank(x);
                    }
                    fehler |= 2;
                } catch (const db::DbError& e) {
                    if (!e.description().contains("mehr als einen Namen") ||
                        !e.description().contains(x))
                        fehler |= 4;
                }
            }
            return fehler;
        });
        QCOMPARE(erster.ende(), 0);
        QCOMPARE(db::fileStamp(x)->inode, inode);
        zweiter.los();
        QCOMPARE(zweiter.ende(), 0);
        QCOMPARE(zeilen(x, "Zweiter Name "), 1);
        QCOMPARE(db::fileStamp(y)->inode, inode);
    }

    // Each message says what it is about.
    void meldungen_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("opening during another program's write")
            << "schreibt"
            << "< konnte nicht geöffnet werden!\r\n3045 - Die Datei '%1' wird gerade von einem "
               "anderen Programm geschrieben. Bitte versuchen Sie es in einem Augenblick noch "
               "einmal.";
        QTest::newRow("opening a link loop")
            << "Kreis"
            << "< konnte nicht geöffnet werden!\r\n3024 - Die Verknüpfung verweist im Kreis auf "
               "sich selbst und führt zu keiner Datei.";
        QTest::newRow("Datei → Neu through a link loop")
            << "Neu Kreis"
            << "Fehler beim Anlegen der Datei \r\n3024 - An die Stelle der Verknüpfung '%1' wird "
               "keine neue Datei gesetzt. Die Verknüpfung verweist im Kreis auf sich selbst und "
               "führt zu keiner Datei.";
        QTest::newRow("Datei → Neu through a dangling link")
            << "Neu leer"
            << "Fehler beim Anlegen der Datei \r\n3024 - An die Stelle der Verknüpfung '%1' wird "
               "keine neue Datei gesetzt. Die Verknüpfung zeigt auf '%2', doch dort ist keine "
               "Datei.";
    }
    void meldungen() {
        QFETCH(QString, fall);
        QFETCH(QString, meldung);
        const QString o = ordner(QString("meldung%1").arg(n));
        QString p = vereinsdatei(o);
        const QString nirgends = o + "/weg.kol";
        std::optional<Zweitanmeldung> schreiber;
        if (fall == "schreibt") {
            QVERIFY(::chmod(p8(p).constData(), 0666) == 0);
            // Another program in the middle of its commit, through SQLite.
            schreiber.emplace(kZweiter, 022, [&](Zweitanmeldung& k) {
                sqlite3* h = nullptr;
                if (sqlite3_open_v2(p8(p).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) !=
                        SQLITE_OK ||
                    sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                    return 1;
                k.melden();
                k.warten();
                sqlite3_close(h);
                return 0;
            });
            QVERIFY(schreiber->abwarten());
        } else if (fall == "Neu leer") {
            p = o + "/link.kol";
            QVERIFY(QFile::link(nirgends, p));
        } else {
            QFile::remove(p);
            QVERIFY(QFile::link(o + "/b.kol", p) && QFile::link(p, o + "/b.kol"));
        }
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster;
        fenster.StartDatei.clear();
        if (fall.startsWith("Neu")) {
            dialoge.answerSaveFile(p).answerMessage(ui::Answer::Ok);
            fenster.MnuDateiNeu_Click();
            QVERIFY(QFileInfo(p).isSymLink());
            QVERIFY(!QFileInfo::exists(nirgends));
        } else {
            dialoge.answerMessage(ui::Answer::Ok);
            fenster.DateiName = p;
            QVERIFY(!fenster.DateiConnect(true));
        }
        if (schreiber) {
            schreiber->los();
            QCOMPARE(schreiber->ende(), 0);
        }
        QCOMPARE(dialoge.messages().size(), 1);
        const QString erwartet = meldung.arg(p, nirgends);
        QVERIFY2(dialoge.messages()[0].endsWith(erwartet), qPrintable(dialoge.messages()[0]));
        QVERIFY(fenster.DateiName.isEmpty());
    }

    // A disciplines file that could not be read is replaced, after the
    // user's OK, only under its lock: not while another program has it open.
    void wkakErsetzenNurAllein() {
        const QString o = ordner("wkak");
        const QString datei = o + "/wkak.pro";
        QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", datei));
        QVERIFY(::chmod(p8(datei).constData(), 0666) == 0);
        Zweitanmeldung offen(kErster, 022, [&](Zweitanmeldung& k) {
            auto c = db::Connection::open(datei);
            k.melden();
            k.warten();
            return 0;
        });
        QVERIFY(offen.abwarten());
        QStringList texte;
        const ui::Ask fragen = [&](const QString& text, ui::Buttons, ui::Icon, const QString&,
                                   std::optional<ui::Answer>) {
            texte << text;
            return ui::Answer::Ok;
        };
        const quint64 inode = db::fileStamp(datei)->inode;
        QVERIFY(!ZelModul::WkAkErsetzen(datei, o, fragen));
        QCOMPARE(texte.size(), 2);
        QVERIFY2(texte[1].contains("3045 - "), qPrintable(texte[1]));
        QCOMPARE(db::fileStamp(datei)->inode, inode);
        QVERIFY(QDir(o).entryList({"*_defekt*"}).isEmpty());
        offen.los();
        QCOMPARE(offen.ende(), 0);
    }

    // A login that may only read a file never puts a new one in its place,
    // though the folder would let it: its start reads an older disciplines
    // file as it is, and the first login that may write converts it; a
    // damaged one it is asked to overwrite stays. The club file's commands
    // refuse, the compaction leaves it silently. The file's owner, mode and
    // every login's access stay; nothing is left beside it.
    void nurLesendErsetztNie_data() {
        QTest::addColumn<int>("wie");  // as ersetzen; 5 the start's load of an
                                       // older disciplines file, 6 overwriting a
                                       // damaged one
        for (int wie : {0, 1, 2, 3}) QTest::addRow("%s", wegName(wie)) << wie;
        QTest::addRow("an older disciplines file at the start") << 5;
        QTest::addRow("a damaged disciplines file overwritten") << 6;
    }
    void nurLesendErsetztNie() {
        QFETCH(int, wie);
        const QString o = ordner(QString("nurlesen%1").arg(n));
        QVERIFY(!o.isEmpty());
        QString p;
        int disziplinen = 0;
        if (wie == 5) {
            // Without the tenths column: read with tenths off, then rewritten.
            p = o + "/wkakAllgem.pro";
            QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", p));
            auto c = db::Connection::open(p);
            c->execute("ALTER TABLE Disziplinen DROP COLUMN Zehntel");
            disziplinen = c->scalar("SELECT count(*) FROM Disziplinen").toInt();
        } else if (wie == 6) {
            p = o + "/wkak.pro";
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("beschädigt") > 0);
        } else {
            p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        }
        QVERIFY(disziplinen > 0 || wie != 5);
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kNutzer, 0644));
        QVERIFY(gehört(p, kErster, kErster, 0644));
        const QStringList dateienVorher = QDir(o).entryList(QDir::Files);
        const std::vector<Zweitanmeldung::Anmeldung> wer{
            {kErster, kErster, {kErster}},
            {kDritter, kDritter, {kDritter, Zweitanmeldung::kBuero}},
            {kVierter, kNutzer, {kNutzer}}};
        const QList<int> vorher = zugriffe(p, wer);
        const struct stat davor = werte(p);
        Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 002, [&](Zweitanmeldung&) {
            QStringList texte;
            const ui::Ask fragen = [&](const QString& text, ui::Buttons, ui::Icon,
                                       const QString&, std::optional<ui::Answer>) {
                texte << text;
                return ui::Answer::Ok;
            };
            if (wie == 5) {
                QString datei;  // the start takes the data folder's file
                ZelModul::WkAkLesen(datei, o, fragen);
                bool zehntel = false;
                for (int i = 0; i < ZelModul::DisziplinenAnzahl; ++i)
                    zehntel = zehntel || ZelModul::Disziplinen[size_t(i)].Zehntel;
                return datei == p && texte.isEmpty() &&
                               ZelModul::DisziplinenAnzahl == disziplinen && !zehntel
                           ? 0
                           : 1;
            }
            if (wie == 6) {
                const bool ersetzt = ZelModul::WkAkErsetzen(p, o, fragen);
                std::fprintf(stderr, "%s\n", qPrintable(texte.join('|')));
                return !ersetzt && texte.size() == 2 && texte[1].contains("wurde nicht ersetzt") &&
                               texte[1].contains("schreibgeschützt")
                           ? 0
                           : 1;
            }
            const QString fehler = ersetzen(wie, p, quelle);
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return (wie == 0 ? fehler.isEmpty() : fehler.contains("schreibgeschützt")) ? 0 : 1;
        });
        QCOMPARE(zweiter.ende(), 0);
        const struct stat danach = werte(p);
        QCOMPARE(danach.st_ino, davor.st_ino);
        QCOMPARE(danach.st_uid, kErster);
        QCOMPARE(danach.st_gid, gid_t(kErster));
        QCOMPARE(danach.st_mode, davor.st_mode);
        QCOMPARE(zugriffe(p, wer), vorher);
        QStringList dateien = QDir(o).entryList(QDir::Files);
        dateien.removeAll(QFileInfo(db::lockPath(p)).fileName());
        QCOMPARE(dateien, dateienVorher);
        if (wie != 5) return;
        // The owner, who may write, converts it at her start.
        Zweitanmeldung erster({kErster, kErster, {kErster}}, 022, [&](Zweitanmeldung&) {
            QString datei;
            ZelModul::WkAkLesen(datei, o, {});
            return 0;
        });
        QCOMPARE(erster.ende(), 0);
        QVERIFY(werte(p).st_ino != davor.st_ino);
        QCOMPARE(werte(p).st_uid, kErster);
        QCOMPARE(werte(p).st_mode, davor.st_mode);
        QVERIFY(db::Connection::open(p)->columns("Disziplinen").contains("Zehntel"));
        QCOMPARE(werte(o + "/wkakAllgem.alt").st_ino, davor.st_ino);
    }

    // On a file system that keeps no birth time a file made anew can get
    // the inode of one that was removed: the inode a killed run noted does
    // not tell its file. Its own database still goes by the run's mark, and
    // the inode's generation tells a later file where the file system keeps
    // one; where nothing can tell, the file stays with its note, and
    // "Datei → Neu" refuses naming it.
    void ohneGeburtszeit_data() {
        QTest::addColumn<QString>("was");
        QTest::addColumn<bool>("generation");  // the file system keeps one
        QTest::addColumn<bool>("bleibt");
        QTest::newRow("the killed run's database") << "eigen" << false << false;
        QTest::newRow("the killed run's first bytes") << "Anfang" << false << true;
        QTest::newRow("the killed run's first bytes, by generation") << "Anfang" << true << false;
        QTest::newRow("the user's database on the inode") << "Benutzer" << false << true;
        QTest::newRow("the user's database, by generation") << "Benutzer" << true << true;
    }
    void ohneGeburtszeit() {
        QFETCH(QString, was);
        QFETCH(bool, generation);
        QFETCH(bool, bleibt);
        const QString o = ordner(QString("ohneGeburt%1").arg(n));
        const QString p = vereinsdatei(o);
        const QString neu = p + ".neu";
        // Every file on one inode, as a file system that gives a freed inode
        // to the next file.
        db::fileFactsHook = [generation](db::FileFacts& f) {
            f.birth.reset();
            if (!generation) f.generation.reset();
            f.inode = 4711;
        };
        const auto zurück = qScopeGuard([] { db::fileFactsHook = nullptr; });
        QVERIFY(neuGetötet(p, was == "Anfang"));
        if (was == "Benutzer") {
            QVERIFY(QFile::remove(neu));
            QVERIFY(QFile::rename(vereinsdatei(o), neu));
        }
        db::removeLeftovers();
        QCOMPARE(QFileInfo::exists(neu), bleibt);
        if (was == "Benutzer") QCOMPARE(zeilen(neu, "Ort 0 "), 1);
        // The note stays where nothing could tell whose the file is.
        const bool ungewiss = bleibt && !generation;
        QCOMPARE(notizen().size(), ungewiss ? 1 : 0);
        if (!bleibt) return;
        try {
            kol::neueDatenbank(p);
            QFAIL("not refused");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), db::err::FileExists);
            QVERIFY2(e.description().contains(neu), qPrintable(e.description()));
        }
        QCOMPARE(zeilen(p, "Ort 0 "), 1);
        QVERIFY(QFile::remove(neu));
        db::removeLeftovers();
        QCOMPARE(notizen(), QStringList());
    }

    // A leftover another program holds at the start stays, and so does its
    // note: once that program lets it go, the next clean-up removes it, and
    // "Datei → Neu" finds its name free again.
    void gehaltenerRestBleibtVermerkt_data() {
        QTest::addColumn<QString>("was");
        QTest::newRow("the killed run's database") << "ganz";
        QTest::newRow("its first bytes") << "Anfang";
    }
    void gehaltenerRestBleibtVermerkt() {
        QFETCH(QString, was);
        const QString o = ordner(QString("gehalten%1").arg(n));
        const QString p = vereinsdatei(o);
        const QString neu = p + ".neu";
        QVERIFY(neuGetötet(p, was == "Anfang"));
        Zweitanmeldung anderes({0, 0, {}}, 022, [&](Zweitanmeldung& k) {
            const db::HeldLock hält(neu);
            k.melden();
            k.warten();
            return 0;
        });
        QVERIFY(anderes.abwarten());
        db::removeLeftovers();
        QVERIFY(QFileInfo::exists(neu));
        QCOMPARE(notizen().size(), 1);
        try {
            kol::neueDatenbank(p);
            QFAIL("not refused");
        } catch (const db::DbError& e) {
            QVERIFY2(e.description().contains("ein anderes Programm geöffnet"),
                     qPrintable(e.description()));
        }
        anderes.los();
        QCOMPARE(anderes.ende(), 0);
        db::removeLeftovers();
        QVERIFY(!QFileInfo::exists(neu));
        QCOMPARE(notizen(), QStringList());
        kol::neueDatenbank(p);
        QCOMPARE(zeilen(p, "Ort 0 "), 0);
    }

    // The start's clean-up keeps an empty file under a leftover's name: it
    // tells nothing of whose it is.
    void aufraeumenLaesstLeereDateien() {
        const QString o = ordner("aufraeumen");
        const QString p = vereinsdatei(o);
        const QStringList leer{kol::backupPath(p) + ".neu", kol::compactionPath(p)};
        for (const QString& f : leer) {
            QFile datei(f);
            QVERIFY(datei.open(QIODevice::WriteOnly));
            QVERIFY(datei.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                      QFileDevice::FileModificationTime));
        }
        kol::DatenbankOrdnerAufraeumen(o);
        for (const QString& f : leer) QVERIFY2(QFileInfo::exists(f), qPrintable(f));
    }
};

QTEST_MAIN(TestGeteilt)
#include "tst_geteilt.moc"
