#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/Connection.h"

namespace db {

// A keyset recordset, in place of ADO's: the rows (and so the keys of their
// base tables) are fixed when it opens; a row's values are read again by key
// when it becomes current after anything was written; a row deleted
// elsewhere reads as deleted; rows added through it join its end.
//
// A base table is updatable through the recordset when its integer primary
// key is among the selected columns (SELECT * always has it).
class Recordset {
  public:
    Recordset() = default;
    Recordset(Connection& c, const QString& sql, const Params& params = {});
    ~Recordset();
    Recordset(Recordset&& o) noexcept;
    Recordset& operator=(Recordset&& o) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // All rows of a table in insertion order.
    static Recordset table(Connection& c, const QString& table);

    void open(Connection& c, const QString& sql, const Params& params = {});
    void close();
    bool isOpen() const { return conn_ != nullptr; }
    // Opens the same query again (new keyset), positioned on the first row.
    void requery();

    bool eof() const { return rows_.empty() || pos_ >= int(rows_.size()); }
    bool bof() const { return pos_ < 0 || rows_.empty(); }
    int recordCount() const { return int(rows_.size()); }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // 1-based position of the current row (ADO AbsolutePosition); 0 at BOF/EOF.
    int absolutePosition() const;
    void setAbsolutePosition(int position);

    using Bookmark = qint64;
    Bookmark bookmark() const;
    void setBookmark(Bookmark b);

    int fieldCount() const { return int(cols_.size()); }
    QString fieldName(int i) const { return cols_[size_t(i)].name; }
    FieldType fieldType(int i) const { return cols_[size_t(i)].type; }
    int fieldIndex(const QString& name) const;  // -1 when missing
    // The same, DbError when missing (as value(name) raises it).
    int columnIndex(const QString& name) const { return requireIndex(name); }

    // The reference stays valid until the recordset moves or changes.
    const QVariant& value(int i);
    const QVariant& value(const QString& name) { return value(requireIndex(name)); }
    const QVariant& operator[](const QString& name) { return value(name); }
    bool isNull(const QString& name) { return value(name).isNull(); }
    // Trimmed text of a field (value().toString().trimmed()); empty for Null.
    QString text(int i);
    QString text(const QString& name) { return text(requireIndex(name)); }

    // True when the current row was deleted by another recordset or program.
    bool isDeleted();

    // Editing: setValue on the current row (or after addNew), then update().
    void addNew();
    void setValue(const QString& name, const QVariant& v);
    void setValue(int i, const QVariant& v);
    void update();
    void cancelUpdate();
    bool editing() const { return !pending_.empty() || adding_; }
    // Deletes the current row from its base table (the first updatable
    // table when the recordset joins several, or the one named).
    void deleteCurrent(const QString& table = QString());

  private:
    struct Column {
        QString name;
        QString table;   // origin table, empty for computed columns
        QString origin;  // origin column name
        FieldType type = FieldType::Unknown;
        int tableIndex = -1;  // index in tables_ or -1
    };
    struct BaseTable {
        QString name;
        int keyColumn = -1;        // result column holding the key, -1: read-only
        std::vector<int> columns;  // result columns from this table
        QByteArray refreshSql;
    };
    // Bytes appended without zeroing their room first.
    class Bytes {
      public:
        Bytes() = default;
        Bytes(Bytes&& o) noexcept { *this = std::move(o); }
        Bytes& operator=(Bytes&& o) noexcept {
            data_ = std::move(o.data_);
            size_ = std::exchange(o.size_, 0);
            capacity_ = std::exchange(o.capacity_, 0);
            return *this;
        }
        size_t size() const { return size_; }
        const char* data() const { return data_.get(); }
        char& operator[](size_t i) { return data_[i]; }
        const char& operator[](size_t i) const { return data_[i]; }
        // Room for n more bytes at the end.
        char* append(size_t n) {
            if (n > capacity_ - size_) grow(n);
            char* p = data_.get() + size_;
            size_ += n;
            return p;
        }
        void append(const char* p, size_t n);
        void clear() { size_ = 0; }

      private:
        void grow(size_t n);
        std::unique_ptr<char[]> data_;
        size_t size_ = 0, capacity_ = 0;
    };
    struct Row {
        size_t base = 0;  // where the row's cells begin in cells_
        qint64 id = 0;
        quint64 version = 0;
        bool deleted = false;
    };

    // The values of a row read lately, decoded as they are asked for.
    struct Decoded {
        size_t base = SIZE_MAX;  // the row's cells in cells_; SIZE_MAX: none
        quint32 round = 0;       // a value is decoded when its mark is the round
        std::vector<size_t> starts;
        std::vector<QVariant> values;
        std::vector<quint32> marks;
    };

    int requireIndex(const QString& name) const;
    void requireCurrent() const;
    void refresh(Row& r);
    void locate();
    int insertTable() const;
    void detach();
    // The cells of a row, each where it begins in cells_.
    void cellStarts(size_t base, std::vector<size_t>& starts) const;
    QVariant cellValue(size_t base, int column) const;
    void forgetDecoded();
    // The current row (refreshed; DbError when there is none or it was
    // deleted), its values kept among those read lately.
    Decoded& currentRow();

    Connection* conn_ = nullptr;
    QString sql_;
    Params params_;
    std::vector<Column> cols_;
    std::vector<BaseTable> tables_;
    QHash<QString, int> names_;
    std::vector<Row> rows_;
    // The rows' values as the columns read them, packed one row after
    // another: a kind byte per cell, then its number or its length and bytes.
    // A row becomes QVariants only when it is read, and only the cells read.
    Bytes cells_;
    // The rows read last: moving to and fro between a few rows (first and
    // last, a list and an editor on it) decodes each of them once.
    std::array<Decoded, 4> decoded_;
    size_t nextDecoded_ = 0;  // the slot a further row takes
    size_t lastDecoded_ = 0;  // the slot read last
    int pos_ = -1;
    bool afterDelete_ = false;  // current row was deleted through this recordset
    qint64 nextId_ = 1;
    // Values set since addNew or the last update, by column (few, so a
    // sorted vector).
    class Pending {
      public:
        const QVariant* find(int col) const {
            for (auto& e : items_)
                if (e.first == col) return &e.second;
            return nullptr;
        }
        void set(int col, const QVariant& v) {
            auto it = items_.begin();
            while (it != items_.end() && it->first < col) ++it;
            if (it != items_.end() && it->first == col)
                it->second = v;
            else
                items_.insert(it, {col, v});
        }
        void clear() { items_.clear(); }
        bool empty() const { return items_.empty(); }
        size_t size() const { return items_.size(); }
        auto begin() const { return items_.begin(); }
        auto end() const { return items_.end(); }

      private:
        std::vector<std::pair<int, QVariant>> items_;
    };
    Pending pending_;
    std::vector<int> insertKey_;
    std::map<std::vector<int>, QByteArray> insertSql_;
    bool adding_ = false;
};

}  // namespace db
