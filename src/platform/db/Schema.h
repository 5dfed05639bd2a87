#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Connection.h"

namespace db {

// A column as the old engine's table definitions described it.
struct ColumnDef {
    QString name;
    FieldType type;
    int size = 0;  // characters, for Text
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool primary = false;  // kept as a name only: our indexes are never unique unless asked
    bool unique = false;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;
};

// Creates a table with its indexes. Text(n) refuses more than n characters
// and the empty text but accepts Null; Byte and Integer keep their ranges.
void createTable(Connection& c, const TableDef& t);
// The indexes alone, for a table filled before they are made.
void createIndexes(Connection& c, const TableDef& t);

// Creates a new file holding these tables, all in one transaction. On any
// failure the half-made file is removed: it would only be taken for a
// damaged one later.
void createFile(const QString& path, FileKind kind, const std::vector<TableDef>& tables);

// A table or column name as SQL names it, in double quotes.
QString quote(const QString& name);

// The CREATE TABLE statement createTable runs.
QString createTableSql(const TableDef& t);

}  // namespace db
