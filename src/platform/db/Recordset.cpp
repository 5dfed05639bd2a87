/*
 * Runs one query, keeps its rows for as long as the recordset stays open, and lets them be read,
 * moved over, edited and deleted row by row. open() steps the statement once and packs every cell
 * into the single byte buffer cells_, with one Row per result row holding the offset where its
 * cells begin. Reading the current row first calls refresh(), which re-reads that row's base-table
 * cells by key when the write version has changed since it was read. Values then become QVariants
 * lazily, in a ring of four Decoded slots. Edits wait in pending_ until update() turns them into
 * an INSERT or per-table UPDATEs.
 */
#include "platform/db/Recordset.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <utility>

namespace db {
namespace {

// Thrown wherever a current row is required and the position is before the first row, past the
// last, or on a row deleted through this recordset.
[[noreturn]] void noCurrent() {
    throw DbError(err::NoCurrentRecord,
                  QStringLiteral(
                      "Entweder BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht. "
                      "Der angeforderte Vorgang benötigt einen aktuellen Datensatz."));
}

// Doubles each double quote and wraps the name in double quotes, so a"b becomes "a""b". Every
// table and column name put into SQL here passes through it.
QByteArray quoteIdent(const QString& s) {
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return ('"' + q + '"').toUtf8();
}

// A cell packed into a row: its kind, then eight bytes of number, or a
// four-byte length and the bytes of a text.
template <typename Out>
void pack(Out& out, const Cell& c) {
    // Out is cells_ or a temporary Bytes, whose append() hands back room that is not zeroed and is
    // filled here completely. A text "abc" takes 1 + 4 + 3 = 8 bytes; an Int takes 9.
    switch (c.kind) {
        case Cell::Null:
            *out.append(1) = char(c.kind);
            return;
        case Cell::Bool:
        case Cell::Int: {
            char* p = out.append(1 + sizeof c.number);
            *p = char(c.kind);
            std::memcpy(p + 1, &c.number, sizeof c.number);
            return;
        }
        case Cell::Real: {
            char* p = out.append(1 + sizeof c.real);
            *p = char(c.kind);
            std::memcpy(p + 1, &c.real, sizeof c.real);
            return;
        }
        case Cell::Text:
        case Cell::DateText:
        case Cell::Bytes: {
            // The length is limited to 32 bits and is stored in host byte order; packedLength()
            // and unpack() read it back the same way.
            const quint32 size = quint32(c.size);
            char* p = out.append(1 + sizeof size + size);
            *p = char(c.kind);
            std::memcpy(p + 1, &size, sizeof size);
            // Skipped for an empty cell, whose data may be null (an empty blob).
            if (size) std::memcpy(p + 1 + sizeof size, c.data, size);
            return;
        }
    }
}

// The bytes a packed cell takes, its kind byte included.
size_t packedLength(const char* p) {
    // Only the three variable kinds leave the switch to have their stored length read.
    switch (Cell::Kind(*p)) {
        case Cell::Null:
            return 1;
        case Cell::Bool:
        case Cell::Int:
            return 1 + sizeof(qint64);
        case Cell::Real:
            return 1 + sizeof(double);
        case Cell::Text:
        case Cell::DateText:
        case Cell::Bytes:
            break;
    }
    // Read with memcpy, since a length inside the packed buffer is not aligned.
    quint32 size = 0;
    std::memcpy(&size, p + 1, sizeof size);
    return 1 + sizeof size + size;
}

// A cell's value in place of the one before: a text goes into the text
// there, an ASCII one into its buffer when nobody else holds it and it is
// large enough (each byte is its letter).
void decodeInto(QVariant& v, const Cell& c) {
    // The in-place path is taken only when the new cell is a Text and the slot already holds a
    // QString from an earlier decode; anything else is replaced whole.
    if (c.kind != Cell::Text || v.typeId() != QMetaType::QString) {
        v = c.toVariant();
        return;
    }
    QString& s = *static_cast<QString*>(v.data());
    // Each byte is widened to one UTF-16 unit while all the bytes are ORed together. If no byte
    // reaches 0x80 the text was ASCII and the widened copy is already right. For "Müller", the
    // UTF-8 byte 0xC3 fails that test and the text is decoded again below.
    if (c.size > 0 && s.isDetached() && s.capacity() >= c.size) {
        s.resize(c.size);
        char16_t* aus = reinterpret_cast<char16_t*>(s.data());
        const auto* ein = reinterpret_cast<const unsigned char*>(c.data);
        unsigned char alle = 0;
        for (int i = 0; i < c.size; ++i) {
            alle |= ein[i];
            aus[i] = ein[i];
        }
        if (alle < 0x80) return;
    }
    // Also reached for an empty text, a shared buffer or one with too little capacity.
    s = QString::fromUtf8(c.data, c.size);
}

// The returned cell's data points into the packed buffer, not into a copy. It stays valid only
// until that buffer grows, because grow() replaces the whole array.
Cell unpack(const char* p) {
    Cell c;
    c.kind = Cell::Kind(*p++);
    switch (c.kind) {
        case Cell::Null:
            break;
        case Cell::Bool:
        case Cell::Int:
            std::memcpy(&c.number, p, sizeof c.number);
            break;
        case Cell::Real:
            std::memcpy(&c.real, p, sizeof c.real);
            break;
        case Cell::Text:
        case Cell::DateText:
        case Cell::Bytes: {
            quint32 size = 0;
            std::memcpy(&size, p, sizeof size);
            c.size = int(size);
            // An empty blob reads as the engine gives it: without bytes.
            c.data = c.kind == Cell::Bytes && size == 0 ? nullptr : p + sizeof size;
            break;
        }
    }
    return c;
}

}  // namespace

// Skips the copy for zero bytes.
void Recordset::Bytes::append(const char* p, size_t n) {
    if (n) std::memcpy(append(n), p, n);
}

// Capacity becomes at least size_ + n and at least twice the old capacity plus 4096. An empty
// buffer asked for 9 bytes gets 4096, and its next growth gets 12288. Only the used bytes are
// copied, and any pointer into the old array becomes invalid.
void Recordset::Bytes::grow(size_t n) {
    const size_t capacity = std::max(size_ + n, 2 * capacity_ + 4096);
    auto neu = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_) std::memcpy(neu.get(), data_.get(), size_);
    data_ = std::move(neu);
    capacity_ = capacity;
}

