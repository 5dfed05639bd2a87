#include "platform/db/WorkFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "platform/db/FileNames.h"

namespace db {

std::function<void(const char*, const QString&)> workFolderHook;

namespace {

// The name inside the folder: what the clean-up after a kill takes for
// the run's own.
constexpr char kSlot[] = "neu";

int renameFlags(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    return int(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QByteArray fileNameOf(const QString& path) { return QFile::encodeName(QFileInfo(path).fileName()); }

QByteArray folderOf(const QString& path) {
    return QFile::encodeName(QFileInfo(path).absolutePath());
}

}  // namespace

bool namesStay(const QString& path, const struct stat& file) {
    if (file.st_uid != ::geteuid()) return false;
    struct stat folder {};
    const QByteArray f = folderOf(path);
    if (::stat(f.constData(), &folder) != 0) return false;
    const bool trusted = folder.st_uid == ::geteuid() || folder.st_uid == 0;
    // A shared folder with the sticky bit: only a file's owner, the
    // folder's and root may rename it.
    if (trusted && (folder.st_mode & S_ISVTX)) return true;
    // A folder only its owner may write.
    return folder.st_uid == ::geteuid() && (folder.st_mode & 022) == 0 &&
           ::getxattr(f.constData(), "system.posix_acl_access", nullptr, 0) < 0 && errno == ENODATA;
}

WorkFolder::WorkFolder(const QString& path, bool listed) {
    const QByteArray folder = folderOf(path);
    folder_ = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return;
    const QString stem =
        QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() + u'~';
    for (int attempt = 0; attempt < 10 && room_ < 0; ++attempt) {
        QString name;
        if (listed) {
            if (!run_) run_ = std::make_unique<TempFiles>(QStringLiteral("Arbeitsordner"));
            name = run_->addFolder(stem, QString::fromLatin1(kSlot));
        } else {
            static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
            name = stem;
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(chars[QRandomGenerator::global()->bounded(36)]);
            name = fittedName(name, QString());
        }
        const QByteArray own = fileNameOf(name);
        if (::mkdirat(folder_, own.constData(), 0700) != 0) {
            if (listed) run_->done(name);
            if (errno == EEXIST) continue;
            break;
        }
        const int room =
            ::openat(folder_, own.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Its own, closed to all others, whatever the umask or a default
        // ACL of the folder would give it.
        struct stat st {};
        if (room >= 0) {
            (void)::fremovexattr(room, "system.posix_acl_default");
            (void)::fremovexattr(room, "system.posix_acl_access");
        }
        if (room >= 0 && ::fchmod(room, 0700) == 0 && ::fstat(room, &st) == 0 &&
            st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
            room_ = room;
            roomName_ = own;
            roomStat_ = st;
            listedAs_ = listed ? name : QString();
            break;
        }
        if (room >= 0) ::close(room);
        if (listed) run_->done(name);
        break;
    }
}

WorkFolder::~WorkFolder() {
    if (holding_) (void)giveBack();
    if (room_ >= 0) {
        // Only this folder: a folder another login put under its name stays.
        struct stat named {};
        if (!holding_ &&
            ::fstatat(folder_, roomName_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(named, roomStat_))
            ::unlinkat(folder_, roomName_.constData(), AT_REMOVEDIR);
        ::close(room_);
        if (!holding_ && run_) run_->done(listedAs_);
    }
    if (folder_ >= 0) ::close(folder_);
}

std::optional<struct stat> WorkFolder::takeIn(const QString& path) {
    if (!ok() || holding_) {
        errno = EINVAL;
        return std::nullopt;
    }
    const QByteArray name = fileNameOf(path);
    // Another folder than the one held: moved in from there.
    int from = folder_;
    struct stat fst {
    }, hst{};
    int other = -1;
    if (::stat(folderOf(path).constData(), &fst) == 0 && ::fstat(folder_, &hst) == 0 &&
        !sameFile(fst, hst)) {
        other = ::open(folderOf(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (other < 0) return std::nullopt;
        from = other;
    }
    const int moved = ::renameat(from, name.constData(), room_, kSlot);
    const int error = errno;
    if (moved != 0) {
        if (other >= 0) ::close(other);
        errno = error;
        return std::nullopt;
    }
    if (::fstatat(room_, kSlot, &taken_, AT_SYMLINK_NOFOLLOW) != 0) taken_ = {};
    holding_ = true;
    takenFrom_ = name;
    if (other >= 0) {
        // Given back there, if at all: kept open for that.
        ::close(folder_);
        folder_ = other;
    }
    return taken_;
}

bool WorkFolder::giveBack() {
    if (!holding_) return false;
    // Never over a file put under the name since; where the file system
    // cannot tell, only while nothing is there.
    int r = renameFlags(room_, kSlot, folder_, takenFrom_.constData(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL) {
        struct stat st {};
        if (::fstatat(folder_, takenFrom_.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT)
            r = ::renameat(room_, kSlot, folder_, takenFrom_.constData());
    }
    if (r == 0) holding_ = false;
    return r == 0;
}

bool WorkFolder::removeTaken() {
    if (!holding_) return false;
    if (::unlinkat(room_, kSlot, 0) != 0) return false;
    holding_ = false;
    return true;
}

bool WorkFolder::putOut(const QString& to) {
    if (!holding_) return false;
    struct stat fst {
    }, hst{};
    int dest = folder_;
    int other = -1;
    if (::stat(folderOf(to).constData(), &fst) == 0 && ::fstat(folder_, &hst) == 0 &&
        !sameFile(fst, hst)) {
        other = ::open(folderOf(to).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (other < 0) return false;
        dest = other;
    }
    const QByteArray name = fileNameOf(to);
    const bool moved = ::renameat(room_, kSlot, dest, name.constData()) == 0;
    struct stat now {};
    const bool there = moved && ::fstatat(dest, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                       sameFile(now, taken_);
    if (moved) holding_ = false;
    if (other >= 0) ::close(other);
    return there;
}

std::function<bool(const struct stat&)> theFile(dev_t device, ino_t inode) {
    return [device, inode](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_dev == device && st.st_ino == inode;
    };
}

Removal removeName(const QString& path, const std::function<bool(const struct stat&)>& ours) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) return Removal::Absent;
    if (!ours(st)) return Removal::Foreign;
    if (namesStay(path, st))
        return ::unlink(p.constData()) == 0 ? Removal::Removed : Removal::Absent;
    WorkFolder room(path);
    if (!room.ok()) {
        // Looked at and removed by name: the best a folder allows where
        // this login can make nothing in it.
        return ::unlink(p.constData()) == 0 ? Removal::Removed : Removal::Foreign;
    }
    const std::optional<struct stat> in = room.takeIn(path);
    if (!in) return errno == ENOENT ? Removal::Absent : Removal::Foreign;
    if (ours(*in) && room.removeTaken()) return Removal::Removed;
    room.giveBack();
    return Removal::Foreign;
}

}  // namespace db
