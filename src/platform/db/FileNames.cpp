#include "platform/db/FileNames.h"

#include <fcntl.h>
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
#include <vector>

#include "platform/db/FileMode.h"
#include "platform/db/NewFile.h"
#include "platform/db/Ownership.h"
#include "platform/db/SideFiles.h"
#include "platform/db/WorkFolder.h"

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
    side::noteFitted(log, path.left(dash));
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

// What the engine opens through its base layer just now: its main database
// (or an attached one), or a journal, log or super-journal beside
// `database`. Names opened otherwise (a log's index) are told by their name.
struct Opening {
    bool main = false;
    QByteArray beside;
};
thread_local const Opening* t_opening = nullptr;

// The side files handed to the engine that the program did not make (a
// journal of another program's that the engine rolls back): removed, when
// the engine is done with them, only while the name leads to that file.
std::mutex handedLock;
std::map<QByteArray, std::pair<dev_t, ino_t>>& handed() {
    static auto* m = new std::map<QByteArray, std::pair<dev_t, ino_t>>;
    return *m;
}

// Opens a name beside a database without following a link or waiting on a
// FIFO, whatever lies under the database's own name, and hands out only
// what side::usable accepts; -1 with errno else.
int openBeside(const char* path, int flags, int mode, const QByteArray& database) {
    const int fd = g_open(path, flags | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || error == ENXIO || error == EISDIR || error == ENODEV ||
            error == EACCES || error == EPERM)
            side::noteUnopened(path, database, error, false);
        errno = error;
        return -1;
    }
    if (!side::usable(fd, path, database)) {
        g_close(fd);
        errno = EACCES;
        return -1;
    }
    // Opened after all (for reading where writing was refused).
    side::forgetFor(path);
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        const std::lock_guard<std::mutex> l(handedLock);
        handed()[QByteArray(path)] = {st.st_dev, st.st_ino};
    }
    return fd;
}

// The files the engine opened as a database by each name, while a
// MainOpens of this thread lives.
thread_local std::map<QByteArray, std::vector<std::pair<dev_t, ino_t>>>* t_mainOpens = nullptr;

// The database itself: never a FIFO to wait on, nor anything else than a
// regular file (a name another login swapped meanwhile).
int openMain(const char* path, int flags, int mode) {
    const int fd = g_open(path, flags | O_NONBLOCK, mode);
    if (fd < 0) return fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        g_close(fd);
        errno = EISDIR;
        return -1;
    }
    if (t_mainOpens) (*t_mainOpens)[QByteArray(path)].emplace_back(st.st_dev, st.st_ino);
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
    if (t_opening && !t_opening->main) return openBeside(path, flags, mode, t_opening->beside);
    if (t_opening) return openMain(path, flags, mode);
    if (const QByteArray database = side::databaseOf(path); !database.isEmpty())
        return openBeside(path, flags, mode, database);
    return g_open(path, flags, mode);
}

int heldClose(int fd) {
    int result = 0;
    if (madeFiles::any() && madeFiles::closeLent(fd, result)) return result;
    return g_close(fd);
}

// Nor does it remove a name that no longer leads to the held file, or to
// the side file it was handed.
int heldUnlink(const char* path) {
    int result = 0;
    if (madeFiles::any() && madeFiles::unlinkHeld(path, result)) return result;
    std::optional<std::pair<dev_t, ino_t>> was;
    {
        const std::lock_guard<std::mutex> l(handedLock);
        if (const auto it = handed().find(QByteArray(path)); it != handed().end()) {
            was = it->second;
            handed().erase(it);
        }
    }
    // What another program put under the name since is not the engine's;
    // of a name beside a database nothing was handed for, only this
    // login's own file.
    Removal r = Removal::Absent;
    if (was)
        r = removeName(QFile::decodeName(path), theFile(was->first, was->second));
    else if (!side::databaseOf(path).isEmpty())
        r = removeName(QFile::decodeName(path), [](const struct stat& st) { return ownFile(st); });
    else
        return g_unlink(path);
    if (r == Removal::Absent) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

// A file made for the engine under `path` takes the place of what it was
// handed there before.
void madeForEngine(const QByteArray& path, int fd, bool keep) {
    {
        const std::lock_guard<std::mutex> l(handedLock);
        handed().erase(path);
    }
    madeFiles::holdForEngine(path, fd, keep);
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
            madeForEngine(path, fd, keep);
            return true;
        }
        if (errno != EEXIST || existing == Existing::Refuse) return false;
        const int there = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (there < 0) {
            const int error = errno;
            if (error == ENOENT) continue;  // gone meanwhile
            // A log this login may only read: the engine reads it, and
            // writes nothing into it.
            if (existing == Existing::Share && error == EACCES) return true;
            // Said as what lies there, even where this login may not open it.
            const int look =
                ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (look < 0 || side::usable(look, path, database))
                side::noteUnopened(path, database, error == ELOOP ? ELOOP : EACCES, true);
            if (look >= 0) ::close(look);
            errno = EACCES;
            return false;
        }
        struct stat st {};
        if (::fstat(there, &st) == 0 && ownFile(st) && existing == Existing::Renew) {
            // Its own journal, found where the engine makes a new one (it
            // holds the database's reserved lock: no write of its own is
            // in it): made anew. Removed only while the name still leads
            // to it.
            removeName(QFile::decodeName(path), theFile(st.st_dev, st.st_ino));
            ::close(there);
            continue;
        }
        if (!side::usable(there, path, database)) {
            ::close(there);
            errno = EACCES;
            return false;
        }
        madeForEngine(path, there, keep);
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
    Opening opening;
    if (zName) {
        if (flags & SQLITE_OPEN_MAIN_DB) {
            opening.main = true;
        } else if (flags & SQLITE_OPEN_SUPER_JOURNAL) {
            const QByteArray own(zName);
            opening.beside = own.left(own.lastIndexOf("-mj"));
        } else if (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) {
            opening.beside = sqlite3_filename_database(zName);
        }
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
    const bool told = opening.main || !opening.beside.isEmpty();
    if (told) t_opening = &opening;
    const int rc = g_base->xOpen(g_base, name, file, flags, out);
    if (told) t_opening = nullptr;
    return rc;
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

MainOpens::MainOpens() {
    delete t_mainOpens;
    t_mainOpens = new std::map<QByteArray, std::vector<std::pair<dev_t, ino_t>>>;
}

MainOpens::~MainOpens() {
    delete t_mainOpens;
    t_mainOpens = nullptr;
}

std::optional<std::pair<dev_t, ino_t>> MainOpens::opened(const QString& path) const {
    if (!t_mainOpens) return std::nullopt;
    const QByteArray want = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    std::optional<std::pair<dev_t, ino_t>> found;
    for (const auto& [name, files] : *t_mainOpens) {
        if (QDir::cleanPath(QFileInfo(QFile::decodeName(name)).absoluteFilePath()) !=
            QFile::decodeName(want))
            continue;
        for (const auto& f : files) {
            if (found && *found != f) return std::nullopt;
            found = f;
        }
    }
    return found;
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