// Opens straight away; see open().
Recordset::Recordset(Connection& c, const QString& sql, const Params& params) {
    open(c, sql, params);
}

// Closing also takes this object's closer off the connection.
Recordset::~Recordset() { close(); }

Recordset::Recordset(Recordset&& o) noexcept { *this = std::move(o); }

// The closer registered for o captured o's address, so o is detached first and the connection gets
// a new closer under this address. Both decode caches are invalidated, since neither one's slots
// match the cells this object now holds.
Recordset& Recordset::operator=(Recordset&& o) noexcept {
    if (this == &o) return *this;
    close();
    o.detach();
    conn_ = o.conn_;
    sql_ = std::move(o.sql_);
    params_ = std::move(o.params_);
    cols_ = std::move(o.cols_);
    tables_ = std::move(o.tables_);
    names_ = std::move(o.names_);
    rows_ = std::move(o.rows_);
    cells_ = std::move(o.cells_);
    forgetDecoded();
    o.forgetDecoded();
    pos_ = o.pos_;
    afterDelete_ = o.afterDelete_;
    nextId_ = o.nextId_;
    pending_ = std::move(o.pending_);
    adding_ = o.adding_;
    o.conn_ = nullptr;
    o.rows_.clear();
    o.pos_ = -1;
    // Re-registered only when o was open.
    if (conn_) conn_->registerCloser(this, [this] { close(); });
    return *this;
}

void Recordset::detach() {
    if (conn_) conn_->unregisterCloser(this);
}

// Rows come ordered by rowid, with the table name quoted.
Recordset Recordset::table(Connection& c, const QString& table) {
    return Recordset(c, QStringLiteral("SELECT * FROM %1 ORDER BY rowid")
                            .arg(QString::fromUtf8(quoteIdent(table))));
}

