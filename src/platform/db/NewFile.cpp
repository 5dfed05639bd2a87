#include "platform/db/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/db/FileOps.h"
#include "platform/db/Ownership.h"
#include "platform/db/WorkFolder.h"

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
    struct stat made {};
    (void)::fstat(fd, &made);
    if (prepared(fd, path, prepare) >= 0) return named(fd);
    const int error = errno;
    removeName(path, theFile(made.st_dev, made.st_ino));
    errno = error;
    return -1;
}

// The files held open since the program made them; a namespace of its own,
// as the folder's files are compiled together.
namespace registry {

// A file held open since the program made it.
struct Made {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    bool once = false;      // made for the engine: handed to its next opening only
    bool keep = true;       // kept open here once handed over
    bool spent = false;     // handed to it already
    bool released = false;  // no longer held under a name
    bool placed = false;    // about to take its final name, or took it
    int lent = 0;           // descriptors of it the engine still has open
};
using MadePtr = std::shared_ptr<Made>;

// Never destroyed: connections held in globals close during static
// destruction. Asked from the engine inside its own calls, and from the
// thread that puts a backup in place.
std::mutex& heldLock() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<QByteArray, MadePtr>& byName() {
    static auto* m = new std::map<QByteArray, MadePtr>;
    return *m;
}
std::unordered_map<int, MadePtr>& lentFds() {
    static auto* m = new std::unordered_map<int, MadePtr>;
    return *m;
}
std::atomic<bool> anyHeld{false};
// Names whose held file was found replaced by someone else's: what is
// there now is not the program's to remove.
std::set<QByteArray>& forsaken() {
    static auto* s = new std::set<QByteArray>;
    return *s;
}

void counted() { anyHeld = !byName().empty() || !lentFds().empty(); }

QByteArray keyOf(const QString& path) {
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// Closing a descriptor of a file drops every lock this process holds on
// it, the engine's too: the held one closes after the engine's last.
void closeWhenDone(Made& h) {
    if (!h.released || h.lent > 0 || h.fd < 0) return;
    ::close(h.fd);
    h.fd = -1;
}

// Under heldLock.
void release(const QByteArray& key) {
    const auto it = byName().find(key);
    if (it == byName().end()) return;
    const MadePtr h = it->second;
    byName().erase(it);
    h->released = true;
    closeWhenDone(*h);
    counted();
}

void hold(const QByteArray& key, int fd, bool once, bool keep = true) {
    auto h = std::make_shared<Made>();
    h->fd = fd;
    h->once = once;
    h->keep = keep;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        h->device = st.st_dev;
        h->inode = st.st_ino;
    }
    const std::lock_guard<std::mutex> l(heldLock());
    release(key);
    forsaken().erase(key);
    byName()[key] = std::move(h);
    counted();
}

MadePtr heldAt(const QByteArray& key) {
    const std::lock_guard<std::mutex> l(heldLock());
    const auto it = byName().find(key);
    return it == byName().end() ? nullptr : it->second;
}

// Whether the name leads to the held file itself.
bool leadsTo(const QByteArray& name, const Made& h) {
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == h.device &&
           st.st_ino == h.inode;
}

// Removes the name while it leads to the held file; else the held file
// is emptied (unless it took, or may have taken, its final name: then it
// may be what the user's data is in now) and the name left to whoever put
// something there. Lets go.
int removeHeld(const QByteArray& key, const MadePtr& h) {
    int result = 0;
    // Looked at where no other login can change what the name leads to.
    const Removal removed = removeName(QFile::decodeName(key), theFile(h->device, h->inode));
    if (removed != Removal::Removed) {
        const std::lock_guard<std::mutex> l(heldLock());
        if (h->fd >= 0 && !h->placed) (void)!::ftruncate(h->fd, 0);
        if (!h->once) forsaken().insert(key);
    }
    const std::lock_guard<std::mutex> l(heldLock());
    if (const auto it = byName().find(key); it != byName().end() && it->second == h) release(key);
    return result;
}

}  // namespace registry

void holdMade(const QString& path, int fd) {
    if (fd >= 0) registry::hold(registry::keyOf(path), fd, false);
}

bool heldMade(const QString& path) {
    return registry::anyHeld && registry::heldAt(registry::keyOf(path)) != nullptr;
}

int madeDescriptor(const QString& path) {
    if (!registry::anyHeld) return -1;
    const registry::MadePtr h = registry::heldAt(registry::keyOf(path));
    return h ? h->fd : -1;
}

bool madeUnderName(const QString& path) {
    if (!registry::anyHeld) return true;
    const QByteArray key = registry::keyOf(path);
    const registry::MadePtr h = registry::heldAt(key);
    return !h || registry::leadsTo(key, *h);
}

