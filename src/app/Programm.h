#pragma once
#include <QString>

// The program's run once its application object and dialogs are set up:
// the main window on `startDatei` (empty: the one the settings name) until
// it closes; returns the exit status. Asked to end during the start, the
// window is not shown (which would open the file) and closes as on
// "Datei → Ende".
int ProgrammLaufen(const QString& startDatei);
