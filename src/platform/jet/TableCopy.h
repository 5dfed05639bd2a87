#pragma once
#include <QString>
#include <cstddef>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/jet/TableSource.h"

namespace jet {

// Creates the database file `target`, which must not exist, as a file of
// `kind` holding every table of `source` with the same table and column
// names, its indexes and its rows, in one transaction. On any failure the
// half-made file is removed and the error thrown.
// `progress` is called with the table's name and its rows copied so far as
// each table begins and every few hundred rows. Returns what could not be
// carried over whole: the copy holds all the rest.
// How much of one table's rows a copy holds in memory to put them in key
// order; a larger table's rows are sorted through a temporary table.
extern std::size_t sortInMemoryBytes;

// An auto-number column that holds a value twice, thrown by copyTables: the
// old engine keeps no index on such a column, so an old file may, and which
// of the rows the other tables mean by the value cannot be told.
struct DuplicateKey {
    QString table;
    QString column;
    qint64 value = 0;
};

// The old engine's error number for a value a key holds twice.
constexpr long kDuplicateKey = 3022;

// The error of the file at `path` whose copy met `d`.
db::DbError duplicateKeyError(const QString& path, const DuplicateKey& d);

// A text longer than its column holds, thrown by copyTables: this program's
// column refuses what the old file kept.
struct TooLong {
    QString table;
    QString column;
    QString value;
    int size = 0;
};

// The old engine's error number for a value too large for its field.
constexpr long kTooLong = 3163;

// The error of the file at `path` whose copy met `t`.
db::DbError tooLongError(const QString& path, const TooLong& t);

using Progress = std::function<void(const QString& table, qint64 rows)>;
CopyReport copyTables(TableSource& source, const QString& target, db::FileKind kind,
                      const Progress& progress = {});

}  // namespace jet
