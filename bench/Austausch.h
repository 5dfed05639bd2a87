#pragma once
#include <QString>

// The data exchange on the region database: appended into a copy of itself
// (everything found) and into an empty database (everything added), and all
// clubs saved as a selection, each against the same statements through
// sqlite3. Prints its own table, in seconds.
void austauschMessen(const QString& region);