void moveMade(const QString& from, const QString& to) {
    const QByteArray a = registry::keyOf(from), b = registry::keyOf(to);
    const std::lock_guard<std::mutex> l(registry::heldLock());
    const auto it = registry::byName().find(a);
    if (it == registry::byName().end() || a == b) return;
    const registry::MadePtr h = it->second;
    registry::byName().erase(it);
    registry::release(b);
    registry::byName()[b] = h;
    registry::counted();
}

void letGoMade(const QString& path) {
    if (!registry::anyHeld) return;
    const std::lock_guard<std::mutex> l(registry::heldLock());
    registry::release(registry::keyOf(path));
}

bool forsakenMade(const QString& path) {
    const std::lock_guard<std::mutex> l(registry::heldLock());
    return registry::forsaken().count(registry::keyOf(path)) > 0;
}

void removeMade(const QString& path) {
    const QByteArray key = registry::keyOf(path);
    if (const registry::MadePtr h = registry::anyHeld ? registry::heldAt(key) : nullptr) {
        registry::removeHeld(key, h);
        return;
    }
    if (!forsakenMade(path)) removeName(path, [](const struct stat& st) { return ownFile(st); });
}

void placeMade(const QString& path) {
    if (const registry::MadePtr h = registry::heldAt(registry::keyOf(path))) {
        const std::lock_guard<std::mutex> l(registry::heldLock());
        h->placed = true;
    }
}

void forsakeMade(const QString& path) {
    const QByteArray key = registry::keyOf(path);
    const std::lock_guard<std::mutex> l(registry::heldLock());
    registry::release(key);
    registry::forsaken().insert(key);
}

QString madeFileNow(const QString& path, const QString& near) {
    const int fd = madeDescriptor(path);
    if (fd < 0) return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) return {};
    const auto leadsHere = [&st](const QString& name) {
        struct stat named {};
        return ::lstat(QFile::encodeName(name).constData(), &named) == 0 &&
               named.st_dev == st.st_dev && named.st_ino == st.st_ino;
    };
    // The kernel follows the file's renames in its descriptor's name.
    const QString now = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    if (!now.isEmpty() && leadsHere(now)) return now;
    // Where that cannot be read (a process that changed its login), looked
    // for in the folder it was last seen in.
    const QDir folder = QFileInfo(near.isEmpty() ? path : near).absoluteDir();
    for (const QString& name :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
        if (leadsHere(folder.filePath(name))) return folder.filePath(name);
    return {};
}

QString madeFileTaken(const QString& path) {
    return QStringLiteral(
               "Unter dem Namen '%1' liegt nicht mehr die Datei, die das Programm dort "
               "angelegt hat; ein anderes Programm hat sie umbenannt oder ersetzt.")
        .arg(path);
}

namespace madeFiles {

void holdForEngine(const QByteArray& path, int fd, bool keep) {
    if (fd >= 0) registry::hold(path, fd, true, keep);
}

bool any() { return registry::anyHeld; }

int lend(const char* path) {
    const std::lock_guard<std::mutex> l(registry::heldLock());
    const auto it = registry::byName().find(QByteArray(path));
    if (it == registry::byName().end() || it->second->spent || it->second->fd < 0) {
        errno = ENOENT;
        return -1;
    }
    registry::Made& h = *it->second;
    // Above the standard streams, as the engine wants its descriptors.
    const int fd = ::fcntl(h.fd, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return -1;
    ++h.lent;
    if (h.once) h.spent = true;
    if (!h.keep) {
        ::close(h.fd);
        h.fd = -1;
    }
    registry::lentFds()[fd] = it->second;
    registry::counted();
    return fd;
}

bool closeLent(int fd, int& result) {
    const std::lock_guard<std::mutex> l(registry::heldLock());
    const auto it = registry::lentFds().find(fd);
    if (it == registry::lentFds().end()) return false;
    const registry::MadePtr h = it->second;
    registry::lentFds().erase(it);
    result = ::close(fd);
    --h->lent;
    registry::closeWhenDone(*h);
    registry::counted();
    return true;
}

bool lent(int fd) {
    const std::lock_guard<std::mutex> l(registry::heldLock());
    return registry::lentFds().count(fd) > 0;
}

bool unlinkHeld(const char* path, int& result) {
    const QByteArray key(path);
    const registry::MadePtr h = registry::heldAt(key);
    if (!h) return false;
    result = registry::removeHeld(key, h);
    return true;
}

}  // namespace madeFiles

}  // namespace db
