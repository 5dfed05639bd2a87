#pragma once
#include <QString>

// Copying a file of the old program into this program's format against
// reading every table of it with libmdb alone. Without a file, nwind.mdb of
// the folder KOL_JET_FIXTURES.
int jetBenchmark(const QString& datei = QString());
