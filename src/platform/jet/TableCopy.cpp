#include "platform/jet/TableCopy.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/db/DbError.h"
#include "platform/db/ErrorText.h"
#include "platform/db/NewFile.h"
#include "platform/db/Schema.h"
#include "platform/db/Value.h"

namespace jet {

std::size_t sortInMemoryBytes = 16 * 1024 * 1024;

namespace {

// Rows on their way from the reading thread to the writing one, each value
// owned as SQLite gives it: a type byte, then an 8-byte number, or a 4-byte
// length and the bytes (a text with its zero after them).
struct Batch {
    std::vector<char> bytes;
    qint64 rows = 0;
    // The table's last batch: `stored` is its own count of rows.
    bool last = false;
    qint64 stored = -1;
    std::exception_ptr error;
};

// The reading runs ahead of the writing by a bounded amount (while the
// writer sorts a table or builds its indexes, the reader goes on with the
// next), and the batches' buffers are used again.
class Pipe {
  public:
    // The writer gave up: the reader stops at its next batch.
    struct Stopped {};

    std::vector<char> buffer() {
        std::lock_guard lock(m_);
        if (spare_.empty()) {
            std::vector<char> b;
            b.reserve(kBatchBytes + kBatchBytes / 2);
            return b;
        }
        std::vector<char> b = std::move(spare_.back());
        spare_.pop_back();
        return b;
    }
    void put(Batch b) {
        std::unique_lock lock(m_);
        // A failure goes through at once.
        free_.wait(lock, [&] { return stopped_ || queued_ < kAheadBytes || b.error; });
        if (stopped_) throw Stopped{};
        queued_ += b.bytes.size();
        queue_.push_back(std::move(b));
        ready_.notify_one();
    }
    Batch take() {
        std::unique_lock lock(m_);
        ready_.wait(lock, [&] { return !queue_.empty(); });
        Batch b = std::move(queue_.front());
        queue_.pop_front();
        queued_ -= b.bytes.size();
        free_.notify_one();
        return b;
    }
    void giveBack(std::vector<char> b) {
        b.clear();
        std::lock_guard lock(m_);
        if (spare_.size() < kAheadBytes / kBatchBytes) spare_.push_back(std::move(b));
    }
    void stop() {
        std::lock_guard lock(m_);
        stopped_ = true;
        free_.notify_all();
    }

    // A batch is handed on once it holds this much (a large value makes a
    // batch of one row).
    static constexpr size_t kBatchBytes = 64 * 1024;

