#include "platform/db/Value.h"

#include <QDate>
#include <QDateTime>
#include <cstring>

namespace db {

FieldType fieldTypeFromDecl(const char* declType) {
    if (!declType) return FieldType::Unknown;
    QByteArray d = QByteArray(declType).toUpper();
    if (d.contains("AUTOINCREMENT") || d == "COUNTER") return FieldType::AutoNumber;
    if (d.startsWith("TINYINT") || d == "BYTE") return FieldType::Byte;
    if (d.startsWith("SMALLINT")) return FieldType::Integer;
    if (d.startsWith("INT")) return FieldType::Long;
    if (d.startsWith("REAL") || d.startsWith("SINGLE") || d.startsWith("FLOAT"))
        return FieldType::Single;
    if (d.startsWith("DOUBLE")) return FieldType::Double;
    if (d.startsWith("VARCHAR")) return FieldType::Text;
    if (d.startsWith("TEXT") || d.startsWith("MEMO")) return FieldType::Memo;
    if (d.startsWith("DATE")) return FieldType::Date;
    if (d.startsWith("BOOL") || d == "YESNO") return FieldType::YesNo;
    return FieldType::Unknown;
}

QString dateToStorage(const QDate& d) { return d.toString(Qt::ISODate); }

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
            QByteArray t = dateToStorage(v.toDate()).toUtf8();
            sqlite3_bind_text(stmt, i, t.constData(), t.size(), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QDateTime: {
            QDateTime dt = v.toDateTime();
            QByteArray t = (dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                                     : dt.toString("yyyy-MM-dd HH:mm:ss"))
                               .toUtf8();
            sqlite3_bind_text(stmt, i, t.constData(), t.size(), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QByteArray: {
            QByteArray b = v.toByteArray();
            sqlite3_bind_blob(stmt, i, b.constData(), b.size(), SQLITE_TRANSIENT);
            return;
        }
        default: {
            QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
    }
}

void bindParams(sqlite3_stmt* stmt, const Params& params) {
    for (size_t i = 0; i < params.size(); ++i) bindValue(stmt, int(i) + 1, params[i]);
}

static QVariant dateFromText(const char* t, int len) {
    // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"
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
                QTime tm(num(11, 2), num(14, 2), num(17, 2));
                if (tm.isValid() && tm != QTime(0, 0)) return QDateTime(d, tm);
            }
            return d;
        }
    }
    return QString::fromUtf8(t, len);
}

QVariant readColumn(sqlite3_stmt* stmt, int col, FieldType type) {
    int st = sqlite3_column_type(stmt, col);
    if (st == SQLITE_NULL) return QVariant();
    switch (type) {
        case FieldType::YesNo:
            return QVariant(sqlite3_column_int64(stmt, col) != 0);
        case FieldType::Date:
            if (st == SQLITE_TEXT)
                return dateFromText(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                                    sqlite3_column_bytes(stmt, col));
            break;
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long:
        case FieldType::AutoNumber:
            if (st == SQLITE_INTEGER) {
                qint64 v = sqlite3_column_int64(stmt, col);
                if (v >= INT_MIN && v <= INT_MAX) return QVariant(int(v));
                return QVariant(qlonglong(v));
            }
            break;
        case FieldType::Text:
        case FieldType::Memo:
            if (st != SQLITE_BLOB)
                return QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                    sqlite3_column_bytes(stmt, col));
            break;
        default:
            break;
    }
    switch (st) {
        case SQLITE_INTEGER: {
            qint64 v = sqlite3_column_int64(stmt, col);
            if (v >= INT_MIN && v <= INT_MAX) return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, col));
        case SQLITE_BLOB:
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(stmt, col)),
                              sqlite3_column_bytes(stmt, col));
        default:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                                     sqlite3_column_bytes(stmt, col));
    }
}

}  // namespace db
