#pragma once
#include <sys/stat.h>

#include <QString>

namespace db {

// This login's own regular file (not a link to one): the only kind of file
// the program takes for one it made, wherever it removes or renews one.
bool ownFile(const struct stat& st);
// The same of what lies under the name `path` (not followed).
bool ownFile(const QString& path);

// The kernel's rule of a folder with the sticky bit: only a file's owner and
// the folder's (and a process allowed to pass over it) may rename or remove
// the file's name there. True where that rule keeps the login `who` from
// renaming `file` in `folder`.
bool stickyKeeps(const struct stat& folder, const struct stat& file, uid_t who);

// Whether no login but this one (and root) can rename the name `path` of
// this login's file `file`: its folder is this login's alone, or has the
// sticky bit and is this login's or root's.
bool namesStay(const QString& path, const struct stat& file);

}  // namespace db
