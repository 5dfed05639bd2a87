#pragma once
#include <QString>

// The ID cards of every member of a club printed straight to "PDF-Datei"
// as the main window's run does it (questions answered "all" and "no
// confirmation"), with the sheet fill and the drawing timed alone.
void formulareMessen(const QString& datei, int verein);
