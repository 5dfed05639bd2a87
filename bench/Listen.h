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
    // Run untimed after each of our runs: what closes what the run opened.
    std::function<void()> danach = {};
};

// Builds the main window (offscreen) on `datei`; `roh` is an open sqlite3
// handle on the same file with the collation registered. The window lives
// until listenEnde().
std::vector<ListenMessung> listenMessungen(const QString& datei, sqlite3* roh);
void listenEnde();

class Kolvadin;
// The one main window of the benchmark (made at the first call, under a home
// folder of its own); listenEnde() ends it.
Kolvadin* benchFenster();
// The raw side of opening both lists on `datei`: its own handle, the club
// list by place and the shooters of its first club `ersterOrt`.
void rohListenOeffnen(const QString& datei, int ersterOrt);
int ersterVereinNachOrt(sqlite3* roh);
// Steps a statement to its end, reading every column as a reader would.
long rohSchritte(sqlite3_stmt* st);
// The same for a query text with an optional integer for its one parameter.
long rohAbfrage(sqlite3* h, const char* sql, int id = -1);
