#pragma once
#include <QString>

namespace db {

// Side file path: the path without the extension of its file name, ending in
// the dot that preceded it, plus `ending`. A name without an extension gets
// the dot appended, so a side file never replaces characters of the name.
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

}  // namespace db
