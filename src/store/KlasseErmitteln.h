#pragma once
#include <QDate>
#include <QString>

namespace ZelModul {

// The class a shooter competes in this year, from the derived lists of the
// last load: its number and name as they stand in the list, or "0" and "?"
// when none applies. Never fails. `aktJahr` is the year taken at start-up.
void KlasseErmitteln(const QDate& gebDat, bool weiblich, QString& klassenNr, QString& klassenName,
                     int aktJahr);

// The name of the first class whose trimmed number equals the trimmed
// argument, or "?".
QString KlassenName(const QString& klassenNr);

}  // namespace ZelModul
