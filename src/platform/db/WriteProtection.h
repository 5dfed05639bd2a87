#pragma once
#include <QString>

#include "platform/db/DbError.h"

namespace db {

class Connection;

// True when the user may not write the file: no write permission for this
// user, or none at all in its mode (so a protection set with chmod holds
// also for a user the system would let write), or a folder that cannot take
// the journal beside it. Such a file is opened read-only.
bool writeProtected(const QString& path);

// The error of such a file that a command would replace or remove.
DbError writeProtectedError(const QString& path);

// True when no file can be made in the folder of `path` by this user.
bool folderWriteProtected(const QString& path);
// The error of a file that cannot be made there.
DbError folderWriteProtectedError(const QString& path);

// Raises the error of a file this user may not replace, or may not make,
// and of one that is not to be replaced at all (requireReplaceable, with
// `besides`).
void requireWritable(const QString& path, const QString& besides = {});

// True when the connection cannot write its file: every write through it
// fails with the engine's read-only error.
bool readOnly(const Connection& c);

}  // namespace db
