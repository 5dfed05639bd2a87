#pragma once
#include <sqlite3.h>

#include <QString>

// The menu commands as the user gives them: the main window (offscreen) on
// the region, the entry triggered, its file or folder dialog answered, its
// window and busy notice shown; beside each the bare routine without a
// window and the same work through sqlite3 (`roh`: an open handle on the
// region with the collation registered). Prints its own table, in seconds.
void menueMessen(const QString& region, sqlite3* roh);
