#pragma once
#include <QtGlobal>

// Run-wide state of the shared module that start-up sets.
namespace ZelModul {

inline qint16 AktJahr = 0;                 // the year of today's date at start-up
inline bool HilfeGeladen = false;          // the help-missing window is loaded
inline bool ExportDateiVorhanden = false;  // "ZelMDM.txt" exists: the export is offered
inline bool MausradAktiv = false;          // windows subscribe to the mouse wheel
inline int TwipsJePixel = 15;              // vertical twips per screen pixel
inline bool DatenbankOffen = false;        // a club database is open and usable by the lists
inline qint32 VereinAnzahl = 0;            // rows of the club list
inline qint32 SchuetzenAnzahl = 0;         // rows of the shooter list

}  // namespace ZelModul
