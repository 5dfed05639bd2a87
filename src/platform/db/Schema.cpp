/*
 * Turns TableDef descriptions into SQL text and runs it on a Connection. Names go through quote,
 * each column through columnSql, and createTableSql joins them into one CREATE TABLE. createTable
 * runs that statement and then the table's indexes, so the indexes are made after their table.
 * createFile does this for every table inside one transaction on a newly created file, and on any
 * exception it closes and removes the file before rethrowing.
 */
#include "platform/db/Schema.h"

#include <QFile>

#include "platform/db/NewFile.h"

namespace db {

// Inner double quotes are doubled so the name stays one identifier: a"b becomes "a""b".
QString quote(const QString& s) {
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

namespace {

QString columnSql(const ColumnDef& c) {
    QString n = quote(c.name);
    switch (c.type) {
        case FieldType::AutoNumber:
            return n + " INTEGER PRIMARY KEY AUTOINCREMENT";
        case FieldType::Byte:
            // The column name goes into both the declaration and the CHECK; a Null value passes
            // the CHECK, since SQL fails a CHECK only when it is false.
            return n + QStringLiteral(" TINYINT CHECK (%1 BETWEEN 0 AND 255)").arg(n);
        case FieldType::Integer:
            return n + QStringLiteral(" SMALLINT CHECK (%1 BETWEEN -32768 AND 32767)").arg(n);
        case FieldType::Long:
            return n + " INTEGER";
        case FieldType::Single:
            return n + " REAL";
        case FieldType::Double:
            return n + " DOUBLE";
        case FieldType::Text:
            // The first arg fills %1 and the second fills both %2: a column Ort of size 20 gives
            // "Ort" VARCHAR(20) CHECK (length("Ort") BETWEEN 1 AND 20).
            return n + QStringLiteral(" VARCHAR(%2) CHECK (length(%1) BETWEEN 1 AND %2)")
                           .arg(n)
                           .arg(c.size);
        case FieldType::Memo:
            return n + " TEXT";
        case FieldType::Date:
            return n + " DATETIME";
        case FieldType::YesNo:
            return n + " BOOLEAN";
        case FieldType::Unknown:
            break;
    }
    // Unknown gets the quoted name with no declared type.
    return n;
}

}  // namespace

QString createTableSql(const TableDef& t) {
    QStringList cols;
    for (const ColumnDef& c : t.columns) cols << columnSql(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(t.name), cols.join(", "));
}

void createTable(Connection& c, const TableDef& t) {
    c.execute(createTableSql(t));
    createIndexes(c, t);
}

void createIndexes(Connection& c, const TableDef& t) {
    for (const IndexDef& ix : t.indexes) {
        QStringList f;
        for (const QString& s : ix.fields) f << quote(s);
        c.execute(
            QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(ix.unique ? "UNIQUE " : "", quote(ix.name), quote(t.name), f.join(", ")));
    }
}

void createFile(const QString& path, FileKind kind, const std::vector<TableDef>& tables) {
    auto c = Connection::create(path, kind);
    try {
        Transaction t(*c);
        for (const TableDef& table : tables) createTable(*c, table);
        t.commit();
        // The close is inside the try, so a failing close also removes the file.
        c->close();
    } catch (...) {
        c->close();
        removeMade(path);
        throw;
    }
}

}  // namespace db
