#pragma once
#include <sqlite3.h>

#include <vector>

#include "Listen.h"

class Kolvadin;

// The club editor on the main window's club list: opening it and stepping
// through the clubs, each against reading the same rows by key through
// sqlite3. `k` is the main window of the list benchmark, on the region file.
std::vector<ListenMessung> vereinEditorMessungen(Kolvadin* k, sqlite3* roh);
