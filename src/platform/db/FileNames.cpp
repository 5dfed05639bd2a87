#include "platform/db/FileNames.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/db/FileMode.h"
#include "platform/db/NewFile.h"

namespace db {
namespace {

constexpr int kNameMax = 255;

quint64 fnv1a(const QByteArray& s) {
    quint64 h = 14695981039346656037ull;
    for (char c : s) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    return h;
}

QByteArray fitted(const QByteArray& stem, const QByteArray& ending) {
    const qsizetype slash = stem.lastIndexOf('/');
    const QByteArray folder = stem.left(slash + 1), name = stem.mid(slash + 1);
    if (name.size() + ending.size() <= kNameMax) return stem + ending;
    const QByteArray tag = '~' + QByteArray::number(fnv1a(name), 16).rightJustified(16, '0');
    qsizetype keep = kNameMax - tag.size() - ending.size();
    // Whole characters only.
    while (keep > 0 && (quint8(name[keep]) & 0xC0) == 0x80) --keep;
    return folder + name.left(keep) + tag + ending;
}

// The databases of the fitted names of their logs.
std::mutex fittedLock;
std::map<QByteArray, QByteArray>& fittedLogs() {
    static auto* m = new std::map<QByteArray, QByteArray>;
    return *m;
}

// The engine's name of a log, fitted when too long: "<db>-journal" becomes
// "<cut db>~<hash>.journal". A dot after the last dash: the engine then
// takes no database name from the log's name (which it would stat).
QByteArray engineName(const char* zName) {
    const QByteArray path(zName);
    const qsizetype slash = path.lastIndexOf('/');
    if (path.size() - slash - 1 <= kNameMax) return path;
    const qsizetype dash = path.lastIndexOf('-');
    if (dash <= slash) return fitted(path, QByteArray());
    QByteArray log = fitted(path.left(dash), '.' + path.mid(dash + 1));
    const std::lock_guard<std::mutex> l(fittedLock);
    fittedLogs()[log] = path.left(dash);
    return log;
}

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
// Room after the base's file object for the fitted name the base keeps.
constexpr int kNameRoom = 1024;

// The engine's own system calls, called where no held file is concerned.
using OpenCall = int (*)(const char*, int, int);
using CloseCall = int (*)(int);
using UnlinkCall = int (*)(const char*);
using FchmodCall = int (*)(int, mode_t);
using FchownCall = int (*)(int, uid_t, gid_t);
OpenCall g_open = nullptr;
CloseCall g_close = nullptr;
UnlinkCall g_unlink = nullptr;
FchmodCall g_fchmod = nullptr;
FchownCall g_fchown = nullptr;

// The database whose journal, log, log index or super-journal `path`
// names, where that database is there; empty for any other name.
QByteArray databaseOfSide(const QByteArray& path) {
    QByteArray database;
    for (const char* e : {"-journal", "-wal", "-shm"})
        if (path.endsWith(e)) database = path.left(path.size() - qsizetype(std::strlen(e)));
    // "<database>-mj" and nine hex digits.
    const qsizetype mj = path.lastIndexOf("-mj");
    if (database.isEmpty() && mj > 0 && path.size() - mj - 3 == 9) {
        bool hex = true;
        for (qsizetype i = mj + 3; i < path.size(); ++i)
            hex = hex && std::isxdigit(static_cast<unsigned char>(path[i]));
        if (hex) database = path.left(mj);
    }
    if (database.isEmpty()) {
        const std::lock_guard<std::mutex> l(fittedLock);
        const auto it = fittedLogs().find(path);
        if (it != fittedLogs().end()) database = it->second;
    }
    struct stat st {};
    if (database.isEmpty() || ::stat(database.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return database;
}

QString ownerName(uid_t uid) {
    const struct passwd* p = ::getpwuid(uid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

// What lies under a name beside a database that the engine must not use
// as its journal or log: the error said when the opening or write fails.
struct OddSide {
    QString side, database, what, why;
    uid_t owner = 0;
};
thread_local std::optional<OddSide> t_oddSide;

// What is at `path` (not followed), said for the message.
void noteOdd(const QByteArray& path, const QByteArray& database, const struct stat* held,
             QString why = {}) {
    struct stat st {};
    if (held)
        st = *held;
    else if (::lstat(path.constData(), &st) != 0)
        return;
    OddSide odd{QFile::decodeName(path), QFile::decodeName(database), {}, why, st.st_uid};
    const auto notRegular = QStringLiteral("Es ist keine gewöhnliche Datei.");
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
        odd.what = QStringLiteral("ein symbolischer Verweis auf '%1'")
                       .arg(QFile::decodeName(QByteArray(target, n > 0 ? int(n) : 0)));
        odd.why = QStringLiteral("Einem Verweis folgt das Programm dort nicht.");
    } else if (S_ISFIFO(st.st_mode)) {
        odd.what = QStringLiteral("eine benannte Pipe (FIFO)");
        odd.why = notRegular;
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        odd.what = QStringLiteral("eine Gerätedatei");
        odd.why = notRegular;
    } else if (S_ISDIR(st.st_mode)) {
        odd.what = QStringLiteral("ein Ordner");
        odd.why = notRegular;
    } else if (!S_ISREG(st.st_mode)) {
        odd.what = QStringLiteral("ein Socket");
        odd.why = notRegular;
    } else {
        odd.what = QStringLiteral("eine Datei");
    }
    t_oddSide = odd;
}

// Whether the file open at `fd` under `path` beside `database` can be a
// journal or log the program or the engine made: a regular file of one
// name, made by root or a login that may write the database, giving no
// one more than the database. Anything else is noted (noteOdd): false.
bool usableBeside(int fd, const QByteArray& path, const QByteArray& database) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const QString file = QFile::decodeName(database);
    QString why;
    if (!S_ISREG(st.st_mode))
        why = QStringLiteral("Es ist keine gewöhnliche Datei.");
    else if (st.st_nlink != 1)
        why = QStringLiteral("Sie hat mehr als einen Namen.");
    else if (st.st_uid != 0 && st.st_uid != ::geteuid() && !mayWrite(st.st_uid, {st.st_gid}, file))
        why = QStringLiteral("Der Benutzer '%1' darf die Datei '%2' nicht schreiben.")
                  .arg(ownerName(st.st_uid), file);
    else if (widerThan(fd, file))
        why =
            QStringLiteral("Sie gibt anderen Benutzern mehr Rechte als die Datei '%1'.").arg(file);
    else
        return true;
    noteOdd(path, database, &st, why);
    return false;
}

// Opens a name beside a database without following a link or waiting on a
// FIFO, and hands out only what usableBeside accepts; -1 with errno else.
int openBeside(const char* path, int flags, int mode, const QByteArray& database, OpenCall open) {
    const int fd = open(path, flags | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || error == ENXIO || error == EISDIR || error == ENODEV)
            noteOdd(path, database, nullptr);
        // A log of the program's own has the database's rights: one this
        // login may not open is someone else's (said only where one is there).
        else if (error == EACCES || error == EPERM)
            noteOdd(path, database, nullptr,
                    QStringLiteral("Dieser Benutzer darf sie nicht öffnen."));
        errno = error;
        return -1;
    }
    if (!usableBeside(fd, path, database)) {
        g_close(fd);
        errno = EACCES;
        return -1;
    }
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The engine never opens the name of a file the program holds (holdMade):
// it gets that file.
int heldOpen(const char* path, int flags, int mode) {
    if (madeFiles::any()) {
        const int fd = madeFiles::lend(path);
        if (fd >= 0 || errno != ENOENT) return fd;
    }
    // A name beside a database: whatever another login put there.
    if (const QByteArray database = databaseOfSide(path); !database.isEmpty())
        return openBeside(path, flags, mode, database, g_open);
    return g_open(path, flags, mode);
}

int heldClose(int fd) {
    int result = 0;
    if (madeFiles::any() && madeFiles::closeLent(fd, result)) return result;
    return g_close(fd);
}

// Nor does it remove a name that no longer leads to the held file.
int heldUnlink(const char* path) {
    int result = 0;
    if (madeFiles::any() && madeFiles::unlinkHeld(path, result)) return result;
    return g_unlink(path);
}

// A held file has its rights from the program: the engine would give a new
// journal the mode of whatever is under the database's name.
int heldFchmod(int fd, mode_t mode) {
    if (madeFiles::any() && madeFiles::lent(fd)) return 0;
    return g_fchmod(fd, mode);
}

int heldFchown(int fd, uid_t uid, gid_t gid) {
    if (madeFiles::any() && madeFiles::lent(fd)) return 0;
    return g_fchown(fd, uid, gid);
}

template <typename Call>
void substitute(const char* name, Call replacement, Call& original) {
    original = reinterpret_cast<Call>(g_base->xGetSystemCall(g_base, name));
    if (original &&
        g_base->xSetSystemCall(g_base, name, reinterpret_cast<sqlite3_syscall_ptr>(replacement)) !=
            SQLITE_OK)
        original = nullptr;
}

// What is done where a file is under the name already.
enum class Existing {
    Refuse,  // the engine wants a new one
    Renew,   // a journal: never in use when the engine makes one, as the
             // writer holds the database's reserved lock
    Share,   // a log the engine's other users may have open
};

// Makes `path`, a file the engine keeps beside the database `database`,
// with the database's rights before it has its name (see makeFile): the
// engine would make it with the database's mode bits but the writer's
// group and without its ACL, and a login that may not read the database
// could open it and read the page images written into it. The engine is
// handed that very file at its opening (holdForEngine), `keep`ing it open
// here until the engine removes it. A journal of this login's already
// there (one a killed run left) is made anew; another's (or a log in use)
// is taken only where it gives no one more than the database does (the
// empty journal of another clerk's killed run), else nothing is made:
// a file someone else may read is no place for the pages. False then. A
// log in use that this login may not write is left to the engine, which
// then only reads it.
bool madeBeside(const QByteArray& path, const QByteArray& database, Existing existing,
                bool keep = true) {
    const QString original = QFile::decodeName(database);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = makeFile(QFile::decodeName(path), 0600, [&original](int fd, const QString&) {
            // Where the rights cannot be given, it stays closed to others.
            (void)takeModeOf(fd, original, ModeFor::Copy);
            return 0;
        });
        if (fd >= 0) {
            madeFiles::holdForEngine(path, fd, keep);
            return true;
        }
        if (errno != EEXIST || existing == Existing::Refuse) return false;
        const int there = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (there < 0) {
            if (errno == ENOENT) continue;  // gone meanwhile
            // A log this login may only read: the engine reads it, and
            // writes nothing into it.
            if (existing == Existing::Share && errno == EACCES) return true;
            // Said as what lies there, even where this login may not open it.
            const int look =
                ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (look < 0 || usableBeside(look, path, database))
                noteOdd(path, database, nullptr,
                        QStringLiteral("Dieser Benutzer darf sie nicht schreiben."));
            if (look >= 0) ::close(look);
            errno = EACCES;
            return false;
        }
        struct stat st {};
        const bool regular = ::fstat(there, &st) == 0 && S_ISREG(st.st_mode);
        if (regular && existing == Existing::Renew && st.st_uid == ::geteuid()) {
            // Its own leftover, nobody else's data: removed while the name
            // still leads to it.
            struct stat named {};
            if (::lstat(path.constData(), &named) == 0 && named.st_ino == st.st_ino &&
                named.st_dev == st.st_dev)
                ::unlink(path.constData());
            ::close(there);
            continue;
        }
        if (!usableBeside(there, path, database)) {
            ::close(there);
            errno = EACCES;
            return false;
        }
        madeFiles::holdForEngine(path, there, keep);
        return true;
    }
    errno = EEXIST;
    return false;
}

// Before the engine makes a journal, a write-ahead log (with its index) or
// a super-journal: made here with the database's rights. -1 when it
// cannot be made so.
int sideFileFlags(sqlite3_filename zName, const char* name, int flags) {
    constexpr int beside = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;
    if (!(flags & beside) || !(flags & SQLITE_OPEN_CREATE)) return flags;
    if (flags & SQLITE_OPEN_SUPER_JOURNAL) {
        // "<database>-mj<random>"; the engine wants it new.
        const QByteArray own(zName);
        const qsizetype at = own.lastIndexOf("-mj");
        if (at <= 0) return flags;
        if (!madeBeside(name, own.left(at), Existing::Refuse)) return -1;
        return flags & ~SQLITE_OPEN_EXCLUSIVE;
    }
    const QByteArray database(sqlite3_filename_database(zName));
    const bool log = flags & SQLITE_OPEN_WAL;
    if (!madeBeside(name, database, log ? Existing::Share : Existing::Renew)) return -1;
    // The log's index is made by the engine beside the database, not
    // through this layer: made here before the engine first needs it, and
    // not kept open here once the engine has it, as its readers' locks are
    // on it (a descriptor of it closed here would drop them). One that is
    // there already stays the engine's to open.
    if (log) madeBeside(database + "-shm", database, Existing::Refuse, false);
    return flags;
}

int fittedOpen(sqlite3_vfs*, sqlite3_filename zName, sqlite3_file* file, int flags, int* out) {
    const char* name = zName;
    if (zName) {
        const QByteArray fitted = engineName(zName);
        if (fitted.size() != qsizetype(std::strlen(zName)) && fitted.size() + 2 <= kNameRoom) {
            // Two closing zeros: the base reads a name as a list of them.
            char* room = reinterpret_cast<char*>(file) + g_base->szOsFile;
            std::memset(room, 0, size_t(kNameRoom));
            std::memcpy(room, fitted.constData(), size_t(fitted.size()));
            name = room;
        }
        flags = sideFileFlags(zName, name, flags);
        if (flags < 0) return SQLITE_CANTOPEN;
    }
    return g_base->xOpen(g_base, name, file, flags, out);
}

// A held file's name stays as it is: the base would follow a link put
// under it to another file.
int fittedFullPathname(sqlite3_vfs*, const char* zName, int nOut, char* zOut) {
    if (madeFiles::any() && heldMade(QFile::decodeName(zName))) {
        const QByteArray full = QFile::encodeName(
            QDir::cleanPath(QFileInfo(QFile::decodeName(zName)).absoluteFilePath()));
        if (full.size() >= nOut) return SQLITE_CANTOPEN;
        std::memcpy(zOut, full.constData(), size_t(full.size()) + 1);
        return SQLITE_OK;
    }
    return g_base->xFullPathname(g_base, zName, nOut, zOut);
}

int fittedDelete(sqlite3_vfs*, const char* zName, int syncDir) {
    return g_base->xDelete(g_base, engineName(zName).constData(), syncDir);
}

int fittedAccess(sqlite3_vfs*, const char* zName, int flags, int* out) {
    return g_base->xAccess(g_base, engineName(zName).constData(), flags, out);
}

}  // namespace

std::optional<SideFileError> takeSideFileRefusal() {
    if (!t_oddSide) return std::nullopt;
    const OddSide odd = *std::exchange(t_oddSide, std::nullopt);
    return SideFileError(
        err::NoPermission,
        QStringLiteral("Neben der Datei '%1' liegt unter dem Namen '%2' %3 des "
                       "Benutzers '%4'. %5 Was dort liegt, ist darum kein Protokoll "
                       "dieses Programms und wird nicht verwendet; die Datei '%1' "
                       "selbst wurde nicht verändert. Sobald '%2' entfernt ist, kann "
                       "die Datei wieder wie gewohnt geöffnet werden.")
            .arg(odd.database, odd.side, odd.what, ownerName(odd.owner), odd.why));
}

void forgetSideFileRefusal() { t_oddSide.reset(); }

std::optional<SideFileError> refusedBeside(int fd, const QString& side, const QString& database) {
    const std::optional<OddSide> before = std::exchange(t_oddSide, std::nullopt);
    std::optional<SideFileError> refused;
    if (!usableBeside(fd, QFile::encodeName(side), QFile::encodeName(database)))
        refused = takeSideFileRefusal();
    t_oddSide = before;
    return refused;
}

QString fittedName(const QString& stem, const QString& ending) {
    return QFile::decodeName(fitted(QFile::encodeName(stem), QFile::encodeName(ending)));
}

QString engineSideName(const QString& database, const char* ending) {
    return QFile::decodeName(engineName((QFile::encodeName(database) + ending).constData()));
}

void useEngineFileLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base) return;
        g_vfs = *g_base;
        // The name keeps "unix" first: readers of the engine's file object
        // tell its layout by it, and the object is the base's own.
        g_vfs.zName = "unix-fitted";
        g_vfs.szOsFile = g_base->szOsFile + kNameRoom;
        g_vfs.xOpen = fittedOpen;
        g_vfs.xDelete = fittedDelete;
        g_vfs.xAccess = fittedAccess;
        g_vfs.xFullPathname = fittedFullPathname;
        sqlite3_vfs_register(&g_vfs, 1);
        if (g_base->iVersion >= 3 && g_base->xSetSystemCall && g_base->xGetSystemCall) {
            substitute<OpenCall>("open", heldOpen, g_open);
            substitute<CloseCall>("close", heldClose, g_close);
            substitute<UnlinkCall>("unlink", heldUnlink, g_unlink);
            substitute<FchmodCall>("fchmod", heldFchmod, g_fchmod);
            substitute<FchownCall>("fchown", heldFchown, g_fchown);
        }
    });
}

}  // namespace db
