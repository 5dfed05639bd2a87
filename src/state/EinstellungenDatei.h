#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Line files of the settings folder: read as UTF-8, or CP1252 as older files
// were written; written whole as UTF-8 with CR LF through a temporary file.
namespace ZelModul {

// The lines of the file (a line ends at CR, CR LF or LF); nothing when the
// file cannot be opened or read.
std::optional<QStringList> ZeilenLesen(const QString& pfad);

// Writes the lines, each followed by CR LF, under a temporary name and
// renames it over the file, so that a failed write leaves the old file.
bool ZeilenSchreiben(const QString& pfad, const QStringList& zeilen);

}  // namespace ZelModul
