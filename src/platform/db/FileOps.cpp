#include "platform/db/FileOps.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/ErrorText.h"
#include "platform/db/FileMode.h"
#include "platform/db/FileNames.h"
#include "platform/db/LockFile.h"
#include "platform/db/NewFile.h"
#include "platform/db/Ownership.h"
#include "platform/db/Replaceable.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WorkFolder.h"
#include "platform/db/WriteProtection.h"

namespace db {

std::function<void(const char*)> faultHook;

namespace {

constexpr long kDiskError = 3043;  // a file could not be read or written

// Never destroyed, as connections held in globals close during static
// destruction.
QHash<QString, quint64>& writeCounts() {
    static auto* s = new QHash<QString, quint64>;
    return *s;
}

qint64 nanoseconds(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

void stage(const char* name) {
    if (faultHook) faultHook(name);
}

DbError diskError(const QString& what, int error) {
    return DbError(kDiskError, QStringLiteral("%1 (%2).").arg(what, systemErrorText(error)));
}

DbError incomplete(const QString& path) {
    return DbError(err::CompactFailed,
                   QStringLiteral("Die Datei '%1' ist unvollständig.").arg(path));
}

// Returns the application id of the source.
int vacuumInto(const QString& source, const QString& target) {
    auto c = Connection::open(source);
    int appId = c->scalar(QStringLiteral("PRAGMA application_id")).toInt();
    c->execute(QStringLiteral("VACUUM INTO ?"), {target});
    c->close();
    return appId;
}

}  // namespace

void syncFile(const QString& path) {
    // A file the program holds is flushed through its own descriptor.
    if (const int held = madeDescriptor(path); held >= 0) {
        ::fsync(held);
        return;
    }
    // Never waiting on a FIFO someone put under the name.
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

DbError notReplaced(const QString& to, int error = 0) {
    return DbError(err::CompactFailed,
                   error ? QStringLiteral("Die Datei '%1' konnte nicht ersetzt werden (%2).")
                               .arg(to, systemErrorText(error))
                         : QStringLiteral("Die Datei '%1' konnte nicht ersetzt werden.").arg(to));
}

// Whether the name `name` leads to the file the program holds under `from`.
bool leadsToHeld(const QString& from, const QString& name) {
    const int fd = madeDescriptor(from);
    struct stat held {
    }, named{};
    return fd >= 0 && ::fstat(fd, &held) == 0 &&
           ::lstat(QFile::encodeName(name).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The error of a file the program made whose name led elsewhere when it
// was to take its place: its data stays nowhere under a name the program
// does not know, so it is emptied; never where it lies under `to` after
// all (then it is what the user's data is in). The name is left to
// whoever put something there. `more` is said after it.
DbError takenOnTheWay(const QString& from, const QString& to, const QString& more = {}) {
    const int fd = madeDescriptor(from);
    if (fd >= 0 && !leadsToHeld(from, to)) (void)!::ftruncate(fd, 0);
    if (fd >= 0) forsakeMade(from);
    return DbError(err::CompactFailed,
                   QStringLiteral("Die Datei '%1' konnte nicht ersetzt werden: %2")
                           .arg(to, madeFileTaken(from)) +
                       more);
}

// The error of a file the program made that took the name `to` and was
// moved on from there by another program at once: it is the file the
// user's data is in now, and it stays as it is, wherever it lies; the
// clerk is told where.
DbError movedOnFromPlace(const QString& from, const QString& to) {
    const QString now = madeFileNow(from, to);
    struct stat held {};
    const int fd = madeDescriptor(from);
    const bool named = fd < 0 || ::fstat(fd, &held) != 0 || held.st_nlink > 0;
    forsakeMade(from);
    QString where;
    if (!now.isEmpty())
        where = QStringLiteral(
                    " Die neue Datei, die an ihre Stelle getreten war, liegt jetzt "
                    "unter dem Namen '%1'; das Programm hat dort nichts verändert.")
                    .arg(now);
    else if (named)
        // Renamed on again while it was looked for.
        where = QStringLiteral(
            " Die neue Datei, die an ihre Stelle getreten war, liegt jetzt "
            "unter einem anderen Namen, der sich nicht feststellen ließ; das "
            "Programm hat nichts an ihr verändert.");
    else
        where = QStringLiteral(
            " Die neue Datei, die an ihre Stelle getreten war, hat keinen "
            "Namen mehr: Ein anderes Programm hat sie entfernt.");
    return DbError(err::CompactFailed,
                   QStringLiteral("Die Datei '%1' konnte nicht ersetzt werden: Unter ihrem "
                                  "Namen liegt nach dem Umbenennen nicht die Datei, die das "
                                  "Programm dort hingelegt hat; ein anderes Programm hat sie "
                                  "umbenannt oder ersetzt.")
                           .arg(to) +
                       where);
}

// The file a replacement takes the place of, where the program knows which
// file that is (the one a compaction copied): anything else found under
// the name at the last step stays.
thread_local std::optional<std::pair<dev_t, ino_t>> t_replacing;

class Replacing {
  public:
    explicit Replacing(std::optional<std::pair<dev_t, ino_t>> file) { t_replacing = file; }
    ~Replacing() { t_replacing.reset(); }
    Replacing(const Replacing&) = delete;
    Replacing& operator=(const Replacing&) = delete;
};

// The last step of a file the program made and holds: its name is moved
// into a folder of this login's own first, where it is looked at, then
// from there to `to`. Another login may rename names of the shared folder
// at any moment; only what the program made takes the place, and the
// step counts only when `to` leads to it afterwards. From that rename on
// the file may hold the user's data: it is never emptied or removed.
void moveHeldInPlace(const QString& from, const QString& to) {
    const int fd = madeDescriptor(from);
    struct stat held {};
    if (fd < 0 || ::fstat(fd, &held) != 0) throw notReplaced(to);
    if (workFolderHook) workFolderHook("put-in-place", from);
    const bool stays = namesStay(from, held);
    std::optional<WorkFolder> room;
    if (!stays) room.emplace(to);
    if (stays || !room->ok()) {
        // By name where no other login can rename it (namesStay), or
        // where this login can make no folder: the folder allows nothing
        // better then.
        if (!madeUnderName(from)) throw takenOnTheWay(from, to);
        placeMade(from);
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) !=
            0)
            throw notReplaced(to, errno);
        if (workFolderHook) workFolderHook("put-out", to);
        if (!stays && !leadsToHeld(from, to)) throw movedOnFromPlace(from, to);
        return;
    }
    const std::optional<struct stat> in = room->takeIn(from);
    if (!in) {
        const int error = errno;
        // Another program renamed it away meanwhile: where it went, it may
        // even lie under `to`.
        if (error == ENOENT || error == EPERM) {
            if (leadsToHeld(from, to)) return;
            throw takenOnTheWay(from, to);
        }
        throw notReplaced(to, error);
    }
    if (in->st_dev != held.st_dev || in->st_ino != held.st_ino || !S_ISREG(in->st_mode)) {
        // Another login's file under the name: it goes back there, or
        // where its owner finds it.
        QString more;
        if (!room->giveBack())
            more = QStringLiteral(
                       " Was unter diesem Namen lag, konnte nicht dorthin zurückgelegt "
                       "werden und liegt im Ordner '%1'.")
                       .arg(room->path());
        else if (!room->givenBackAs().isEmpty())
            more = QStringLiteral(" Was unter diesem Namen lag, liegt jetzt unter dem Namen '%1'.")
                       .arg(room->givenBackAs());
        if (leadsToHeld(from, to)) return;
        throw takenOnTheWay(from, to, more);
    }
    placeMade(from);
    if (!t_replacing) {
        if (!room->putOut(to)) {
            // Not moved at all: it goes back under its name with the folder.
            if (room->holding()) throw notReplaced(to, errno);
            throw movedOnFromPlace(from, to);
        }
        return;
    }
    // The file under `to` is exchanged, not removed by the rename: another
    // login may have put another file under the name since the copy, and
    // that one stays.
    const auto replaced = [file = *t_replacing](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_dev == file.first && st.st_ino == file.second;
    };
    const bool there = room->exchangeOut(to, replaced);
    if (!there && room->holding() && !room->foundOther()) throw notReplaced(to, errno);
    QString other;
    if (room->foundOther())
        other = room->holding() ? QStringLiteral(
                                      " Was zuletzt unter dem Namen '%1' lag, war nicht die Datei, "
                                      "die ersetzt werden sollte, und liegt jetzt im Ordner '%2'.")
                                      .arg(to, room->path())
                                : QStringLiteral(
                                      " Was zuletzt unter dem Namen '%1' lag, war nicht die Datei, "
                                      "die ersetzt werden sollte; es liegt jetzt unverändert unter "
                                      "dem Namen '%2'.")
                                      .arg(to, room->givenBackAs());
    if (!there) {
        const DbError moved = movedOnFromPlace(from, to);
        throw DbError(moved.number(), moved.description() + other);
    }
    if (!other.isEmpty())
        throw DbError(err::CompactFailed,
                      QStringLiteral("Die Datei '%1' wurde ersetzt, doch ein anderes Programm "
                                     "hatte die Namen im Ordner vertauscht.")
                              .arg(to) +
                          other);
}

// Puts `from` in the place of `to`. A file the program made and holds
// takes the place only as itself (moveHeldInPlace). The hold moves along,
// or is let go.
void putInPlace(const QString& from, const QString& to, bool flush, Hold hold) {
    const bool held = heldMade(from);
    if (flush) syncFile(from);
    // A file that takes another temporary name of a run is not finished:
    // that run notes it as its own.
    const bool temporary = temporaryName(to);
    if (!temporary) finishFile(from);
    if (held) {
        moveHeldInPlace(from, to);
    } else {
        if (forsakenMade(from)) throw takenOnTheWay(from, to);
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) !=
            0)
            throw notReplaced(to, errno);
    }
    if (held) {
        if (temporary || hold == Hold::Keep)
            moveMade(from, to);
        else
            letGoMade(from);
    }
    if (flush) syncFile(QFileInfo(to).absolutePath());
    if (temporary) noteMadeUnder(to);
}

}  // namespace

