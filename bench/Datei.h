#pragma once
#include <sqlite3.h>

#include <QString>
#include <vector>

#include "Speicher.h"

// Opening and closing a club database through the main window's routines,
// against the plain file work: a copy plus the lists' queries, and
// sqlite3's VACUUM INTO.
struct DateiZeile {
    const char* was;
    double unser, roh;  // median milliseconds; roh 0: nothing to compare with
};

// `roh` is an open sqlite3 handle on `datei` with the collation registered.
// Memory peaks of the closings go to `speicher`.
std::vector<DateiZeile> dateiMessungen(const QString& datei, sqlite3* roh, int runs,
                                       std::vector<SpeicherZeile>& speicher);
