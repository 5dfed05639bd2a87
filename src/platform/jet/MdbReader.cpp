#include "platform/jet/MdbReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// glib first: mdbtools.h includes it inside extern "C".
#include <glib.h>
#include <mdbtools.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/db/DbError.h"
#include "platform/vb/Cp1252.h"

namespace jet {
namespace {

// The first page names the engine; Access 2007 and later write "ACE".
constexpr char kJet[] = "Standard Jet DB";
constexpr char kAce[] = "Standard ACE DB";
constexpr int kNameAt = 4;
constexpr int kRowOffsetMask = 0x1fff;
// The flags of a row's slot on its page: both for a deleted row; the
// pointer alone for a row whose data was moved to another page, the other
// alone for that moved data.
constexpr quint16 kMovedData = 0x8000;
constexpr quint16 kRowPointer = 0x4000;
constexpr int kLongValueHeader = 12;

template <typename T>
T at(const unsigned char* page, int offset) {
    return qFromLittleEndian<T>(page + offset);
}

db::DbError unreadable(const QString& path, const QString& table) {
    return unreadableError(path, QStringLiteral("Tabelle %1").arg(table));
}

}  // namespace

db::DbError unreadableError(const QString& path, const QString& why) {
    return db::DbError(kUnreadable,
                       QStringLiteral("Die Datei '%1' ist eine Datenbank des alten Programms, die "
                                      "nicht gelesen werden kann: beschädigt, verschlüsselt oder "
                                      "in einem unbekannten Format (%2).")
                           .arg(path, why));
}

QByteArray guidText(const unsigned char* b) {
    char s[40];
    const int n = std::snprintf(s, sizeof s, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                                unsigned(at<quint32>(b, 0)), unsigned(at<quint16>(b, 4)),
                                unsigned(at<quint16>(b, 6)), b[8], b[9], b[10], b[11], b[12], b[13],
                                b[14], b[15]);
    return QByteArray(s, n);
}

bool isJetFile(const QString& path) {
    // Only a regular file is read: opening a FIFO waits for a writer, and a
    // device may act on being opened. The descriptor is opened without
    // waiting and checked again, for a name that changed in between.
    if (!QFileInfo(path).isFile()) return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char head[kNameAt + sizeof kJet];
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head);
    ::close(fd);
    if (!read) return false;
    const char* name = head + kNameAt;
    return std::memcmp(name, kJet, sizeof kJet) == 0 || std::memcmp(name, kAce, sizeof kAce) == 0;
}

namespace {

// CP1252 as UTF-16, taken from the code page's one conversion.
const std::array<char16_t, 256>& cp1252Units() {
    static const std::array<char16_t, 256> units = [] {
        std::array<char16_t, 256> u{};
        for (int b = 0; b < 256; ++b)
            u[size_t(b)] = vb::fromCp1252(QByteArray(1, char(b))).at(0).unicode();
        return u;
    }();
    return units;
}

}  // namespace

QVariant dateFromDays(double days) {
    // The old engine stores the years 100 to 9999; far beyond is no date.
    if (!std::isfinite(days) || days < -700000.0 || days > 3000000.0) return QVariant();
    double whole = 0;
    const double fraction = std::modf(days, &whole);
    qint64 day = qint64(whole);
    // The time of day counts forward also before 30.12.1899. Milliseconds
    // are kept: values of a unique index may differ by less than a second.
    constexpr qint64 kDayMs = 86400000;
    qint64 ms = std::llround(std::fabs(fraction) * double(kDayMs));
    if (ms >= kDayMs) {
        ms -= kDayMs;
        ++day;
    }
    const QDate date = QDate(1899, 12, 30).addDays(day);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) return QVariant();
    if (ms == 0) return date;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

struct MdbReader::File {
    QString path;
    qint64 fileSize = 0;
    MdbHandle* mdb = nullptr;
    bool jet3 = false;
    // The slot of the row being read, on the page in pg_buf.
    int slot = 0;
    // Each table as tables() read it, by its name.
    QHash<QString, MdbTableDef*> tables;
    // The pages read so far, each counted once: a walk that comes back to
    // pages it has read gets no further.
    std::vector<bool> pagesSeen;
    qint64 pagesCounted = 0;
    const std::function<void(qint64)>* pagesRead = nullptr;

