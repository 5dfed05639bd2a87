/*
 * Converts between the engine's stored values and Qt values, in the form the files use.
 * fieldTypeFromDecl turns a column's declared type into a FieldType. bindValue and bindParams
 * write QVariants into statement parameters, with dates as ISO text and Yes/No as 0/1. readCell
 * and readText read one column of the current row into a Cell whose text and bytes still point
 * into that row. Cell turns into a QVariant or QString only when asked, so its pointers must be
 * used before the statement steps or resets.
 */
#include "platform/db/Value.h"

#include <QDate>
#include <QDateTime>
#include <cstring>

namespace db {

// A null declared type gives Unknown. The tests run in order and the first match wins:
// "VARCHAR(50)" gives Text, "TEXT" gives Memo and "INTEGER" gives Long.
FieldType fieldTypeFromDecl(const char* declType) {
    if (!declType) return FieldType::Unknown;
    // Compared in any case without a copy: every query asks for each column.
    const size_t n = std::strlen(declType);
    const auto startsWith = [&](const char* p) {
        const size_t k = std::strlen(p);
        return n >= k && qstrnicmp(declType, p, k) == 0;
    };
    const auto is = [&](const char* p) { return qstricmp(declType, p) == 0; };
    const auto contains = [&](const char* p) {
        const size_t k = std::strlen(p);
        for (size_t i = 0; i + k <= n; ++i)
            if (qstrnicmp(declType + i, p, k) == 0) return true;
        return false;
    };
    // AUTOINCREMENT is looked for anywhere and first, since "INTEGER PRIMARY KEY AUTOINCREMENT"
    // would otherwise become Long by its INT prefix.
    if (contains("AUTOINCREMENT") || is("COUNTER")) return FieldType::AutoNumber;
    if (startsWith("TINYINT") || is("BYTE")) return FieldType::Byte;
    if (startsWith("SMALLINT")) return FieldType::Integer;
    if (startsWith("INT")) return FieldType::Long;
    if (startsWith("REAL") || startsWith("SINGLE") || startsWith("FLOAT")) return FieldType::Single;
    if (startsWith("DOUBLE")) return FieldType::Double;
    if (startsWith("VARCHAR")) return FieldType::Text;
    if (startsWith("TEXT") || startsWith("MEMO")) return FieldType::Memo;
    if (startsWith("DATE")) return FieldType::Date;
    if (startsWith("BOOL") || is("YESNO")) return FieldType::YesNo;
    return FieldType::Unknown;
}

// Each year digit is cut out by division, so a year below 1000 is padded: 987 gives "0987". In the
// digit table, -1 marks where a dash goes.
int isoDate(const QDate& d, char (&out)[10]) {
    int y = 0, m = 0, t = 0;
    d.getDate(&y, &m, &t);
    // Four digits cannot hold a negative year or one above 9999, and an invalid date has no parts
    // to write; all of these return 0.
    if (!d.isValid() || y < 0 || y > 9999) return 0;
    const int digits[] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, -1,
                          m / 10,   m % 10,       -1,          t / 10, t % 10};
    for (int i = 0; i < 10; ++i) out[i] = digits[i] < 0 ? '-' : char('0' + digits[i]);
    return 10;
}

QString dateToStorage(const QDate& d) {
    char t[10];
    const int n = isoDate(d, t);
    // Years outside 0 to 9999 fall back to Qt's own ISO text.
    return n ? QString::fromLatin1(t, n) : d.toString(Qt::ISODate);
}

