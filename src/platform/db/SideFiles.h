#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/db/DbError.h"

// What the program and the engine take for a journal, log, log index or
// super-journal of a database, and what they leave alone: only a regular
// file that can be one the program or the engine made. Whatever else lies
// under such a name is left as it is, the database untouched, and the
// clerk is told what lies there and whose it is, and, where it may be a
// write of another login that was interrupted, how it gets finished.
namespace db {

// The error of the last name beside a database that this thread's engine
// was kept from using; taken, so nullopt until the next one.
std::optional<SideFileError> takeSideFileRefusal();
// Forgets such a refusal: called before a new opening.
void forgetSideFileRefusal();
// The same error for the file open at `fd` under the name `side` beside
// `database`, where it cannot be a journal or log of it; nullopt where it
// can.
std::optional<SideFileError> refusedBeside(int fd, const QString& side, const QString& database);

namespace side {

// The database whose journal, log, log index or super-journal `path`
// names, by the name alone (whatever lies under either name): "<database>"
// with "-journal", "-wal", "-shm" or "-mj" and nine hex digits, or a
// fitted log name (noteFitted); empty for any other name.
QByteArray databaseOf(const QByteArray& path);
// The engine keeps the log of `database` under the fitted name `log`.
void noteFitted(const QByteArray& log, const QByteArray& database);

// Whether the file open at `fd` under `path` beside `database` may be used
// as its journal or log: a regular file, and one of this login or of
// root (always: an interrupted write of its own is never given up),
// or of one name, made by a login that may write the database
// (makerMayWrite) and giving no one more than the database. Anything else
// is noted as the refusal (takeSideFileRefusal): false.
bool usable(int fd, const QByteArray& path, const QByteArray& database);

// Notes what lies at `path` (not followed) as the refusal, where this
// login could not open it for `error` (an errno); `writing` where it was
// to be written. Nothing is noted for a name where nothing lies.
void noteUnopened(const QByteArray& path, const QByteArray& database, int error, bool writing);

// A refusal noted for `path` is void: the engine could open it after all
// (for reading where writing was refused).
void forgetFor(const QByteArray& path);

}  // namespace side
}  // namespace db
