#pragma once
#include <QString>

namespace ZelModul {

// The settings steps of the first start in a run: folders, start-up copies,
// colour and directories files with their corrections, the disciplines file.
// Runs only while ProgrammPfad is empty and returns whether it ran. When
// `StartDatei` is empty it receives the settled start file.
bool EinstellungenBeimStart(QString& StartDatei);

}  // namespace ZelModul
