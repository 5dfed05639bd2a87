#pragma once
#include <QString>

namespace db {

// The German description of an engine error (an SQLite result code, also
// extended) for the common ones: not a database, damaged, read-only, locked,
// disk full, cannot open or create, the file gone while open. `otherwise`
// for any other code.
QString errorDescription(long code, const QString& otherwise);

}  // namespace db