// Closes first, so a failure leaves the recordset closed rather than half-filled with the old
// query.
void Recordset::open(Connection& c, const QString& sql, const Params& params) {
    close();
    if (!c.handle()) c.raise();
    sql_ = sql;
    params_ = params;
    // The statement is prepared once per text and connection: a window
    // opens the same query again and again with other values.
    const QByteArray s = sql.toUtf8();
    sqlite3_stmt* st = c.pool_->take(s);
    if (!st) c.raise();
    // Gives the statement back to the pool on every way out of open(), thrown errors included. It
    // holds st by reference, so after the finalize below it hands back null.
    struct GiveBack {
        StatementPool& pool;
        const QByteArray& sql;
        sqlite3_stmt*& st;
        ~GiveBack() { pool.giveBack(sql, st); }
    } giveBack{*c.pool_, s, st};
    bindParams(st, params);

    // sqlite3_column_table_name and sqlite3_column_origin_name give names only for columns taken
    // straight from a table. Only those get a table and a tableIndex; computed columns stay
    // read-only.
    int n = sqlite3_column_count(st);
    cols_.assign(size_t(n), Column{});
    QHash<QString, int> tableIdx;
    for (int i = 0; i < n; ++i) {
        Column& col = cols_[size_t(i)];
        col.name = QString::fromUtf8(sqlite3_column_name(st, i));
        col.type = fieldTypeFromDecl(sqlite3_column_decltype(st, i));
        const char* t = sqlite3_column_table_name(st, i);
        const char* o = sqlite3_column_origin_name(st, i);
        if (t && o) {
            col.table = QString::fromUtf8(t);
            col.origin = QString::fromUtf8(o);
            // Base tables are told apart by lower-case name, and each table keeps its result
            // columns in ascending order.
            auto it = tableIdx.find(col.table.toLower());
            if (it == tableIdx.end()) {
                it = tableIdx.insert(col.table.toLower(), int(tables_.size()));
                tables_.push_back(BaseTable{col.table, -1, {}, {}});
            }
            col.tableIndex = *it;
            tables_[size_t(*it)].columns.push_back(i);
        }
        // For each spelling, the first column that has it wins. With "ID" from Kunden then "id"
        // from Orte, the names id, ID and kunden.id map to 0 and orte.id maps to 1.
        QString lower = col.name.toLower();
        if (!names_.contains(lower)) names_.insert(lower, i);
        if (!names_.contains(col.name)) names_.insert(col.name, i);
        if (!col.table.isEmpty()) {
            QString qualified = col.table.toLower() + u'.' + lower;
            if (!names_.contains(qualified)) names_.insert(qualified, i);
        }
    }
    // The key of each base table: its integer primary key (the rowid alias).
    for (BaseTable& bt : tables_) {
        // A table whose key is not among its selected columns keeps keyColumn -1 and cannot be
        // edited here. refreshSql selects the table's columns in bt.columns order, which refresh()
        // relies on when it reads its k-th result column.
        QString pk = c.primaryKey(bt.name);
        if (pk.isEmpty()) continue;
        for (int ci : bt.columns)
            if (cols_[size_t(ci)].origin.compare(pk, Qt::CaseInsensitive) == 0) {
                bt.keyColumn = ci;
                break;
            }
        if (bt.keyColumn < 0) continue;
        QByteArray sel = "SELECT ";
        for (size_t k = 0; k < bt.columns.size(); ++k) {
            if (k) sel += ", ";
            sel += quoteIdent(cols_[size_t(bt.columns[k])].origin);
        }
        sel += " FROM " + quoteIdent(bt.name) + " WHERE " + quoteIdent(pk) + " = ?";
        bt.refreshSql = sel;
    }

    // Taken once before stepping, and every row gets it, so a later write makes refresh() re-read
    // them.
    quint64 version = Connection::writeVersion();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r;
        r.base = cells_.size();
        // Each row's cells follow the previous row's, and base records where they begin.
        for (int i = 0; i < n; ++i) pack(cells_, readCell(st, i, cols_[size_t(i)].type));
        r.id = nextId_++;
        r.version = version;
        rows_.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) {
        // Not given back: finalizing keeps the engine's message for raise().
        sqlite3_finalize(std::exchange(st, nullptr));
        rows_.clear();
        cells_.clear();
        cols_.clear();
        tables_.clear();
        names_.clear();
        c.raise();
    }
    // From here the connection can close this recordset through the registered closer.
    conn_ = &c;
    conn_->registerCloser(this, [this] { close(); });
    pos_ = rows_.empty() ? -1 : 0;
}

