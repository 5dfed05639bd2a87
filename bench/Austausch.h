#pragma once
#include <QString>

// The data exchange on the region database: appended into a copy of itself
// (everything found) and into an empty database (everything added), and all
// clubs saved as a selection. Prints its own table (no sqlite3 counterpart:
// the work is the program's rules, not one query).
void austauschMessen(const QString& region);
