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
// what is written through them would be lost to this one.
bool moreThanOneName(const QString& path);

// The error of a file that must not be replaced by a new one for what its
// name is: one with more than one name, or a link that leads to no file
// (the new file would take the link's place). The refusal for the file's
// rights is replacementRefused's (FileOps.h), which asks this first.
std::optional<DbError> nameRefused(const QString& path);

}  // namespace db
