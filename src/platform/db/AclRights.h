#pragma once
#include <sys/types.h>

#include <QtGlobal>
#include <optional>
#include <vector>

// A file's access ACL as the kernel keeps it, and how the kernel weighs it
// for a login: what FileMode compares when a file takes the rights of
// another.
namespace db::acl {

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

// A file's rights: its owner, its group and its ACL (the one its mode
// stands for where it has none of its own).
struct Rights {
    uid_t owner;
    gid_t group;
    const Acl& acl;
};

// The accesses (each a set of the bits rwx, as one bit of eight) that the
// kernel grants a login of user `uid` in `groups`: its owner's entry, its
// own, else what any one entry of its groups gives, and "other" only where
// none of its groups has one.
quint8 granted(const Rights& r, uid_t uid, const std::vector<gid_t>& groups);

// A login whose access differs between two rights: a user named in them
// (or anyone else, kNoId) in the groups given.
struct Witness {
    uid_t uid = uid_t(kNoId);
    std::vector<gid_t> groups;
    bool gains = false;
};

// The first login that `now` gives more than `before` did (or, unless
// `gainsOnly`, less), in this order: anyone not named, the owners, the
// named users; of a login's groups, none, then one or two of the groups
// that have entries, in the order of their numbers (where any set of them
// makes a difference, one or two of them do). Root is never asked: it
// keeps its access; nor is this login in other groups than its own, where
// it owns the new file (it gets what it may do now). Grows with the
// number of entries, not with their square.
std::optional<Witness> difference(const Rights& before, const Rights& now, bool gainsOnly);

}  // namespace db::acl
