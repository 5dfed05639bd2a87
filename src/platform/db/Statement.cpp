/*
 * Wraps one prepared SQLite statement that belongs to a Connection. The constructor reads each
 * column's declared type once. run resets and rebinds the statement, next steps through rows, and
 * the accessors read the current row using those types.
 */
#include "platform/db/Statement.h"

namespace db {

Statement::Statement(Connection& c, const QString& sql) : c_(c) {
    // Without an open handle there is nothing to prepare against, so the connection's raise is
    // called first.
    if (!c.handle()) c.raise();
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(c.handle(), s.constData(), int(s.size()), &stmt_, nullptr) != SQLITE_OK)
        c.raise();
    const int n = sqlite3_column_count(stmt_);
    types_.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        types_[size_t(i)] = fieldTypeFromDecl(sqlite3_column_decltype(stmt_, i));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::run(const Params& params) {
    // The reset comes first so that a run still holding rows lets go of them before new values are
    // bound.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    bindParams(stmt_, params);
}

void Statement::run(qint64 id) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    // Bind index 1 is the statement's first parameter.
    sqlite3_bind_int64(stmt_, 1, id);
}

bool Statement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Any result other than a row or done goes to the connection's raise.
    c_.raise();
}

void Statement::reset() { sqlite3_reset(stmt_); }

QVariant Statement::value(int i) const { return readColumn(stmt_, i, types_[size_t(i)]); }
QString Statement::text(int i) const { return readCell(stmt_, i, types_[size_t(i)]).toText(); }
Cell Statement::cell(int i) const { return readCell(stmt_, i, types_[size_t(i)]); }
Cell Statement::textCell(int i) const { return readText(stmt_, i, types_[size_t(i)]); }

}  // namespace db
