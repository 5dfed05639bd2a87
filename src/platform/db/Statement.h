#pragma once
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/db/Connection.h"

namespace db {

// A read that runs again and again with other values (a look-up per
// record): prepared once, its rows streamed at every run.
class Statement {
  public:
    Statement(Connection& c, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Starts again from the first row with these values.
    void run(const Params& params);
    // The same with one whole number, the look-up by id of every record.
    void run(qint64 id);
    bool next();
    // Lets go of the rows of the run: a read holds the file until then.
    void reset();
    QVariant value(int i) const;
    // The value as text, empty for Null.
    QString text(int i) const;
    // The value as stored, text pointing into the row until next().
    Cell cell(int i) const;
    // The same for a reader of texts (readText).
    Cell textCell(int i) const;

  private:
    Connection& c_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<FieldType> types_;
};

}  // namespace db
