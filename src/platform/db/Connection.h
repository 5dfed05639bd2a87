#pragma once
#include <sqlite3.h>

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/DbError.h"
#include "platform/db/Value.h"

namespace db {

// What a file is, stored as its application id, so that a club database, a
// disciplines file and a layout file cannot be taken for one another.
enum class FileKind : int {
    Any = 0,
    ClubDatabase = 0x4B4F4C31,  // "KOL1"
    Disciplines = 0x4B50524F,   // "KPRO"
    Layout = 0x4B4C4159,        // "KLAY"
};

// Statements of finished queries, kept for the next query of the same text
// (look-ups run once per record). Shared by the queries, so that a query
// may outlive its connection: a statement given back after the close is
// finalized.
class StatementPool {
  public:
    explicit StatementPool(sqlite3* db) : db_(db) {}
    ~StatementPool() { close(); }
    StatementPool(const StatementPool&) = delete;
    StatementPool& operator=(const StatementPool&) = delete;
    // A statement of its own for `sql` until it is given back.
    sqlite3_stmt* take(const QByteArray& sql);
    void giveBack(const QByteArray& sql, sqlite3_stmt* st);
    void close();

  private:
    sqlite3* db_;
    QHash<QByteArray, sqlite3_stmt*> idle_;
};

// An open database file (in place of an ADO connection or a DAO database).
// Never creates a file by accident: open() wants an existing database,
// create() a file that does not exist yet.
class Connection {
  public:
    static std::shared_ptr<Connection> open(const QString& path, FileKind expected = FileKind::Any);
    // `settings` (pragmas) run before the first write, which stores `kind`.
    static std::shared_ptr<Connection> create(const QString& path, FileKind kind,
                                              const QStringList& settings = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // Runs a statement; returns the number of changed rows.
    int execute(const QString& sql, const Params& params = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, const Params& params = {});
    qint64 lastInsertId() const;

    // `immediate`: takes the file's write lock at once, for a transaction
    // that reads before it writes (another program's writer is waited for
    // then, instead of failing the upgrade from reading to writing).
    void begin(bool immediate = false);
    void commit();
    void rollback();
    bool inTransaction() const;

    FileKind kind();
    bool hasTable(const QString& table);
    // Column names of a table in creation order (empty when there is none).
    QStringList columns(const QString& table);
    // The single primary key column of a table, or empty (cached).
    QString primaryKey(const QString& table);

    // Prepared statements are cached per SQL text; the statement is reset
    // and its bindings cleared before it is handed out.
    sqlite3_stmt* prepare(const QString& sql);
    sqlite3_stmt* prepareUtf8(const QByteArray& sql);
    sqlite3* handle() const { return db_; }
    [[noreturn]] void raise() const;

    // A counter that changes whenever this process writes through any
    // connection; recordsets re-read a row when it moved on.
    static quint64 writeVersion();
    static void noteWrite();

    // Called by the destructor of each recordset that registered itself.
    void registerCloser(void* owner, std::function<void()> closer);
    void unregisterCloser(void* owner);

  private:
    Connection(sqlite3* db, const QString& path, const QString& self);
    static sqlite3* openHandle(const QString& path, int flags);
    bool wroteSinceBegin() const;

    sqlite3* db_;
    QString path_;
    QString self_;  // the file itself, links resolved at the opening
    QHash<QByteArray, sqlite3_stmt*> cache_;
    QHash<void*, std::function<void()>> closers_;
    QHash<QString, QString> primaryKeys_;
    std::shared_ptr<StatementPool> pool_;
    quint64 versionAtBegin_ = 0;
    qint64 changesAtBegin_ = 0;
    friend class Query;
    friend class Recordset;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Runs work inside a transaction; anything thrown rolls it back.
class Transaction {
  public:
    explicit Transaction(Connection& c, bool immediate = false) : c_(c) { c_.begin(immediate); }
    ~Transaction() {
        if (!done_) {
            try {
                c_.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        c_.commit();
        done_ = true;
    }

  private:
    Connection& c_;
    bool done_ = false;
};

// A forward-only read of a query's rows that streams from the engine.
class Query {
  public:
    Query(Connection& c, const QString& sql, const Params& params = {});
    ~Query();
    bool next();
    int columnCount() const;
    QString columnName(int i) const;
    QVariant value(int i) const;
    QVariant value(const QString& name) const;
    // The value as text, empty for Null (value(i).toString() without the
    // QVariant, for readers of many fields).
    QString text(int i) const;
    // The value as stored, text pointing into the row until next().
    Cell cell(int i) const;
    // The same for a reader of texts (readText).
    Cell textCell(int i) const;
    // The position of a column by its name in any case; DbError when the
    // query has no such column.
    int columnIndex(const QString& name) const;

  private:
    Connection& c_;
    std::shared_ptr<StatementPool> pool_;
    QByteArray sql_;
    sqlite3_stmt* stmt_;
    std::vector<FieldType> types_;
    // Column index by name, built at the first look-up by name.
    mutable QHash<QString, int> names_;
};

}  // namespace db