// Does nothing when already closed. The decoded values are dropped too, so references returned by
// value() end here.
void Recordset::close() {
    if (!conn_) return;
    detach();
    conn_ = nullptr;
    rows_.clear();
    cells_.clear();
    forgetDecoded();
    for (Decoded& d : decoded_) {
        d.values.clear();
        d.marks.clear();
    }
    cols_.clear();
    tables_.clear();
    names_.clear();
    pending_.clear();
    adding_ = false;
    pos_ = -1;
    afterDelete_ = false;
}

// The connection, text and values are copied before open(), which begins with close() and so sets
// conn_ to null.
void Recordset::requery() {
    if (!conn_) throw DbError(3704, QStringLiteral("Das Recordset ist geschlossen."));
    Connection& c = *conn_;
    QString sql = sql_;
    Params p = params_;
    open(c, sql, p);
}

// Every move discards pending edits and an unfinished addNew.
void Recordset::moveFirst() {
    cancelUpdate();
    afterDelete_ = false;
    pos_ = rows_.empty() ? -1 : 0;
}

void Recordset::moveLast() {
    cancelUpdate();
    afterDelete_ = false;
    pos_ = rows_.empty() ? -1 : int(rows_.size()) - 1;
}

void Recordset::moveNext() {
    cancelUpdate();
    if (afterDelete_) {
        afterDelete_ = false;  // the next row has already moved up to pos_
        return;
    }
    // From the last row, the position moves to rows_.size(), which eof() reports; moving on from
    // there throws.
    if (eof()) noCurrent();
    ++pos_;
}

// From the first row the position becomes -1 (BOF), from BOF it throws, and from EOF it lands on
// the last row.
void Recordset::movePrevious() {
    cancelUpdate();
    afterDelete_ = false;
    if (pos_ < 0) noCurrent();
    --pos_;
    if (pos_ < 0) pos_ = -1;
}

// pos_ 0 gives 1; BOF, EOF and a row just deleted give 0.
int Recordset::absolutePosition() const { return (bof() || eof() || afterDelete_) ? 0 : pos_ + 1; }

// The range is checked before anything changes, so 0 or recordCount() + 1 throws and leaves
// pending edits in place.
void Recordset::setAbsolutePosition(int position) {
    if (position < 1 || position > int(rows_.size())) noCurrent();
    cancelUpdate();
    afterDelete_ = false;
    pos_ = position - 1;
}

// ids come from nextId_, which is never reset, so they are never reused. A bookmark taken before
// requery() matches no new row and setBookmark() throws.
Recordset::Bookmark Recordset::bookmark() const {
    requireCurrent();
    return rows_[size_t(pos_)].id;
}

// A linear search over the rows.
void Recordset::setBookmark(Bookmark b) {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == b) {
            cancelUpdate();
            afterDelete_ = false;
            pos_ = int(i);
            return;
        }
    throw DbError(3159, QStringLiteral("Ungültige Textmarke."));
}

// The exact spelling is tried first, then the lower case, so "Kunden.ID" finds the stored
// "kunden.id".
int Recordset::fieldIndex(const QString& name) const {
    auto it = names_.find(name);
    if (it != names_.end()) return *it;
    it = names_.find(name.toLower());
    return it == names_.end() ? -1 : *it;
}

int Recordset::requireIndex(const QString& name) const {
    int i = fieldIndex(name);
    if (i < 0)
        throw DbError(
            err::FieldNotFound,
            QStringLiteral("Das Element '%1' wurde in der Auflistung nicht gefunden.").arg(name));
    return i;
}

void Recordset::requireCurrent() const {
    if (!conn_ || bof() || eof() || afterDelete_) noCurrent();
}

// Walks the packed cells from base, so the cost grows with the number of columns.
void Recordset::cellStarts(size_t base, std::vector<size_t>& starts) const {
    starts.resize(cols_.size());
    size_t at = base;
    for (size_t i = 0; i < cols_.size(); ++i) {
        starts[i] = at;
        at += packedLength(&cells_[at]);
    }
}

// Decodes one cell afresh on each call, without touching the Decoded slots.
QVariant Recordset::cellValue(size_t base, int column) const {
    size_t at = base;
    for (int i = 0; i < column; ++i) at += packedLength(&cells_[at]);
    return unpack(&cells_[at]).toVariant();
}

