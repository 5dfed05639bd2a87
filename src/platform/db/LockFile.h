#pragma once
#include <QString>
#include <functional>

#include "platform/db/DbError.h"

namespace db {

// Side file path: the path without the extension of its file name, ending in
// the dot that preceded it, plus `ending`. A name without an extension gets
// the dot appended, so a side file never replaces characters of the name.
// Fitted (fittedName) where the name would be too long.
QString sidePath(const QString& path, const QString& ending);

// The file itself behind a path: links and the folder resolved, so that two
// paths of one file name the same; for a file that does not exist yet its
// folder resolved.
QString fileItself(const QString& path);

// While one lives, `folder` is taken as resolved once: fileItself of a file
// directly in it that is no link costs one look at that file, not the
// resolution of its whole path (a clean-up of a folder of many files). Only
// the first of nested ones counts.
class ResolvedFolder {
  public:
    explicit ResolvedFolder(const QString& folder);
    ~ResolvedFolder();
    ResolvedFolder(const ResolvedFolder&) = delete;
    ResolvedFolder& operator=(const ResolvedFolder&) = delete;

  private:
    bool owner_ = false;
};

// The lock file that marks a database as open ("<base>.ldb"), beside the
// file itself: every path to one file shares it.
QString lockPath(const QString& databasePath);

// Takes (or adds a reference to) this process's advisory lock on the
// database's lock file, shared with the other programs that have it open;
// release with releaseLock. A lock file whose lock no live process holds is
// stale and simply reused; one this user may only read is locked through a
// read-only descriptor, so every other holder is still seen and respected.
// While another process holds the lock alone (it replaces the file) this
// waits, on the lock file then under the name, at most lockWaitMs; then
// inUseError. Only where no lock file can be opened at all (a folder the
// program may not write, something else under its name, or one this user
// may not even read) does the file go unlocked, as Jet did; such a program
// never holds the file alone (SoleLock), and with a lock file it may not
// read it opens the file read-only (lockFileUnreadable).
void acquireLock(const QString& databasePath);
void releaseLock(const QString& databasePath);

// How long a wait for another process's lock lasts at most.
inline int lockWaitMs = 30000;
// Set when the program is asked to end: a wait for another process's lock
// gives up at once, as when its time is over.
inline bool abandonLockWaits = false;

// Called while acquireLock waits: with true again and again (every few
// milliseconds), with false once the wait ends. The main window shows its
// busy notice through it.
void setLockWait(std::function<void(bool waiting)> wait);

// This process's lock on a database for the length of a scope.
class HeldLock {
  public:
    // Takes it as acquireLock does; with `onlyIfHeld` only adds to a lock
    // this process holds already, else holds nothing.
    explicit HeldLock(const QString& databasePath, bool onlyIfHeld = false);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

  private:
    QString path_;
};

// Why a program could not hold a file's lock alone.
enum class LockRefusal {
    None,
    InUse,        // another program has the file open
    NotWritable,  // the lock file is one this user may only read
    Unreadable,   // the lock file is one this user may not even read
    NotAFile,     // something else than a file lies under its name
    NoLockFile,   // no lock file can be made or opened beside the file
};

// The lock of a file held by this process alone, for the length of a scope:
// what a run that compacts, replaces or removes the file needs from its
// decision until the new file has its name. It needs the lock file opened
// for writing; a program that cannot get it, or meets another holder, holds
// nothing and must leave the file as it is. This process's own opening of
// the file keeps its lock, shared again once the last sole hold ends.
class SoleLock {
  public:
    enum class Wait {
        No,             // one try
        WhileReplaced,  // waits while another holds it alone; refused at once
                        // while another has the file open
        WhileHeld,      // waits while another holds it at all
    };
    // A wait lasts at most `waitMs` and calls `notice` as acquireLock calls
    // the lock wait (the lock wait itself when none is given).
    explicit SoleLock(const QString& path, Wait wait = Wait::No, int waitMs = lockWaitMs,
                      std::function<void(bool waiting)> notice = {});
    ~SoleLock();
    SoleLock(const SoleLock&) = delete;
    SoleLock& operator=(const SoleLock&) = delete;

    bool held() const { return refusal_ == LockRefusal::None; }
    LockRefusal refusal() const { return refusal_; }
    // The error of the refusal, naming the file and the reason.
    DbError error() const;
    // Raises error() unless held.
    void require() const;

  private:
    QString path_;
    QString itself_;  // resolved once: given back under the key it was taken by
    LockRefusal refusal_ = LockRefusal::None;
};

// True when another process holds the database's lock, or when its lock
// file exists but cannot be tested.
bool lockedByOther(const QString& databasePath);

// True while this process holds the database's lock (see acquireLock).
bool heldHere(const QString& databasePath);
// True while this process has the database open without a lock because its
// lock file is one this user may not even read: other programs cannot see
// this one, so it must not change the file (it is opened read-only).
bool lockFileUnreadable(const QString& databasePath);
// True while this process holds it alone (see SoleLock).
bool soleHeldHere(const QString& databasePath);

// True when another process holds the database's lock alone.
bool soleLockedByOther(const QString& databasePath);

// Why a write to a file open read-only for its lock file (see
// lockFileUnreadable) is refused, naming the lock file.
QString readOnlyForLockFile(const QString& databasePath);

// The error of a file that another program has open.
DbError inUseError(const QString& databasePath);

}  // namespace db