    void seen(quint32 pg) {
        if (pg >= pagesSeen.size() || pagesSeen[pg]) return;
        pagesSeen[pg] = true;
        ++pagesCounted;
        if (pagesRead && *pagesRead) (*pagesRead)(pagesCounted);
    }

    ~File() {
        for (MdbTableDef* t : std::as_const(tables)) mdb_free_tabledef(t);
        if (mdb) mdb_close(mdb);
    }

    bool readCatalog();

    // Hands each UTF-16 unit of a stored text to `unit`. Jet 3 stores code
    // page 1252; Jet 4 UCS-2, or after FF FE runs of one byte per character,
    // switched to two bytes and back by a zero byte. NUL characters are
    // left out: the copy's texts end at none (SQLite's length() would).
    template <class Unit>
    void units(const unsigned char* p, int length, Unit each) const {
        const auto unit = [&](char16_t u) {
            if (u != 0) each(u);
        };
        if (jet3) {
            const auto& cp = cp1252Units();
            for (int i = 0; i < length; ++i) unit(cp[p[i]]);
            return;
        }
        if (length >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
            bool compressed = true;
            for (int i = 2; i < length;) {
                if (p[i] == 0) {
                    compressed = !compressed;
                    ++i;
                } else if (compressed) {
                    unit(char16_t(p[i++]));
                } else if (i + 1 < length) {
                    unit(char16_t(p[i] | (p[i + 1] << 8)));
                    i += 2;
                } else {
                    break;
                }
            }
            return;
        }
        for (int i = 0; i < length / 2; ++i) unit(char16_t(at<quint16>(p, 2 * i)));
    }

    QString text(const unsigned char* p, int length) const {
        // Empty, not null: an empty memo stays empty.
        QString s = QStringLiteral("");
        s.reserve(length);
        units(p, length, [&](char16_t u) { s.append(QChar(u)); });
        return s;
    }