void replaceFile(const QString& from, const QString& to, Hold hold) {
    putInPlace(from, to, true, hold);
}

namespace {

// A plain engine handle, without the lock file a Connection takes.
class RawHandle {
  public:
    RawHandle(const QString& path, int flags) : path_(path) {
        useEngineFileLayer();
        forgetSideFileRefusal();
        QByteArray p = QFile::encodeName(path);
        rc_ = sqlite3_open_v2(p.constData(), &h_, flags, nullptr);
        if (rc_ == SQLITE_OK) sqlite3_busy_timeout(h_, 3000);
    }
    ~RawHandle() { close(); }
    void close() {
        sqlite3_close_v2(h_);
        h_ = nullptr;
    }
    RawHandle(const RawHandle&) = delete;
    RawHandle& operator=(const RawHandle&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3* get() const { return h_; }
    void exec(const char* sql) {
        if (sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) raise();
    }
    // The first column of the first row, or an empty text.
    QString first(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h_, sql, -1, &st, nullptr) != SQLITE_OK) raise();
        const int rc = sqlite3_step(st);
        QString v =
            rc == SQLITE_ROW
                ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                : QString();
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) raise();
        return v;
    }
    [[noreturn]] void raise() const {
        const int code = h_ ? sqlite3_extended_errcode(h_) : rc_;
        if (auto odd = takeSideFileRefusal()) throw *odd;
        throw DbError(code, errorDescription(code,
                                             h_ ? QString::fromUtf8(sqlite3_errmsg(h_))
                                                : QStringLiteral("out of memory"),
                                             path_, h_ ? sqlite3_system_errno(h_) : 0));
    }

  private:
    QString path_;
    sqlite3* h_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Checks the file and returns its application id. The pages go through
