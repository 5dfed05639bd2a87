#pragma once
#include <QString>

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
// live process holds is stale and simply reused.
void acquireLock(const QString& databasePath);
void releaseLock(const QString& databasePath);

// True when another process holds the database's lock.
bool lockedByOther(const QString& databasePath);

// Takes the database's lock for this process alone, as a run that replaces
// the file needs it: false, and nothing taken, while another process holds
// the lock. Release with releaseSoleLock; this process's own opening of the
// file keeps its lock.
bool acquireSoleLock(const QString& databasePath);
void releaseSoleLock(const QString& databasePath);

// True while this process holds the database's lock (see acquireLock).
bool heldHere(const QString& databasePath);

// True when another process holds the database's lock alone.
bool soleLockedByOther(const QString& databasePath);

// The error of a file that another program has open.
DbError inUseError(const QString& databasePath);

}  // namespace db