    // The text as UTF-8 into `out`, as QString::toUtf8 writes it.
    void utf8(const unsigned char* p, int length, std::string& out) const {
        out.clear();
        bool surrogate = false;
        units(p, length, [&](char16_t u) {
            if (u < 0x80) {
                out += char(u);
            } else if (u < 0x800) {
                out += char(0xC0 | (u >> 6));
                out += char(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(u)) {
                surrogate = true;
            } else {
                out += char(0xE0 | (u >> 12));
                out += char(0x80 | ((u >> 6) & 0x3F));
                out += char(0x80 | (u & 0x3F));
            }
        });
        // Pairs and strays are rare: Qt encodes them.
        if (surrogate) out = text(p, length).toStdString();
    }

    // A memo or OLE value: inline after its header, in one row of another
    // page, or in a chain of such rows. A value that cannot be read as it
    // was stored is damage, never a shorter or repeated one.
    QByteArray longValue(const QString& table, int start, int size) {
        const unsigned char* page = mdb->pg_buf;
        if (size < kLongValueHeader) return QByteArray();
        const quint32 header = at<quint32>(page, start);
        const quint32 length = header & 0x3fffffff;
        const bool inline_ = header & 0x80000000u, onePage = header & 0x40000000u;
        // One place or the other, and inline no longer than what follows.
        if (inline_ && onePage) throw unreadable(path, table);
        if (inline_) {
            if (length > quint32(size - kLongValueHeader)) throw unreadable(path, table);
            return QByteArray(reinterpret_cast<const char*>(page + start + kLongValueHeader),
                              int(length));
        }
        qint32 pgRow = at<qint32>(page, start + 4);
        // No value is longer than its file.
        if (((header & 0xff000000u) != 0 && !onePage) || length > fileSize)
            throw unreadable(path, table);
        QByteArray value;
        value.reserve(int(std::min<quint32>(length, 64u << 20)));
        // A link back to a row the chain has passed is a loop.
        std::vector<qint32> passed;
        for (;;) {
            if (std::find(passed.begin(), passed.end(), pgRow) != passed.end())
                throw unreadable(path, table);
            passed.push_back(pgRow);
            seen(quint32(pgRow) >> 8);
            void* buf = nullptr;
            int offset = 0;
            size_t rowLength = 0;
            if (mdb_find_pg_row(mdb, pgRow, &buf, &offset, &rowLength) != 0)
                throw unreadable(path, table);
            const auto* row = static_cast<const unsigned char*>(buf) + (offset & kRowOffsetMask);
            if (onePage) {
                if (rowLength < length) throw unreadable(path, table);
                value.append(reinterpret_cast<const char*>(row), qsizetype(length));
                return value;
            }
            if (rowLength <= 4) break;
            value.append(reinterpret_cast<const char*>(row + 4), qsizetype(rowLength) - 4);
            if (quint32(value.size()) >= length) break;
            pgRow = at<qint32>(row, 0);
            if (pgRow == 0) break;
        }
        if (quint32(value.size()) < length) throw unreadable(path, table);
        value.truncate(qsizetype(length));
        return value;
    }

    // The column's value in the current row, handed to `out` as what it
    // is: the row's QVariant or a statement's parameter is made of it.
    template <class Out>
    void decode(const QString& table, const MdbColumn& col, Out& out) {
        const unsigned char* page = mdb->pg_buf;
        const int start = col.cur_value_start, size = col.cur_value_len;
        // A Yes/No value lives in the row's null mask: set means Yes.
        if (col.col_type == MDB_BOOL) return out.boolean(size == 0);
        if (size == 0) {
            // Binary data may be empty; a text or a memo without its header
            // holds nothing.
            if (col.col_type == MDB_BINARY && holdsValue(col)) return out.bytes(QByteArray(""));
            return out.null();
        }
        if (start < 0 || size < 0 || start + size > int(mdb->fmt->pg_size) ||
            (mdb_is_fixed_col(const_cast<MdbColumn*>(&col)) && size < col.col_size))
            throw unreadable(path, table);
        switch (col.col_type) {
            case MDB_BYTE:
                return out.integer(page[start]);
            case MDB_INT:
                return out.integer(at<qint16>(page, start));
            case MDB_LONGINT:
            case MDB_COMPLEX:
                return out.integer(at<qint32>(page, start));
            case MDB_MONEY:
                // Ten-thousandths in a 64-bit integer.
                return out.real(double(at<qint64>(page, start)) / 10000.0);
            case MDB_FLOAT:
                return out.real(double(at<float>(page, start)));
            case MDB_DOUBLE:
                return out.real(at<double>(page, start));
            case MDB_DATETIME:
                return out.date(at<double>(page, start));
            case MDB_TEXT:
                return out.text(page + start, size);
            case MDB_MEMO: {
                // An empty memo is kept: only a text column refuses it.
                const QByteArray bytes = longValue(table, start, size);
                return out.text(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                int(bytes.size()));
            }
            case MDB_OLE: {
                return out.bytes(longValue(table, start, size));
            }
            case MDB_NUMERIC: {
                char* s = mdb_numeric_to_string(mdb, start, col.col_scale, col.col_prec);
                const double d = QByteArray(s).toDouble();
                g_free(s);
                return out.real(d);
            }
            case MDB_REPID:
                return out.latin1(guidText(page + start));
            default:
                return out.bytes(QByteArray(reinterpret_cast<const char*>(page + start), size));
        }
    }

    // True when the current row's null mask gives the column a value: a
    // bit for each column by its id, set for a value; a column added after
    // the row was written has none.
    bool holdsValue(const MdbColumn& col) const {
        int start = 0;
        size_t length = 0;
        if (mdb_find_row(mdb, slot, &start, &length) != 0) return false;
        start &= kRowOffsetMask;
        if (length < 2 || start + int(length) > int(mdb->fmt->pg_size)) return false;
        const unsigned char* row = mdb->pg_buf + start;
        const int columns = jet3 ? row[0] : at<quint16>(row, 0);
        const int maskBytes = (columns + 7) / 8;
        if (col.col_num >= columns || maskBytes > int(length)) return false;
        return (row[length - size_t(maskBytes) + size_t(col.col_num / 8)] >> (col.col_num % 8)) & 1;
    }

    QVariant value(const QString& table, const MdbColumn& col) {
        struct {
            const File& f;
            QVariant v;
            void null() { v = QVariant(); }
            void boolean(bool b) { v = b; }
            void integer(int i) { v = i; }
            void real(double d) { v = d; }
            void date(double days) { v = dateFromDays(days); }
            void text(const unsigned char* p, int n) { v = f.text(p, n); }
            void bytes(QByteArray b) { v = std::move(b); }
            void latin1(const QByteArray& s) { v = QString::fromLatin1(s); }
        } out{*this, {}};
        decode(table, col, out);
        return out.v;
    }

    // An index as the table's definition holds it.
    struct StoredIndex {
        QString name;
        QList<int> columnIds;
        bool primary = false;
        bool unique = false;
        bool relation = false;
    };
    // Indexes the copy leaves out: their columns are not found.
    std::vector<CopyReport::LostIndex> lostIndexes;

    // The indexes of the table whose definition begins on page `pg`, in
    // its order, each with the ids of its columns; false when the
    // definition cannot be read. libmdb finds the columns of an index only
    // while no index was deleted before it and no column before its own.
    // The layout is mdbtools' (HACKING.md, "TDEF"): after the header the
    // physical indexes' counts, the columns, their names, the physical
    // indexes (columns and flags), the logical indexes (which physical one,
    // which kind) and their names.
    bool storedIndexes(quint32 pg, std::vector<StoredIndex>& out) {
        const MdbFormatConstants& f = *mdb->fmt;
        const int pgSize = int(f.pg_size);
        QByteArray def;
        for (int pages = 0; pg != 0; ++pages) {
            if (pages > 64 || mdb_read_pg(mdb, pg) != pgSize || mdb->pg_buf[0] != MDB_PAGE_TABLE)
                return false;
            // A page after the first adds what follows its own header.
            const int from = def.isEmpty() ? 0 : 8;
            def.append(reinterpret_cast<const char*>(mdb->pg_buf) + from, pgSize - from);
            pg = at<quint32>(mdb->pg_buf, 4);
        }
        const auto* d = reinterpret_cast<const unsigned char*>(def.constData());
        const qsizetype size = def.size();
        bool ok = true;
        auto u8 = [&](qsizetype i) -> unsigned {
            if (i < 0 || i + 1 > size) return ok = false, 0u;
            return d[i];
        };
        auto u16 = [&](qsizetype i) -> unsigned {
            if (i < 0 || i + 2 > size) return ok = false, 0u;
            return at<quint16>(d, int(i));
        };
        auto u32 = [&](qsizetype i) -> quint32 {
            if (i < 0 || i + 4 > size) return ok = false, 0u;
            return at<quint32>(d, int(i));
        };
        // A name: its length in one byte (Jet 3) or two, then its text.
        auto name = [&](qsizetype& i) {
            const unsigned n = jet3 ? u8(i) : u16(i);
            i += jet3 ? 1 : 2;
            if (!ok || i + n > size) return ok = false, QString();
            const QString s = text(d + i, int(n));
            i += n;
            return s;
        };
        const unsigned columns = u16(f.tab_num_cols_offset);
        const quint32 logical = u32(f.tab_num_idxs_offset), physical = u32(f.tab_num_ridxs_offset);
        if (!ok || logical > 1000 || physical > 1000) return false;
        qsizetype i = f.tab_cols_start_offset + qsizetype(physical) * f.tab_ridx_entry_size +
                      qsizetype(columns) * f.tab_col_entry_size;
        for (unsigned c = 0; c < columns && ok; ++c) name(i);
        // A physical index: up to ten columns (id, order), 0xFFFF for none,
        // then its flags.
        const int physicalSize = jet3 ? 39 : 52, keysAt = jet3 ? 0 : 4, flagsAt = jet3 ? 38 : 46;
        struct Physical {
            QList<int> ids;
            unsigned flags;
        };
        std::vector<Physical> physicals(physical);
        for (Physical& p : physicals) {
            for (int k = 0; k < 10; ++k)
                if (const unsigned id = u16(i + keysAt + 3 * k); id != 0xFFFF) p.ids << int(id);
            p.flags = u8(i + flagsAt);
            i += physicalSize;
        }
        // A logical index: which physical index, and its kind (1 primary
        // key, 2 one side of a relation).
        const int logicalSize = jet3 ? 20 : 28, base = jet3 ? 0 : 4;
        out.assign(logical, {});
        for (StoredIndex& ix : out) {
            const quint32 which = u32(i + base + 4);
            const unsigned kind = u8(i + base + 19);
            ix.primary = kind == 1;
            ix.relation = kind == 2;
            if (which < physical) {
                ix.columnIds = physicals[which].ids;
                ix.unique = physicals[which].flags & MDB_IDX_UNIQUE;
            }
            i += logicalSize;
        }
        for (StoredIndex& ix : out) ix.name = name(i);
        return ok;
    }

    // The table's next data page after `pg` in pg_buf, or 0 after the last:
    // the pages its usage map names, else every page of the file that
    // belongs to it.
    quint32 nextPage(MdbTableDef* t, quint32 pg) {
        const quint32 pages = quint32(fileSize / mdb->fmt->pg_size);
        for (;;) {
            const gint32 next = mdb_map_find_next(mdb, t->usage_map, t->map_sz, pg);
            if (next == 0) return 0;
            pg = next > 0 ? quint32(next) : pg + 1;
            if (next < 0 && pg >= pages) return 0;
            if (mdb_read_pg(mdb, pg) != mdb->fmt->pg_size) return 0;
            seen(pg);
            if (mdb->pg_buf[0] == MDB_PAGE_DATA &&
                at<quint32>(mdb->pg_buf, 4) == t->entry->table_pg)
                return pg;
        }
    }

    // Calls `row` for every row of the table in the order the engine reads
    // them, its values at hand through decode; returns the count of rows.
    // A damaged table may end early: the copy compares the table's count.
    // A row that an edit made too long for its page was moved to another:
    // its slot keeps a pointer to the moved data, which is read there, in
    // the row's own place. Moved data is read only through a live pointer:
    // what a deleted pointer, or a later move, left behind is no row.
    template <class Row>
    unsigned eachRow(const db::TableDef& table, Row row) {
        MdbTableDef* t = tables.value(table.name);
        if (!t || t->num_cols != table.columns.size()) throw unreadable(path, table.name);
        mdb_rewind_table(t);
        const int rowsAt = mdb->fmt->row_count_offset;
        unsigned rows = 0;
        auto readRow = [&](int which) {
            slot = which;
            if (!mdb_read_row(t, unsigned(which))) return;
            row(t);
            ++rows;
        };
        std::vector<quint16> offsets;
        for (quint32 pg = nextPage(t, 0); pg != 0; pg = nextPage(t, pg)) {
            const int count = at<quint16>(mdb->pg_buf, rowsAt);
            if (rowsAt + 2 + 2 * count > mdb->fmt->pg_size) throw unreadable(path, table.name);
            offsets.resize(size_t(count));
            for (int r = 0; r < count; ++r)
                offsets[size_t(r)] = at<quint16>(mdb->pg_buf, rowsAt + 2 + 2 * r);
            for (int r = 0; r < count; ++r) {
                switch (offsets[size_t(r)] & (kMovedData | kRowPointer)) {
                    case kMovedData | kRowPointer:
                    case kMovedData:
                        continue;
                    case kRowPointer:
                        if (const quint32 moved = movedRow(pg, offsets[size_t(r)])) {
                            if (mdb_read_pg(mdb, moved >> 8) != mdb->fmt->pg_size)
                                throw unreadable(path, table.name);
                            readRow(int(moved & 0xff));
                            if (mdb_read_pg(mdb, pg) != mdb->fmt->pg_size)
                                throw unreadable(path, table.name);
                        }
                        continue;
                    default:
                        readRow(r);
                }
            }
        }
        return rows;
    }

    // Where the row whose slot on page `pg` (in pg_buf) holds a pointer
    // keeps its data, as page << 8 | row; 0 when the pointer leads nowhere.
    // A pointer may lead to another pointer; a loop ends.
    quint32 movedRow(quint32 pg, quint16 slot) {
        const int pgSize = int(mdb->fmt->pg_size);
        for (int hops = 0; hops < 8; ++hops) {
            const int at4 = slot & kRowOffsetMask;
            if (at4 + 4 > pgSize) return 0;
            const quint32 target = at<quint32>(mdb->pg_buf, at4);
            const quint32 targetPg = target >> 8;
            const int targetRow = int(target & 0xff);
            if (targetPg == 0 || mdb_read_pg(mdb, targetPg) != pgSize ||
                mdb->pg_buf[0] != MDB_PAGE_DATA)
                break;
            seen(targetPg);
            const int rowsAt = mdb->fmt->row_count_offset;
            if (targetRow >= at<quint16>(mdb->pg_buf, rowsAt)) break;
            slot = at<quint16>(mdb->pg_buf, rowsAt + 2 + 2 * targetRow);
            if ((slot & (kMovedData | kRowPointer)) != kRowPointer) {
                mdb_read_pg(mdb, pg);
                return target;
            }
        }
        mdb_read_pg(mdb, pg);
        return 0;
    }
};

namespace {

db::FieldType fieldType(const MdbColumn& col) {
    switch (col.col_type) {
        case MDB_BOOL:
            return db::FieldType::YesNo;
        case MDB_BYTE:
            return db::FieldType::Byte;
        case MDB_INT:
            return db::FieldType::Integer;
        case MDB_LONGINT:
            return col.is_long_auto ? db::FieldType::AutoNumber : db::FieldType::Long;
        case MDB_COMPLEX:
            return db::FieldType::Long;
        // Currency and decimal numbers keep their value as a double.
        case MDB_MONEY:
        case MDB_NUMERIC:
        case MDB_DOUBLE:
            return db::FieldType::Double;
        case MDB_FLOAT:
            return db::FieldType::Single;
        case MDB_DATETIME:
            return db::FieldType::Date;
        case MDB_TEXT:
            return db::FieldType::Text;
        case MDB_MEMO:
            return db::FieldType::Memo;
        default:
            // Binary data and replication ids: stored as they are.
            return db::FieldType::Unknown;
    }
}

MdbColumn* column(MdbTableDef* t, unsigned i) {
    return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
}

}  // namespace

// The file's list of tables as libmdb's catalog holds it, without the
// property lists libmdb reads with it: it gives every property value a
// buffer of 16 KB, and touching that much memory is most of what opening a
// file costs a fresh process.
bool MdbReader::File::readCatalog() {
    if (mdb->catalog) mdb_free_catalog(mdb);
    mdb->catalog = g_ptr_array_new();
    mdb->num_catalog = 0;
    MdbCatalogEntry objects{};
    objects.mdb = mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    std::strcpy(objects.object_name, "MSysObjects");
    MdbTableDef* t = mdb_read_table(&objects);
    if (!t) return false;
    const auto done = qScopeGuard([t] { mdb_free_tabledef(t); });
    if (!mdb_read_columns(t)) return false;
    const MdbColumn *id = nullptr, *name = nullptr, *type = nullptr, *flags = nullptr;
    for (unsigned c = 0; c < t->num_cols; ++c) {
        const MdbColumn* col = column(t, c);
        for (auto [want, found] :
             {std::pair{"Id", &id}, {"Name", &name}, {"Type", &type}, {"Flags", &flags}})
            if (!g_ascii_strcasecmp(col->name, want)) *found = col;
    }
    if (!id || !name || !type || !flags) return false;
    const QString table = QString::fromLatin1(objects.object_name);
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        const int kind = value(table, *type).toInt();
        if (kind != MDB_TABLE) continue;
        QByteArray utf8 = value(table, *name).toString().toUtf8();
        // Cut where the entry's name ends, at a character's start.
        qsizetype cut = std::min<qsizetype>(utf8.size(), MDB_MAX_OBJ_NAME);
        while (cut > 0 && cut < utf8.size() && (uchar(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.truncate(cut);
        auto* entry = g_new0(MdbCatalogEntry, 1);
        entry->mdb = mdb;
        std::memcpy(entry->object_name, utf8.constData(), size_t(utf8.size()));
        entry->object_type = kind & 0x7F;
        entry->table_pg = quint32(value(table, *id).toInt()) & 0x00FFFFFFu;
        entry->flags = value(table, *flags).toInt();
        g_ptr_array_add(mdb->catalog, entry);
        ++mdb->num_catalog;
    }
    return true;
}

MdbReader::MdbReader(const QString& path) : file_(std::make_unique<File>()) {
    file_->path = path;
    file_->fileSize = QFileInfo(path).size();
    file_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!file_->mdb) throw unreadableError(path, QStringLiteral("Kopf der Datei"));
    file_->jet3 = file_->mdb->f->jet_version == MDB_VER_JET3;
    file_->pagesSeen.assign(size_t(file_->fileSize / file_->mdb->fmt->pg_size) + 1, false);
    file_->pagesRead = &pagesRead;
    if (!file_->readCatalog())
        throw unreadableError(path, QStringLiteral("Verzeichnis der Tabellen"));
}

MdbReader::~MdbReader() = default;

std::vector<db::TableDef> MdbReader::tables() {
    std::vector<db::TableDef> result;
    MdbHandle* mdb = file_->mdb;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (!mdb_is_user_table(entry)) continue;
        const QString name = QString::fromUtf8(entry->object_name);
        if (file_->tables.contains(name)) throw unreadable(file_->path, name);
        MdbTableDef* t = mdb_read_table(entry);
        if (!t) throw unreadable(file_->path, name);
        file_->tables.insert(name, t);
        mdb_read_columns(t);
        if (!t->columns) throw unreadable(file_->path, name);
        db::TableDef def{name, {}, {}};
        for (unsigned c = 0; c < t->num_cols; ++c) {
            const MdbColumn& col = *column(t, c);
            db::ColumnDef cd{QString::fromUtf8(col.name), fieldType(col), 0};
            // Jet 4 counts the size of a text in bytes, two for a character.
            if (cd.type == db::FieldType::Text) {
                cd.size = file_->jet3 ? col.col_size : col.col_size / 2;
                if (cd.size <= 0) cd.type = db::FieldType::Memo;
            }
            def.columns.push_back(cd);
        }
        std::vector<File::StoredIndex> stored;
        if (!file_->storedIndexes(quint32(entry->table_pg), stored))
            throw unreadable(file_->path, name);
        for (const File::StoredIndex& ix : stored) {
            // Indexes of relations are the other indexes' again.
            if (ix.relation) continue;
            db::IndexDef id{ix.name, {}, ix.primary, ix.unique};
            // An index names its columns by their ids: after a column was
            // deleted these are no longer the columns' places.
            for (const int columnId : ix.columnIds) {
                for (unsigned c = 0; c < t->num_cols; ++c)
                    if (column(t, c)->col_num == columnId) id.fields << def.columns[c].name;
            }
            if (ix.columnIds.isEmpty() || id.fields.size() != ix.columnIds.size())
                file_->lostIndexes.push_back({name, ix.name});
            else
                def.indexes.push_back(id);
        }
        result.push_back(std::move(def));
    }
    return result;
}

std::vector<CopyReport::LostIndex> MdbReader::lostIndexes() { return file_->lostIndexes; }

qint64 MdbReader::storedRows(const db::TableDef& table) {
    const MdbTableDef* t = file_->tables.value(table.name);
    return t ? qint64(t->num_rows) : -1;
}

void MdbReader::readRows(const db::TableDef& table, const RowSink& sink) {
    Row row(table.columns.size());
    file_->eachRow(table, [&](MdbTableDef* t) {
        for (unsigned c = 0; c < t->num_cols; ++c) row[c] = file_->value(table.name, *column(t, c));
        sink(row);
    });
}

void MdbReader::bindRows(const db::TableDef& table, sqlite3_stmt* statement,
                         const std::function<void()>& bound) {
    // The values are bound as the copy's statement stores them, from
    // buffers of each column that live until the next row: no value is
    // made twice.
    struct Parameter {
        const File& f;
        sqlite3_stmt* st;
        int i;
        std::string& text8;
        QByteArray& blob;
        void null() { sqlite3_bind_null(st, i); }
        void boolean(bool b) { sqlite3_bind_int(st, i, b ? 1 : 0); }
        void integer(int v) { sqlite3_bind_int64(st, i, v); }
        void real(double d) { sqlite3_bind_double(st, i, d); }
        void date(double days) {
            const QVariant v = dateFromDays(days);
            // A time of day is rare: the common way writes it.
            if (v.typeId() != QMetaType::QDate) return db::bindValue(st, i, v);
            char t[10];
            text8.assign(t, size_t(db::isoDate(v.toDate(), t)));
            bindText();
        }
        void text(const unsigned char* p, int n) {
            f.utf8(p, n, text8);
            bindText();
        }
        void latin1(const QByteArray& s) {
            text8.assign(s.constData(), size_t(s.size()));
            bindText();
        }
        void bytes(QByteArray b) {
            blob = std::move(b);
            sqlite3_bind_blob(st, i, blob.constData(), int(blob.size()), SQLITE_STATIC);
        }
        void bindText() {
            // Told that the text ends in its zero (no text holds another),
            // the engine checks a text's length without copying it first.
            sqlite3_bind_text(st, i, text8.c_str(), -1, SQLITE_STATIC);
        }
    };
    std::vector<std::string> texts(table.columns.size());
    std::vector<QByteArray> blobs(table.columns.size());
    // No binding outlives its buffer.
    const auto unbind = qScopeGuard([statement] { sqlite3_clear_bindings(statement); });
    file_->eachRow(table, [&](MdbTableDef* t) {
        for (unsigned c = 0; c < t->num_cols; ++c) {
            Parameter p{*file_, statement, int(c) + 1, texts[c], blobs[c]};
            file_->decode(table.name, *column(t, c), p);
        }
        bound();
    });
}

}  // namespace jet
