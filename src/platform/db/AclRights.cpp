#include "platform/db/AclRights.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

namespace db::acl {
namespace {

quint8 upTo(quint16 perm) {
    quint8 bits = 0;
    for (int want = 0; want < 8; ++want)
        if ((want & ~perm) == 0) bits |= quint8(1u << want);
    return bits;
}

// A group without an entry: its members fall back on "other".
constexpr qint16 kNone = -1;

using ById = std::vector<std::pair<quint32, quint8>>;

const quint8* find(const ById& v, quint32 id) {
    const auto it = std::lower_bound(v.begin(), v.end(), id,
                                     [](const auto& p, quint32 i) { return p.first < i; });
    return it != v.end() && it->first == id ? &it->second : nullptr;
}

// One file's rights weighed once: each user's and each group's accesses,
// looked up by number.
struct Weighed {
    uid_t owner;
    gid_t group;
    quint8 ownerBits = 0, other = 0;
    ById users;   // the named users'
    ById groups;  // every group with entries: their accesses united

    explicit Weighed(const Rights& r) : owner(r.owner), group(r.group) {
        quint16 mask = 7;
        for (const Entry& e : r.acl) {
            if (e.tag == Mask) mask = e.perm;
            if (e.tag == Other) other = upTo(e.perm);
        }
        for (const Entry& e : r.acl) {
            if (e.tag == UserObj) ownerBits = upTo(e.perm);
            if (e.tag == User) users.push_back({e.id, upTo(e.perm & mask)});
            if (e.tag == GroupObj) groups.push_back({quint32(group), upTo(e.perm & mask)});
            if (e.tag == Group) groups.push_back({e.id, upTo(e.perm & mask)});
        }
        // The first entry of a user counts, as the kernel reads them in order.
        std::stable_sort(users.begin(), users.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        users.erase(std::unique(users.begin(), users.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    users.end());
        std::sort(groups.begin(), groups.end());
        ById united;
        for (const auto& g : groups)
            if (!united.empty() && united.back().first == g.first)
                united.back().second |= g.second;
            else
                united.push_back(g);
        groups = std::move(united);
    }

    // The accesses of a user by its own entry (or as the owner), whatever
    // its groups.
    std::optional<quint8> fixed(uid_t uid) const {
        if (uid == owner) return ownerBits;
        if (const quint8* bits = find(users, quint32(uid))) return *bits;
        return std::nullopt;
    }

    qint16 of(gid_t g) const {
        const quint8* bits = find(groups, quint32(g));
        return bits ? qint16(*bits) : kNone;
    }
};

// The groups of this login.
std::vector<gid_t> ownGroups() {
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)) + 1);
    const int n = ::getgroups(int(groups.size()), groups.data());
    groups.resize(size_t(std::max(n, 0)));
    groups.push_back(::getegid());
    return groups;
}

quint8 grantedBy(const Weighed& w, uid_t uid, const std::vector<gid_t>& groups) {
    if (const std::optional<quint8> own = w.fixed(uid)) return *own;
    qint16 bits = kNone;
    for (const gid_t g : groups)
        if (const qint16 v = w.of(g); v != kNone) bits = bits == kNone ? v : qint16(bits | v);
    return bits == kNone ? w.other : quint8(bits);
}

// The comparison of two weighed rights over the groups that have entries
// in either of them.
class Comparison {
  public:
    Comparison(const Rights& before, const Rights& now, bool gainsOnly)
        : b_(before), n_(now), gainsOnly_(gainsOnly) {
        std::vector<gid_t> gids{before.group, now.group};
        for (const Weighed* w : {&b_, &n_})
            for (const auto& g : w->groups) gids.push_back(gid_t(g.first));
        std::sort(gids.begin(), gids.end());
        gids.erase(std::unique(gids.begin(), gids.end()), gids.end());
        gids_ = std::move(gids);
        for (const gid_t g : gids_) {
            bv_.push_back(b_.of(g));
            nv_.push_back(n_.of(g));
        }
        for (const auto& [v, r] : {std::pair{&bv_, &reachB_}, std::pair{&nv_, &reachN_}})
            for (const qint16 bits : *v)
                if (bits != kNone) {
                    r->any |= quint8(bits);
                    r->all &= quint8(bits);
                    r->matched = true;
                }
    }

    std::optional<Witness> first(uid_t uid) const {
        const std::optional<quint8> fb = b_.fixed(uid), fn = n_.fixed(uid);
        if (fb && fn) {
            if (!differs(*fb, *fn)) return std::nullopt;
            return Witness{uid, {}, bool(*fn & ~*fb)};
        }
        if ((fb || fn) && !canDiffer(fb, fn)) return std::nullopt;
        return firstSet(uid, fb, fn);
    }

    std::optional<Witness> self(uid_t uid, const std::vector<gid_t>& groups) const {
        const quint8 was = grantedBy(b_, uid, groups), is = grantedBy(n_, uid, groups);
        if (!differs(was, is)) return std::nullopt;
        return Witness{uid, groups, bool(is & ~was)};
    }

