#pragma once
#include <QString>

// What a file's ACL costs: single-row saves (one write transaction each,
// its journal made with the file's rights) on a file without named entries
// against files with named group and user entries, and the replacement
// check on a file with many entries. In `ordner` (tmpfs by default, so
// that the disk's flushes do not hide the rights' cost).
int rechteBenchmark(const QString& ordner, int speicherungen);
