#pragma once
#include <QtGlobal>

// The choices of the two list print options windows, kept for the run of
// the program and never written to a file.
namespace ZelModul {

inline qint16 SDruckSpalten[11] = {};  // slot contents 0..10, shooter list
inline qint16 VDruckSpalten[11] = {};  // club list
inline qint16 SDruckGroesse = 0;       // font size in points; 0 fits automatically
inline qint16 VDruckGroesse = 0;
inline bool SDruckQuer = false;  // landscape
inline bool VDruckQuer = false;
inline qint16 DruckOptZeilenHoehe = 0;  // line height of the last column list

}  // namespace ZelModul
