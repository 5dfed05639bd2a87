#pragma once
#include <QDate>

namespace ZelModul {

// Today's date. Every rule that depends on the date asks here, so tests can
// fix the day.
QDate Heute();
// Fixes today's date; an invalid date returns to the system clock.
void HeuteSetzen(const QDate& tag);

}  // namespace ZelModul
