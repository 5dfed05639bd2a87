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

// The folder `path` lies in: `folder` where it is that one, else opened
// into `other` (for the caller to close); -1 where it cannot be opened.
int folderFor(int folder, const QString& path, int& other) {
    struct stat fst {
    }, hst{};
    if (::stat(folderOf(path).constData(), &fst) != 0 || ::fstat(folder, &hst) != 0 ||
        sameFile(fst, hst))
        return folder;
    other = ::open(folderOf(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return other;
}

void hook(const char* stage, const QString& path) {
    if (workFolderHook) workFolderHook(stage, path);
}

// Moves `from` to `to`, never over anything there: -1 with EEXIST where
// something is. Where the file system cannot refuse to replace, only
// while nothing is there.
int moveNotOver(int fromDir, const char* from, int toDir, const char* to) {
    const int r = renameFlags(fromDir, from, toDir, to, RENAME_NOREPLACE);
    if (r == 0 || errno != EINVAL) return r;
    struct stat st {};
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return errno == ENOENT ? ::renameat(fromDir, from, toDir, to) : -1;
}

// Removes the folder `name` in `in` while it is the one made (`made`) and
// empty.
bool removeRoom(int in, const QByteArray& name, const struct stat& made) {
    struct stat named {};
    return ::fstatat(in, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(named, made) && ::unlinkat(in, name.constData(), AT_REMOVEDIR) == 0;
}

}  // namespace

bool putBack(int fromDir, const char* name, int toDir, const QString& to, QString* givenAs) {
    int dir = toDir;
    if (dir < 0) dir = ::open(folderOf(to).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    bool moved = moveNotOver(fromDir, name, dir, fileNameOf(to).constData()) == 0;
    // Its name is taken meanwhile: a name beside it that shows whose it is.
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; !moved && errno == EEXIST && attempt < 20; ++attempt) {
        QString free = QStringLiteral(".zurückgegeben-");
        for (int i = 0; i < 6; ++i)
            free += QLatin1Char(chars[QRandomGenerator::global()->bounded(36)]);
        const QString beside = fittedName(to, free);
        moved = moveNotOver(fromDir, name, dir, fileNameOf(beside).constData()) == 0;
        if (moved && givenAs) *givenAs = beside;
    }
    if (dir != toDir) ::close(dir);
    return moved;
}

WorkFolder::WorkFolder(const QString& path) {
    folder_ = ::open(folderOf(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return;
    const QString stem =
        QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() + u'~';
    run_ = std::make_unique<TempFiles>(QStringLiteral("Arbeitsordner"));
    for (int attempt = 0; attempt < 10 && room_ < 0; ++attempt) {
        // Listed before it is made: a kill at any step leaves nothing that
        // the next clean-up does not know.
        const QString name = run_->addFolder(stem, QString::fromLatin1(kWorkSlot));
        const QByteArray own = fileNameOf(name);
        if (::mkdirat(folder_, own.constData(), 0700) != 0) {
            run_->done(name);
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
        const bool made = room >= 0 && ::fstat(room, &st) == 0;
        if (made && ::fchmod(room, 0700) == 0 && ::fstat(room, &st) == 0 &&
            st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
            room_ = room;
            roomName_ = own;
            roomStat_ = st;
            listedAs_ = name;
            hook("folder-made", name);
            break;
        }
        // A folder that cannot be closed to others (a share whose folders
        // keep a fixed mode) is of no use: it goes at once.
        if (made) removeRoom(folder_, own, st);
        if (room >= 0) ::close(room);
        run_->done(name);
        break;
    }
}

WorkFolder::~WorkFolder() {
    if (holding_) (void)giveBack();
    if (room_ >= 0) {
        // Only this folder: a folder another login put under its name stays.
        const bool gone = !holding_ && removeRoom(folder_, roomName_, roomStat_);
        ::close(room_);
        // A folder that still holds what it could not give back stays
        // listed for the next clean-up.
        if (gone || !holding_) run_->done(listedAs_);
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
    int other = -1;
    const int from = folderFor(folder_, path, other);
    if (from < 0) return std::nullopt;
    // Noted before the move: what a kill leaves in here goes back there.
    run_->takenFrom(listedAs_, QFileInfo(path).absoluteFilePath());
    const int moved = ::renameat(from, name.constData(), room_, kWorkSlot);
    const int error = errno;
    if (moved != 0) {
        if (other >= 0) ::close(other);
        errno = error;
        return std::nullopt;
    }
    if (::fstatat(room_, kWorkSlot, &taken_, AT_SYMLINK_NOFOLLOW) != 0) taken_ = {};
    holding_ = true;
    takenFrom_ = QFileInfo(path).absoluteFilePath();
    if (other >= 0) {
        // Given back there, if at all: kept open for that.
        ::close(folder_);
        folder_ = other;
    }
    hook("taken-in", listedAs_);
    return taken_;
}

bool WorkFolder::giveBack() {
    if (!holding_) return false;
    givenBackAs_.clear();
    if (!putBack(room_, kWorkSlot, folder_, takenFrom_, &givenBackAs_)) return false;
    holding_ = false;
    return true;
}

bool WorkFolder::removeTaken() {
    if (!holding_) return false;
    if (::unlinkat(room_, kWorkSlot, 0) != 0) return false;
    holding_ = false;
    hook("taken-gone", listedAs_);
    return true;
}

bool WorkFolder::putOut(const QString& to) {
    if (!holding_) return false;
    int other = -1;
    const int dest = folderFor(folder_, to, other);
    if (dest < 0) return false;
    const QByteArray name = fileNameOf(to);
    const bool moved = ::renameat(room_, kWorkSlot, dest, name.constData()) == 0;
    if (moved) {
        holding_ = false;
        hook("put-out", to);
    }
    struct stat now {};
    const bool there = moved && ::fstatat(dest, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                       sameFile(now, taken_);
    if (other >= 0) ::close(other);
    return there;
}

bool WorkFolder::exchangeOut(const QString& to,
                             const std::function<bool(const struct stat&)>& replaced) {
    if (!holding_) return false;
    foundOther_ = false;
    int other = -1;
    const int dest = folderFor(folder_, to, other);
    if (dest < 0) return false;
    const QByteArray name = fileNameOf(to);
    const struct stat put = taken_;
    const QString target = QFileInfo(to).absoluteFilePath();
    // Noted before the exchange: what a kill leaves in here goes back
    // beside `to`.
    run_->takenFrom(listedAs_, target);
    if (renameFlags(room_, kWorkSlot, dest, name.constData(), RENAME_EXCHANGE) != 0) {
        const int error = errno;
        run_->takenFrom(listedAs_, takenFrom_);
        if (other >= 0) ::close(other);
        // Nothing there to exchange with, or no exchange on this file system.
        if (error == ENOENT || error == EINVAL || error == ENOSYS) return putOut(to);
        errno = error;
        return false;
    }
    hook("put-out", to);
    takenFrom_ = target;
    if (::fstatat(room_, kWorkSlot, &taken_, AT_SYMLINK_NOFOLLOW) != 0) taken_ = {};
    struct stat now {};
    const bool there =
        ::fstatat(dest, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, put);
    if (other >= 0) ::close(other);
    if (replaced(taken_)) {
        removeTaken();
    } else {
        foundOther_ = true;
        giveBack();
    }
    return there;
}

std::function<bool(const struct stat&)> theFile(dev_t device, ino_t inode) {
    return [device, inode](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_dev == device && st.st_ino == inode;
    };
}

Removal removeName(const QString& path, const std::function<bool(const struct stat&)>& ours,
                   QString* givenBackAs) {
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
    if (room.giveBack() && givenBackAs) *givenBackAs = room.givenBackAs();
    return Removal::Foreign;
}

}  // namespace db
