#pragma once
#include <sys/types.h>

#include <QString>
#include <functional>

namespace db {

// Makes a new regular file at `path`, open for reading and writing, with
// `mode` (less the umask, or as the folder's default ACL gives it). It has
// no name until `prepare` has given it what it needs before any other
// program may open it (its rights, a note of it); `prepare` gets its
// descriptor and a name that leads to it, and returns 0 or an errno that
// ends the making. Where the file system cannot make a file without a
// name, the file is made under `path` and prepared at once after: a
// caller that keeps it from others passes 0600. Its descriptor, or -1 with
// errno (EEXIST when something is there already).
int makeFile(const QString& path, mode_t mode,
             const std::function<int(int fd, const QString& self)>& prepare = {});

}  // namespace db