  private:
    // What the groups with entries give together: the union and the
    // intersection of their accesses.
    struct Reach {
        quint8 any = 0, all = 0xff;
        bool matched = false;
    };

    bool differs(quint8 was, quint8 is) const {
        return (is & ~was) || (!gainsOnly_ && (was & ~is));
    }

    // What a side grants a login in the groups at `a` and `c` (-1: none).
    static quint8 combined(const std::vector<qint16>& v, quint8 other, int a, int c) {
        qint16 bits = kNone;
        for (const int i : {a, c})
            if (i >= 0 && v[size_t(i)] != kNone)
                bits = bits == kNone ? v[size_t(i)] : qint16(bits | v[size_t(i)]);
        return bits == kNone ? other : quint8(bits);
    }

    std::pair<quint8, quint8> access(std::optional<quint8> fb, std::optional<quint8> fn, int a,
                                     int c) const {
        return {fb ? *fb : combined(bv_, b_.other, a, c), fn ? *fn : combined(nv_, n_.other, a, c)};
    }

    // Whether some groups make a difference for a user whose access one
    // side fixes: no group, or a single one, shows every access the other
    // side can give or withhold.
    bool canDiffer(std::optional<quint8> fb, std::optional<quint8> fn) const {
        bool gain, loss;
        if (fb) {
            const quint8 x = *fb, o = n_.other;
            gain = (o & ~x) || (reachN_.any & ~x);
            loss = (x & ~o) || (reachN_.matched && (x & ~reachN_.all));
        } else {
            const quint8 y = *fn, o = b_.other;
            gain = (y & ~o) || (reachB_.matched && (y & ~reachB_.all));
            loss = (o & ~y) || (reachB_.any & ~y);
        }
        return gain || (!gainsOnly_ && loss);
    }

    Witness witness(uid_t uid, std::optional<quint8> fb, std::optional<quint8> fn, int a,
                    int c) const {
        Witness w{uid, {}, false};
        for (const int i : {a, c})
            if (i >= 0) w.groups.push_back(gids_[size_t(i)]);
        const auto [was, is] = access(fb, fn, a, c);
        w.gains = is & ~was;
        return w;
    }

    // The first set of none, one or two groups that makes a difference,
    // in the order of the sets by their numbers. The groups of one kind
    // (the same accesses on both sides) are alike: for each group, only
    // the first later group of each kind is tried as its second.
    std::optional<Witness> firstSet(uid_t uid, std::optional<quint8> fb,
                                    std::optional<quint8> fn) const {
        {
            const auto [was, is] = access(fb, fn, -1, -1);
            if (differs(was, is)) return witness(uid, fb, fn, -1, -1);
        }
        std::map<std::pair<qint16, qint16>, int> kinds;
        std::vector<int> kind(gids_.size());
        for (size_t i = 0; i < gids_.size(); ++i)
            kind[i] = kinds.try_emplace({bv_[i], nv_[i]}, int(kinds.size())).first->second;
        std::vector<int> firstAfter(kinds.size(), -1);
        int best = -1, second = -1;
        for (int a = int(gids_.size()) - 1; a >= 0; --a) {
            if (const auto [was, is] = access(fb, fn, a, -1); differs(was, is)) {
                best = a;
                second = -1;
            } else {
                int c = -1;
                for (const int f : firstAfter) {
                    if (f < 0 || (c >= 0 && f >= c)) continue;
                    if (const auto [w, i] = access(fb, fn, a, f); differs(w, i)) c = f;
                }
                if (c >= 0) {
                    best = a;
                    second = c;
                }
            }
            firstAfter[size_t(kind[size_t(a)])] = a;
        }
        if (best < 0) return std::nullopt;
        return witness(uid, fb, fn, best, second);
    }

    const Weighed b_, n_;
    const bool gainsOnly_;
    std::vector<gid_t> gids_;
    std::vector<qint16> bv_, nv_;
    Reach reachB_, reachN_;
};

}  // namespace

quint8 granted(const Rights& r, uid_t uid, const std::vector<gid_t>& groups) {
    return grantedBy(Weighed(r), uid, groups);
}

std::optional<Witness> difference(const Rights& before, const Rights& now, bool gainsOnly) {
    const Comparison compared(before, now, gainsOnly);
    std::vector<uid_t> uids{uid_t(kNoId), before.owner, now.owner};
    for (const Acl* acl : {&before.acl, &now.acl})
        for (const Entry& e : *acl)
            if (e.tag == User) uids.push_back(uid_t(e.id));
    const bool maker = now.owner == ::geteuid() && before.owner != now.owner;
    std::unordered_set<uid_t> seen;
    for (const uid_t uid : uids) {
        if (uid == 0 || !seen.insert(uid).second) continue;
        const std::optional<Witness> w =
            maker && uid == now.owner ? compared.self(uid, ownGroups()) : compared.first(uid);
        if (w) return w;
    }
    return std::nullopt;
}

}  // namespace db::acl