// Every text and blob is bound with SQLITE_TRANSIENT, so the engine copies it; the local buffers
// end when this function returns.
void bindValue(sqlite3_stmt* stmt, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, i);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Bool:
            sqlite3_bind_int(stmt, i, v.toBool() ? 1 : 0);
            return;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(stmt, i, v.toLongLong());
            return;
        case QMetaType::Float:
        case QMetaType::Double:
            sqlite3_bind_double(stmt, i, v.toDouble());
            return;
        case QMetaType::QDate: {
            char t[10];
            // The usual case is formatted on the stack without a QString. A year out of range
            // takes the fallback in dateToStorage.
            if (const int n = isoDate(v.toDate(), t)) {
                sqlite3_bind_text(stmt, i, t, n, SQLITE_TRANSIENT);
                return;
            }
            const QByteArray b = dateToStorage(v.toDate()).toUtf8();
            sqlite3_bind_text(stmt, i, b.constData(), b.size(), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QDateTime: {
            QDateTime dt = v.toDateTime();
            // Milliseconds only where the value has them.
            QByteArray t = (dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                            : dt.time().msec() == 0  ? dt.toString("yyyy-MM-dd HH:mm:ss")
                                                     : dt.toString("yyyy-MM-dd HH:mm:ss.zzz"))
                               .toUtf8();
            sqlite3_bind_text(stmt, i, t.constData(), t.size(), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QByteArray: {
            QByteArray b = v.toByteArray();
            sqlite3_bind_blob(stmt, i, b.constData(), b.size(), SQLITE_TRANSIENT);
            return;
        }
        // Every other type, QString included, is bound as its UTF-8 text.
        default: {
            QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
    }
}

void bindParams(sqlite3_stmt* stmt, const Params& params) {
    // Engine parameters count from 1, so params[0] binds to index 1.
    for (size_t i = 0; i < params.size(); ++i) bindValue(stmt, int(i) + 1, params[i]);
}

// num returns -1 for any non-digit, which makes the QDate or QTime invalid. Text that is not a
// valid date comes back as a plain QString. A time of 00:00, or an invalid time, yields only the
// date.
static QVariant dateFromText(const char* t, int len) {
    // "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD HH:MM:SS.mmm"
    if (len >= 10 && t[4] == '-' && t[7] == '-') {
        auto num = [&](int from, int n) {
            int v = 0;
            for (int k = from; k < from + n; ++k) {
                if (t[k] < '0' || t[k] > '9') return -1;
                v = v * 10 + (t[k] - '0');
            }
            return v;
        };
        QDate d(num(0, 4), num(5, 2), num(8, 2));
        if (d.isValid()) {
            if (len >= 19) {
                const int ms = len >= 23 && t[19] == '.' ? num(20, 3) : 0;
                QTime tm(num(11, 2), num(14, 2), num(17, 2), ms);
                if (tm.isValid() && tm != QTime(0, 0)) return QDateTime(d, tm);
            }
            return d;
        }
    }
    return QString::fromUtf8(t, len);
}

// The declared kind decides first and the storage class second. A YesNo column always reads as
// Bool, so the stored text "x" gives 0. A Date stored as text is kept as DateText and parsed
// later. A Text or Memo column holding a number reads as the engine's text for it. Integer kinds
// read by their storage class.
Cell readCell(sqlite3_stmt* stmt, int col, FieldType type) {
    // The column's value asked once; the engine's mutexes are off anyway
    // (one thread per connection).
    sqlite3_value* v = sqlite3_column_value(stmt, col);
    Cell c;
    const int st = sqlite3_value_type(v);
    if (st == SQLITE_NULL) return c;
    // sqlite3_value_text is called before sqlite3_value_bytes, so the byte count matches the UTF-8
    // text it returned.
    auto text = [&](Cell::Kind kind) {
        c.kind = kind;
        c.data = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.size = sqlite3_value_bytes(v);
        return c;
    };
    switch (type) {
        case FieldType::YesNo:
            c.kind = Cell::Bool;
            c.number = sqlite3_value_int64(v) != 0;
            return c;
        case FieldType::Date:
            if (st == SQLITE_TEXT) return text(Cell::DateText);
            break;
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long:
        case FieldType::AutoNumber:
            break;
        case FieldType::Text:
        case FieldType::Memo:
            if (st != SQLITE_BLOB) return text(Cell::Text);
            break;
        default:
            break;
    }
    switch (st) {
        case SQLITE_INTEGER:
            c.kind = Cell::Int;
            c.number = sqlite3_value_int64(v);
            return c;
        case SQLITE_FLOAT:
            c.kind = Cell::Real;
            c.real = sqlite3_value_double(v);
            return c;
        case SQLITE_BLOB:
            c.kind = Cell::Bytes;
            c.data = static_cast<const char*>(sqlite3_value_blob(v));
            c.size = sqlite3_value_bytes(v);
            return c;
        default:
            return text(Cell::Text);
    }
}

Cell readText(sqlite3_stmt* stmt, int col, FieldType type) {
    // For a Text or Memo column, sqlite3_column_text gives null for Null. A blob comes back as its
    // bytes with kind Text.
    if (type != FieldType::Text && type != FieldType::Memo) return readCell(stmt, col, type);
    // Without asking for the kind first: a Null has no text.
    Cell c;
    c.data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    if (!c.data) return c;
    c.kind = Cell::Text;
    c.size = sqlite3_column_bytes(stmt, col);
    return c;
}

// Kinds other than Text go through a QVariant. An Int of 5 gives "5".
QString Cell::toText() const {
    if (kind == Null) return QString();
    if (kind == Text) return QString::fromUtf8(data, size);
    return toVariant().toString();
}

// ASCII white space is trimmed on the bytes, and then a single QString is made. If either end is
// non-ASCII (where a Unicode space could sit), or if nothing but white space is left, the slower
// trimmed() path is used.
QString Cell::toTrimmedText() const {
    // ASCII white space, as trimmed() takes it off.
    const auto leer = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (kind == Text) {
        const char* von = data;
        const char* bis = data + size;
        while (von < bis && leer(*von)) ++von;
        while (bis > von && leer(bis[-1])) --bis;
        // Other white space at an end, or nothing but white space: trimmed().
        if (von < bis && uchar(*von) < 0x80 && uchar(bis[-1]) < 0x80)
            return QString::fromUtf8(von, bis - von);
    }
    return toText().trimmed();
}

QVariant Cell::toVariant() const {
    switch (kind) {
        case Null:
            return QVariant();
        case Bool:
            return QVariant(number != 0);
        case Int:
            // A number that fits in int becomes an int QVariant. 3000000000 does not fit, so it
            // becomes a qlonglong.
            if (number >= INT_MIN && number <= INT_MAX) return QVariant(int(number));
            return QVariant(qlonglong(number));
        case Real:
            return QVariant(real);
        case Text:
            return QString::fromUtf8(data, size);
        case DateText:
            return dateFromText(data, size);
        case Bytes:
            return QByteArray(data, size);
    }
    // Reached only for a kind outside the enumeration.
    return QVariant();
}

}  // namespace db
