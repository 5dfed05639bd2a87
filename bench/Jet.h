#pragma once
#include <QString>

// Copying a file of the old program into this program's format against
// reading every table of it with libmdb alone, its tables read `mal` times
// over. Without a file, nwind.mdb of the folder KOL_JET_FIXTURES, once and
// read often enough to make a file of at least 40 MB.
int jetBenchmark(const QString& datei = QString(), int mal = 1);

// Copying a region's club tables (`region`, a generated club database) as
// the copy of an old program's file does, with the keys of every table
// coming out of order as in a file edited for years: a large table's rows
// then go in sorted through the temporary table. The rows come from the
// region through a stand-in source; wall and CPU time of the copy alone,
// the medians of `läufe` runs after a first one.
int jetRegionBenchmark(const QString& region, int läufe = 5);
