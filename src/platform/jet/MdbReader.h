#pragma once
#include <QString>
#include <memory>

#include "platform/db/DbError.h"
#include "platform/jet/TableSource.h"

namespace jet {

// Error numbers of the old engine for a file that cannot be read, and for
// one that cannot be converted where it lies.
constexpr long kUnreadable = 3049;
constexpr long kNotConvertible = 3027;

// The error of a file that cannot be read; `why` names the place.
db::DbError unreadableError(const QString& path, const QString& why);

// True when the file begins as a file of the old program's database engine
// does: the engine's name in its first page.
bool isJetFile(const QString& path);

// Days since 30.12.1899 as the old engine stores a date: the whole part
// counts days (negative before that day), the fraction is the time of day.
// A QDate when there is no time, else a QDateTime in UTC; Null when the
// value lies outside the years 1 to 9999.
QVariant dateFromDays(double days);

// A replication id's 16 bytes as the old engine shows it:
// "{8E39276A-BCA8-4AC4-891E-49911D8438DD}".
QByteArray guidText(const unsigned char* bytes);

// Reads a Jet 3 or Jet 4 file through mdbtools' libmdb. The texts are
// decoded here: Jet 3 stores code page 1252, Jet 4 UCS-2, compressed where
// it can. Every failure is a db::DbError numbered kUnreadable.
class MdbReader final : public TableSource {
  public:
    explicit MdbReader(const QString& path);
    ~MdbReader() override;
    MdbReader(const MdbReader&) = delete;
    MdbReader& operator=(const MdbReader&) = delete;

    std::vector<db::TableDef> tables() override;
    void readRows(const db::TableDef& table, const RowSink& sink) override;
    void bindRows(const db::TableDef& table, sqlite3_stmt* statement,
                  const std::function<void()>& bound) override;
    std::vector<CopyReport::LostIndex> lostIndexes() override;
    qint64 storedRows(const db::TableDef& table) override;

  private:
    struct File;
    std::unique_ptr<File> file_;
};

}  // namespace jet
