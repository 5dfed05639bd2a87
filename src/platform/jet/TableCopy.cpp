#include "platform/jet/TableCopy.h"

#include <QFile>
#include <QSet>

#include "platform/db/Schema.h"
#include "platform/db/Value.h"

namespace jet {
namespace {

// Index names are the table's own in the old engine but the file's in
// SQLite, shared with the tables: a name taken by a table or another
// table's index gets the table's in front.
void uniqueIndexNames(std::vector<db::TableDef>& tables) {
    QSet<QString> taken;
    for (const db::TableDef& t : tables) taken.insert(t.name.toLower());
    for (db::TableDef& t : tables)
        for (db::IndexDef& ix : t.indexes) {
            QString name = ix.name;
            for (int n = 2; taken.contains(name.toLower()); ++n)
                name = t.name + u'_' + ix.name + (n > 2 ? QString::number(n - 1) : QString());
            taken.insert(name.toLower());
            ix.name = name;
        }
}

// Returns the count of rows copied.
qint64 copyRows(db::Connection& c, TableSource& source, const db::TableDef& t,
                const Progress& progress) {
    QStringList names, marks;
    for (const db::ColumnDef& col : t.columns) {
        names << db::quote(col.name);
        marks << QStringLiteral("?");
    }
    sqlite3_stmt* st = c.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(db::quote(t.name), names.join(u','), marks.join(u',')));
    qint64 rows = 0;
    source.bindRows(t, st, [&] {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) c.raise();
        if (++rows % 256 == 0 && progress) progress(t.name, rows);
    });
    return rows;
}

}  // namespace

CopyReport copyTables(TableSource& source, const QString& target, db::FileKind kind,
                      const Progress& progress) {
    std::vector<db::TableDef> tables = source.tables();
    CopyReport report;
    report.lostIndexes = source.lostIndexes();
    uniqueIndexNames(tables);
    // A file nobody knows yet: whatever a failure leaves is removed, so it
    // needs no journal, from its first write on; the caller writes it to
    // disk before using it. The cache holds the pages a table's rows go to
    // when its keys come out of order, as in a file edited for years: with
    // fewer, each such row costs a page read and write through the system.
    // No more than that: each page of it costs the reading child a fault.
    auto c = db::Connection::create(
        target, kind,
        {QStringLiteral("PRAGMA journal_mode = OFF"), QStringLiteral("PRAGMA synchronous = OFF"),
         QStringLiteral("PRAGMA cache_size = -2048")});
    try {
        db::Transaction tr(*c);
        for (const db::TableDef& t : tables) {
            if (progress) progress(t.name, 0);
            // Indexes made over the rows are built at once, not row by row.
            c->execute(db::createTableSql(t));
            const qint64 rows = copyRows(*c, source, t, progress);
            // A damaged table may end before the rows it counts.
            if (const qint64 stored = source.storedRows(t); stored > rows)
                report.shortTables.push_back({t.name, rows, stored});
            db::createIndexes(*c, t);
        }
        tr.commit();
        c->close();
        return report;
    } catch (...) {
        c->close();
        QFile::remove(target);
        throw;
    }
}

}  // namespace jet
