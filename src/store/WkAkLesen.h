#pragma once
#include <QString>

#include "platform/ui/DialogService.h"

namespace ZelModul {

// Loads the disciplines and classes of the file `dateiWkAk` into the module
// tables and rebuilds the class lists for automatic assignment. An empty
// `dateiWkAk` is set to the first preset file found in `datenPfad`. Asks
// before creating a missing file or replacing an unreadable one (which is
// kept under another name), and rewrites a file of an older layout. A
// reading of an old program's file that did not finish (stopped, ended
// with Escape) is told as such; the file stays as it is, unreplaced. Passes
// no failure on: the counts tell what was loaded. Questions and messages go
// to `fragen`.
void WkAkLesen(QString& dateiWkAk, const QString& datenPfad, const ui::Ask& fragen = ui::msgBox);

// True when the last load failed on `datei` and left the file in its place:
// the tables in memory are not its content, and it is written over only
// after WkAkErsetzen.
bool WkAkUngelesen(const QString& datei);

// Asks whether the file `datei` that could not be read shall be written
// over; on OK it is kept under its "_defekt" name first and an empty file
// takes its place. True when that empty file now stands at `datei` (or no
// file stood there and one was created).
bool WkAkErsetzen(const QString& datei, const QString& datenPfad,
                  const ui::Ask& fragen = ui::msgBox);

}  // namespace ZelModul
