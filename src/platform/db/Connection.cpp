#include "platform/db/Connection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <atomic>

#include "platform/db/ErrorText.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/NewFile.h"
#include "platform/db/Replaceable.h"
#include "platform/db/TempFiles.h"
#include "platform/db/TextCompare.h"
#include "platform/db/WriteProtection.h"

namespace db {
namespace {
std::atomic<quint64> g_writeVersion{1};
}

quint64 Connection::writeVersion() { return g_writeVersion.load(std::memory_order_relaxed); }
void Connection::noteWrite() { g_writeVersion.fetch_add(1, std::memory_order_relaxed); }

namespace {

// The error of a file that another program's write, interrupted, left with
// its journal, opened by a login that may not write it.
DbError interruptedWriteError(const QString& path) {
    return DbError(err::NoPermission,
                   QStringLiteral("Ein anderes Programm wurde beim Schreiben in die Datei '%1' "
                                  "unterbrochen. Bevor dieser Benutzer sie lesen kann, muss sie "
                                  "einmal von einem Benutzer geöffnet werden, der sie schreiben "
                                  "darf; dabei wird der unterbrochene Schreibvorgang "
                                  "zurückgenommen. Von den gespeicherten Daten geht nichts "
                                  "verloren.")
                       .arg(path));
}

}  // namespace

// Takes over the lock that open() or create() took before the file.
Connection::Connection(sqlite3* db, const QString& path, const QString& self)
    : db_(db), path_(path), self_(self), pool_(std::make_shared<StatementPool>(db)) {}

Connection::~Connection() { close(); }

sqlite3* Connection::openHandle(const QString& path, int flags) {
    useEngineFileLayer();
    forgetSideFileRefusal();
    sqlite3* db = nullptr;
    // One user-interface thread uses the database: no engine mutexes.
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        const int systemError = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        if (auto odd = takeSideFileRefusal()) throw *odd;
        throw DbError(
            rc,
            errorDescription(
                rc,
                QStringLiteral("Die Datei '%1' kann nicht geöffnet werden (%2).").arg(path, msg),
                path, systemError));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 3000);
    registerTextFunctions(db);
    return db;
}

std::shared_ptr<Connection> Connection::open(const QString& path, FileKind expected) {
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) throw notFoundError(path);
    // A file this user may not read is no file of another kind. Asked
    // without opening it: closing a descriptor of the file would drop the
    // engine's locks of another connection of this process on it.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) != 0 &&
        errno == EACCES)
        throw DbError(
            err::NoPermission,
            QStringLiteral("Die Datei '%1' kann nicht gelesen werden (keine Berechtigung).")
                .arg(path));
    // A link is followed once: the lock taken and given back, and the file
    // opened, are those of the file it points to now.
    const QString self = fileItself(path);
    // The lock before the file: a run that replaces the file holds it alone
    // from its decision to the rename, so the file opened under the lock is
    // the one that stays under the name.
    acquireLock(self);
    auto unlock = qScopeGuard([&self] { releaseLock(self); });
    // Without a lock of its own (a lock file this user may not read), other
    // programs cannot see this one, and may replace the file under it.
    sqlite3* h =
        openHandle(self, writeProtected(self) || lockFileUnreadable(self) ? SQLITE_OPEN_READONLY
                                                                          : SQLITE_OPEN_READWRITE);
    // SQLite opens lazily: read the schema now so that a file which is not a
    // database fails here and not at the first query.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, "PRAGMA application_id", -1, &st, nullptr);
    int appId = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            appId = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(sqlite3_errmsg(h));
        const int systemError = sqlite3_system_errno(h);
        sqlite3_close_v2(h);
        // What lies beside the file is no journal of its: named.
        if (auto odd = takeSideFileRefusal()) throw *odd;
        // Another program's write outlasted the wait: the file is sound.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw DbError(err::FileLocked,
                          QStringLiteral("Die Datei '%1' wird gerade von einem anderen Programm "
                                         "geschrieben. Bitte versuchen Sie es in einem Augenblick "
                                         "noch einmal.")
                              .arg(path));
        // A writer killed in the middle of its write left its journal, and
        // only a login that may write the file can roll it back: the file
        // is sound, but not readable here until then.
        if (rc == SQLITE_READONLY_ROLLBACK) throw interruptedWriteError(path);
        throw DbError(err::NotADatabase,
                      QStringLiteral("Die Datei '%1' ist keine lesbare Datenbank (%2).")
                          .arg(path, errorDescription(rc, msg, path, systemError)));
    }
    if (expected != FileKind::Any && appId != int(expected)) {
        sqlite3_close_v2(h);
        throw DbError(err::NotADatabase,
                      QStringLiteral("Die Datei '%1' hat nicht das erwartete Format.").arg(path));
    }
    unlock.dismiss();
    return std::shared_ptr<Connection>(new Connection(h, path, self));
}

