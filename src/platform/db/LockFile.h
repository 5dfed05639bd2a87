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

// The lock file that marks a database as open ("<base>.ldb").
QString lockPath(const QString& databasePath);

// Takes (or adds a reference to) this process's advisory lock on the
// database's lock file; release with releaseLock. A lock file whose lock no
// live process holds is stale and simply reused. While another process
// holds the lock alone (it replaces the file) this waits, on the lock file
// then under the name, at most lockWaitMs; then inUseError. Only where no
// lock file can be opened (a folder the program may not write) does the
// file go unlocked, as Jet did.
void acquireLock(const QString& databasePath);
void releaseLock(const QString& databasePath);

// How long acquireLock waits for another process's sole hold.
inline int lockWaitMs = 30000;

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

// True when another process holds the database's lock.
bool lockedByOther(const QString& databasePath);

// Takes the database's lock for this process alone, as a run that replaces
// the file needs it: false, and nothing taken, while another process holds
// the lock. Release with releaseSoleLock; this process's own opening of the
// file keeps its lock, shared again once the last sole hold is released.
bool acquireSoleLock(const QString& databasePath);
void releaseSoleLock(const QString& databasePath);

// True while this process holds the database's lock (see acquireLock).
bool heldHere(const QString& databasePath);
// True while this process holds it alone (see acquireSoleLock).
bool soleHeldHere(const QString& databasePath);

// True when another process holds the database's lock alone.
bool soleLockedByOther(const QString& databasePath);

// The error of a file that another program has open.
DbError inUseError(const QString& databasePath);

}  // namespace db
