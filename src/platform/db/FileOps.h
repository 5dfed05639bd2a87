#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "platform/db/DbError.h"

namespace db {

// A file of more than one name (moreThanOneName) is never compacted: false.
// Compacts the database at `path`: writes a compacted copy to `sideFile`,
// checks it (quick check and application id), then puts it in the
// original's place with replaceDatabase. On any failure the original stays
// as it was, the side file is removed with its journal, and DbError is
// thrown. It holds the file's lock alone throughout; false, and the file
// left as it is, when it cannot (another program has it open, or this user
// may not write its lock file). A caller that decides on the file first
// takes the lock before. Also false where a new file of this login's could
// not keep everyone's rights to it (replacementRefused); DbError, before
// anything is copied, for one this login may not write. Through a link
// the file it points to is compacted, and its side file (of `sideFile`'s
// name) lies beside that file.
bool compactFile(const QString& path, const QString& sideFile);

enum class Flush { Now, Later };

// Copies the bytes of the database file at `source` to `target`: into a
// temporary file beside `target`, closed to all but this login until it is
// complete and has the source's rights as a copy keeps them (takeModeOf),
// flushed, then renamed over it, so that `target` is always either the old
// or the complete new copy. A read
// transaction on the source keeps writers out while the bytes are read.
// The copy is written through the descriptor it was made with, and stays
// held under `target` (holdMade) until it takes its final name
// (replaceFile, replaceDatabase) or goes (removeMade).
// With Flush::Later the copy is renamed without waiting for the disk: only
// for a `target` that is itself a temporary name, which the caller puts in
// its place with replaceFile (that flushes it first).
void copyDatabase(const QString& source, const QString& target, Flush flush = Flush::Now);

// Copies a database file that this program did not open (another may have
// left it with a rollback journal or write-ahead log) as the engine sees it,
// into a new file `target` closed to all but this login and without a log,
// which takes its name when complete. Nothing is written to the source or
// its logs: where the file needs them, it and its logs are copied as they
// are and the engine completes the copy. The program must hold no
// connection on the source. Only regular files count as its logs:
// anything else under a log's name fails as a file that is no database
// (err::NotADatabase), before anything is read or written. A source that
// keeps changing while it is copied fails as in use (inUseError).
void copyUnopenedDatabase(const QString& source, const QString& target);

// Copies the file at `from` byte for byte into a new file `to`, closed to
// all but this login until it is complete and has `from`'s rights as a
// copy keeps them (takeModeOf); held under `to` as copyDatabase's copy.
// DbError when it cannot.
void copyFile(const QString& from, const QString& to);

// Puts the new database `from` in the place of the file `to` as replaceFile
// does, holding `to`'s lock alone throughout, and removes the logs the
// replaced file left beside it, which the engine would otherwise take for
// the new file's; the replaced file is first made whole without them, so
// that `to` is at every step the complete old or new database. The new
// file gets the old one's mode, group and ACL (and owner where allowed).
// Through a link the file it points to is replaced and the link stays;
// `from` must lie in that file's folder. DbError, naming the file and the
// reason, while it cannot hold `to` alone (see SoleLock) or when this user
// may not write `to` or its folder: a login that may only read a file
// never replaces it. Every command that puts a new file in the place of a
// club, disciplines or layout file does it through here.
// With `keptAs` the old file stays under that name beside it, a second name
// of it given just before the rename (a copy where the file system has no
// hard links), which takes the place of what was there; a run killed
// before the rename leaves that name to the clean-up (removeLeftovers),
// which takes it away again. A second name `keptAs` of `to` that such a
// run left counts as kept already, not as another name. With `rightsOf`
// the new file takes that file's rights instead of `to`'s: a file that
// takes a new name in the place of another; `from` itself there: it keeps
// its own. A file the program made (holdMade) takes the place only while
// its name still leads to it (replaceFile).
void replaceDatabase(const QString& from, const QString& to, const QString& keptAs = {},
                     const QString& rightsOf = {});

// Gives the file at `path` the mode, group and ACL of `original` (see
// takeModeOf) before it takes that file's place, or, where `original`
// does not exist, what any new file there gets (giveNewFileMode); DbError
// when it cannot, the refusal's (replacementRefused) where the rights
// cannot be kept.
void keepModeOf(const QString& path, const QString& original);

// Why this login may not put a new file in the place of the file at `path`,
// as the error a window shows: its name (nameRefused), or rights that a new
// file of this login's could not keep; nullopt when it may (or `path` does
// not exist). A compaction then is not made; anything else that would replace
// the file refuses with it before its work begins.
// `besides` as for moreThanOneName.
std::optional<DbError> replacementRefused(const QString& path, const QString& besides = {});
// Throws replacementRefused's error, if any.
void requireReplaceable(const QString& path, const QString& besides = {});

enum class Check { Full, Quick };

// Checks that the file is a sound database: integrity check (or the quicker
// check of the pages alone), and the same application id as `reference`
// when one is given.
void verifyDatabase(const QString& path, const QString& reference = QString(),
                    Check check = Check::Full);

// Each connection notes at its close that it changed rows of its file; the
// count goes into the file's stamp (fileStamp).
void noteWritten(const QString& path);

// What changes whenever a file is written or replaced: its device and
// inode, size, the times of its last write and status change to the
// nanosecond, and how often this process wrote it (noted at each close).
// Taken with stat alone: a descriptor of the file, once closed, would drop
// the engine's locks on it.
struct FileStamp {
    quint64 device = 0, inode = 0;
    qint64 size = 0, modified = 0, changed = 0;  // times: ns since the epoch
    quint64 writes = 0;
    bool operator==(const FileStamp&) const = default;
    // Whether any write after `readStart` (a fileClock() reading taken
    // before the file was read) must change the stamp: its times lie more
    // than a tick of the file system's clock before it.
    bool settledBefore(qint64 readStart) const;
};
// nullopt when the file cannot be reached.
std::optional<FileStamp> fileStamp(const QString& path);
qint64 fileClock();

// Free pages of the database file, or -1 when they cannot be read.
long long freePages(const QString& path);

// The pages of a database file, how many of them are free, and their size;
// nullopt when they cannot be read.
struct PageCount {
    qint64 pages = 0, free = 0, pageSize = 0;
};
std::optional<PageCount> pageCount(const QString& path);

// What becomes of the hold on a file the program made (holdMade) when it
// takes a new name: let go, or kept under the new name, for a name that
// is itself a step before the file's final one.
enum class Hold { LetGo, Keep };

// Puts `from` in the place of `to` in one step (rename), after writing it
// to disk (and taking the unfinished mark away, finishFile); an existing
// `to` is replaced. A file the program holds (holdMade) is renamed only
// while its name still leads to it; else nothing is renamed, the held
// file is emptied and DbError says so. The hold is let go, or kept (also
// where `to` is a temporary name of a run). DbError when it cannot.
void replaceFile(const QString& from, const QString& to, Hold hold = Hold::LetGo);
// Removes the regular file at `path` (not followed) when it is this
// login's: a copy a killed run of it left. True when nothing is there
// afterwards; false, and the file left, when it is someone else's or
// something else.
bool removeOwnFile(const QString& path);

// Flushes a file or a folder (its entries) to the disk; silent when it
// cannot be opened.
void syncFile(const QString& path);

// True when `path` is a file of this program by its header (a club
// database, a disciplines file or a layout file), or the start of one that
// a copy killed early left (at least its first byte): what a clean-up may
// take for a leftover of its own, where a file of the user's under the
// same name stays. An empty file is none: it stays.
bool programFile(const QString& path);

// A database made under a run's temporary name (see TempFiles) carries the
// run's own random mark in its header's user version from its first page
// on (Connection::create); replaceFile takes it away just before the file
// takes its final name. A finished file never has it, and a file of the
// user's or of another run carries that mark only by chance.

// True when the file at `path` is a database of this program's kinds that
// still carries the mark `mark` (not 0).
bool unfinishedFile(const QString& path, quint32 mark);

// True when the file at `path` is a database of this program's kinds with
// a whole header and no mark: one that took its final name.
bool finishedFile(const QString& path);

// Takes the mark of a live run of this process away from the file at
// `path`, if it has one, and writes that to disk; DbError when it cannot.
void finishFile(const QString& path);

// True when no other program has the database at `path` open: no lock on
// its lock file, none of the engine's on the file.
bool idleFile(const QString& path);

// True when both paths name the same file: symlinks, "." and ".." are
// resolved, also for a `second` that does not exist yet.
bool sameFile(const QString& first, const QString& second);

// Tests can make a step fail: called with "compact-written" after the
// compacted copy is written and before it replaces the original; with
// "copy-start" before a copy's first byte, "copy-half" half way through
// and "copy-written" after the copy is written and flushed;
// "replace-logs-removed" when replaceDatabase has removed the logs and not
// yet renamed, "replace-kept" when it has given the old file its second
// name; "lock-remove" when a last holder is about to remove a lock
// file; "copy-look" when the copy of an unopened database with its logs has
// looked at its files and not yet read them; "file-made" when a file the
// program makes (makeFile) has just taken its name, which may be inside
// the engine: a hook must not throw there.
extern std::function<void(const char* stage)> faultHook;

}  // namespace db
