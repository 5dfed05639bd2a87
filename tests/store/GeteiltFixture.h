#pragma once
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

// What the tests of club databases shared by clerks of their own logins
// share: the office's logins and folders, club databases made for them,
// their rights, and what each login can see and do with them.
class GeteiltFixture {
  protected:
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
        getfacl.waitForFinished(60000);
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

    // Before the first test: the program's folder, and a temporary folder
    // that every login may enter.
    bool vorbereiten() {
        ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        return ::chmod(p8(dir.path()).constData(), 0755) == 0;
    }

    // What a replacement `wie` (see ersetzen) works on in a new folder of
    // the office: the club file `p` (with its backup where the backup is
    // what is replaced), shared by the office, and a source of clubs that
    // every login may read. The office's files, or empty.
    QStringList zumErsetzen(const QString& name, int wie, QString& o, QString& p, QString& quelle) {
        o = ordner(QString("%1%2").arg(name).arg(++n));
        if (o.isEmpty()) return {};
        p = vereinsdatei(o);
        quelle = vereinsdatei(dir.path());
        QStringList geteilt{p};
        if (wie >= 4) {
            if (!QFile::copy(p, kol::backupPath(p))) return {};
            geteilt << kol::backupPath(p);
        }
        if (::chmod(p8(quelle).constData(), 0644) != 0 || !fürsBüro(geteilt)) return {};
        return geteilt;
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

    // What a club database holds, where the engine finds it sound: its
    // clubs' count and places; empty where it does not.
    static QString stand(const QString& x) {
        auto c = db::Connection::open(x, db::FileKind::ClubDatabase);
        const QString s =
            c->scalar("SELECT count(*) || '/' || group_concat(Ort, '|') FROM Vereinsliste")
                .toString();
        const QString geprüft = c->scalar("PRAGMA integrity_check").toString();
        c->close();
        return geprüft == "ok" ? s : QString();
    }

    static QByteArray bytesVon(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A write of the login `wer` into the club database `x`, killed half
    // way: its pages spill into the file, its journal stays beside it.
    // True when the kill came.
    static bool halbGeschrieben(const Zweitanmeldung::Anmeldung& wer, const QString& x) {
        Zweitanmeldung w(wer, 022, [&](Zweitanmeldung&) {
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
        return w.ende() == 128;
    }

    // The club or disciplines file `p` opened by the login `wer` as the
    // program opens it (a club file's conversion check, the start's reading
    // of a disciplines file) and written: 0, or 1 with the refusal in
    // `text`, 2 where an empty file was offered in its place; -1 when it
    // did not end within seconds (it waits).
    static int öffnetUndSchreibt(const Zweitanmeldung::Anmeldung& wer, const QString& p,
                                 bool disziplinen, QString& text) {
        int meldung[2];
        if (::pipe2(meldung, O_CLOEXEC | O_NONBLOCK) != 0) return -2;
        const auto zu = qScopeGuard([&] { ::close(meldung[0]); });
        Zweitanmeldung schreiber(wer, 022, [&](Zweitanmeldung&) {
            try {
                MeldungenMerken anzeige;
                QString name = p;
                if (!disziplinen &&
                    DateiUmwandeln(name, &anzeige) == kol::Umwandlung::Fehlgeschlagen)
                    throw db::DbError(1, anzeige.texte.join('|'));
                // A sound disciplines file is never offered to be replaced
                // by an empty one.
                if (disziplinen)
                    ZelModul::WkAkLesen(name, QFileInfo(p).absolutePath(),
                                        [&anzeige](const QString& t, ui::Buttons b, ui::Icon i,
                                                   const QString& titel,
                                                   std::optional<ui::Answer> a) {
                                            return anzeige.meldung(t, b, i, titel, a);
                                        });
                if (anzeige.texte.join('|').contains("Soll eine leere Datei angelegt werden?"))
                    return 2;
                auto c = db::Connection::open(p);
                c->scalar("SELECT count(*) FROM sqlite_master");
                c->execute("PRAGMA user_version = 7");
                c->close();
                return 0;
            } catch (const db::DbError& e) {
                const QByteArray t = e.description().toUtf8();
                (void)!::write(meldung[1], t.constData(), size_t(t.size()));
                return 1;
            }
        });
        ::close(meldung[1]);
        // A hang fails here; a busy machine gets all the time it takes.
        const int ende = schreiber.ende();
        char b[8192];
        text = QString::fromUtf8(b, int(std::max<ssize_t>(::read(meldung[0], b, sizeof b), 0)));
        return ende;
    }

    // `arbeit` done by the login `wer` in a child, which hands back a text:
    // its exit code (the work's), or -1 when it did not end within `ms`.
    static int imKind(const Zweitanmeldung::Anmeldung& wer,
                      const std::function<int(QString& text)>& arbeit, QString& text,
                      int ms = 60000) {
        int rohr[2];
        if (::pipe2(rohr, O_CLOEXEC | O_NONBLOCK) != 0) return -2;
        const auto zu = qScopeGuard([&] { ::close(rohr[0]); });
        Zweitanmeldung kind(wer, 022, [&](Zweitanmeldung&) {
            QString t;
            const int r = arbeit(t);
            const QByteArray b = t.toUtf8();
            (void)!::write(rohr[1], b.constData(), size_t(b.size()));
            return r;
        });
        ::close(rohr[1]);
        const int ende = kind.ende(ms);
        char b[8192];
        text = QString::fromUtf8(b, int(std::max<ssize_t>(::read(rohr[0], b, sizeof b), 0)));
        return ende;
    }

    // The other login (the users' group only, umask 0), in a child of its
    // own: does `was` with each name a clerk's child hands it (tauschen),
    // while that child waits for it.
    class Tauscher {
      public:
        explicit Tauscher(const std::function<int(const QByteArray& name)>& was) {
            if (::pipe2(auftrag_, O_CLOEXEC) != 0 || ::pipe2(erledigt_, O_CLOEXEC) != 0) return;
            kind_.emplace(Zweitanmeldung::Anmeldung{kVierter, kNutzer, {kNutzer}}, 0,
                          [&](Zweitanmeldung&) {
                              ::close(auftrag_[1]);
                              ::close(erledigt_[0]);
                              QByteArray name;
                              char c = 0;
                              int getan = 0;
                              while (::read(auftrag_[0], &c, 1) == 1) {
                                  if (c != 0) {
                                      name += c;
                                      continue;
                                  }
                                  const char r = char(was(name));
                                  name.clear();
                                  ++getan;
                                  if (::write(erledigt_[1], &r, 1) != 1) return 100;
                              }
                              return getan;
                          });
            ::close(auftrag_[0]);
            ::close(erledigt_[1]);
        }
        ~Tauscher() { ende(); }
        Tauscher(const Tauscher&) = delete;
        Tauscher& operator=(const Tauscher&) = delete;

        // In the clerk's child: true once it has done its work with `name`.
        bool tauschen(const QString& name) {
            const QByteArray n = p8(name) + '\0';
            pollfd f{erledigt_[0], POLLIN, 0};
            char r = 1;
            return ::write(auftrag_[1], n.constData(), size_t(n.size())) == n.size() &&
                   ::poll(&f, 1, 60000) == 1 && ::read(erledigt_[0], &r, 1) == 1 && r == 0;
        }
        // How many names it was handed, once no clerk hands it any more.
        int ende() {
            if (auftrag_[1] >= 0) ::close(std::exchange(auftrag_[1], -1));
            if (erledigt_[0] >= 0) ::close(std::exchange(erledigt_[0], -1));
            return kind_ ? kind_->ende() : -1;
        }

      private:
        int auftrag_[2] = {-1, -1}, erledigt_[2] = {-1, -1};
        std::optional<Zweitanmeldung> kind_;
    };

    // The work folders the program left beside the files in `o`.
    static QStringList arbeitsordner(const QString& o) {
        return QDir(o).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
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
};
