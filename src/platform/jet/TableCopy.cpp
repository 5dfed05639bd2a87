#include "platform/jet/TableCopy.h"

#include <QFile>
#include <QScopeGuard>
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

// Returns the count of rows copied. An auto-number table's rows go in in
// key order: once a key comes lower than the one before (as in a file
// edited for years), the rest wait unkeyed in a temporary table and go in
// sorted at the end. Rows out of order would each cost a page read and
// write as soon as the table outgrows the cache; appending and SQLite's
// sorter need little memory for any size.
qint64 copyRows(db::Connection& c, TableSource& source, const db::TableDef& t,
                const Progress& progress) {
    QStringList names, marks;
    QString key;
    for (const db::ColumnDef& col : t.columns) {
        names << db::quote(col.name);
        marks << QStringLiteral("?");
        if (col.type == db::FieldType::AutoNumber) key = db::quote(col.name);
    }
    const QString columns = names.join(u',');
    const QString target = QStringLiteral("main.") + db::quote(t.name);
    sqlite3_stmt* st = c.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, columns, marks.join(u',')));
    const QString waiting = QStringLiteral("temp.\"kol_jet_rows\"");
    sqlite3_stmt* later = nullptr;
    const auto finalize = qScopeGuard([&] { sqlite3_finalize(later); });
    sqlite3_int64 last = 0;
    qint64 rows = 0;
    const auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) c.raise();
    };
    source.bindRows(t, st, [&] {
        if (later) {
            sqlite3_transfer_bindings(st, later);
            step(later);
        } else {
            step(st);
            const sqlite3_int64 id = sqlite3_last_insert_rowid(c.handle());
            if (!key.isEmpty() && rows > 0 && id < last) {
                // Not through the connection's statement cache: making room
                // there could finalize the statement still bound.
                const QByteArray make =
                    QStringLiteral("CREATE TABLE %1 (%2)").arg(waiting, columns).toUtf8();
                const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(waiting, columns, marks.join(u','))
                                              .toUtf8();
                if (sqlite3_exec(c.handle(), make.constData(), nullptr, nullptr, nullptr) !=
                        SQLITE_OK ||
                    sqlite3_prepare_v2(c.handle(), insert.constData(), -1, &later, nullptr) !=
                        SQLITE_OK)
                    c.raise();
            }
            last = id;
        }
        if (++rows % 256 == 0 && progress) progress(t.name, rows);
    });
    if (later) {
        c.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4")
                      .arg(target, columns, waiting, key));
        c.execute(QStringLiteral("DROP TABLE ") + waiting);
    }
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
