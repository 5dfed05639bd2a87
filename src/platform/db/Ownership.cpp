#include "platform/db/Ownership.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace db {

bool ownFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

bool ownFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && ownFile(st);
}

bool stickyKeeps(const struct stat& folder, const struct stat& file, uid_t who) {
    return (folder.st_mode & S_ISVTX) && file.st_uid != who && folder.st_uid != who;
}

bool namesStay(const QString& path, const struct stat& file) {
    const uid_t me = ::geteuid();
    if (file.st_uid != me) return false;
    struct stat folder {};
    const QByteArray f = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::stat(f.constData(), &folder) != 0) return false;
    // Shared with the sticky bit (stickyKeeps): every other login is kept
    // out where none of them owns the folder.
    if ((folder.st_uid == me || folder.st_uid == 0) && (folder.st_mode & S_ISVTX)) return true;
    // A folder only its owner may write.
    return folder.st_uid == me && (folder.st_mode & 022) == 0 &&
           ::getxattr(f.constData(), "system.posix_acl_access", nullptr, 0) < 0 && errno == ENODATA;
}

}  // namespace db
