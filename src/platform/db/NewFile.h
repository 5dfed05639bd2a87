#pragma once
#include <sys/types.h>

#include <QByteArray>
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

// A file the program made is written only through the descriptor it was
// made with: anyone who may write its folder can rename it away and put a
// file of their own under its name, and whatever opened the name then
// would write into theirs. holdMade keeps the file open under its name
// (taking `fd` over) until it takes its final name (replaceFile) or goes
// (removeMade); meanwhile the engine, wherever it opens that name, is
// handed this very file (see useEngineFileLayer), whatever the name
// leads to by then.
void holdMade(const QString& path, int fd);
// True while a file is held under `path`.
bool heldMade(const QString& path);
// The descriptor of the file held under `path` (the hold keeps it), or -1.
int madeDescriptor(const QString& path);
// Whether the name `path` still leads to the file held under it (the same
// device and inode); true where none is held. A name that leads elsewhere
// is never renamed or removed as the program's.
bool madeUnderName(const QString& path);
// The held file took the name `to` (renamed by the caller): held under it.
void moveMade(const QString& from, const QString& to);
// The held file is closed (once the engine has closed it too, so that none
// of the engine's locks on it drop) and no longer handed out.
void letGoMade(const QString& path);
// Removes the file the program made at `path`, only while the name still
// leads to it: a file someone put under the name stays, and the program's
// own, wherever its name went, is emptied, so that none of its data stays
// there, unless it was placed (placeMade). Lets it go. A name where
// nothing is held: removed where it is this login's own file (ownFile),
// unless forsaken.
void removeMade(const QString& path);
// The held file at `path` is about to take its final name: from now on it
// may be where the user's data is, and it is never emptied.
void placeMade(const QString& path);
// Lets go of the file held at `path` as it is, and leaves the name to
// whoever put something there (forsakenMade): for a file that took, or may
// have taken, its final name and was moved on from there.
void forsakeMade(const QString& path);
// Where the file held at `path` lies now, whatever renamed it (the name
// the kernel keeps for its descriptor, while it still leads to it, or a
// name of it in the folder of `near`); empty where it has no name or none
// that can be told.
QString madeFileNow(const QString& path, const QString& near = {});
// True when the file held under `path` was found replaced by another (see
// removeMade): nothing under that name is the program's to remove, until
// it holds a file there again.
bool forsakenMade(const QString& path);

// Why a file the program made cannot be used any more: its name leads to
// another file now (see madeUnderName).
QString madeFileTaken(const QString& path);

// For the engine's file layer: its system calls on the names and
// descriptors of held files.
namespace madeFiles {
// A file made for the engine beside a database (its journal, log, log
// index, super-journal), at `path` as the engine names it: handed to the
// engine at its next opening of the name, and looked at again when the
// engine removes the name (unlink). Unless `keep`, the descriptor here is
// closed as soon as the engine has its own.
void holdForEngine(const QByteArray& path, int fd, bool keep = true);
// True while anything is held or handed out: the calls below are asked
// only then.
bool any();
// A new descriptor of the file held under `path`, the engine's to close;
// -1 with errno ENOENT where none is held there.
int lend(const char* path);
// Closes a descriptor; true when it was one lent (and is closed now).
bool closeLent(int fd, int& result);
// Whether `fd` is a descriptor lent to the engine: the rights of a held
// file are the program's to give.
bool lent(int fd);
// The engine removes `path`: where a file is held under it, the name goes
// only while it leads to that file (see removeMade); true then, with the
// call's result.
bool unlinkHeld(const char* path, int& result);
}  // namespace madeFiles

}  // namespace db
