#pragma once
#include <sqlite3.h>

#include <vector>

#include "Listen.h"
#include "platform/db/Connection.h"

// The shooter sheet fill for every member of a club (a layout with codes
// 24, 31, 37, 38, 39 and the photo), against the same queries through
// sqlite3.
std::vector<ListenMessung> blattinhaltMessungen(db::Connection& c, sqlite3* roh, int verein);
