#pragma once
#include <sqlite3.h>

#include <vector>

#include "Listen.h"

class Kolvadin;

// The club editor on the main window's club list: opening it and stepping
// through the clubs, each against reading the same rows by key through
// sqlite3. `k` is the main window of the list benchmark, on the region file.
std::vector<ListenMessung> vereinEditorMessungen(Kolvadin* k, sqlite3* roh);

// The shooter editor on the largest club's shooter list: opening, moving,
// closing with the list positioned, the found-names search and saving a
// new shooter (look-up, two inserts, the list reopened and walked).
std::vector<ListenMessung> schuetzenEditorMessungen(Kolvadin* k, sqlite3* roh);
