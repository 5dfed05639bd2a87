#include "platform/db/LockFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QScopeGuard>
#include <chrono>
#include <thread>

#include "platform/db/FileMode.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/NewFile.h"
#include "platform/db/WorkFolder.h"
#include "platform/db/WriteProtection.h"

namespace db {
namespace {

struct Held {
    int fd = -1;
    bool writable = false;  // opened for writing: it can be held alone
    LockRefusal without = LockRefusal::None;  // fd -1: why there is no lock
    int refs = 0;
    int sole = 0;  // of the refs, those that hold it alone
    // Further descriptors of the same lock file, kept open until the lock
    // is given back: closing one would drop this process's lock.
    QList<int> spare;
};

// POSIX record locks belong to the process, so other processes see them and
// F_GETLK ignores our own. They drop when any descriptor of the file closes,
// so the one descriptor per lock file lives here and is reused for tests.
QHash<QString, Held>& heldLocks() {
    // Never destroyed: connections held in globals release their locks
    // during static destruction, in no fixed order.
    static auto* h = new QHash<QString, Held>;
    return *h;
}

// The lock another process holds on the lock file: F_UNLCK, F_RDLCK (it
// has the file open) or F_WRLCK (it holds the file alone).
short otherLock(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (fcntl(fd, F_GETLK, &fl) == -1) return F_UNLCK;
    return fl.l_type;
}

bool setLock(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return fcntl(fd, F_SETLK, &fl) == 0;
}

// True when the lock file open at `fd` is still the one under its name.
bool stillThere(int fd, const QString& lockFile) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 &&
           ::stat(QFile::encodeName(lockFile).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A new lock file gets the permission bits and ACL of the file it guards
// (the bits of its folder while that file does not exist yet), and its
// group where this user may give it: whoever may write the file may lock
// it, whatever the umask. Its maker, and the guarded file's owner, can
// always open it again.
void giveModeOf(int fd, const QString& guarded) {
    struct stat st {};
    if (::stat(QFile::encodeName(guarded).constData(), &st) == 0) {
        (void)takeModeOf(fd, guarded, ModeFor::LockFile);
        return;
    }
    if (::stat(QFile::encodeName(QFileInfo(guarded).absolutePath()).constData(), &st) != 0) return;
    (void)!::fchown(fd, uid_t(-1), st.st_gid);
    (void)!::fchmod(fd, (st.st_mode & 0666) | S_IRUSR | S_IWUSR);
}

constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// Creates the lock file `k` with its mode already given, so that no other
// program finds it with the umask's narrower mode; where it must be made
// under its name first, it is closed to others until then, and another
// program that meets it so waits for it (young). -1 with errno EEXIST when
// another program made it first.
int createLockFile(const QString& k, const QString& guarded) {
    return makeFile(k, 0600, [&guarded](int fd, const QString&) {
        giveModeOf(fd, guarded);
        return 0;
    });
}

struct Opened {
    int fd = -1;
    bool writable = false;
    // fd -1: a lock file this user may not even read (others' programs
    // cannot see this one), something else under its name, or none made.
    LockRefusal without = LockRefusal::None;
};

constexpr long kJungMs = 1000;

// Whether the file was made or given its mode less than a second ago.
bool young(const struct stat& st) {
    timespec jetzt{};
    return ::clock_gettime(CLOCK_REALTIME, &jetzt) == 0 &&
           (jetzt.tv_sec - st.st_ctim.tv_sec) * 1000 +
                   (jetzt.tv_nsec - st.st_ctim.tv_nsec) / 1000000 <
               kJungMs;
}

// Opens the lock file `k` of `guarded`, for writing where this user may,
// else for reading; creates it when it is missing. Only a regular file is a
// lock file: a link, a FIFO or a folder under its name is none (fd -1).
Opened openLockFile(const QString& k, const QString& guarded) {
    const QByteArray p = QFile::encodeName(k);
    Opened o;
    for (int attempt = 0; attempt < 100; ++attempt) {
        o.fd = ::open(p.constData(), O_RDWR | kOpenFlags);
        if (o.fd < 0 && errno == ENOENT) {
            o.fd = createLockFile(k, guarded);
            if (o.fd < 0 && errno == EEXIST) continue;
        }
        o.writable = o.fd >= 0;
        if (o.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            o.fd = ::open(p.constData(), O_RDONLY | kOpenFlags);
            // Removed by its last holder meanwhile: made anew.
            if (o.fd < 0 && errno == ENOENT) continue;
            struct stat st {};
            if (o.fd < 0 && errno == EACCES && ::lstat(p.constData(), &st) == 0 &&
                S_ISREG(st.st_mode)) {
                // One its maker is still giving the guarded file's mode is
                // waited for; any other cannot be used by this login.
                if (young(st) && attempt < 99) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    continue;
                }
                o.without = LockRefusal::Unreadable;
            }
        }
        break;
    }
    struct stat st {};
    if (o.fd >= 0 && (::fstat(o.fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(o.fd);
        o.fd = -1;
        o.without = LockRefusal::NotAFile;
    } else if (o.fd < 0 && o.without == LockRefusal::None) {
        o.without = ::lstat(p.constData(), &st) == 0 && !S_ISREG(st.st_mode)
                        ? LockRefusal::NotAFile
                        : LockRefusal::NoLockFile;
    }
    if (o.fd < 0) o.writable = false;
    return o;
}

struct Locked : Opened {
    bool locked = false;  // set; else another process holds one in the way
};

// Opens the lock file and sets a lock of `type` on it (F_WRLCK only through
// a descriptor opened for writing). fd -1 when it cannot be opened or locked
// at all (a file system without locks). A lock file that its last holder
// removed between the opening and the lock locks nothing: the one now under
// the name is opened instead.
Locked openLocked(const QString& k, const QString& guarded, short type) {
    for (int attempt = 0;; ++attempt) {
        Locked l;
        static_cast<Opened&>(l) = openLockFile(k, guarded);
        if (l.fd < 0) return l;
        // A read-only descriptor cannot hold it alone.
        if (type == F_WRLCK && !l.writable) return l;
        l.locked = setLock(l.fd, type);
        if (!l.locked && errno != EAGAIN && errno != EACCES) {
            ::close(l.fd);
            l.fd = -1;
            l.writable = false;
            l.without = LockRefusal::NoLockFile;
            return l;
        }
        if (stillThere(l.fd, k)) return l;
        if (attempt == 100) {
            l.locked = false;
            return l;
        }
        ::close(l.fd);
    }
}

// The lock another process holds: F_UNLCK, F_RDLCK, F_WRLCK, or -1 when a
// lock file is there that cannot be tested.
int otherLockOf(const QString& databasePath) {
    const QString k = lockPath(databasePath);
    auto it = heldLocks().find(k);
    if (it != heldLocks().end() && it->fd >= 0) return otherLock(it->fd);
    const QByteArray p = QFile::encodeName(k);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        struct stat st {};
        return ::lstat(p.constData(), &st) == 0 ? -1 : F_UNLCK;
    }
    struct stat st {};
    const int type = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? otherLock(fd) : -1;
    ::close(fd);
    return type;
}

std::function<void(bool)>& lockWait() {
    static auto* wait = new std::function<void(bool)>;
    return *wait;
}

enum class Try { Taken, Wait, Refused };

// The one wait for another program's lock: tries until `attempt` has taken
// or refused the lock or `ms` have passed, telling `notice` while it waits
// and once when the wait is over. False unless taken.
bool waitFor(const std::function<Try()>& attempt, int ms, const std::function<void(bool)>& notice) {
    QElapsedTimer clock;
    clock.start();
    bool waited = false;
    Try t = attempt();
    while (t == Try::Wait && clock.elapsed() < ms && !abandonLockWaits) {
        waited = true;
        if (notice) notice(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        t = attempt();
    }
    if (waited && notice) notice(false);
    return t == Try::Taken;
}

// Why a lock file open at `fd` for reading only cannot be held alone. A
// lock file just made may still have the umask's mode for a moment, until
// its maker gives it the guarded file's (where it could not be made with
// it): then `young`, and it counts as in use until it is a second old.
LockRefusal readOnlyRefusal(int fd, bool& jung) {
    if (otherLock(fd) != F_UNLCK) return LockRefusal::InUse;
    struct stat st {};
    jung = ::fstat(fd, &st) == 0 && young(st);
    return jung ? LockRefusal::InUse : LockRefusal::NotWritable;
}

// Takes the lock of `path` alone once: what stands in the way, if anything.
LockRefusal tryAlone(const QString& path, bool& jung) {
    jung = false;
    const QString k = lockPath(path);
    auto it = heldLocks().find(k);
    if (it != heldLocks().end()) {
        // This process's own lock, raised.
        Held& h = *it;
        if (h.sole == 0) {
            if (h.fd < 0)
                return h.without == LockRefusal::None ? LockRefusal::NoLockFile : h.without;
            if (!h.writable) return readOnlyRefusal(h.fd, jung);
            if (!setLock(h.fd, F_WRLCK)) return LockRefusal::InUse;
        }
        ++h.refs;
        ++h.sole;
        return LockRefusal::None;
    }
    const Locked l = openLocked(k, path, F_WRLCK);
    if (l.fd < 0) return l.without == LockRefusal::None ? LockRefusal::NoLockFile : l.without;
    if (!l.locked) {
        const LockRefusal warum = l.writable ? LockRefusal::InUse : readOnlyRefusal(l.fd, jung);
        ::close(l.fd);
        return warum;
    }
    heldLocks().insert(k, Held{l.fd, true, LockRefusal::None, 1, 1, {}});
    return LockRefusal::None;
}

void releaseAlone(const QString& path) {
    auto it = heldLocks().find(lockPath(path));
    if (it == heldLocks().end()) return;
    if (it->sole > 0 && --it->sole == 0 && it->refs > 1 && it->fd >= 0) setLock(it->fd, F_RDLCK);
    releaseLock(path);
}

}  // namespace

QString sidePath(const QString& path, const QString& ending) {
    int slash = path.lastIndexOf(u'/');
    int dot = path.lastIndexOf(u'.');
    return fittedName(dot > slash ? path.left(dot) : path, u'.' + ending);
}

namespace {

struct Resolution {
    QString folder, itself;
};
Resolution* resolvedFolder = nullptr;

}  // namespace

ResolvedFolder::ResolvedFolder(const QString& folder) {
    if (resolvedFolder) return;
    const QDir d(folder);
    const QString itself = d.canonicalPath();
    if (itself.isEmpty()) return;
    resolvedFolder = new Resolution{QDir::cleanPath(d.absolutePath()), itself};
    owner_ = true;
}

ResolvedFolder::~ResolvedFolder() {
    if (!owner_) return;
    delete resolvedFolder;
    resolvedFolder = nullptr;
}

QString fileItself(const QString& path) {
    const QFileInfo fi(path);
    // A file the program made and holds is the one it holds, not whatever
    // a link someone put under its name leads to.
    if (heldMade(path)) return QDir::cleanPath(fi.absoluteFilePath());
    if (resolvedFolder && QDir::cleanPath(fi.absolutePath()) == resolvedFolder->folder) {
        // One look at the file alone: only a link needs resolving.
        struct stat st {};
        if (::lstat(QFile::encodeName(fi.absoluteFilePath()).constData(), &st) != 0 ||
            !S_ISLNK(st.st_mode))
            return resolvedFolder->itself + u'/' + fi.fileName();
    }
    // A file removed between the look and its resolution is resolved as one
    // that is not there: never as the empty path, whose lock file would lie
    // in the working folder.
    if (fi.exists())
        if (QString itself = fi.canonicalFilePath(); !itself.isEmpty()) return itself;
    const QString folder = fi.absoluteDir().canonicalPath();
    return folder.isEmpty() ? fi.absoluteFilePath() : folder + u'/' + fi.fileName();
}

QString lockPath(const QString& databasePath) { return sidePath(fileItself(databasePath), "ldb"); }

void setLockWait(std::function<void(bool waiting)> wait) { lockWait() = std::move(wait); }

void acquireLock(const QString& databasePath) {
    const QString k = lockPath(databasePath);
    if (auto it = heldLocks().find(k); it != heldLocks().end()) {
        ++it->refs;
        return;
    }
    Locked got;
    const bool taken = waitFor(
        [&] {
            got = openLocked(k, databasePath, F_RDLCK);
            // No lock file (-1): open without a lock, as Jet did.
            if (got.fd < 0 || got.locked) return Try::Taken;
            // Held alone by a run that replaces the file: it removes the
            // lock file when done, and the opening goes on under the one
            // then there.
            ::close(got.fd);
            return Try::Wait;
        },
        lockWaitMs, lockWait());
    if (!taken) throw inUseError(databasePath);
    // Inserted only now: the notice may have let other code take locks.
    if (auto it = heldLocks().find(k); it != heldLocks().end()) {
        if (got.fd >= 0) it->spare << got.fd;
        ++it->refs;
        return;
    }
    heldLocks().insert(k, Held{got.fd, got.writable, got.without, 1, 0, {}});
}

void releaseLock(const QString& databasePath) {
    const QString k = lockPath(databasePath);
    auto it = heldLocks().find(k);
    if (it == heldLocks().end()) return;
    if (--it->refs > 0) return;
    const int fd = it->fd;
    const bool writable = it->writable;
    const QList<int> spare = it->spare;
    heldLocks().erase(it);
    const auto spareClosed = qScopeGuard([&spare] {
        for (int s : spare) ::close(s);
    });
    if (fd < 0) return;
    // The file goes only while this process holds it alone, and before
    // the lock drops: whoever opened it meanwhile and locks it after the
    // close finds it gone, instead of holding a file that a later run
    // replaces with a new one under the same name.
    struct stat own {};
    if (writable && setLock(fd, F_WRLCK) && stillThere(fd, k) && ::fstat(fd, &own) == 0) {
        if (faultHook) faultHook("lock-remove");
        // Only this very file: another login's under the name stays.
        removeName(k, theFile(own.st_dev, own.st_ino));
    }
    ::close(fd);
}

bool lockedByOther(const QString& databasePath) { return otherLockOf(databasePath) != F_UNLCK; }

bool heldHere(const QString& databasePath) { return heldLocks().contains(lockPath(databasePath)); }

bool lockFileUnreadable(const QString& databasePath) {
    const auto it = heldLocks().constFind(lockPath(databasePath));
    return it != heldLocks().cend() && it->without == LockRefusal::Unreadable;
}

bool soleHeldHere(const QString& databasePath) {
    const auto it = heldLocks().constFind(lockPath(databasePath));
    return it != heldLocks().cend() && it->sole > 0;
}

bool soleLockedByOther(const QString& databasePath) { return otherLockOf(databasePath) == F_WRLCK; }

SoleLock::SoleLock(const QString& path, Wait wait, int waitMs,
                   std::function<void(bool waiting)> notice)
    : path_(path), itself_(fileItself(path)) {
    QElapsedTimer clock;
    clock.start();
    const auto attempt = [&] {
        bool jung = false;
        refusal_ = tryAlone(itself_, jung);
        if (refusal_ == LockRefusal::None) return Try::Taken;
        // A lock file still being given its mode: told once it has it.
        if (jung && clock.elapsed() <= kJungMs) return Try::Wait;
        if (refusal_ != LockRefusal::InUse || wait == Wait::No) return Try::Refused;
        if (wait == Wait::WhileReplaced && !soleLockedByOther(itself_)) return Try::Refused;
        return Try::Wait;
    };
    if (wait == Wait::No)
        waitFor(attempt, int(kJungMs) + 50, {});
    else
        waitFor(attempt, waitMs, notice ? notice : lockWait());
}

SoleLock::~SoleLock() {
    if (held()) releaseAlone(itself_);
}

DbError SoleLock::error() const {
    QString warum;
    switch (refusal_) {
        case LockRefusal::None:
        case LockRefusal::InUse:
            return inUseError(path_);
        case LockRefusal::NotWritable:
            warum = QStringLiteral("darf dieser Benutzer nicht schreiben");
            break;
        case LockRefusal::Unreadable:
            warum = QStringLiteral("darf dieser Benutzer nicht lesen");
            break;
        case LockRefusal::NotAFile:
            warum = QStringLiteral("ist keine gewöhnliche Datei");
            break;
        case LockRefusal::NoLockFile:
            // A folder this user may not write: said so, the lock file aside.
            if (folderWriteProtected(path_))
                return QFileInfo::exists(path_) ? writeProtectedError(path_)
                                                : folderWriteProtectedError(path_);
            warum = QStringLiteral("kann nicht angelegt oder geöffnet werden");
            break;
    }
    return DbError(err::NoPermission,
                   QStringLiteral("Die Datei '%1' kann nicht ersetzt oder gelöscht werden: Ihre "
                                  "Sperrdatei '%2' %3, so kann das Programm nicht ausschließen, "
                                  "dass ein anderes Programm die Datei verwendet.")
                       .arg(path_, lockPath(itself_), warum));
}

void SoleLock::require() const {
    if (!held()) throw error();
}

HeldLock::HeldLock(const QString& databasePath, bool onlyIfHeld) {
    // Given back under the key it was taken by, wherever a link points then.
    const QString itself = fileItself(databasePath);
    if (onlyIfHeld && !heldHere(itself)) return;
    acquireLock(itself);
    path_ = itself;
}

HeldLock::~HeldLock() {
    if (!path_.isEmpty()) releaseLock(path_);
}

QString readOnlyForLockFile(const QString& databasePath) {
    return QStringLiteral("Die Datenbank ist nur zum Lesen geöffnet: Ihre Sperrdatei '%1' darf "
                          "dieser Benutzer nicht lesen. Ohne sie sähen andere Programme nicht, "
                          "dass die Datei hier geöffnet ist, und könnten sie ersetzen.")
        .arg(lockPath(databasePath));
}

DbError inUseError(const QString& databasePath) {
    return DbError(err::FileLocked,
                   QStringLiteral("Die Datei '%1' wird von einem anderen Programm verwendet.")
                       .arg(databasePath));
}

}  // namespace db