// The decoded values are read again at the next value(); they stay in
// their places, so a reference given out still refers to a value.
void Recordset::forgetDecoded() {
    // Called wherever cells may have moved or been rewritten: no slot then matches a row's base
    // until currentRow() fills one again.
    for (Decoded& d : decoded_) d.base = SIZE_MAX;
}

// refresh() runs first because it may move r.base. The last slot used is checked, then the others,
// and otherwise the next slot of the ring of four is taken.
Recordset::Decoded& Recordset::currentRow() {
    requireCurrent();
    Row& r = rows_[size_t(pos_)];
    refresh(r);
    if (r.deleted)
        throw DbError(err::RowDeleted,
                      QStringLiteral("Der Datensatz wurde von einem anderen Benutzer gelöscht."));
    if (decoded_[lastDecoded_].base == r.base) return decoded_[lastDecoded_];
    for (size_t k = 0; k < decoded_.size(); ++k)
        if (decoded_[k].base == r.base) {
            lastDecoded_ = k;
            return decoded_[k];
        }
    lastDecoded_ = nextDecoded_;
    Decoded& d = decoded_[nextDecoded_];
    nextDecoded_ = (nextDecoded_ + 1) % decoded_.size();
    d.base = r.base;
    cellStarts(r.base, d.starts);
    // A new row in a slot bumps round instead of clearing marks, so every mark now differs and
    // each value is decoded again on first read. Values and marks are reset only when the column
    // count changed or round wraps to 0; short-circuiting means round is not bumped when the
    // column count changed.
    if (d.values.size() != cols_.size() || ++d.round == 0) {
        d.values.assign(cols_.size(), QVariant());
        d.marks.assign(cols_.size(), 0);
        d.round = 1;
    }
    return d;
}

// A row read at the current write version, or one already known to be deleted, is left alone.
void Recordset::refresh(Row& r) {
    quint64 v = Connection::writeVersion();
    if (r.version == v || r.deleted) return;
    for (BaseTable& bt : tables_) {
        if (bt.keyColumn < 0) continue;
        // The key comes from the stored cells, the row as it was last read.
        const QVariant key = cellValue(r.base, bt.keyColumn);
        if (key.isNull()) continue;  // outer join without a row of this table
        sqlite3_stmt* st = conn_->prepareUtf8(bt.refreshSql);
        bindValue(st, 1, key);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            // The row packed anew: this table's cells from the engine, the
            // others as they were; in its old place when it fits there.
            std::vector<size_t> starts;
            cellStarts(r.base, starts);
            Bytes neu;
            // bt.columns ascends, so k advances through one pass over all columns. alt sums the
            // row's old length.
            size_t k = 0, alt = 0;
            for (size_t ci = 0; ci < cols_.size(); ++ci) {
                const size_t n = packedLength(&cells_[starts[ci]]);
                alt += n;
                if (k < bt.columns.size() && bt.columns[k] == int(ci)) {
                    pack(neu, readCell(st, int(k), cols_[ci].type));
                    ++k;
                } else {
                    neu.append(&cells_[starts[ci]], n);
                }
            }
            // A row that got no longer is written in place, with unused bytes left behind it that
            // cellStarts() never reaches. A longer one is appended and its old bytes stay unused.
            // A text "abc" (8 bytes) becoming "abcd" (9) moves the row; "ab" keeps it in place.
            if (neu.size() <= alt) {
                if (neu.size()) std::memcpy(&cells_[r.base], neu.data(), neu.size());
            } else {
                r.base = cells_.size();
                cells_.append(neu.data(), neu.size());
            }
            forgetDecoded();
        } else if (rc == SQLITE_DONE) {
            // No row has that key any more; tables still to come are checked all the same.
            r.deleted = true;
        } else {
            sqlite3_reset(st);
            conn_->raise();
        }
        sqlite3_reset(st);
    }
    // The row is not read again until a further write changes the version.
    r.version = v;
}

// Unlike currentRow(), reports a deleted row instead of throwing.
bool Recordset::isDeleted() {
    requireCurrent();
    Row& r = rows_[size_t(pos_)];
    refresh(r);
    return r.deleted;
}

