#pragma once
#include <sqlite3.h>

#include <functional>

namespace db {
class Connection;
}

// The member report export of a whole region, against its SELECTs run
// directly through sqlite3.
struct ExportMessung {
    const char* was;
    std::function<void()> unser;
    std::function<void()> roh;
};

// The export's queries through sqlite3, each prepared once, stepped to
// their end.
void rohExport(sqlite3* h);

// `roh` is an open sqlite3 handle with the collation registered.
ExportMessung exportMessung(db::Connection& c, sqlite3* roh);
