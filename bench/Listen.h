#pragma once
#include <sqlite3.h>

#include <QString>
#include <functional>
#include <vector>

// The main window's list operations, each with the same queries run
// directly through sqlite3: what a user waits for when the lists open,
// follow a club and re-sort.
struct ListenMessung {
    const char* was;
    std::function<void()> unser;
    std::function<void()> roh;
};

// Builds the main window (offscreen) on `datei`; `roh` is an open sqlite3
// handle on the same file with the collation registered. The window lives
// until listenEnde().
std::vector<ListenMessung> listenMessungen(const QString& datei, sqlite3* roh);
void listenEnde();
// The main window that listenMessungen built.
class Kolvadin* listenFenster();
