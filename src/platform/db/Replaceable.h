#pragma once
#include <QString>
#include <optional>

#include "platform/db/DbError.h"

namespace db {

// What a link at `path` lacks, when it leads to no file: it points to a
// name where nothing is, or round in a circle. nullopt for anything else.
std::optional<QString> brokenLink(const QString& path);

// The error of a file that is not there, saying what a broken link lacks.
DbError notFoundError(const QString& path);

// True when the file at `path` has more than one name (hard links): a file
// put in the place of one name would leave the others on the old file, and
// what is written through them would be lost to this one. `besides`, where
// it is a name of that file, is not counted: a second name that the
// replacement itself gives the old file (it is kept under it).
bool moreThanOneName(const QString& path, const QString& besides = {});

// True when `second` (not followed) is a name of the regular file at `first`.
bool sameNode(const QString& first, const QString& second);

// The error of a file that must not be replaced by a new one for what its
// name is: one with more than one name, or a link that leads to no file
// (the new file would take the link's place). The refusal for the file's
// rights is replacementRefused's (FileOps.h), which asks this first.
// `besides` as for moreThanOneName.
std::optional<DbError> nameRefused(const QString& path, const QString& besides = {});

// The error of a file whose folder lets only the file's owner (or the
// folder's) put another file in its place, where this login is neither and
// has no right to pass over it: a folder with the sticky bit, as a common
// share is. The kernel would refuse the rename only after the new file was
// made. nullopt where the folder lets this login replace the file, or
// there is none.
std::optional<DbError> folderRefused(const QString& path);

}  // namespace db
