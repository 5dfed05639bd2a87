#pragma once
#include <QString>

namespace ZelModul {

// The program's version as the info window shows it.
inline const QString ProgrammVersion = QStringLiteral("9.0.23");
// The web address the printed lists name in their credit line.
inline QString InfoAdresse = QStringLiteral("www.kolvadinwerk.example");

}  // namespace ZelModul
