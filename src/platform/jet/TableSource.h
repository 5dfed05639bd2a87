#pragma once
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/db/Schema.h"
#include "platform/db/Value.h"

namespace jet {

// The values of one row in the order of its table's columns, as this
// program's files store them: Null as an invalid QVariant, Yes/No as bool,
// dates as QDate (QDateTime in UTC with a time of day), texts as QString,
// binary data as QByteArray, numbers as int or double.
using Row = std::vector<QVariant>;
using RowSink = std::function<void(const Row&)>;

// What a copy could not carry over whole: tables whose stored count of
// rows is larger than the rows read, and indexes whose columns are not
// found. The user decides whether the copy is taken.
struct CopyReport {
    struct ShortTable {
        QString table;
        qint64 read = 0;
        qint64 stored = 0;
    };
    struct LostIndex {
        QString table;
        QString index;
    };
    std::vector<ShortTable> shortTables;
    std::vector<LostIndex> lostIndexes;
    bool empty() const { return shortTables.empty() && lostIndexes.empty(); }
};

// Where a copy takes its tables from: the reader of the old program's
// files, or a stand-in yielding the same.
class TableSource {
  public:
    virtual ~TableSource() = default;
    // Told the count of the file's pages read so far whenever it grows, by
    // a source that reads pages, on the thread that reads: with the rows,
    // the reading's sign that it gets on.
    std::function<void(qint64 pages)> pagesRead;
    // Every user table in the file's order, with its columns (typed as this
    // program's files declare them) and its indexes.
    virtual std::vector<db::TableDef> tables() = 0;
    // The indexes that tables() left out: their columns are not found.
    virtual std::vector<CopyReport::LostIndex> lostIndexes() { return {}; }
    // The count of rows the table says it holds; -1 when it says none.
    virtual qint64 storedRows(const db::TableDef& table) {
        (void)table;
        return -1;
    }
    // Hands every row of the table to `sink`, in stored order.
    virtual void readRows(const db::TableDef& table, const RowSink& sink) = 0;
    // Binds the values of each row to the parameters 1, 2, … of `statement`
    // in the order of the table's columns and calls `bound`, stored values
    // as readRows gives them, texts without NUL characters (SQLite's
    // length() ends at one); the bindings hold until `bound` returns.
    virtual void bindRows(const db::TableDef& table, sqlite3_stmt* statement,
                          const std::function<void()>& bound) {
        readRows(table, [&](const Row& row) {
            db::bindParams(statement, row);
            for (size_t i = 0; i < row.size(); ++i)
                if (row[i].typeId() == QMetaType::QString && row[i].toString().contains(QChar()))
                    db::bindValue(statement, int(i) + 1, row[i].toString().remove(QChar()));
            bound();
        });
    }
};

}  // namespace jet
