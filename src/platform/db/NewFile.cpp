#include "platform/db/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/db/FileOps.h"

namespace db {

namespace {

// The file has just taken its name: the first moment another program could
// open it.
int named(int fd) {
    if (faultHook) faultHook("file-made");
    return fd;
}

int prepared(int fd, const QString& self,
             const std::function<int(int fd, const QString& self)>& prepare) {
    const int error = prepare ? prepare(fd, self) : 0;
    if (error == 0) return fd;
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

int makeFile(const QString& path, mode_t mode,
             const std::function<int(int fd, const QString& self)>& prepare) {
    const QByteArray p = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (prepared(fd, QString::fromLatin1(self), prepare) < 0) return -1;
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, p.constData(), AT_SYMLINK_FOLLOW) == 0)
            return named(fd);
        const int error = errno;
        ::close(fd);
        errno = error;
        if (error == EEXIST) return -1;
    }
    // Where a file cannot be made without a name (no /proc, a file system
    // without it): made under its name, prepared at once after.
    fd = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    if (prepared(fd, path, prepare) >= 0) return named(fd);
    const int error = errno;
    ::unlink(p.constData());
    errno = error;
    return -1;
}

}  // namespace db
