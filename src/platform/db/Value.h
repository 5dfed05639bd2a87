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

// One stored value as the column's declared kind reads it, before it
// becomes a QVariant; text and bytes point into the statement's row.
struct Cell {
    enum Kind : unsigned char { Null, Bool, Int, Real, Text, DateText, Bytes };
    Kind kind = Null;
    qint64 number = 0;  // Bool, Int
    double real = 0;
    const char* data = nullptr;  // Text, DateText, Bytes
    int size = 0;
    QVariant toVariant() const;
    // toVariant().toString(), empty for Null; a text without the QVariant.
    QString toText() const;
    // toText().trimmed(); a text trimmed in its bytes becomes one QString.
    QString toTrimmedText() const;
};
Cell readCell(sqlite3_stmt* stmt, int col, FieldType type);
// The same for a reader of texts: a text column's value straight as the
// engine's text (a blob as its bytes, kind Text; Null without data).
Cell readText(sqlite3_stmt* stmt, int col, FieldType type);

// Reads column `col` of the current row, typed by the column's declared kind.
inline QVariant readColumn(sqlite3_stmt* stmt, int col, FieldType type) {
    return readCell(stmt, col, type).toVariant();
}

// Text for a date as the files store it.
QString dateToStorage(const QDate& d);
// The same "YYYY-MM-DD" written digit by digit into `out`, for a copy that
// binds a date in every row. Returns the length, 0 for a date outside the
// years 0 to 9999.
int isoDate(const QDate& d, char (&out)[10]);

}  // namespace db
