#include "platform/db/LockFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <QHash>

namespace db {
namespace {

struct Held {
    int fd = -1;
    int refs = 0;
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

bool otherHolds(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (fcntl(fd, F_GETLK, &fl) == -1) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace

QString sidePath(const QString& path, const QString& ending) {
    int slash = path.lastIndexOf(u'/');
    int dot = path.lastIndexOf(u'.');
    if (dot > slash) return path.left(dot + 1) + ending;
    return path + u'.' + ending;
}

QString lockPath(const QString& databasePath) { return sidePath(databasePath, "ldb"); }

void acquireLock(const QString& databasePath) {
    QString k = key(databasePath);
    Held& h = heldLocks()[k];
    if (h.refs++ > 0) return;
    QByteArray p = QFile::encodeName(k);
    h.fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (h.fd < 0) return;  // a read-only folder: open without a lock, as Jet did
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    fcntl(h.fd, F_SETLK, &fl);
}

void releaseLock(const QString& databasePath) {
    QString k = key(databasePath);
    auto it = heldLocks().find(k);
    if (it == heldLocks().end()) return;
    if (--it->refs > 0) return;
    int fd = it->fd;
    heldLocks().erase(it);
    if (fd < 0) return;
    bool others = otherHolds(fd);
    ::close(fd);
    if (!others) ::unlink(QFile::encodeName(k).constData());
}

bool lockedByOther(const QString& databasePath) {
    QString k = key(databasePath);
    auto it = heldLocks().find(k);
    if (it != heldLocks().end() && it->fd >= 0) return otherHolds(it->fd);
    QByteArray p = QFile::encodeName(k);
    int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool others = otherHolds(fd);
    ::close(fd);
    return others;
}

}  // namespace db
