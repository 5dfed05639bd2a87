#pragma once
#include <QString>
#include <cstddef>
#include <functional>

#include "platform/db/Connection.h"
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

using Progress = std::function<void(const QString& table, qint64 rows)>;
CopyReport copyTables(TableSource& source, const QString& target, db::FileKind kind,
                      const Progress& progress = {});

}  // namespace jet
