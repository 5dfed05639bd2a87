#pragma once
#include <QHash>
#include <QString>
#include <vector>

#include "platform/db/Schema.h"

namespace kol {

// The four tables of a club database, columns in creation order, with
// their eight named indexes (none unique: two clubs may share a number,
// two shooters a name).
const std::vector<db::TableDef>& clubTables();

// The size of every Text column of a table as the file itself declares it,
// by lower-case column name; a text column without a size has none here.
QHash<QString, int> textLängen(db::Connection& c, const QString& tabelle);

// The size of a column in such a map; no limit when it has none.
int textLänge(const QHash<QString, int>& längen, const QString& spalte);

// The size of a Text column of clubTables() by its name (the names of the
// four tables differ); no limit for other columns.
int textLänge(const char* spalte);

}  // namespace kol

// Creates an empty club database at DName, replacing a file of that name.
// The database is closed again; errors go to the caller.
void DatenbankErstellen(const QString& DName);