// the engine's small cache: the check reads each of them once, and a
// mapping of the whole file would count a region's size against the
// program's memory.
int checkedAppId(const QString& path, Check check) {
    RawHandle h(path, SQLITE_OPEN_READONLY);
    if (!h.ok()) h.raise();
    const QString result =
        h.first(check == Check::Quick ? "PRAGMA quick_check" : "PRAGMA integrity_check");
    const int appId = h.first("PRAGMA application_id").toInt();
    if (result != QLatin1String("ok"))
        throw DbError(err::CompactFailed,
                      QStringLiteral("Die Datei '%1' ist beschädigt (%2).").arg(path, result));
    return appId;
}

void writeAll(int fd, const char* data, size_t n, const QString& path) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0)
            throw diskError(
                QStringLiteral("Die Datei '%1' kann nicht geschrieben werden").arg(path),
                w < 0 ? errno : ENOSPC);
        data += w;
        n -= size_t(w);
    }
}

DbError unreadable() {
    return DbError(kDiskError, QStringLiteral("Die Datenbankdatei ist nicht lesbar."));
}

// The engine's own descriptor of the file at `path`, or -1. The unix VFS
// keeps it as the first int after three pointers of its file object; it is
// taken only when it is open on the very file, so a VFS of another layout
// falls back to reading through the engine.
int engineDescriptor(sqlite3* h, sqlite3_file* f, const QString& path) {
    sqlite3_vfs* vfs = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs ||
        !vfs->zName || std::strncmp(vfs->zName, "unix", 4) != 0 || vfs->szOsFile < 64)
        return -1;
    struct Head {
        const void* methods;
        const void* vfs;
        const void* inode;
        int fd;
    };
    const int fd = reinterpret_cast<const Head*>(f)->fd;
    struct stat a {
    }, b{};
    if (fd < 0 || ::fstat(fd, &a) != 0 || ::stat(QFile::encodeName(path).constData(), &b) != 0 ||
        a.st_dev != b.st_dev || a.st_ino != b.st_ino)
        return -1;
    return fd;
}

// Copies `n` bytes from `at` in the kernel; returns how many it copied
// before it could not go on (another file system, no support).
sqlite3_int64 kernelCopy(int in, int out, sqlite3_int64 at, sqlite3_int64 n, const QString& tmp) {
    loff_t from = at, to = at;
    while (n > 0) {
        ssize_t w = ::copy_file_range(in, &from, out, &to, size_t(n), 0);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                      errno == EBADF))
            break;
        if (w < 0)
            throw diskError(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden").arg(tmp),
                            errno);
        if (w == 0) throw unreadable();
        n -= w;
    }
    return from - at;
}

// Copies the file's bytes as the engine sees them; the caller holds a read
// transaction, so no writer commits in between.
void copyBytes(sqlite3* h, const QString& path, int out, const QString& tmp) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        !f->pMethods)
        throw unreadable();
    // The engine's own descriptor only: a second descriptor of the file,
    // once closed, would drop the engine's POSIX locks.
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK) throw unreadable();
    const int in = engineDescriptor(h, f, path);
    constexpr sqlite3_int64 chunk = 4 << 20;
    std::vector<char> buffer;
    bool halfWay = false;
    // One kernel call for the whole file: every further call, even one of a
    // single page first, makes the whole copy a tenth slower. Only a test
    // that lets a fault strike half way gets two halves, split at a memory
    // page (a copy that starts inside one is slower throughout); the kernel
    // may stop short anyway, and the loops below go on from there.
    const sqlite3_int64 half = faultHook ? size / 2 / 4096 * 4096 : size;
    for (sqlite3_int64 at = 0; at < size;) {
        const sqlite3_int64 end = at < half ? half : size;
        sqlite3_int64 done = in >= 0 ? kernelCopy(in, out, at, end - at, tmp) : 0;
        if (done < end - at) {
            // Through the engine, where the kernel cannot copy.
            if (buffer.empty()) buffer.resize(size_t(std::min(chunk, size)));
            if (::lseek(out, at + done, SEEK_SET) < 0)
                throw diskError(
                    QStringLiteral("Die Datei '%1' kann nicht geschrieben werden").arg(tmp), errno);
            for (sqlite3_int64 p = at + done; p < end;) {
                int n = int(std::min<sqlite3_int64>(chunk, end - p));
                if (f->pMethods->xRead(f, buffer.data(), n, p) != SQLITE_OK) throw unreadable();
                writeAll(out, buffer.data(), size_t(n), tmp);
                p += n;
            }
        }
        at = end;
        if (!halfWay && at >= half) {
            halfWay = true;
            stage("copy-half");
        }
    }
}

// The error of a file at `path` whose mode could not be set (`e`, see
// takeModeOf) to that of `original`.
void modeSet(int e, const QString& path, const QString& original) {
    if (!e) return;
    if (e == ENOTSUP)
        if (auto refused = replacementRefused(original)) throw *refused;
    throw diskError(
        QStringLiteral("Die Rechte der Datei '%1' können nicht gesetzt werden").arg(path), e);
}

