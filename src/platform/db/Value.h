#pragma once
#include <sqlite3.h>

#include <QVariant>
#include <vector>

namespace db {

using Params = std::vector<QVariant>;

// The declared kind of a column, from its declared type in the schema.
enum class FieldType {
    Unknown,
    AutoNumber,
    Byte,
    Integer,
    Long,
    Single,
    Double,
    Text,
    Memo,
    Date,
    YesNo
};

FieldType fieldTypeFromDecl(const char* declType);

// Binds a value the way the files store it: dates as ISO text, Yes/No as 0/1.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
void bindParams(sqlite3_stmt* stmt, const Params& params);

// Reads column `col` of the current row, typed by the column's declared kind.
QVariant readColumn(sqlite3_stmt* stmt, int col, FieldType type);

// Text for a date as the files store it.
QString dateToStorage(const QDate& d);

}  // namespace db
