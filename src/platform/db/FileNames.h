#pragma once
#include <QString>
#include <optional>

#include "platform/db/DbError.h"

namespace db {

// The name of a file made beside another: `stem` + `ending`, unless its file
// name would pass the file system's limit of 255 bytes; then the file name
// of `stem` is cut short and marked with "~" and 16 hex digits of a hash of
// it, so that files of different long names keep different side files.
QString fittedName(const QString& stem, const QString& ending);

// The name under which the engine keeps a database's log ("-journal",
// "-wal", "-shm"): the usual one, or for a name too long for it the
// fitted one (stem + "." + the ending's word), which the engine uses then.
QString engineSideName(const QString& database, const char* ending);

// Makes the engine use fitted names for its logs of a database whose name
// leaves no room for the usual ones, and make each file it keeps beside a
// database with the database's rights before the file has its name. The
// engine opens no file the program made by its name: it is handed the
// file itself (holdMade), and removes such a name only while it leads to
// that file. Called before every opening.
// No name beside a database is opened so that it could follow a link or
// wait on a FIFO, and the engine uses a journal, log, log index or
// super-journal only where it can be a real one: a regular file of one
// name, made by root or a login that may write the database, giving no one
// more than the database gives. Anything else makes the engine's opening
// of it fail, the database untouched.
void useEngineFileLayer();

// The error of the last name beside a database that this thread's engine
// was kept from using: what lies there, whose it is, and that the database
// was left as it is; taken, so nullopt until the next one.
std::optional<SideFileError> takeSideFileRefusal();
// Forgets such a refusal: called before a new opening.
void forgetSideFileRefusal();
// The same error for the file open at `fd` under the name `side` beside
// `database`, where it cannot be a journal or log of it; nullopt where it
// can.
std::optional<SideFileError> refusedBeside(int fd, const QString& side, const QString& database);

}  // namespace db
