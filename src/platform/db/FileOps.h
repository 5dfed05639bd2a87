#pragma once
#include <QString>
#include <functional>

namespace db {

// Compacts the database at `path`: writes a compacted copy to `sideFile`,
// checks it, then renames it over the original. On any failure the original
// stays as it was, the side file is removed, and DbError is thrown.
void compactFile(const QString& path, const QString& sideFile);

// Writes a consistent copy of the database at `source` to `target` through a
// temporary file that is renamed over `target` only when complete.
void copyDatabase(const QString& source, const QString& target);

// Checks that the file is a sound database: integrity check, and the same
// application id as `reference` when one is given.
void verifyDatabase(const QString& path, const QString& reference = QString());

// Puts `from` in the place of `to` in one step (rename), after writing it
// to disk; an existing `to` is replaced. DbError when it cannot.
void replaceFile(const QString& from, const QString& to);

// True when both paths name the same file: symlinks, "." and ".." are
// resolved, also for a `second` that does not exist yet.
bool sameFile(const QString& first, const QString& second);

// Tests can make a step fail: called with "compact-written" after the
// compacted copy is written and before it replaces the original, and with
// "copy-written" after a copy is written.
extern std::function<void(const char* stage)> faultHook;

}  // namespace db