QString groupName(gid_t gid) {
    const struct group* g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

QString userName(uid_t uid) {
    const struct passwd* p = ::getpwuid(uid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

}  // namespace

namespace {

// Who a login is whose rights a new file would change, as the message says
// it: "wer zur Gruppe 'a' gehört", "der Benutzer 'b'", ...
QString whoseRights(const ReplacementLoss& l) {
    if (l.user != uid_t(-1)) return QStringLiteral("der Benutzer '%1'").arg(userName(l.user));
    if (l.groups.empty()) return QStringLiteral("wer zu keiner ihrer Gruppen gehört");
    if (l.groups.size() == 1)
        return QStringLiteral("wer zur Gruppe '%1' gehört").arg(groupName(l.groups[0]));
    return QStringLiteral("wer zu den Gruppen '%1' und '%2' gehört")
        .arg(groupName(l.groups[0]), groupName(l.groups[1]));
}

QString refusedForGroups(const QString& path, const ReplacementLoss& l) {
    // The usual case: a group held out, whose members are also in the new
    // file's group.
    if (l.gains && l.user == uid_t(-1) && l.groups.size() == 2 &&
        (l.groups[0] == l.group || l.groups[1] == l.group)) {
        const gid_t held = l.groups[0] == l.group ? l.groups[1] : l.groups[0];
        return QStringLiteral(
                   "Die Datei '%1' gibt der Gruppe '%2' weniger Rechte als allen "
                   "übrigen Benutzern. Eine neue Datei dieses Benutzers an ihrer "
                   "Stelle gehörte der Gruppe '%3'; wer zu beiden Gruppen gehört, "
                   "erhielte an ihr Rechte, die ihm die Datei bisher verwehrt. Sie "
                   "wird darum nicht ersetzt.")
            .arg(path, groupName(held), groupName(l.group));
    }
    QString who = whoseRights(l);
    who[0] = who[0].toUpper();
    return QStringLiteral(
               "Die Datei '%1' gibt Benutzern und Gruppen Rechte, die eine neue Datei "
               "dieses Benutzers an ihrer Stelle nicht jedem genau so geben könnte: "
               "%2 hätte an ihr %3 Rechte als bisher. Sie wird darum nicht ersetzt.")
        .arg(path, who, l.gains ? QStringLiteral("mehr") : QStringLiteral("weniger"));
}

}  // namespace

std::optional<DbError> replacementRefused(const QString& path, const QString& besides) {
    if (std::optional<DbError> refused = nameRefused(path, besides)) return refused;
    if (std::optional<DbError> refused = folderRefused(path)) return refused;
    const ReplacementLoss loss = replacementLoss(path);
    if (loss.loss == ModeLoss::None) return std::nullopt;
    if (loss.loss == ModeLoss::Groups)
        return DbError(err::NoPermission, refusedForGroups(path, loss));
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    const bool group = loss.loss == ModeLoss::Group;
    const QString whose = group
                              ? QStringLiteral("gehört zur Gruppe '%1' eines anderen Benutzers")
                                    .arg(groupName(st.st_gid))
                              : QStringLiteral("gehört dem Benutzer '%1'").arg(userName(st.st_uid));
    return DbError(
        err::NoPermission,
        QStringLiteral("Die Datei '%1' %2. Ihr Dateisystem kennt keine "
                       "Zugriffsrechte für einzelne Benutzer und Gruppen (ACL): Eine "
                       "neue Datei dieses Benutzers an ihrer Stelle könnte %3 nicht "
                       "genau die bisherigen Rechte geben. Sie wird darum nicht "
                       "ersetzt.")
            .arg(path, whose,
                 group ? QStringLiteral("der Gruppe") : QStringLiteral("ihrem Besitzer")));
}

void requireReplaceable(const QString& path, const QString& besides) {
    if (auto refused = replacementRefused(path, besides)) throw *refused;
}

namespace {

// Gives the file open at `fd`, a copy of the file at `original`, its mode,
// group, ACL and where allowed its owner, so that the copy is never less
// protected and stays as shared as it can.
void keepMode(int fd, const QString& original, const QString& path) {
    modeSet(takeModeOf(fd, original, ModeFor::Copy), path, original);
}

}  // namespace

void keepModeOf(const QString& path, const QString& original) {
    struct stat st {};
    if (::stat(QFile::encodeName(original).constData(), &st) != 0 && errno == ENOENT)
        modeSet(giveNewFileMode(path), path, original);
    else
        modeSet(takeModeOf(path, original, ModeFor::Replacement), path, original);
}

namespace {
QByteArray headOf(int fd);
}  // namespace

bool programFile(const QString& path) {
    // A regular file only, never waited on.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    QByteArray head;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) head = headOf(fd);
    ::close(fd);
    static const QByteArray magic("SQLite format 3\0", 16);
    // An empty file tells nothing: it may be the user's as well.
    if (head.isEmpty() || !magic.startsWith(head.left(16))) return false;
    if (head.size() < 72) return true;
    const quint32 id = (quint32(quint8(head[68])) << 24) | (quint32(quint8(head[69])) << 16) |
                       (quint32(quint8(head[70])) << 8) | quint32(quint8(head[71]));
    for (FileKind k : {FileKind::ClubDatabase, FileKind::Disciplines, FileKind::Layout})
        if (id == quint32(k)) return true;
    return false;
}

namespace {

constexpr qsizetype kMarkAt = 60;  // the header's user version

quint32 bigEndian(const QByteArray& b, qsizetype at) {
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

// The user version of a header of this program's kinds (72 bytes), or
// nullopt for any other file.
std::optional<quint32> markOf(const QByteArray& head) {
    static const QByteArray magic("SQLite format 3\0", 16);
    if (head.size() < 72 || !head.startsWith(magic)) return std::nullopt;
    const quint32 id = bigEndian(head, 68);
    for (FileKind k : {FileKind::ClubDatabase, FileKind::Disciplines, FileKind::Layout})
        if (id == quint32(k)) return bigEndian(head, kMarkAt);
    return std::nullopt;
}

QByteArray headOf(int fd) {
    QByteArray head(72, '\0');
    const ssize_t n = ::pread(fd, head.data(), size_t(head.size()), 0);
    head.resize(n < 0 ? 0 : n);
    return head;
}

// The mark of the regular file at `path` (not followed), as markOf.
std::optional<quint32> markOfFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<quint32> mark;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) mark = markOf(headOf(fd));
    ::close(fd);
    return mark;
}

}  // namespace

bool unfinishedFile(const QString& path, quint32 mark) {
    return mark != 0 && markOfFile(path) == mark;
}

bool finishedFile(const QString& path) { return markOfFile(path) == 0u; }

void finishFile(const QString& path) {
    const int held = madeDescriptor(path);
    const int fd = held >= 0 ? held
                             : ::open(QFile::encodeName(path).constData(),
                                      O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    int error = 0;
    // The header's user version alone: no page of the file depends on it,
    // and no program has the file open under its temporary name.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const std::optional<quint32> mark = markOf(headOf(fd));
        static const char zero[4] = {};
        if (mark && *mark != 0 && liveMark(*mark) &&
            (::pwrite(fd, zero, sizeof zero, kMarkAt) != ssize_t(sizeof zero) || ::fsync(fd) != 0))
            error = errno ? errno : EIO;
    }
    if (fd != held) ::close(fd);
    if (error)
        throw diskError(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden").arg(path),
                        error);
}

bool sameFile(const QString& first, const QString& second) {
    if (first.trimmed().isEmpty() || second.trimmed().isEmpty()) return false;
    return fileItself(first) == fileItself(second);
}

void verifyDatabase(const QString& path, const QString& reference, Check check) {
    int appId = checkedAppId(path, check);
    if (!reference.isEmpty()) {
        auto r = Connection::open(reference);
        int refId = r->scalar(QStringLiteral("PRAGMA application_id")).toInt();
        r->close();
        if (refId != appId) throw incomplete(path);
    }
}

void noteWritten(const QString& path) { ++writeCounts()[QFileInfo(path).absoluteFilePath()]; }

std::optional<FileStamp> fileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileStamp{
        quint64(st.st_dev),      quint64(st.st_ino),
        qint64(st.st_size),      nanoseconds(st.st_mtim),
        nanoseconds(st.st_ctim), writeCounts().value(QFileInfo(path).absoluteFilePath())};
}