// Pending edits are shown before update(), and during addNew an unset column reads as Null.
const QVariant& Recordset::value(int i) {
    static const QVariant null;
    if (i < 0 || i >= int(cols_.size()))
        throw DbError(err::FieldNotFound,
                      QStringLiteral("Feldindex %1 außerhalb des Bereichs.").arg(i));
    if (const QVariant* p = pending_.find(i)) return *p;
    if (adding_) return null;
    Decoded& d = currentRow();
    const size_t k = size_t(i);
    if (d.marks[k] != d.round) {
        decodeInto(d.values[k], unpack(&cells_[d.starts[k]]));
        d.marks[k] = d.round;
    }
    return d.values[k];
}

// An undecoded Text cell becomes a trimmed QString without passing through a QVariant, and its
// slot stays undecoded. Everything else goes through value().
QString Recordset::text(int i) {
    if (i >= 0 && i < int(cols_.size()) && !adding_ && !pending_.find(i)) {
        // A text not decoded yet becomes one trimmed QString straight away.
        Decoded& d = currentRow();
        const size_t k = size_t(i);
        const char* p = &cells_[d.starts[k]];
        if (d.marks[k] != d.round && Cell::Kind(*p) == Cell::Text) return unpack(p).toTrimmedText();
    }
    return value(i).toString().trimmed();
}

// Any edits pending on the current row are dropped.
void Recordset::addNew() {
    if (!conn_) throw DbError(3704, QStringLiteral("Das Recordset ist geschlossen."));
    pending_.clear();
    adding_ = true;
}

void Recordset::setValue(const QString& name, const QVariant& v) {
    setValue(requireIndex(name), v);
}

// Only columns of a base table whose key is selected can be set. A second set of the same column
// replaces the first.
void Recordset::setValue(int i, const QVariant& v) {
    if (i < 0 || i >= int(cols_.size()))
        throw DbError(err::FieldNotFound,
                      QStringLiteral("Feldindex %1 außerhalb des Bereichs.").arg(i));
    const Column& col = cols_[size_t(i)];
    if (col.tableIndex < 0 || tables_[size_t(col.tableIndex)].keyColumn < 0)
        throw DbError(
            err::NotUpdatable,
            QStringLiteral("Das Feld '%1' kann nicht aktualisiert werden.").arg(col.name));
    if (!adding_) requireCurrent();
    pending_.set(i, v);
}

void Recordset::cancelUpdate() {
    pending_.clear();
    adding_ = false;
}

// All set columns must come from one table; columns from tables 0 and 1 together throw. With
// nothing set, the first updatable table takes the new row.
int Recordset::insertTable() const {
    int t = -1;
    for (auto& [ci, v] : pending_) {
        int ti = cols_[size_t(ci)].tableIndex;
        if (t >= 0 && ti != t)
            throw DbError(
                err::NotUpdatable,
                QStringLiteral("Ein neuer Datensatz kann nur in eine Tabelle eingefügt werden."));
        t = ti;
    }
    if (t < 0) {
        for (size_t k = 0; k < tables_.size(); ++k)
            if (tables_[k].keyColumn >= 0) return int(k);
        throw DbError(err::NotUpdatable,
                      QStringLiteral("Das Recordset kann nicht aktualisiert werden."));
    }
    return t;
}

