#pragma once
#include <QString>
#include <vector>

#include "platform/db/Schema.h"

namespace kol {

// The four tables of a club database, columns in creation order, with
// their eight named indexes (none unique: two clubs may share a number,
// two shooters a name).
const std::vector<db::TableDef>& clubTables();

}  // namespace kol

// Creates an empty club database at DName, replacing a file of that name.
// The database is closed again; errors go to the caller.
void DatenbankErstellen(const QString& DName);
