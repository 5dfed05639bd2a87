#include "platform/db/FileMode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace db {
namespace {

// The kernel's form of an access ACL in its extended attribute: a version,
// then entries of tag, permissions and id, little-endian, sorted by tag and
// id. No library needed.
const char* const kAclName = "system.posix_acl_access";
constexpr quint32 kAclVersion = 2;
constexpr quint32 kNoId = 0xffffffffu;
enum Tag : quint16 {
    UserObj = 0x01,
    User = 0x02,
    GroupObj = 0x04,
    Group = 0x08,
    Mask = 0x10,
    Other = 0x20,
};

struct Entry {
    quint16 tag = 0, perm = 0;
    quint32 id = kNoId;
};
using Acl = std::vector<Entry>;

bool unsupported(int e) { return e == ENOTSUP || e == EOPNOTSUPP || e == ENOSYS; }

// The file's own ACL, or nothing when it has none beyond its mode (or the
// file system keeps none).
std::optional<Acl> readAcl(const QByteArray& path) {
    std::vector<char> raw(256);
    for (;;) {
        const ssize_t n = ::getxattr(path.constData(), kAclName, raw.data(), raw.size());
        if (n >= 0) {
            raw.resize(size_t(n));
            break;
        }
        if (errno != ERANGE) return std::nullopt;
        const ssize_t need = ::getxattr(path.constData(), kAclName, nullptr, 0);
        if (need < 0) return std::nullopt;
        raw.resize(size_t(need) + 64);
    }
    if (raw.size() < 4 || (raw.size() - 4) % 8 != 0 ||
        qFromLittleEndian<quint32>(raw.data()) != kAclVersion)
        return std::nullopt;
    Acl acl;
    for (size_t at = 4; at < raw.size(); at += 8)
        acl.push_back({qFromLittleEndian<quint16>(raw.data() + at),
                       qFromLittleEndian<quint16>(raw.data() + at + 2),
                       qFromLittleEndian<quint32>(raw.data() + at + 4)});
    return acl;
}

QByteArray written(Acl acl) {
    std::sort(acl.begin(), acl.end(), [](const Entry& a, const Entry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    QByteArray raw(int(4 + 8 * acl.size()), '\0');
    qToLittleEndian<quint32>(kAclVersion, raw.data());
    int at = 4;
    for (const Entry& e : acl) {
        qToLittleEndian<quint16>(e.tag, raw.data() + at);
        qToLittleEndian<quint16>(e.perm, raw.data() + at + 2);
        qToLittleEndian<quint32>(e.id, raw.data() + at + 4);
        at += 8;
    }
    return raw;
}

Entry* find(Acl& acl, quint16 tag, quint32 id = kNoId) {
    for (Entry& e : acl)
        if (e.tag == tag && (id == kNoId || e.id == id)) return &e;
    return nullptr;
}

// The ACL the mode alone stands for.
Acl fromMode(mode_t mode) {
    return {{UserObj, quint16((mode >> 6) & 7), kNoId},
            {GroupObj, quint16((mode >> 3) & 7), kNoId},
            {Other, quint16(mode & 7), kNoId}};
}

}  // namespace

int takeModeOf(int fd, const QString& original, ModeFor kind) {
    const QByteArray orig = QFile::encodeName(original);
    struct stat st {};
    if (::stat(orig.constData(), &st) != 0) return 0;
    const uid_t owner =
        kind == ModeFor::LockFile || st.st_uid == ::geteuid() ? uid_t(-1) : st.st_uid;
    if (::fchown(fd, owner, st.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), st.st_gid);
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    const mode_t bits =
        kind == ModeFor::LockFile ? (st.st_mode & 0666) | S_IRUSR | S_IWUSR : st.st_mode & 07777;
    if (::fchmod(fd, bits) != 0) return errno;

    std::optional<Acl> acl = readAcl(orig);
    // Root keeps its access without an entry.
    const bool ownerLost = now.st_uid != st.st_uid && st.st_uid != 0 && (st.st_mode & S_IRWXU);
    // A group this user is no member of cannot be given: its members keep
    // their access through an entry.
    const bool groupLost = now.st_gid != st.st_gid && (st.st_mode & S_IRWXG);
    if (!acl && !ownerLost && !groupLost) {
        // Not even one the folder's default gave it.
        if (::fremovexattr(fd, kAclName) != 0 && errno != ENODATA && !unsupported(errno))
            return errno;
        return 0;
    }
    const bool ownAcl = acl.has_value();
    if (!acl) acl = fromMode(st.st_mode);
    Entry* userObj = find(*acl, UserObj);
    if (!userObj) return EINVAL;
    if (kind == ModeFor::LockFile) userObj->perm |= 6;
    const auto entryFor = [&acl](quint16 tag, quint32 id, quint16 perm) {
        if (Entry* e = find(*acl, tag, id))
            e->perm |= perm;
        else
            acl->push_back({tag, perm, id});
        if (Entry* mask = find(*acl, Mask))
            mask->perm |= perm;
        else if (Entry* group = find(*acl, GroupObj))
            acl->push_back({Mask, quint16(group->perm | perm), kNoId});
    };
    if (ownerLost) entryFor(User, quint32(st.st_uid), quint16((st.st_mode >> 6) & 7));
    if (groupLost) {
        const Entry* group = find(*acl, GroupObj);
        if (group && group->perm) entryFor(Group, quint32(st.st_gid), group->perm);
    }
    const QByteArray raw = written(*acl);
    if (::fsetxattr(fd, kAclName, raw.constData(), size_t(raw.size()), 0) != 0) {
        // A file system without ACLs: only the owner's entry was missed.
        if (!ownAcl && unsupported(errno)) return 0;
        return errno;
    }
    return 0;
}

int takeModeOf(const QString& path, const QString& original, ModeFor kind) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    int result = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
    if (result == 0) result = takeModeOf(fd, original, kind);
    ::close(fd);
    return result;
}

}  // namespace db
