#include "platform/db/FileMode.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/db/AclRights.h"
#include "platform/db/NewFile.h"

namespace db {
namespace {

using namespace acl;

// The kernel's form of an access ACL in its extended attribute: a version,
// then entries of tag, permissions and id, little-endian, sorted by tag and
// id. No library needed.
const char* const kAclName = "system.posix_acl_access";
const char* const kDefaultAclName = "system.posix_acl_default";
constexpr quint32 kAclVersion = 2;
// Room for a hundred entries and more: most ACLs are read in one call.
constexpr qsizetype kAclRoom = 2048;

bool unsupported(int e) { return e == ENOTSUP || e == EOPNOTSUPP || e == ENOSYS; }

// The extended attribute of the file's own ACL (or a folder's default
// one) as the kernel keeps it; empty when it has none beyond its mode (or
// the file system keeps none).
QByteArray rawAcl(const QByteArray& path, const char* name = kAclName) {
    QByteArray raw(kAclRoom, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::getxattr(path.constData(), name, raw.data(), size_t(raw.size()));
        if (n >= 0) {
            raw.resize(n);
            return raw;
        }
        if (errno != ERANGE) return {};
        const ssize_t need = ::getxattr(path.constData(), name, nullptr, 0);
        if (need < 0) return {};
        raw.resize(need + 64);
    }
}

// The same of the file open at `fd`.
QByteArray rawAcl(int fd) {
    QByteArray raw(kAclRoom, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::fgetxattr(fd, kAclName, raw.data(), size_t(raw.size()));
        if (n >= 0) {
            raw.resize(n);
            return raw;
        }
        if (errno != ERANGE) return {};
        const ssize_t need = ::fgetxattr(fd, kAclName, nullptr, 0);
        if (need < 0) return {};
        raw.resize(need + 64);
    }
}

std::optional<Acl> parsedAcl(const QByteArray& raw) {
    if (raw.size() < 4 || (raw.size() - 4) % 8 != 0 ||
        qFromLittleEndian<quint32>(raw.constData()) != kAclVersion)
        return std::nullopt;
    Acl acl;
    acl.reserve(size_t(raw.size() - 4) / 8);
    for (qsizetype at = 4; at < raw.size(); at += 8)
        acl.push_back({qFromLittleEndian<quint16>(raw.constData() + at),
                       qFromLittleEndian<quint16>(raw.constData() + at + 2),
                       qFromLittleEndian<quint32>(raw.constData() + at + 4)});
    return acl;
}

// The file's own ACL (or a folder's default one), or nothing when it has
// none beyond its mode (or the file system keeps none).
std::optional<Acl> readAcl(const QByteArray& path, const char* name = kAclName) {
    return parsedAcl(rawAcl(path, name));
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

// What the new file's maker may do with the old file, where it is not its
// owner: that is what it gets as the new file's owner, no more (a login
// that may only read never writes a copy of its own into the engine's log)
// and no less (it writes what it makes). Root keeps the old owner.
std::optional<quint16> makerAccess(const QByteArray& original, uid_t oldOwner) {
    const uid_t me = ::geteuid();
    if (me == 0 || me == oldOwner) return std::nullopt;
    quint16 perm = 0;
    for (const auto& [how, bit] : {std::pair{R_OK, 4}, std::pair{W_OK, 2}, std::pair{X_OK, 1}})
        if (::faccessat(AT_FDCWD, original.constData(), how, AT_EACCESS) == 0) perm |= quint16(bit);
    return perm;
}

// With `narrow`, a new group of a copy gets no more than any group of the
// old file had (see withoutGain).
std::optional<Plan> plan(const struct stat& old, const std::optional<Acl>& oldAcl, uid_t uid,
                         gid_t gid, ModeFor kind, std::optional<quint16> maker,
                         bool narrow = false) {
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
    if (kind == ModeFor::LockFile)
        user->perm |= 6;
    else if (maker && uid != old.st_uid)
        user->perm = *maker;
    if (gid != old.st_gid) {
        // Its members keep what they had by an entry; the new group's had
        // what everyone else had, or their own entry's rights.
        const Entry* named = find(acl, Group, quint32(old.st_gid));
        const quint16 kept = quint16((group->perm | (named ? named->perm : 0)) & mask);
        const Entry* own = find(acl, Group, quint32(gid));
        quint16 newGroup = own ? quint16(own->perm & mask) : other->perm;
        if (narrow && !own)
            for (const Entry& e : acl)
                if (e.tag == GroupObj || e.tag == Group) newGroup &= e.perm & mask;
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

// The plan for a copy, narrowed where it would give a login more than the
// old file did (it gave a group less than everyone else, and the copy's
// new group would give its members that): the new group gets no more than
// any of the old groups had, or, where even that is not enough, the copy
// is closed to all but its maker.
Plan withoutGain(const struct stat& old, const std::optional<Acl>& oldAcl, uid_t uid, gid_t gid,
                 const std::optional<quint16>& maker, Plan p) {
    const Acl before = oldAcl ? *oldAcl : fromMode(old.st_mode);
    const auto gains = [&](const Plan& q) {
        return difference({old.st_uid, old.st_gid, before}, {uid, gid, q.acl}, true).has_value();
    };
    if (!gains(p)) return p;
    if (std::optional<Plan> narrower = plan(old, oldAcl, uid, gid, ModeFor::Copy, maker, true);
        narrower && !gains(*narrower))
        return *narrower;
    const Entry* owner = find(p.acl, UserObj);
    const quint16 own = owner ? owner->perm : 6;
    Plan closed;
    closed.plainMode = mode_t(own) << 6;
    closed.acl = fromMode(closed.plainMode);
    return closed;
}

// The file's mode as the umask leaves it, for a file made with 0666.
mode_t umaskedMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return 0666 & ~mode_t(mask);
            }
    // Without /proc: read by setting it, and set back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

ReplacementLoss replacementLoss(const QString& original) {
    const QByteArray orig = QFile::encodeName(original);
    struct stat st {};
    if (::stat(orig.constData(), &st) != 0) return {};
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
    const std::optional<Acl> acl = readAcl(orig);
    const std::optional<Plan> p =
        plan(st, acl, uid, gid, ModeFor::Replacement, makerAccess(orig, st.st_uid));
    if (!p) return {};
    if (p->needsAcl && !aclsKept(orig)) return {p->loss, {}, gid};
    const Acl before = acl ? *acl : fromMode(st.st_mode);
    const std::optional<Witness> w =
        difference({st.st_uid, st.st_gid, before}, {uid, gid, p->acl}, false);
    if (!w) return {};
    return {ModeLoss::Groups, w->groups, gid, w->uid == uid_t(kNoId) ? uid_t(-1) : w->uid,
            w->gains};
}

namespace {

// What a file of owner `newOwner` and group `newGroup` gets to take the
// rights of `old` (see takeModeOf): worked out once for each such pair
// and each set of the old file's rights, since the engine's journal of a
// database takes them at every write. The maker's own access and groups
// belong to the key: a forked child may be another login.
struct Planned {
    struct stat old {};
    QByteArray acl;  // the old file's, as the kernel keeps it
    uid_t newOwner = 0;
    gid_t newGroup = 0;
    ModeFor kind = ModeFor::Copy;
    uid_t maker = 0;
    gid_t makerGroup = 0;
    std::vector<gid_t> makerGroups;
    // Nothing: a replacement that would give anyone other rights.
    std::optional<Plan> plan;
    QByteArray written;  // the plan's ACL in the kernel's form

    bool sameKey(const Planned& k) const {
        return old.st_dev == k.old.st_dev && old.st_ino == k.old.st_ino &&
               old.st_mode == k.old.st_mode && old.st_uid == k.old.st_uid &&
               old.st_gid == k.old.st_gid && acl == k.acl && newOwner == k.newOwner &&
               newGroup == k.newGroup && kind == k.kind && maker == k.maker &&
               makerGroup == k.makerGroup && makerGroups == k.makerGroups;
    }
};

std::mutex plansLock;
std::vector<std::shared_ptr<const Planned>>& plans() {
    static auto* p = new std::vector<std::shared_ptr<const Planned>>;
    return *p;
}

std::vector<gid_t> supplementaryGroups() {
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(int(groups.size()), groups.data());
    groups.resize(size_t(std::max(n, 0)));
    return groups;
}

// The plan for `key` (its old file's rights and the new file's owner and
// group filled in), from the cache or worked out now; nullopt (EINVAL) when
// the old rights make no sense.
std::shared_ptr<const Planned> planned(Planned key, const QByteArray& orig) {
    {
        const std::lock_guard<std::mutex> l(plansLock);
        for (const std::shared_ptr<const Planned>& p : plans())
            if (p->sameKey(key)) return p;
    }
    const std::optional<Acl> acl = parsedAcl(key.acl);
    const struct stat& st = key.old;
    const std::optional<quint16> maker =
        key.kind == ModeFor::LockFile ? std::nullopt : makerAccess(orig, st.st_uid);
    std::optional<Plan> p = plan(st, acl, key.newOwner, key.newGroup, key.kind, maker);
    if (!p) return nullptr;
    if (key.kind == ModeFor::Copy) p = withoutGain(st, acl, key.newOwner, key.newGroup, maker, *p);
    // A replacement that would give anyone other rights is not made.
    if (key.kind == ModeFor::Replacement &&
        difference({st.st_uid, st.st_gid, acl ? *acl : fromMode(st.st_mode)},
                   {key.newOwner, key.newGroup, p->acl}, false))
        p.reset();
    key.plan = p;
    if (p && p->needsAcl) key.written = written(p->acl);
    auto made = std::make_shared<const Planned>(std::move(key));
    const std::lock_guard<std::mutex> l(plansLock);
    // A few files are written at a time: the oldest plan goes.
    if (plans().size() >= 16) plans().erase(plans().begin());
    plans().push_back(made);
    return made;
}

}  // namespace

namespace {

// Set by RightsFrom.
thread_local QByteArray t_rightsPath;
thread_local int t_rightsFd = -1;

// The descriptor the rights of `original` are read through: a file the
// program holds, or the one RightsFrom gives; -1 for the name itself.
int rightsDescriptor(const QString& original) {
    const int held = madeDescriptor(original);
    if (held >= 0) return held;
    return t_rightsFd >= 0 && t_rightsPath == QFile::encodeName(original) ? t_rightsFd : -1;
}

}  // namespace

RightsFrom::RightsFrom(const QString& original, int fd) {
    t_rightsPath = QFile::encodeName(original);
    t_rightsFd = fd;
}

RightsFrom::~RightsFrom() {
    t_rightsPath.clear();
    t_rightsFd = -1;
}

int takeModeOf(int fd, const QString& original, ModeFor kind) {
    const QByteArray orig = QFile::encodeName(original);
    Planned key;
    struct stat& st = key.old;
    // A file of the program's own is what it holds, not what its name
    // leads to now.
    const int held = rightsDescriptor(original);
    if ((held >= 0 ? ::fstat(held, &st) : ::stat(orig.constData(), &st)) != 0) return 0;
    const uid_t owner =
        kind == ModeFor::LockFile || st.st_uid == ::geteuid() ? uid_t(-1) : st.st_uid;
    if (::fchown(fd, owner, st.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), st.st_gid);
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    key.acl = held >= 0 ? rawAcl(held) : rawAcl(orig);
    key.newOwner = now.st_uid;
    key.newGroup = now.st_gid;
    key.kind = kind;
    key.maker = ::geteuid();
    key.makerGroup = ::getegid();
    key.makerGroups = supplementaryGroups();
    const std::shared_ptr<const Planned> found = planned(std::move(key), orig);
    if (!found) return EINVAL;
    if (!found->plan) return ENOTSUP;
    const Plan& p = *found->plan;
    // The narrower mode first; writing the ACL sets the mode from it.
    if (::fchmod(fd, p.plainMode) != 0) return errno;
    if (!p.needsAcl) {
        // Not even one the folder's default gave it.
        if (::fremovexattr(fd, kAclName) != 0 && errno != ENODATA && !unsupported(errno))
            return errno;
        return 0;
    }
    const QByteArray& raw = found->written;
    if (::fsetxattr(fd, kAclName, raw.constData(), size_t(raw.size()), 0) != 0) {
        // A file system without ACLs: a copy or a lock file keeps the
        // narrower mode, a replacement is not made.
        if (unsupported(errno)) return kind == ModeFor::Replacement ? ENOTSUP : 0;
        return errno;
    }
    return 0;
}

namespace {

// The rights of the file at `original` (through its descriptor where the
// program holds it): false where it cannot be looked at.
bool rightsOf(const QString& original, struct stat& st, Acl& acl) {
    const int held = rightsDescriptor(original);
    const QByteArray orig = QFile::encodeName(original);
    if ((held >= 0 ? ::fstat(held, &st) : ::stat(orig.constData(), &st)) != 0) return false;
    const std::optional<Acl> own = parsedAcl(held >= 0 ? rawAcl(held) : rawAcl(orig));
    acl = own ? *own : fromMode(st.st_mode);
    return true;
}

constexpr quint16 kWrite = 2;  // the permission bit "w"

// The same rights, each entry kept only for what `keep` says of it.
Acl mapped(const Acl& acl, quint16 (*keep)(quint16)) {
    Acl m = acl;
    for (Entry& e : m) e.perm = keep(e.perm);
    return m;
}

// Whether every login that may make a file in the folder (write and
// search it) may write the file: then whatever lies there was made by a
// login that may write the file. Compared as the gain of the folder's
// "make a file" over the file's "write".
bool everyMakerWrites(const QByteArray& folder, const struct stat& file, const Acl& rights) {
    struct stat dir {};
    if (::stat(folder.constData(), &dir) != 0) return false;
    const std::optional<Acl> own = readAcl(folder);
    const Acl folderAcl = mapped(own ? *own : fromMode(dir.st_mode),
                                 [](quint16 p) { return quint16((p & 3) == 3 ? kWrite : 0); });
    const Acl fileAcl = mapped(rights, [](quint16 p) { return quint16(p & kWrite); });
    return !difference({file.st_uid, file.st_gid, fileAcl}, {dir.st_uid, dir.st_gid, folderAcl},
                       true)
                .has_value();
}

}  // namespace

bool widerThan(int fd, const QString& original) {
    struct stat st {
    }, file{};
    Acl before;
    if (!rightsOf(original, st, before) || ::fstat(fd, &file) != 0) return true;
    const std::optional<Acl> own = parsedAcl(rawAcl(fd));
    const Acl now = own ? *own : fromMode(file.st_mode);
    return difference({st.st_uid, st.st_gid, before}, {file.st_uid, file.st_gid, now}, true)
        .has_value();
}

MakerRight makerMayWrite(const struct stat& made, const QString& original) {
    const uid_t uid = made.st_uid;
    if (uid == 0 || uid == ::geteuid()) return MakerRight::Writes;
    struct stat st {};
    Acl rights;
    if (!rightsOf(original, st, rights)) return MakerRight::Unknown;
    if (uid == st.st_uid) return MakerRight::Writes;
    const Entry* maskEntry = find(rights, Mask);
    const quint16 mask = maskEntry ? maskEntry->perm : 7;
    // An entry of its own decides alone, whatever its groups.
    if (const Entry* own = find(rights, User, quint32(uid)))
        return own->perm & mask & kWrite ? MakerRight::Writes : MakerRight::DoesNot;
    // Its groups as the user database lists them.
    std::vector<gid_t> groups;
    bool known = false;
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found) {
        known = true;
        int n = 64;
        groups.resize(size_t(n));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) {
            groups.resize(size_t(n));
            if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) n = 0;
        }
        groups.resize(size_t(std::max(n, 0)));
    }
    // The file's group is its maker's, unless the folder gave it.
    const QByteArray folder = QFile::encodeName(QFileInfo(original).absolutePath());
    struct stat dir {};
    if (::stat(folder.constData(), &dir) == 0 && !(dir.st_mode & S_ISGID))
        groups.push_back(made.st_gid);
    constexpr int kWriteAccess = 1 << kWrite;  // the access "w" alone
    const Rights r{st.st_uid, st.st_gid, rights};
    if (known) {
        if (granted(r, uid, groups) & kWriteAccess) return MakerRight::Writes;
    } else {
        // Of a login whose groups are not all known: a known group that
        // may write, or rights that let every login without an entry of
        // its own write, whatever its groups.
        for (const gid_t g : groups)
            for (const Entry& e : rights)
                if (((e.tag == GroupObj && g == st.st_gid) ||
                     (e.tag == Group && e.id == quint32(g))) &&
                    (e.perm & mask & kWrite))
                    return MakerRight::Writes;
        const Entry* other = find(rights, Other);
        bool everyone = other && (other->perm & kWrite);
        for (const Entry& e : rights)
            if (e.tag == GroupObj || e.tag == Group)
                everyone = everyone && (e.perm & mask & kWrite);
        if (everyone) return MakerRight::Writes;
    }
    if (everyMakerWrites(folder, st, rights)) return MakerRight::Writes;
    return known ? MakerRight::DoesNot : MakerRight::Unknown;
}

namespace {

// A descriptor of the regular file at `path` (not followed), or -1 with errno.
int openRegular(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

int takeModeOf(const QString& path, const QString& original, ModeFor kind) {
    if (const int held = madeDescriptor(path); held >= 0) return takeModeOf(held, original, kind);
    const int fd = openRegular(path);
    if (fd < 0) return errno;
    const int result = takeModeOf(fd, original, kind);
    ::close(fd);
    return result;
}

int giveNewFileMode(const QString& path) {
    // A held file is given its rights through its own descriptor.
    const int held = madeDescriptor(path);
    const int fd = held >= 0 ? held : openRegular(path);
    if (fd < 0) return errno;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // The folder's default ACL, as the kernel gives it to a file made with
    // 0666; else the umask decides.
    const std::optional<Acl> def = readAcl(folder, kDefaultAclName);
    Acl acl = def ? *def : fromMode(umaskedMode());
    const bool masked = find(acl, Mask) != nullptr;
    for (Entry& e : acl)
        if (e.tag == UserObj || e.tag == Other || e.tag == (masked ? Mask : GroupObj)) e.perm &= 6;
    const Entry* user = find(acl, UserObj);
    const Entry* group = find(acl, masked ? Mask : GroupObj);
    const Entry* other = find(acl, Other);
    int result = 0;
    if (!user || !group || !other)
        result = EINVAL;
    else if (::fchmod(fd, mode_t(user->perm) << 6 | mode_t(group->perm) << 3 | other->perm) != 0)
        result = errno;
    else if (acl.size() > 3) {
        const QByteArray raw = written(acl);
        if (::fsetxattr(fd, kAclName, raw.constData(), size_t(raw.size()), 0) != 0) result = errno;
    } else if (::fremovexattr(fd, kAclName) != 0 && errno != ENODATA && !unsupported(errno)) {
        result = errno;
    }
    if (fd != held) ::close(fd);
    return result;
}

}  // namespace db