  private:
    static constexpr size_t kAheadBytes = 16 * 1024 * 1024;
    std::mutex m_;
    std::condition_variable ready_, free_;
    std::deque<Batch> queue_;
    size_t queued_ = 0;
    std::vector<std::vector<char>> spare_;
    bool stopped_ = false;
};

void append(std::vector<char>& b, const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    b.insert(b.end(), c, c + n);
}

// The reading thread: every table's rows in order, each table ended by a
// batch with `last` set; a failure ends the reading as a batch with `error`.
// The source binds each row to "SELECT ?, ?, …" on a connection of this
// thread's own, which hands the values back as the writer will bind them.
void readTables(TableSource& source, const std::vector<db::TableDef>& tables, Pipe& pipe) {
    sqlite3* values = nullptr;
    sqlite3_stmt* row = nullptr;
    const auto close = qScopeGuard([&] {
        sqlite3_finalize(row);
        sqlite3_close_v2(values);
    });
    try {
        if (sqlite3_open_v2(":memory:", &values, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw db::DbError(SQLITE_NOMEM, QString::fromUtf8(sqlite3_errmsg(values)));
        for (const db::TableDef& t : tables) {
            QByteArray select = "SELECT ?";
            for (size_t c = 1; c < t.columns.size(); ++c) select += ",?";
            sqlite3_finalize(row);
            row = nullptr;
            if (sqlite3_prepare_v2(values, select.constData(), -1, &row, nullptr) != SQLITE_OK)
                throw db::DbError(sqlite3_errcode(values),
                                  QString::fromUtf8(sqlite3_errmsg(values)));
            const int columns = int(t.columns.size());
            Batch b;
            b.bytes = pipe.buffer();
            source.bindRows(t, row, [&] {
                if (sqlite3_step(row) != SQLITE_ROW)
                    throw db::DbError(sqlite3_errcode(values),
                                      QString::fromUtf8(sqlite3_errmsg(values)));
                std::vector<char>& out = b.bytes;
                for (int c = 0; c < columns; ++c) {
                    const char type = char(sqlite3_column_type(row, c));
                    out.push_back(type);
                    if (type == SQLITE_INTEGER) {
                        const sqlite3_int64 v = sqlite3_column_int64(row, c);
                        append(out, &v, sizeof v);
                    } else if (type == SQLITE_FLOAT) {
                        const double v = sqlite3_column_double(row, c);
                        append(out, &v, sizeof v);
                    } else if (type != SQLITE_NULL) {
                        const void* p = type == SQLITE_TEXT ? sqlite3_column_text(row, c)
                                                            : sqlite3_column_blob(row, c);
                        const quint32 n = quint32(sqlite3_column_bytes(row, c));
                        append(out, &n, sizeof n);
                        append(out, p, n);
                        if (type == SQLITE_TEXT) out.push_back('\0');
                    }
                }
                sqlite3_reset(row);
                ++b.rows;
                if (out.size() >= Pipe::kBatchBytes) {
                    pipe.put(std::move(b));
                    b = Batch();
                    b.bytes = pipe.buffer();
                }
            });
            b.last = true;
            b.stored = source.storedRows(t);
            pipe.put(std::move(b));
        }
    } catch (const Pipe::Stopped&) {
    } catch (...) {
        Batch failed;
        failed.error = std::current_exception();
        try {
            pipe.put(std::move(failed));
        } catch (const Pipe::Stopped&) {
        }
    }
}

// Binds the values of the batch's next row, from `at` on, to `st`;
// returns where the row ends. The bindings point into the batch.
const char* bindRow(sqlite3_stmt* st, int columns, const char* at) {
    for (int c = 1; c <= columns; ++c) {
        const char type = *at++;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            if (type == SQLITE_INTEGER) {
                sqlite3_int64 v;
                std::memcpy(&v, at, sizeof v);
                sqlite3_bind_int64(st, c, v);
            } else {
                double v;
                std::memcpy(&v, at, sizeof v);
                sqlite3_bind_double(st, c, v);
            }
            at += 8;
        } else if (type == SQLITE_NULL) {
            sqlite3_bind_null(st, c);
        } else {
            quint32 n;
            std::memcpy(&n, at, sizeof n);
            at += sizeof n;
            // Told that the text ends in its zero (no text holds another),
            // the engine checks a text's length without copying it first.
            // An empty blob needs a pointer that is not null.
            if (type == SQLITE_TEXT)
                sqlite3_bind_text(st, c, at, -1, SQLITE_STATIC);
            else
                sqlite3_bind_blob(st, c, at, int(n), SQLITE_STATIC);
            at += n + (type == SQLITE_TEXT ? 1 : 0);
        }
    }
    return at;
}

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

// A row of a batch waiting for its place: its key (none first, as SQLite
// orders Null) and where its values begin.
struct Waiting {
    bool hasKey;
    sqlite3_int64 key;
    const char* at;
    bool operator<(const Waiting& o) const {
        return hasKey != o.hasKey ? !hasKey : hasKey && key < o.key;
    }
};

// Where the batch's row from `at` ends; `w` gets the row's place by the
// value of column `keyColumn` (0-based). The order only spares the cache:
// the key column is the rowid, which puts the rows in key order in any case.
const char* skipRow(int columns, int keyColumn, const char* at, Waiting& w) {
    w.at = at;
    w.hasKey = false;
    for (int c = 0; c < columns; ++c) {
        const char type = *at++;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            if (c == keyColumn) {
                w.hasKey = true;
                if (type == SQLITE_INTEGER) {
                    std::memcpy(&w.key, at, sizeof w.key);
                } else {
                    double d;
                    std::memcpy(&d, at, sizeof d);
                    w.key = sqlite3_int64(d);
                }
            }
            at += 8;
        } else if (type != SQLITE_NULL) {
            quint32 n;
            std::memcpy(&n, at, sizeof n);
            at += sizeof n + n + (type == SQLITE_TEXT ? 1 : 0);
        }
    }
    return at;
}

// The first of a row's texts (by column; empty views for values that are
// no text) that is longer than its column holds, counted in characters as
// SQLite's length() counts them.
std::optional<TooLong> tooLong(const db::TableDef& t, const std::vector<QByteArrayView>& texts) {
    for (size_t i = 0; i < t.columns.size() && i < texts.size(); ++i) {
        const db::ColumnDef& col = t.columns[i];
        const QByteArrayView v = texts[i];
        if (col.type != db::FieldType::Text || v.isNull()) continue;
        const qsizetype chars =
            std::count_if(v.begin(), v.end(), [](char b) { return (quint8(b) & 0xC0) != 0x80; });
        if (chars > col.size) return TooLong{t.name, col.name, QString::fromUtf8(v), col.size};
    }
    return std::nullopt;
}

// The texts of the batch's row from `at`.
std::vector<QByteArrayView> rowTexts(int columns, const char* at) {
    std::vector<QByteArrayView> texts(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const char type = *at++;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            at += 8;
        } else if (type != SQLITE_NULL) {
            quint32 n;
            std::memcpy(&n, at, sizeof n);
            at += sizeof n;
            if (type == SQLITE_TEXT) texts[size_t(c)] = QByteArrayView(at, qsizetype(n));
            at += n + (type == SQLITE_TEXT ? 1 : 0);
        }
    }
    return texts;
}

// The first row of `sql`, handed to `use`; nothing when there is none.
// Not through the connection's statement cache: making room there could
// finalize the statement of the copy.
void firstRow(db::Connection& c, const QString& sql,
              const std::function<void(sqlite3_stmt*)>& use) {
    sqlite3_stmt* q = nullptr;
    const auto done = qScopeGuard([&] { sqlite3_finalize(q); });
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(c.handle(), s.constData(), -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        use(q);
}

// The sorted rows stopped going into `target` with the constraint `rc`: the
// row that did it, told by its key or its text. Without a journal the rows
// before it stay in the table, so their count past the `before` it held
// tells which row it was.
void stoppedAt(db::Connection& c, const db::TableDef& t, int keyColumn, const QString& columns,
               const QString& staged, const QString& target, const QString& key, qint64 before,
               int rc) {
    qint64 inserted = -1;
    firstRow(c, QStringLiteral("SELECT count(*) FROM ") + target,
             [&](sqlite3_stmt* q) { inserted = sqlite3_column_int64(q, 0) - before; });
    if (inserted < 0) return;
    std::optional<DuplicateKey> d;
    std::optional<TooLong> l;
    firstRow(c,
             QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1 OFFSET %4")
                 .arg(columns, staged, key, QString::number(inserted)),
             [&](sqlite3_stmt* q) {
                 if (rc == SQLITE_CONSTRAINT_PRIMARYKEY)
                     d = DuplicateKey{t.name, t.columns[size_t(keyColumn)].name,
                                      qint64(sqlite3_column_int64(q, keyColumn))};
                 if (rc != SQLITE_CONSTRAINT_CHECK) return;
                 std::vector<QByteArrayView> texts(t.columns.size());
                 for (int i = 0; i < int(texts.size()); ++i)
                     if (sqlite3_column_type(q, i) == SQLITE_TEXT)
                         texts[size_t(i)] = QByteArrayView(
                             reinterpret_cast<const char*>(sqlite3_column_text(q, i)),
                             sqlite3_column_bytes(q, i));
                 l = tooLong(t, texts);
             });
    if (d) throw *d;
    if (l) throw *l;
}

// Returns the count of rows copied; `stored` gets the table's own count.
// An auto-number table's rows go in in key order: once a key comes lower
// than the one before (as in a file edited for years), the rest wait and
// go in sorted at the end — in memory while they fit, else unkeyed in a
// temporary table, sorted by SQLite's sorter (which needs little memory
// for any size). Rows out of order would each cost a page read and write
// as soon as the table outgrows the cache.
qint64 copyRows(db::Connection& c, Pipe& pipe, const db::TableDef& t, const Progress& progress,
                qint64& stored) {
    QStringList names, marks;
    QString key;
    int keyColumn = -1;
    for (const db::ColumnDef& col : t.columns) {
        names << db::quote(col.name);
        marks << QStringLiteral("?");
        if (col.type == db::FieldType::AutoNumber) {
            key = db::quote(col.name);
            keyColumn = int(names.size()) - 1;
        }
    }
    const QString columns = names.join(u',');
    const QString target = QStringLiteral("main.") + db::quote(t.name);
    sqlite3_stmt* st = c.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, columns, marks.join(u',')));
    const QString staged = QStringLiteral("temp.\"kol_jet_rows\"");
    sqlite3_stmt* later = nullptr;
    // No binding outlives its batch.
    const auto finalize = qScopeGuard([&] {
        sqlite3_clear_bindings(st);
        sqlite3_finalize(later);
    });
    const int width = int(t.columns.size());
    const auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) c.raise();
    };
    // Puts the row from `row` into the table and returns where it ends. A
    // key the table holds already stops the copy with its value: which of
    // the rows other tables mean by it cannot be told.
    const auto duplicate = [&](sqlite3_int64 value) {
        throw DuplicateKey{t.name, t.columns[size_t(keyColumn)].name, qint64(value)};
    };
    const auto insert = [&](const char* row) {
        const char* end = bindRow(st, width, row);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc == SQLITE_DONE) return end;
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY && keyColumn >= 0) {
            Waiting w;
            skipRow(width, keyColumn, row, w);
            duplicate(w.key);
        }
        if (rc == SQLITE_CONSTRAINT_CHECK)
            if (const std::optional<TooLong> l = tooLong(t, rowTexts(width, row))) throw *l;
        c.raise();
    };
    // The rows waiting in memory, and the batches holding them.
    bool sorting = false;
    std::vector<Waiting> waiting;
    std::vector<std::vector<char>> held;
    size_t heldBytes = 0;
    // Too many rows to hold: those held and the rest go to the temporary
    // table.
    const auto stage = [&] {
        // Not through the connection's statement cache: making room there
        // could finalize the statement in use.
        const QByteArray make =
            QStringLiteral("CREATE TABLE %1 (%2)").arg(staged, columns).toUtf8();
        const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(staged, columns, marks.join(u','))
                                      .toUtf8();
        if (sqlite3_exec(c.handle(), make.constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(c.handle(), insert.constData(), -1, &later, nullptr) != SQLITE_OK)
            c.raise();
        for (const Waiting& w : waiting) {
            bindRow(later, width, w.at);
            step(later);
        }
        waiting.clear();
        for (std::vector<char>& b : held) pipe.giveBack(std::move(b));
        held.clear();
        heldBytes = 0;
        sorting = false;
    };
    sqlite3_int64 last = 0;
    qint64 rows = 0, inTable = 0;
    for (bool more = true; more;) {
        Batch b = pipe.take();
        if (b.error) std::rethrow_exception(b.error);
        const char* at = b.bytes.data();
        bool hold = false;
        for (qint64 r = 0; r < b.rows; ++r) {
            if (sorting) {
                Waiting w;
                at = skipRow(width, keyColumn, at, w);
                waiting.push_back(w);
                hold = true;
            } else if (later) {
                at = bindRow(later, width, at);
                step(later);
            } else {
                at = insert(at);
                ++inTable;
                const sqlite3_int64 id = sqlite3_last_insert_rowid(c.handle());
                if (keyColumn >= 0 && rows > 0 && id < last) sorting = true;
                last = id;
            }
            if (++rows % 256 == 0 && progress) progress(t.name, rows);
        }
        more = !b.last;
        stored = b.stored;
        if (hold) {
            heldBytes += b.bytes.size();
            held.push_back(std::move(b.bytes));
            if (heldBytes > sortInMemoryBytes) stage();
        } else {
            pipe.giveBack(std::move(b.bytes));
        }
    }
    if (sorting) {
        std::stable_sort(waiting.begin(), waiting.end());
        for (const Waiting& w : waiting) insert(w.at);
        for (std::vector<char>& b : held) pipe.giveBack(std::move(b));
    }
    if (later) {
        // One statement, fed in key order by SQLite's sorter. The rows are
        // looked at for the value that stopped it only when it fails.
        const QByteArray all = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4")
                                   .arg(target, columns, staged, key)
                                   .toUtf8();
        if (sqlite3_exec(c.handle(), all.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            const int rc = sqlite3_extended_errcode(c.handle());
            const db::DbError failed(
                rc, db::errorDescription(rc, QString::fromUtf8(sqlite3_errmsg(c.handle()))));
            stoppedAt(c, t, keyColumn, columns, staged, target, key, inTable, rc);
            throw failed;
        }
        c.execute(QStringLiteral("DROP TABLE ") + staged);
    }
    return rows;
}

}  // namespace