std::shared_ptr<Connection> Connection::create(const QString& path, FileKind kind,
                                               const QStringList& settings) {
    // An empty file the program made under the name and holds since is
    // the new file (holdMade).
    const int held = madeDescriptor(path);
    struct stat st {};
    if (held >= 0 ? ::fstat(held, &st) != 0 || st.st_size != 0 : QFileInfo::exists(path))
        throw DbError(err::FileExists,
                      QStringLiteral("Die Datei '%1' existiert bereits.").arg(path));
    QFileInfo fi(path);
    if (!fi.absoluteDir().exists())
        throw DbError(err::FileNotFound,
                      QStringLiteral("Der Ordner '%1' existiert nicht.").arg(fi.absolutePath()));
    const QString self = fileItself(path);
    acquireLock(self);
    auto unlock = qScopeGuard([&self] { releaseLock(self); });
    // Made under a run's temporary name: the run notes the file it made
    // (at once, as a kill may leave it empty), and the engine takes it.
    // Held from then on: the engine writes into the very file made, never
    // into whatever another login may put under its name.
    const quint32 mark = markFor(path);
    const bool unfinished = mark != 0;
    if (unfinished && held < 0) {
        const int fd = createUnder(path);
        if (fd < 0) throw DbError(SQLITE_CANTOPEN, errorDescription(SQLITE_CANTOPEN, path));
        holdMade(path, fd);
    }
    sqlite3* h = openHandle(self, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    unlock.dismiss();
    auto c = std::shared_ptr<Connection>(new Connection(h, path, self));
    for (const QString& s : settings) c->execute(s);
    // Such a file carries its run's mark from its first written page on,
    // until it takes its final name.
    if (unfinished) c->execute(QStringLiteral("BEGIN"));
    c->execute(QStringLiteral("PRAGMA application_id = %1").arg(int(kind)));
    if (unfinished) {
        c->execute(QStringLiteral("PRAGMA user_version = %1").arg(qint32(mark)));
        c->execute(QStringLiteral("COMMIT"));
    }
    return c;
}

void Connection::close() {
    if (!db_) return;
    auto closers = closers_;
    closers_.clear();
    for (auto& f : closers) f();
    for (sqlite3_stmt* s : cache_) sqlite3_finalize(s);
    cache_.clear();
    pool_->close();
    if (sqlite3_total_changes64(db_) > 0) noteWritten(path_);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    releaseLock(self_);
}

void Connection::registerCloser(void* owner, std::function<void()> closer) {
    closers_[owner] = std::move(closer);
}
void Connection::unregisterCloser(void* owner) { closers_.remove(owner); }

void Connection::raise() const {
    if (!db_) throw DbError(3420, QStringLiteral("Die Verbindung ist geschlossen."));
    const int code = sqlite3_extended_errcode(db_);
    if (auto odd = takeSideFileRefusal()) throw *odd;
    // A file the program made, whose name someone gave another file.
    if (code == SQLITE_READONLY_DBMOVED && heldMade(self_))
        throw DbError(code, madeFileTaken(self_));
    // Opened read-only for its lock file: that is the cause, not the file.
    if ((code & 0xff) == SQLITE_READONLY && code != SQLITE_READONLY_DBMOVED &&
        lockFileUnreadable(self_))
        throw DbError(code, readOnlyForLockFile(self_));
    throw DbError(code, errorDescription(code, QString::fromUtf8(sqlite3_errmsg(db_)), self_,
                                         sqlite3_system_errno(db_)));
}

sqlite3_stmt* Connection::prepareUtf8(const QByteArray& sql) {
    if (!db_) raise();
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        raise();
    if (cache_.size() > 200) {
        for (sqlite3_stmt* s : cache_) sqlite3_finalize(s);
        cache_.clear();
    }
    cache_.insert(sql, st);
    return st;
}

sqlite3_stmt* Connection::prepare(const QString& sql) { return prepareUtf8(sql.toUtf8()); }

int Connection::execute(const QString& sql, const Params& params) {
    sqlite3_stmt* st = prepare(sql);
    bindParams(st, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    bool wrote = !sqlite3_stmt_readonly(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        if (wrote) noteWrite();
        raise();
    }
    if (wrote) noteWrite();
    return sqlite3_changes(db_);
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    Query q(*this, sql, params);
    if (!q.next()) return QVariant();
    return q.value(0);
}

qint64 Connection::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

void Connection::begin(bool immediate) {
    execute(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    versionAtBegin_ = writeVersion();
    changesAtBegin_ = sqlite3_total_changes64(db_);
}
// Recordsets re-read their rows after the end of a transaction that wrote,
// not after one that only read (a sheet's look-ups).
bool Connection::wroteSinceBegin() const {
    return writeVersion() != versionAtBegin_ || !db_ ||
           sqlite3_total_changes64(db_) != changesAtBegin_;
}
void Connection::commit() {
    const bool wrote = wroteSinceBegin();
    execute(QStringLiteral("COMMIT"));
    if (wrote) noteWrite();
}
void Connection::rollback() {
    const bool wrote = wroteSinceBegin();
    if (db_ && !sqlite3_get_autocommit(db_)) execute(QStringLiteral("ROLLBACK"));
    if (wrote) noteWrite();
}
bool Connection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

FileKind Connection::kind() {
    return FileKind(scalar(QStringLiteral("PRAGMA application_id")).toInt());
}

bool Connection::hasTable(const QString& table) {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? "
                                 "COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

QStringList Connection::columns(const QString& table) {
    QStringList out;
    Query q(*this, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next()) out << q.value(0).toString();
    return out;
}

QString Connection::primaryKey(const QString& table) {
    auto it = primaryKeys_.find(table);
    if (it != primaryKeys_.end()) return *it;
    QString pk;
    int count = 0;
    Query q(*this, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0"), {table});
    while (q.next()) {
        pk = q.value(0).toString();
        ++count;
    }
    if (count != 1) pk.clear();
    primaryKeys_.insert(table, pk);
    return pk;
}

sqlite3_stmt* StatementPool::take(const QByteArray& sql) {
    if (auto it = idle_.find(sql); it != idle_.end()) {
        sqlite3_stmt* st = *it;
        idle_.erase(it);
        return st;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

void StatementPool::giveBack(const QByteArray& sql, sqlite3_stmt* st) {
    if (!st) return;
    // Reset at once: a statement left stepping would hold its read lock.
    sqlite3_reset(st);
    if (!db_ || idle_.contains(sql) || idle_.size() >= 100) {
        sqlite3_finalize(st);
        return;
    }
    sqlite3_clear_bindings(st);
    idle_.insert(sql, st);
}

void StatementPool::close() {
    for (sqlite3_stmt* s : idle_) sqlite3_finalize(s);
    idle_.clear();
    db_ = nullptr;
}

Query::Query(Connection& c, const QString& sql, const Params& params)
    : c_(c), pool_(c.pool_), sql_(sql.toUtf8()), stmt_(nullptr) {
    if (!c.handle()) c.raise();
    stmt_ = pool_->take(sql_);
    if (!stmt_) c.raise();
    try {
        bindParams(stmt_, params);
    } catch (...) {
        pool_->giveBack(sql_, stmt_);
        throw;
    }
    int n = sqlite3_column_count(stmt_);
    types_.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        types_[size_t(i)] = fieldTypeFromDecl(sqlite3_column_decltype(stmt_, i));
}

Query::~Query() { pool_->giveBack(sql_, stmt_); }

bool Query::next() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (!sqlite3_stmt_readonly(stmt_)) Connection::noteWrite();
    if (rc == SQLITE_DONE) return false;
    c_.raise();
}

int Query::columnCount() const { return sqlite3_column_count(stmt_); }
QString Query::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
QVariant Query::value(int i) const { return readColumn(stmt_, i, types_[size_t(i)]); }
QVariant Query::value(const QString& name) const { return value(columnIndex(name)); }
QString Query::text(int i) const { return readCell(stmt_, i, types_[size_t(i)]).toText(); }
Cell Query::cell(int i) const { return readCell(stmt_, i, types_[size_t(i)]); }
Cell Query::textCell(int i) const { return readText(stmt_, i, types_[size_t(i)]); }

int Query::columnIndex(const QString& name) const {
    if (names_.isEmpty())
        for (int i = 0, n = int(types_.size()); i < n; ++i) {
            // The first column of a name in any case, under its name in
            // small letters and as written.
            const QString column = QString::fromUtf8(sqlite3_column_name(stmt_, i));
            const QString lower = column.toLower();
            if (names_.contains(lower)) continue;
            names_.insert(lower, i);
            if (column != lower) names_.insert(column, i);
        }
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.find(name.toLower());
    if (it == names_.end())
        throw DbError(err::FieldNotFound,
                      QStringLiteral("Das Feld '%1' ist nicht vorhanden.").arg(name));
    return *it;
}

}  // namespace db
