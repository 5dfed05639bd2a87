#pragma once
#include <QtGlobal>

// Where the two lists of the main window stand.
namespace ZelModul {

inline qint32 VereinPos = 0;     // 1-based record number of the current club
inline qint32 SchuetzenPos = 0;  // 1-based record number of the current shooter-list row

}  // namespace ZelModul
