#pragma once
#include <QString>

namespace db {

// What a file that takes the mode of another is for.
enum class ModeFor {
    Replacement,  // takes the other's place: exactly its rights
    Copy,         // a copy of it: never wider rights, narrower where they cannot be kept
    LockFile,     // guards the other: its rights, and its maker may always open it
};

// Gives the file open at `fd` the permission bits, group and access ACL of
// the file at `original`, and its owner where this user may give it, so
// that no one gains or loses access. An owner or a group that cannot be
// kept (another login replaces or guards the file) gets an ACL entry of its
// own with the rights it had; the file's new group gets what everyone else
// ("other") had; where the mask must widen for an entry, the other entries
// are narrowed to what they had. 0, or the errno of the step that failed:
// ENOTSUP for a replacement whose rights the file system cannot keep
// without ACLs (see replacementLoss); nothing is done (0) when `original`
// cannot be reached.
int takeModeOf(int fd, const QString& original, ModeFor kind);

// The same for a file given by its path, which must be a regular file
// (not followed when it is a link).
int takeModeOf(const QString& path, const QString& original, ModeFor kind);

// Whose rights a new file of this login's would lose in the place of
// `original` on a file system that keeps no ACLs: its group's (this login
// is no member and cannot give it) or its owner's; None where the new file
// can have exactly the old rights.
enum class ModeLoss { None, Group, Owner };
ModeLoss replacementLoss(const QString& original);

}  // namespace db
