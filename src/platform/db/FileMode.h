#pragma once
#include <QString>

namespace db {

// What a file that takes the mode of another is for.
enum class ModeFor {
    Replacement,  // takes the other's place: exactly its rights
    LockFile,     // guards the other: its rights, and its maker may always open it
};

// Gives the file open at `fd` the permission bits, group and access ACL of
// the file at `original`, and its owner where this user may give it. An
// owner or a group that cannot be kept (another login replaces or guards
// the file) gets an ACL entry of its own with the rights it had, so that it
// may go on using the file. 0, or the errno of the step that failed;
// nothing is done (0) when `original` cannot be reached.
int takeModeOf(int fd, const QString& original, ModeFor kind);

// The same for a file given by its path, which must be a regular file
// (not followed when it is a link).
int takeModeOf(const QString& path, const QString& original, ModeFor kind);

}  // namespace db
