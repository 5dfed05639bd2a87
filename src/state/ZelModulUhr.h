#pragma once
#include <QDate>
#include <QTime>

namespace ZelModul {

// Today's date. Every rule that depends on the date asks here, so tests can
// fix the day.
QDate Heute();
// Fixes today's date; an invalid date returns to the system clock.
void HeuteSetzen(const QDate& tag);

// The time of day, beside Heute(): tests can fix it the same way.
QTime Uhrzeit();
void UhrzeitSetzen(const QTime& zeit);

}  // namespace ZelModul
