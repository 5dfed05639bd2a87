#pragma once
#include <sqlite3.h>

#include <QString>
#include <vector>

#include "Listen.h"

// The club chooser and the memberships window on the region database, each
// against the same statements run directly through sqlite3. `roh` is an
// open sqlite3 handle on `datei` with the collation registered.
std::vector<ListenMessung> mitgliedschaftenMessungen(const QString& datei, sqlite3* roh);
void mitgliedschaftenEnde();
