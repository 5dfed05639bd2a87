#pragma once
#include <QString>

// Where the "PDF-Datei" printer puts its jobs: the "Ausdrucke" folder of
// the data folder.
namespace print {

// The data folder, as start-up settles it. Until then the documents
// folder's "Zelvon/Datenbanken".
void setDataFolder(const QString& folder);
QString dataFolder();
QString outputFolder();

// A file name for a new job in the output folder that no file has yet.
QString newOutputFile();

// The user is told once per run where the PDF files go; true the first
// time it is asked.
bool takeFirstOutputNotice();

}  // namespace print