qint64 fileClock() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

bool FileStamp::settledBefore(qint64 readStart) const {
    // File times come from a clock that may lag by a tick (up to 10 ms):
    // a second write within that tick could leave them as they were.
    constexpr qint64 tick = 50'000'000;
    return modified < readStart - tick && changed < readStart - tick;
}

long long freePages(const QString& path) {
    const std::optional<PageCount> n = pageCount(path);
    return n ? n->free : -1;
}

std::optional<PageCount> pageCount(const QString& path) {
    RawHandle h(path, SQLITE_OPEN_READONLY);
    if (!h.ok()) return std::nullopt;
    const auto pragma = [&h](const char* sql) -> qint64 {
        sqlite3_stmt* st = nullptr;
        qint64 n = -1;
        if (sqlite3_prepare_v2(h.get(), sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    PageCount c{pragma("PRAGMA page_count"), pragma("PRAGMA freelist_count"),
                pragma("PRAGMA page_size")};
    if (c.pages < 0 || c.free < 0 || c.pageSize < 0) return std::nullopt;
    return c;
}

namespace {

// The files the engine keeps beside a database: its journal, its log and
// the log's index.
const char* const kEngineFiles[] = {"-journal", "-wal", "-shm"};

// The logs of a file the program made: only its own, never a file another
// login put under such a name.
void removeLogs(const QString& path) {
    for (const char* e : kEngineFiles) removeOwnFile(engineSideName(path, e));
}

// Removes a database file the program made with the files the engine
// keeps beside it (see removeMade).
void removeWithLogs(const QString& path) {
    removeMade(path);
    removeLogs(path);
}

}  // namespace

bool removeOwnFile(const QString& path) {
    return removeName(path, [](const struct stat& st) { return ownFile(st); }) != Removal::Foreign;
}

bool compactFile(const QString& given, const QString& givenSide) {
    // Through a link: the file it points to is compacted, its copy made
    // beside it.
    const QString path = fileItself(given);
    const QString sideFile =
        path == given ? givenSide
                      : QFileInfo(path).absolutePath() + u'/' + QFileInfo(givenSide).fileName();
    // A file of two names is locked under each apart: a copy put in its
    // place could miss what is written through the other name.
    if (moreThanOneName(path)) return false;
    // Alone from the copy to the rename: nothing written in between is lost.
    const SoleLock alone(path);
    if (!alone.held()) return false;
    // Never where the new file could not keep everyone's rights: a
    // compaction can wait.
    if (replacementRefused(path)) return false;
    // Refused before the copy is made.
    if (writeProtected(path)) throw writeProtectedError(path);
    // A copy a killed compaction of this login's left goes; anything else
    // under the name is someone else's: the copy cannot be made then.
    removeOwnFile(sideFile);
    try {
        // The engine would make the copy with the umask's mode, and under
        // a name another login may swap: it writes into an empty file
        // closed to others, held since it was made.
        const int made = makeFile(sideFile, 0600);
        if (made < 0)
            throw diskError(
                QStringLiteral("Die Datei '%1' kann nicht angelegt werden").arg(sideFile), errno);
        holdMade(sideFile, made);
        // The file copied is the one replaced: under its name another login
        // may meanwhile have put another file, which stays.
        const MainOpens opens;
        int appId = vacuumInto(path, sideFile);
        const Replacing replacing(opens.opened(path));
        if (checkedAppId(sideFile, Check::Quick) != appId) throw incomplete(sideFile);
        if (::fsync(made) != 0)
            throw diskError(
                QStringLiteral("Die Datei '%1' kann nicht geschrieben werden").arg(sideFile),
                errno);
        stage("compact-written");
        replaceDatabase(sideFile, path);
    } catch (...) {
        // With the journal a failed copy may leave beside it.
        removeWithLogs(sideFile);
        throw;
    }
    return true;
}

namespace {

// Reads the schema: a file that is no database fails here, as opening it
// as a connection would, named as `source`.
void readSchema(RawHandle& h, const QString& source) {
    try {
        if (!h.ok()) h.raise();
        h.exec("SELECT count(*) FROM sqlite_master");
    } catch (const DbError& e) {
        if ((e.number() & 0xff) != SQLITE_NOTADB) throw;
        throw DbError(err::NotADatabase,
                      QStringLiteral("Die Datei '%1' ist keine lesbare Datenbank (%2).")
                          .arg(source, e.description()));
    }
}

enum class Source { Ours, Unopened };

// The byte copy under a read transaction. An unopened source is read
// through a read-only handle and its mode is not kept; false, and nothing
// made, when such a source has a journal to roll back first.
bool copyThroughEngine(const QString& source, const QString& target, Flush flush, Source kind) {
    if (!QFileInfo(source).isFile()) throw notFoundError(source);
    RawHandle h(source, kind == Source::Ours ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    // A read transaction: a hot journal is rolled back first, and no other
    // connection commits while the bytes are read.
    try {
        if (h.ok()) h.exec("BEGIN");
        readSchema(h, source);
    } catch (const DbError& e) {
        if (kind == Source::Unopened && e.number() == SQLITE_READONLY_ROLLBACK) return false;
        throw;
    }
    const QString tmp = fittedName(target, QStringLiteral(".tmp"));
    // A copy a killed run of this login's left; another login's file there
    // stays, and no copy is made.
    removeOwnFile(tmp);
    // Closed to all but this login until it is complete: only then it gets
    // the source's rights. Written through this descriptor alone.
    const int out = makeFile(tmp, 0600);
    if (out < 0)
        throw diskError(QStringLiteral("Die Datei '%1' kann nicht angelegt werden").arg(tmp),
                        errno);
    holdMade(tmp, out);
    try {
        stage("copy-start");
        copyBytes(h.get(), source, out, tmp);
        if (kind == Source::Ours) keepMode(out, source, tmp);
        if (flush == Flush::Now && ::fsync(out) != 0)
            throw diskError(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden").arg(tmp),
                            errno);
        h.exec("COMMIT");
        stage("copy-written");
        // A copy of ours stays held under its name until it takes its
        // final one; one of an unopened file lies in a folder of its own.
        putInPlace(tmp, target, flush == Flush::Now,
                   kind == Source::Ours ? Hold::Keep : Hold::LetGo);
    } catch (...) {
        removeMade(tmp);
        throw;
    }
    return true;
}

// Of those, the ones that hold data of the database.
const char* const kLogs[] = {"-journal", "-wal"};

// Anything but a regular file under a log's name: a FIFO would hold the
// reader for ever, a device or a link to one feed it without end.
DbError notRegular(const QString& source) {
    return DbError(err::NotADatabase,
                   QStringLiteral("Die Datei '%1' ist keine lesbare Datenbank: Neben ihr liegt "
                                  "unter dem Namen ihres Protokolls keine gewöhnliche Datei.")
                       .arg(source));
}

// Whether a log of `source` lies at `path`: a regular file, itself and not
// a link to one; anything else there is refused.
bool logThere(const QString& path, const QString& source) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) throw notRegular(source);
    return true;
}

// A descriptor for reading the file at `path`, or -1: errno ENOENT when it
// is gone, EINVAL when it is no regular file (a link to one, unless
// `follow`). It never waits on a FIFO.
int openRegular(const QString& path, bool follow) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (errno == ELOOP) errno = EINVAL;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Whether the engine would need more than the file itself to read it: a
// log beside it, or the file is in write-ahead-log mode (a read-only
// handle would make the log files then).
bool needsLogs(const QString& path) {
    bool logs = false;
    for (const char* e : kLogs) logs = logThere(engineSideName(path, e), path) || logs;
    if (logs) return true;
    const int fd = openRegular(path, true);
    if (fd < 0) return false;
    char head[20];
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    return n == ssize_t(sizeof head) && (head[18] == 2 || head[19] == 2);
}

// A plain copy of one file into a new one; false, and nothing made, when
// `from` is gone. A log (not `follow`) must be a regular file itself; the
// source of `source` is named when it is not. `complete`, when given, gets
// the new file's descriptor once all is written, before it is closed, or
// with `hold` kept open under its name (holdMade); a copy that fails goes.
bool copyPlain(const QString& from, const QString& to, bool follow, const QString& source,
               const std::function<void(int fd)>& complete = {}, bool hold = false) {
    const int in = openRegular(from, follow);
    if (in < 0 && errno == ENOENT) return false;
    if (in < 0 && errno == EINVAL) throw notRegular(source);
    if (in < 0)
        throw diskError(QStringLiteral("Die Datei '%1' kann nicht gelesen werden").arg(from),
                        errno);
    // A log the engine would play into the copy: only one that can be real.
    if (!follow)
        if (std::optional<SideFileError> refused = refusedBeside(in, from, source)) {
            ::close(in);
            throw *refused;
        }
    const int out = makeFile(to, 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        throw diskError(QStringLiteral("Die Datei '%1' kann nicht angelegt werden").arg(to), e);
    }
    if (hold) holdMade(to, out);
    const auto failed = [&] {
        if (hold)
            removeMade(to);
        else
            ::close(out);
    };
    std::vector<char> buffer(1 << 20);
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        try {
            writeAll(out, buffer.data(), size_t(n), to);
        } catch (...) {
            ::close(in);
            failed();
            throw;
        }
    }
    ::close(in);
    if (!error && complete) {
        try {
            complete(out);
        } catch (...) {
            failed();
            throw;
        }
    }
    if (hold) {
        if (error) removeMade(to);
    } else if (::close(out) != 0 && !error) {
        error = errno;
    }
    if (error)
        throw diskError(QStringLiteral("Die Datei '%1' kann nicht kopiert werden").arg(from),
                        error);
    return true;
}

// The file and its logs as they are, copied beside `target` under the names
// the engine gives a copy's logs; the engine then completes the copy (rolls
// a journal back, takes a log's commits in) and leaves it without a log.
// The source is taken only when none of its files changed during the copy.
void copyWithLogs(const QString& source, const QString& target) {
    const QString tmp = fittedName(target, QStringLiteral(".tmp"));
    const QString files[] = {source, engineSideName(source, kLogs[0]),
                             engineSideName(source, kLogs[1])};
    const QString copies[] = {tmp, engineSideName(tmp, kLogs[0]), engineSideName(tmp, kLogs[1])};
    const auto stamps = [&files] {
        std::vector<std::optional<FileStamp>> s;
        for (const QString& f : files) s.push_back(fileStamp(f));
        return s;
    };
    try {
        bool steady = false;
        for (int attempt = 0; attempt < 10 && !steady; ++attempt) {
            removeWithLogs(tmp);
            if (attempt > 0) QThread::msleep(100);
            const qint64 start = fileClock();
            const auto before = stamps();
            if (!before[0]) throw notFoundError(source);
            stage("copy-look");
            // A file gone since the look (a writer's journal at its commit)
            // is a change like any other: the copy is made again.
            bool whole = true;
            for (size_t i = 0; i < std::size(files) && whole; ++i)
                if (before[i]) whole = copyPlain(files[i], copies[i], i == 0, source);
            steady = whole && stamps() == before;
            for (const auto& s : before) steady = steady && (!s || s->settledBefore(start));
        }
        if (!steady) throw inUseError(source);
        RawHandle h(tmp, SQLITE_OPEN_READWRITE);
        readSchema(h, source);
        h.exec("PRAGMA journal_mode = DELETE");
        h.close();
        removeLogs(tmp);
        replaceFile(tmp, target);
    } catch (...) {
        removeWithLogs(tmp);
        throw;
    }
}

// Whether another process holds a lock on bytes of the file.
bool lockedRange(const QString& path, off_t start, off_t length) {
    // Not blocking: a FIFO under the name would hold the opening for ever;
    // nor through a link, which leads to no lock of the file's.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    const bool held = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Whether another process has the database open through the engine: a
// lock on its lock bytes, or on its log's shared-memory index.
bool openThroughEngine(const QString& path) {
    constexpr off_t kPendingByte = 0x40000000, kLockBytes = 2 + 510;
    constexpr off_t kIndexLocks = 120, kIndexLockBytes = 9;
    return lockedRange(path, kPendingByte, kLockBytes) ||
           lockedRange(engineSideName(path, "-shm"), kIndexLocks, kIndexLockBytes);
}

// Makes the database at `path` whole by itself: the engine rolls back the
// journal of a writer that was killed and takes a log's commits into the
// file. Afterwards no log beside it holds anything it needs. Side files
// that are no regular files are no logs and are left to the caller.
void settle(const QString& path) {
    bool logs = false;
    for (const char* e : kLogs) {
        const QFileInfo log(engineSideName(path, e));
        logs = logs || (log.isFile() && !log.isSymLink());
    }
    if (!logs || !QFileInfo(path).isFile()) return;
    RawHandle h(path, SQLITE_OPEN_READWRITE);
    try {
        if (!h.ok()) h.raise();
        h.exec("PRAGMA journal_mode = DELETE");
    } catch (const DbError& e) {
        // No database: its side files mean nothing to it.
        if ((e.number() & 0xff) == SQLITE_NOTADB) return;
        throw;
    }
}

}  // namespace

bool idleFile(const QString& path) { return !lockedByOther(path) && !openThroughEngine(path); }

void copyDatabase(const QString& source, const QString& target, Flush flush) {
    copyThroughEngine(source, target, flush, Source::Ours);
}

void copyFile(const QString& from, const QString& to) {
    // The rights go on the descriptor the copy was written through.
    const auto rights = [&](int fd) { keepMode(fd, from, to); };
    if (!copyPlain(from, to, true, from, rights, true)) throw notFoundError(from);
}

void copyUnopenedDatabase(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile()) throw notFoundError(source);
    if (needsLogs(source) || !copyThroughEngine(source, target, Flush::Now, Source::Unopened))
        copyWithLogs(source, target);
}

namespace {

// The second name the program gave the file at `path`, which someone who
// may write the folder renamed within it (the file's only other name: a
// file of more than one name is never replaced, and no one else may make
// a name of a file they cannot write): taken away again.
void removeMovedName(const QString& path) {
    const QFileInfo itself(path);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_nlink != 2) return;
    const QDir folder = itself.absoluteDir();
    for (const QString& name :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (name == itself.fileName()) continue;
        const QByteArray other = QFile::encodeName(folder.filePath(name));
        struct stat at {};
        const auto itself = theFile(st.st_dev, st.st_ino);
        if (::lstat(other.constData(), &at) == 0 && itself(at)) {
            removeName(folder.filePath(name), itself);
            return;
        }
    }
}

bool foreignEmpty(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size == 0 && st.st_uid != ::geteuid();
}

DbError notKept(const QString& path, const QString& kept, int error) {
    return DbError(err::NotUpdatable,
                   QStringLiteral("Die Datei '%1' kann nicht als '%2' aufbewahrt werden (%3).")
                       .arg(path, kept, systemErrorText(error)));
}

// Gives the file at `path` the second name `kept`, in the place of what was
// kept there before; where the file system has no hard links, a copy that
// takes the name when complete. Each step is listed with `run` first.
void keepUnder(const QString& path, const QString& kept, TempFiles& run) {
    // Given by a run that was killed before its rename.
    if (sameNode(path, kept)) return;
    const QByteArray from = QFile::encodeName(path), to = QFile::encodeName(kept);
    // What was kept there before: a regular file, whoever kept it.
    if (removeName(kept, [](const struct stat& st) { return S_ISREG(st.st_mode); }) ==
        Removal::Foreign)
        throw notKept(path, kept, EEXIST);
    run.addSecondName(kept, path);
    if (::link(from.constData(), to.constData()) == 0) {
        syncFile(QFileInfo(kept).absolutePath());
        return;
    }
    if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != ENOSYS &&
        errno != EMLINK)
        throw notKept(path, kept, errno);
    run.done(kept);
    const QString tmp = run.add(fittedName(kept, QStringLiteral(".tmp")));
    removeOwnFile(tmp);
    try {
        copyFile(path, tmp);  // closed to others until it has the original's rights
    } catch (const DbError&) {
        throw notKept(path, kept, EIO);
    }
    run.made(tmp);
    replaceFile(tmp, kept);
    run.done(tmp);
}

}  // namespace

