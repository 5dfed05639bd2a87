#include "platform/db/LockFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <chrono>
#include <thread>

#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"

namespace db {
namespace {

struct Held {
    int fd = -1;
    int refs = 0;
    int sole = 0;  // of the refs, those that hold it alone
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

QString key(const QString& databasePath) {
    return QFileInfo(lockPath(databasePath)).absoluteFilePath();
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
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(lockFile).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Opens the lock file `k` and sets a lock of `type` on it; -1 when it cannot
// be opened or locked at all (a file system without locks), `locked` tells
// whether the lock was set or another process holds one in the way. A lock
// file that its last holder removed between the opening and the lock locks
// nothing: the one now under the name is opened instead.
int openLocked(const QString& k, short type, bool& locked) {
    const QByteArray p = QFile::encodeName(k);
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return -1;
        locked = setLock(fd, type);
        if (!locked && errno != EAGAIN && errno != EACCES) {
            ::close(fd);
            return -1;
        }
        if (stillThere(fd, k)) return fd;
        if (attempt == 100) {
            locked = false;
            return fd;
        }
        ::close(fd);
    }
}

short otherLockOf(const QString& databasePath) {
    QString k = key(databasePath);
    auto it = heldLocks().find(k);
    if (it != heldLocks().end() && it->fd >= 0) return otherLock(it->fd);
    QByteArray p = QFile::encodeName(k);
    int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return F_UNLCK;
    const short type = otherLock(fd);
    ::close(fd);
    return type;
}

}  // namespace

QString sidePath(const QString& path, const QString& ending) {
    int slash = path.lastIndexOf(u'/');
    int dot = path.lastIndexOf(u'.');
    return fittedName(dot > slash ? path.left(dot) : path, u'.' + ending);
}

QString lockPath(const QString& databasePath) { return sidePath(databasePath, "ldb"); }

std::function<void(bool)>& lockWait() {
    static auto* wait = new std::function<void(bool)>;
    return *wait;
}

void setLockWait(std::function<void(bool waiting)> wait) { lockWait() = std::move(wait); }

void acquireLock(const QString& databasePath) {
    const QString k = key(databasePath);
    if (auto it = heldLocks().find(k); it != heldLocks().end()) {
        ++it->refs;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool waited = false;
    const auto told = [&waited] {
        if (waited && lockWait()) lockWait()(false);
    };
    int fd = -1;
    for (;;) {
        bool locked = false;
        fd = openLocked(k, F_RDLCK, locked);
        // A read-only folder (-1): open without a lock, as Jet did.
        if (fd < 0 || locked) break;
        // Held alone by a run that replaces the file: it removes the lock
        // file when done, and the opening goes on under the one then there.
        ::close(fd);
        if (clock.elapsed() >= lockWaitMs) {
            told();
            throw inUseError(databasePath);
        }
        waited = true;
        if (lockWait()) lockWait()(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    told();
    // Inserted only now: the notice may have let other code take locks.
    heldLocks().insert(k, Held{fd, 1, 0});
}

void releaseLock(const QString& databasePath) {
    QString k = key(databasePath);
    auto it = heldLocks().find(k);
    if (it == heldLocks().end()) return;
    if (--it->refs > 0) return;
    int fd = it->fd;
    heldLocks().erase(it);
    if (fd < 0) return;
    // The file goes only while this process holds it alone, and before
    // the lock drops: whoever opened it meanwhile and locks it after the
    // close finds it gone, instead of holding a file that a later run
    // replaces with a new one under the same name.
    if (setLock(fd, F_WRLCK) && stillThere(fd, k)) {
        if (faultHook) faultHook("lock-remove");
        ::unlink(QFile::encodeName(k).constData());
    }
    ::close(fd);
}

bool lockedByOther(const QString& databasePath) { return otherLockOf(databasePath) != F_UNLCK; }

bool heldHere(const QString& databasePath) { return heldLocks().contains(key(databasePath)); }

bool soleHeldHere(const QString& databasePath) {
    const auto it = heldLocks().constFind(key(databasePath));
    return it != heldLocks().cend() && it->sole > 0;
}

bool soleLockedByOther(const QString& databasePath) {
    return otherLockOf(databasePath) == F_WRLCK;
}

bool acquireSoleLock(const QString& databasePath) {
    const QString k = key(databasePath);
    Held& h = heldLocks()[k];
    bool locked = false;
    if (h.refs == 0)
        h.fd = openLocked(k, F_WRLCK, locked);
    else if (h.fd >= 0)
        locked = h.sole > 0 || setLock(h.fd, F_WRLCK);  // this process's own lock, raised
    if (h.fd >= 0 && !locked) {
        if (h.refs == 0) {
            ::close(h.fd);
            heldLocks().remove(k);
        }
        return false;
    }
    ++h.refs;
    ++h.sole;
    return true;
}

void releaseSoleLock(const QString& databasePath) {
    auto it = heldLocks().find(key(databasePath));
    if (it == heldLocks().end()) return;
    if (it->sole > 0 && --it->sole == 0 && it->refs > 1 && it->fd >= 0) setLock(it->fd, F_RDLCK);
    releaseLock(databasePath);
}

HeldLock::HeldLock(const QString& databasePath, bool onlyIfHeld) {
    if (onlyIfHeld && !heldHere(databasePath)) return;
    acquireLock(databasePath);
    path_ = databasePath;
}

HeldLock::~HeldLock() {
    if (!path_.isEmpty()) releaseLock(path_);
}

DbError inUseError(const QString& databasePath) {
    return DbError(err::FileLocked,
                   QStringLiteral("Die Datei '%1' wird von einem anderen Programm verwendet.")
                       .arg(databasePath));
}

}  // namespace db
