#include "platform/db/FileMode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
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

bool groupClass(quint16 tag) { return tag == User || tag == GroupObj || tag == Group; }

// The rights a new file of owner `uid` and group `gid` gets in the place of
// the file `old` (with its ACL, if any), so that everyone has exactly what
// they had: an owner or a group that cannot be kept keeps its rights by an
// entry of its own, the new group gets what everyone else had, and where
// the mask must widen for that, the other entries are narrowed to what the
// old mask let them have.
struct Plan {
    // The mode alone: exact where no ACL is needed, else narrower, as a
    // file system without ACLs keeps it for a copy.
    mode_t plainMode = 0;
    Acl acl;
    bool needsAcl = false;           // the mode alone cannot say it
    ModeLoss loss = ModeLoss::None;  // whose rights are lost without the ACL
};

std::optional<Plan> plan(const struct stat& old, const std::optional<Acl>& oldAcl, uid_t uid,
                         gid_t gid, ModeFor kind) {
    Plan p;
    p.acl = oldAcl ? *oldAcl : fromMode(old.st_mode);
    Acl& acl = p.acl;
    acl.reserve(acl.size() + 3);  // the pointers below stay valid
    Entry* user = find(acl, UserObj);
    Entry* group = find(acl, GroupObj);
    const Entry* other = find(acl, Other);
    if (!user || !group || !other) return std::nullopt;
    const Entry* oldMask = find(acl, Mask);
    const quint16 mask = oldMask ? oldMask->perm : 7;
    const auto hasNamed = [&acl](quint16 tag) {
        return std::any_of(acl.begin(), acl.end(), [tag](const Entry& e) { return e.tag & tag; });
    };
    // Entries set here with the rights their holders had: all of them count.
    std::vector<Entry*> exact;
    const auto set = [&](quint16 tag, quint32 id, quint16 perm) {
        Entry* e = find(acl, tag, id);
        if (!e) e = &acl.emplace_back(Entry{tag, 0, id});
        e->perm = perm;
        exact.push_back(e);
    };

    const quint16 ownerPerm = user->perm;
    if (kind == ModeFor::LockFile) user->perm |= 6;
    if (gid != old.st_gid) {
        // Its members keep what they had by an entry; the new group's had
        // what everyone else had, or their own entry's rights.
        const Entry* named = find(acl, Group, quint32(old.st_gid));
        const quint16 kept = quint16((group->perm | (named ? named->perm : 0)) & mask);
        const Entry* own = find(acl, Group, quint32(gid));
        const quint16 newGroup = own ? quint16(own->perm & mask) : other->perm;
        if (kept != other->perm || hasNamed(Group)) {
            set(Group, quint32(old.st_gid), kept);
            p.loss = ModeLoss::Group;
        }
        group->perm = newGroup;
        exact.push_back(group);
    }
    // Root keeps its access without an entry; an owner whose rights are
    // everyone's, whatever its groups, needs none either (unless another
    // entry, even an unused one of its own, would then decide).
    if (uid != old.st_uid && old.st_uid != 0 &&
        (ownerPerm != other->perm || group->perm != other->perm || oldMask ||
         hasNamed(User | Group))) {
        set(User, quint32(old.st_uid), ownerPerm);
        if (p.loss == ModeLoss::None) p.loss = ModeLoss::Owner;
    }

    p.needsAcl = hasNamed(User | Group);
    if (!p.needsAcl) {
        // Without named entries a mask only narrows the owning group.
        if (oldMask && std::find(exact.begin(), exact.end(), group) == exact.end())
            group->perm &= mask;
        acl.erase(
            std::remove_if(acl.begin(), acl.end(), [](const Entry& e) { return e.tag == Mask; }),
            acl.end());
        p.loss = ModeLoss::None;
    } else {
        quint16 need = 0;
        for (const Entry* e : exact)
            if (groupClass(e->tag)) need |= e->perm;
        if (!oldMask) {
            quint16 all = 0;
            for (const Entry& e : acl)
                if (groupClass(e.tag)) all |= e.perm;
            acl.push_back({Mask, all, kNoId});
        } else if (need & ~mask) {
            for (Entry& e : acl)
                if (groupClass(e.tag) && std::find(exact.begin(), exact.end(), &e) == exact.end())
                    e.perm &= mask;
            find(acl, Mask)->perm |= need;
        }
    }
    // Pointers may have moved with the removal of a mask.
    user = find(acl, UserObj);
    group = find(acl, GroupObj);
    other = find(acl, Other);
    // Without the named entries their holders fall back on the group's or
    // everyone's rights: those keep no more than each entry gave.
    quint16 named = 7;
    for (const Entry& e : acl)
        if (e.tag == User || e.tag == Group) named &= e.perm;
    const mode_t keep = kind == ModeFor::LockFile ? 0666 : 07777;
    p.plainMode = ((old.st_mode & 07000) | mode_t(user->perm) << 6 |
                   mode_t(group->perm & named) << 3 | mode_t(other->perm & named)) &
                  keep;
    return p;
}

bool member(gid_t gid) {
    if (::getegid() == gid) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = ::getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Whether the file system of `path` keeps ACLs.
bool aclsKept(const QByteArray& path) {
    return ::getxattr(path.constData(), kAclName, nullptr, 0) >= 0 || !unsupported(errno);
}

}  // namespace

ModeLoss replacementLoss(const QString& original) {
    const QByteArray orig = QFile::encodeName(original);
    struct stat st {};
    if (::stat(orig.constData(), &st) != 0) return ModeLoss::None;
    // Who a new file of this login's beside it would belong to.
    const uid_t me = ::geteuid();
    const uid_t uid = me == 0 ? st.st_uid : me;
    gid_t gid = st.st_gid;
    if (me != 0 && !member(st.st_gid)) {
        struct stat folder {};
        const QByteArray dir = QFile::encodeName(QFileInfo(original).absolutePath());
        gid = ::stat(dir.constData(), &folder) == 0 && (folder.st_mode & S_ISGID) ? folder.st_gid
                                                                                  : ::getegid();
    }
    const std::optional<Plan> p = plan(st, readAcl(orig), uid, gid, ModeFor::Replacement);
    if (!p || !p->needsAcl || aclsKept(orig)) return ModeLoss::None;
    return p->loss;
}

int takeModeOf(int fd, const QString& original, ModeFor kind) {
    const QByteArray orig = QFile::encodeName(original);
    struct stat st {};
    if (::stat(orig.constData(), &st) != 0) return 0;
    const uid_t owner =
        kind == ModeFor::LockFile || st.st_uid == ::geteuid() ? uid_t(-1) : st.st_uid;
    if (::fchown(fd, owner, st.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), st.st_gid);
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    const std::optional<Acl> acl = readAcl(orig);
    const std::optional<Plan> p = plan(st, acl, now.st_uid, now.st_gid, kind);
    if (!p) return EINVAL;
    // The narrower mode first; writing the ACL sets the mode from it.
    if (::fchmod(fd, p->plainMode) != 0) return errno;
    if (!p->needsAcl) {
        // Not even one the folder's default gave it.
        if (::fremovexattr(fd, kAclName) != 0 && errno != ENODATA && !unsupported(errno))
            return errno;
        return 0;
    }
    const QByteArray raw = written(p->acl);
    if (::fsetxattr(fd, kAclName, raw.constData(), size_t(raw.size()), 0) != 0) {
        // A file system without ACLs: a copy or a lock file keeps the
        // narrower mode, a replacement is not made.
        if (unsupported(errno)) return kind == ModeFor::Replacement ? ENOTSUP : 0;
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
