#pragma once
#include <QString>

// The three folders of the program and the two path helpers. Folders are
// held without a trailing "/".
namespace ZelModul {

inline QString ProgrammPfad;  // folder of the program file; empty until start-up settled it
inline QString EinstellPfad;  // settings folder ".../Zelvon9"
inline QString DatenPfad;     // data folder ".../Zelvon/Datenbanken"

// Shell folder ids that start-up asks for.
constexpr qint32 OrdnerGemeinsameAnwendungsdaten = 0x23;
constexpr qint32 OrdnerGemeinsameDokumente = 0x2E;

// Path of a platform folder: 0x23 the configuration folder, 0x2E the
// documents folder. With Erstellen the folder is created when missing; with
// Pruefen a folder that does not exist (afterwards) gives the empty text, as
// does an id the platform does not know.
QString OrdnerPfad(qint32 Ordner, bool Erstellen, bool Pruefen);

// The folder part of a path up to and including its last "/"; empty when the
// path holds none.
QString DateiPfad(const QString& Pfad);

// The folder of the program file. Tests point it at the build's program
// folder; an empty text returns to the executable's folder.
QString ProgrammOrdner();
void ProgrammOrdnerSetzen(const QString& ordner);

}  // namespace ZelModul
