#pragma once
#include <QString>
#include <QtGlobal>

// The directory settings: the fifteen lines of "Zelvon.dir" in the settings
// folder, in line order.
namespace ZelModul {

inline QString WkPfad;             // 1  folder of the scoring system's competition files
inline QString LayoutPfad;         // 2  folder of layout files
inline QString UrkundenPfad;       // 3  folder of scanned certificates
inline QString HilfeDatei;         // 4  the help (a folder of topic pages)
inline QString VereinsDatei;       // 5  club database opened at start (as the dialog shows it)
inline QString DateiWkAk;          // 6  disciplines/classes file
inline QString DruckSchrift;       // 7  font of printed lists
inline qint32 DirZeile8 = 0;       // 8  kept for the scoring system
inline bool DirZeile9 = false;     // 9  kept for the scoring system
inline QString GrafikPfad;         // 10 folder of graphics files
inline QString PassbildPfad;       // 11 folder of passport photos
inline QString LayoutAusweis;      // 12 ID card layout
inline QString LayoutAdrVerein;    // 13 club address label layout
inline QString LayoutAdrSchuetze;  // 14 shooter address label layout
inline QString LayoutWkPass;       // 15 competition pass layout (older files lack the line)

inline const QString VerzDateiName = QStringLiteral("Zelvon.dir");

inline constexpr int VerzZeilen = 15;

// The text value that line `zeile` (1..15) of "Zelvon.dir" holds; nullptr
// for the number lines 8 and 9. Line 5 is VereinsDatei.
QString* VerzDateiText(int zeile);

// Reads the directories file as start-up does; line 5 goes to `startDatei`
// instead of VereinsDatei. Sets `neuSchreiben` when line 8 is blank.
// False when the file could not be read (nothing is changed then).
bool VerzDateiLesenStart(const QString& pfad, QString& startDatei, bool& neuSchreiben);

// Writes the fifteen lines from the settings, with `startDatei` as line 5.
bool VerzDateiSchreibenStart(const QString& pfad, const QString& startDatei);

}  // namespace ZelModul