// The insert SQL is cached per table and set of columns. Table 0 with columns 2 and 5 gives the
// key {0, 2, 5} and INSERT INTO "t" ("a", "b") VALUES (?, ?).
void Recordset::update() {
    if (!conn_) throw DbError(3704, QStringLiteral("Das Recordset ist geschlossen."));
    if (adding_) {
        int ti = insertTable();
        const BaseTable& bt = tables_[size_t(ti)];
        insertKey_.clear();
        insertKey_.push_back(ti);
        for (auto& [ci, v] : pending_) insertKey_.push_back(ci);
        QByteArray& sql = insertSql_[insertKey_];
        if (sql.isEmpty()) {
            sql = "INSERT INTO " + quoteIdent(bt.name);
            if (pending_.empty()) {
                sql += " DEFAULT VALUES";
            } else {
                QByteArray names, marks;
                for (auto& [ci, v] : pending_) {
                    if (!names.isEmpty()) {
                        names += ", ";
                        marks += ", ";
                    }
                    names += quoteIdent(cols_[size_t(ci)].origin);
                    marks += "?";
                }
                sql += " (" + names + ") VALUES (" + marks + ")";
            }
        }
        sqlite3_stmt* st = conn_->prepareUtf8(sql);
        int k = 1;
        // Bound in the order the names were listed, since both walk pending_ in ascending column
        // order.
        for (auto& [ci, v] : pending_) bindValue(st, k++, v);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) conn_->raise();
        Connection::noteWrite();
        // Only the key is kept: the row is read again by it before any
        // value is shown (the engine may have converted what was set).
        Row r;
        r.base = cells_.size();
        // The new row packs Null for every column except the key, which gets the inserted row id.
        // A table other than the inserted one has a Null key here, so refresh() skips it.
        for (size_t ci = 0; ci < cols_.size(); ++ci) {
            Cell c;
            if (int(ci) == bt.keyColumn) {
                c.kind = Cell::Int;
                c.number = int(conn_->lastInsertId());
            }
            pack(cells_, c);
        }
        r.id = nextId_++;
        // Version 0 lets refresh() read the row by its key on first access, whenever the write
        // version is not 0.
        r.version = 0;
        rows_.push_back(std::move(r));
        pending_.clear();
        adding_ = false;
        afterDelete_ = false;
        pos_ = int(rows_.size()) - 1;
        return;
    }
    // Nothing set means nothing to write.
    if (pending_.empty()) return;
    requireCurrent();
    Row& row = rows_[size_t(pos_)];
    std::map<int, std::vector<int>> byTable;
    // One UPDATE is sent per base table, in ascending table index.
    for (auto& [ci, v] : pending_) byTable[cols_[size_t(ci)].tableIndex].push_back(ci);
    for (auto& [ti, colsOfTable] : byTable) {
        const BaseTable& bt = tables_[size_t(ti)];
        QByteArray sql = "UPDATE " + quoteIdent(bt.name) + " SET ";
        for (size_t k = 0; k < colsOfTable.size(); ++k) {
            if (k) sql += ", ";
            sql += quoteIdent(cols_[size_t(colsOfTable[k])].origin) + " = ?";
        }
        sql += " WHERE " + quoteIdent(cols_[size_t(bt.keyColumn)].origin) + " = ?";
        sqlite3_stmt* st = conn_->prepareUtf8(sql);
        int k = 1;
        for (int ci : colsOfTable) bindValue(st, k++, *pending_.find(ci));
        bindValue(st, k, cellValue(row.base, bt.keyColumn));
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) conn_->raise();
        Connection::noteWrite();
        // No row changed means the key is gone: the row is marked deleted and the edits are
        // dropped. Updates already made to earlier tables stay.
        if (sqlite3_changes(conn_->handle()) == 0) {
            row.deleted = true;
            pending_.clear();
            throw DbError(
                err::RowDeleted,
                QStringLiteral("Der Datensatz wurde von einem anderen Benutzer gelöscht."));
        }
    }
    pending_.clear();
    // Forces a re-read, so values the engine converted show as stored.
    row.version = 0;
}

// Without a name the first updatable table is used; a name is matched without regard to case.
void Recordset::deleteCurrent(const QString& table) {
    cancelUpdate();
    requireCurrent();
    int ti = -1;
    for (size_t k = 0; k < tables_.size(); ++k) {
        if (tables_[k].keyColumn < 0) continue;
        if (table.isEmpty() || tables_[k].name.compare(table, Qt::CaseInsensitive) == 0) {
            ti = int(k);
            break;
        }
    }
    if (ti < 0)
        throw DbError(err::NotUpdatable,
                      QStringLiteral("Der Datensatz kann nicht gelöscht werden."));
    const BaseTable& bt = tables_[size_t(ti)];
    QByteArray sql = "DELETE FROM " + quoteIdent(bt.name) + " WHERE " +
                     quoteIdent(cols_[size_t(bt.keyColumn)].origin) + " = ?";
    sqlite3_stmt* st = conn_->prepareUtf8(sql);
    bindValue(st, 1, cellValue(rows_[size_t(pos_)].base, bt.keyColumn));
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) conn_->raise();
    Connection::noteWrite();
    // The row leaves rows_ but its cells stay in cells_. pos_ now holds the row that followed,
    // which the next moveNext() keeps.
    rows_.erase(rows_.begin() + pos_);
    afterDelete_ = true;
}

}  // namespace db
