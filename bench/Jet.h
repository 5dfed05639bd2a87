#pragma once
#include <QString>

// Copying a file of the old program into this program's format against
// reading every table of it with libmdb alone, its tables read `mal` times
// over. Without a file, nwind.mdb of the folder KOL_JET_FIXTURES, once and
// read often enough to make a file of at least 40 MB.
int jetBenchmark(const QString& datei = QString(), int mal = 1);
