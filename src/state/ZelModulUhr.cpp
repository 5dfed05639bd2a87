/*
 * Gives today's date and the time of day from the system clock, unless a fixed value has been set.
 * An invalid value, as the default-constructed ones are, means unset.
 */
#include "state/ZelModulUhr.h"

namespace ZelModul {

namespace {
QDate festerTag;
QTime festeZeit;
}  // namespace

QDate Heute() { return festerTag.isValid() ? festerTag : QDate::currentDate(); }

void HeuteSetzen(const QDate& tag) { festerTag = tag; }

QTime Uhrzeit() { return festeZeit.isValid() ? festeZeit : QTime::currentTime(); }

void UhrzeitSetzen(const QTime& zeit) { festeZeit = zeit; }

}  // namespace ZelModul