void replaceDatabase(const QString& from, const QString& given, const QString& keptAs,
                     const QString& rightsOf) {
    // A link stays a link: the file it points to is the one replaced.
    const QString to = fileItself(given);
    // A rename would replace a file this user may not write without a word.
    requireWritable(to, keptAs);
    // Alone from here to the rename: a program that opens `to` meanwhile
    // waits for the lock and then finds the new file.
    const SoleLock alone(to);
    alone.require();
    // The new file is as protected and as shared as the old one (or as any
    // new file there).
    const bool there = QFileInfo::exists(to);
    // A file that keeps its own rights under a new name is left as it is.
    if (rightsOf.isEmpty() || !sameNode(rightsOf, from)) {
        // The rights of the file that was copied, where the program knows
        // it: another login may have put a file of its own under the name.
        int copied = -1;
        if (t_replacing && rightsOf.isEmpty()) {
            copied = ::open(QFile::encodeName(to).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st {};
            if (copied < 0 || ::fstat(copied, &st) != 0 || !S_ISREG(st.st_mode) ||
                st.st_dev != t_replacing->first || st.st_ino != t_replacing->second) {
                if (copied >= 0) ::close(copied);
                throw DbError(err::CompactFailed,
                              QStringLiteral("Die Datei '%1' konnte nicht ersetzt werden: Unter "
                                             "ihrem Namen liegt nicht mehr die Datei, die kopiert "
                                             "wurde; ein anderes Programm hat sie umbenannt oder "
                                             "ersetzt.")
                                  .arg(to));
            }
        }
        const auto closeCopied = qScopeGuard([copied] {
            if (copied >= 0) ::close(copied);
        });
        std::optional<RightsFrom> fromCopied;
        if (copied >= 0) fromCopied.emplace(to, copied);
        keepModeOf(from, rightsOf.isEmpty() ? to : rightsOf);
    }
    if (openThroughEngine(to)) throw inUseError(to);
    // The logs of the file replaced go before the rename, as the engine
    // would take them for the new file's and write their pages into it; the
    // file is made whole without them first, so that a run killed at any
    // step leaves it complete, old or new.
    settle(to);
    for (const char* e : kEngineFiles) {
        const QString log = engineSideName(to, e);
        // An empty file of another login's holds nothing the engine would
        // read: it is not the program's to remove. Nor is anything else of
        // another login's: the file is not replaced beside it.
        if (foreignEmpty(log)) continue;
        // Whatever of this login's own stands in the new file's way there
        // (a FIFO or link too, which the engine would refuse), but a folder.
        const auto mine = [](const struct stat& st) {
            return st.st_uid == ::geteuid() && !S_ISDIR(st.st_mode);
        };
        QString givenBack;
        if (removeName(log, mine, &givenBack) == Removal::Foreign)
            throw DbError(
                err::FileLocked,
                QStringLiteral("Die Datei '%1' kann nicht entfernt werden.").arg(log) +
                    (givenBack.isEmpty() ? QString()
                                         : QStringLiteral(" Sie liegt jetzt unter dem Namen '%1'.")
                                               .arg(givenBack)));
    }
    stage("replace-logs-removed");
    std::optional<TempFiles> kept;
    if (there && !keptAs.isEmpty()) {
        kept.emplace(QStringLiteral("Aufbewahren"));
        keepUnder(to, keptAs, *kept);
        stage("replace-kept");
    }
    // Someone who may write the folder could have taken the second name
    // from it: the old file would then stay under a name the program does
    // not know.
    if (kept && !sameNode(to, keptAs)) {
        removeMovedName(to);
        throw DbError(err::NotUpdatable,
                      QStringLiteral("Die Datei '%1' kann nicht als '%2' aufbewahrt werden: Unter "
                                     "diesem Namen liegt nicht mehr die Datei selbst; ein anderes "
                                     "Programm hat ihn umbenannt oder ersetzt.")
                          .arg(to, keptAs));
    }
    replaceFile(from, to);
    // The old file's second name is its own now: it stays.
    if (kept) kept->done(keptAs);
}

}  // namespace db
