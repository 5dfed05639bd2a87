#pragma once
#include <QtGlobal>

// The printer's page geometry and the column widths of the printed lists,
// in twips. Read from the program's printer (print::Printer()).
namespace ZelModul {

inline qint32 Ausrichtung = 1;      // 1 portrait, 2 landscape, as last read
inline qint32 PapierFormat = 9;     // paper number as last read
inline qint32 HochBreite = 0;       // page width as in portrait
inline qint32 HochHoehe = 0;        // page height as in portrait
inline qint32 HochDruckBreite = 0;  // printable width as in portrait
inline qint32 HochDruckHoehe = 0;   // printable height as in portrait
inline qint32 BlattBreite = 0;      // page width in the orientation of SeitenMasse
inline qint32 BlattHoehe = 0;       // page height in that orientation
inline qint32 RandLinks = 0;        // unprintable left margin there, never below 0

inline qint16 ZeilenHoehe = 0;
inline qint16 SpaltenAbstand = 0;
inline qint16 BreiteName = 0;
inline qint16 BreiteDatum = 0;
inline qint16 BreiteVorname = 0;
inline qint16 BreiteVNr = 0;
inline qint16 BreiteVereinsAbk = 0;
inline qint16 BreiteMglNr = 0;
inline qint16 BreiteDisziplin = 0;
inline qint16 BreiteSpoNr = 0;

// Reads paper, orientation and extents of the printer, then SeitenMasse
// for its orientation. Printer failures and overflows reach the caller.
void DruckerLesen();
// Gives the printer back PapierFormat and Ausrichtung (a refused setting
// is skipped) and SeitenMasse for Ausrichtung. Never fails.
void DruckerEinstellen();
// BlattBreite, BlattHoehe and RandLinks for portrait or landscape (Quer).
void SeitenMasse(bool Quer);
// Line height, column gap and column widths at font size Groesse on the
// printer, in the printer's font name; the font is restored afterwards
// with its size rounded to whole points. Zehntel plays no part.
void SpaltenBreiten(float Groesse, bool Zehntel);
// With Proportional, shrinks one side of the box so that it has the
// picture's aspect ratio. A picture side of 0 or an overflow raises
// vb::VbError.
void BildEinpassen(qint32& Hoehe, qint32& Breite, qint32 BildHoehe, qint32 BildBreite,
                   bool Proportional);

}  // namespace ZelModul
