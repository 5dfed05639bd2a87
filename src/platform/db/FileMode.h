#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <QString>
#include <vector>

namespace db {

// What a file that takes the mode of another is for.
enum class ModeFor {
    Replacement,  // takes the other's place: exactly its rights, or none
    Copy,         // a copy of it (or a file the engine keeps beside it):
                  // never wider rights, narrower where they cannot be kept
    LockFile,     // guards the other: its rights, and its maker may always open it
};

// Gives the file open at `fd` the permission bits, group and access ACL of
// the file at `original`, and its owner where this user may give it, so
// that no one gains or loses access. An owner or a group that cannot be
// kept (another login replaces or guards the file) gets an ACL entry of its
// own with the rights it had; the file's new group gets what everyone else
// ("other") had; where the mask must widen for an entry, the other entries
// are narrowed to what they had. The new file's maker, as its owner, gets
// what it may do with `original`. 0, or the errno of the step that failed:
// ENOTSUP for a replacement whose rights cannot be kept for every login
// (see replacementLoss), before its mode is changed; nothing is done (0)
// when `original` cannot be reached. A file the program holds
// (holdMade) is read through its descriptor, whatever its name leads to.
int takeModeOf(int fd, const QString& original, ModeFor kind);

// While it lives, the rights of the file at `original` are read from the
// file open at `fd` (the one the program worked on), not from what the name
// leads to now: another login may have put another file under it.
class RightsFrom {
  public:
    RightsFrom(const QString& original, int fd);
    ~RightsFrom();
    RightsFrom(const RightsFrom&) = delete;
    RightsFrom& operator=(const RightsFrom&) = delete;
};

// The same for a file given by its path, which must be a regular file
// (not followed when it is a link).
int takeModeOf(const QString& path, const QString& original, ModeFor kind);

// Whether the file open at `fd` would give any login more than the file
// at `original` does (true where either cannot be looked at). A file the
// program holds (holdMade) is looked at through its descriptor.
bool widerThan(int fd, const QString& original);

// Whether the login that owns the file `made` (as fstat saw it, lying in
// the folder of `original`) may write the file at `original`, as far as
// that login's own rights show it: it is root, or this login, or the
// file's owner; an entry of the file's ACL names it; a group that the
// user database lists it in may write (and the file's own group, unless
// the folder hands every new file its own group, the set-group-ID bit:
// then that group tells nothing of its maker); or every login that may
// make a file in that folder may write the file. Unknown where nothing
// shows it either way, as for a login the user database does not know.
// A file the program holds (holdMade) is looked at through its descriptor.
enum class MakerRight { Writes, DoesNot, Unknown };
MakerRight makerMayWrite(const struct stat& made, const QString& original);

// Gives the regular file at `path` (made closed to others) the rights any
// file newly made in its folder gets: its folder's default ACL, else what
// the umask leaves of 0666. 0 or an errno.
int giveNewFileMode(const QString& path);

// Whose rights a new file of this login's in the place of `original` could
// not keep: on a file system that keeps no ACLs its group's (this login is
// no member and cannot give it) or its owner's; with ACLs, those of a login
// whose groups weigh otherwise on the new file (Groups): the old file gave
// a group less than everyone else, and its members who are also in the
// new file's group would gain. None where the new file can have exactly
// the old rights.
enum class ModeLoss { None, Group, Owner, Groups };
struct ReplacementLoss {
    ModeLoss loss = ModeLoss::None;
    // Groups: the logins in all of `groups` (in none of the file's groups,
    // where empty), or the user `user` where it is not -1, would have more
    // rights (`gains`) or fewer than before.
    std::vector<gid_t> groups;
    gid_t group = 0;  // the new file's group
    uid_t user = uid_t(-1);
    bool gains = false;
};
ReplacementLoss replacementLoss(const QString& original);

}  // namespace db