db::DbError duplicateKeyError(const QString& path, const DuplicateKey& d) {
    return db::DbError(kDuplicateKey,
                       QStringLiteral("Die Datei '%1' kann nicht übernommen werden: In der "
                                      "Tabelle %2 steht der Wert %3 der Spalte %4 mehrmals, und "
                                      "welche dieser Zeilen die übrigen Daten meinen, ist nicht "
                                      "zu erkennen. Die Datei selbst bleibt unverändert.")
                           .arg(path, d.table, QString::number(d.value), d.column));
}

db::DbError tooLongError(const QString& path, const TooLong& t) {
    return db::DbError(kTooLong,
                       QStringLiteral("Die Datei '%1' kann nicht übernommen werden: In der "
                                      "Tabelle %2 ist der Wert '%3' der Spalte %4 länger als die "
                                      "%5 Zeichen, die sie fasst. Die Datei selbst bleibt "
                                      "unverändert.")
                           .arg(path, t.table, t.value, t.column, QString::number(t.size)));
}

CopyReport copyTables(TableSource& source, const QString& target, db::FileKind kind,
                      const Progress& progress) {
    std::vector<db::TableDef> tables = source.tables();
    CopyReport report;
    report.lostIndexes = source.lostIndexes();
    uniqueIndexNames(tables);
    // A file nobody knows yet: whatever a failure leaves is removed, so it
    // needs no journal, from its first write on; the caller writes it to
    // disk before using it. The cache holds a large table while its
    // indexes are built (each reads the whole table, and SQLite's sorter
    // keeps as much in memory): with less, every index reads the table
    // back through the system. No more than that: each page of it costs
    // the reading child a fault.
    auto c = db::Connection::create(
        target, kind,
        {QStringLiteral("PRAGMA journal_mode = OFF"), QStringLiteral("PRAGMA synchronous = OFF"),
         QStringLiteral("PRAGMA cache_size = -8192")});
    try {
        // Reading and writing are independent: the source is read in a
        // thread of its own (libmdb stays in it) while this one writes, so
        // the copy takes about as long as the slower of the two, not their
        // sum. The writing of a table's sorted rows and indexes overlaps
        // the reading of the next.
        Pipe pipe;
        std::thread reader([&] { readTables(source, tables, pipe); });
        const auto join = qScopeGuard([&] {
            pipe.stop();
            reader.join();
        });
        db::Transaction tr(*c);
        for (const db::TableDef& t : tables) {
            if (progress) progress(t.name, 0);
            // Indexes made over the rows are built at once, not row by row.
            c->execute(db::createTableSql(t));
            qint64 stored = -1;
            const qint64 rows = copyRows(*c, pipe, t, progress, stored);
            // A damaged table may end before the rows it counts.
            if (stored > rows) report.shortTables.push_back({t.name, rows, stored});
            db::createIndexes(*c, t);
        }
        tr.commit();
        c->close();
        return report;
    } catch (...) {
        c->close();
        db::removeMade(target);
        throw;
    }
}

}  // namespace jet
