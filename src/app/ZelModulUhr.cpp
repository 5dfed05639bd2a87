/*
 * Chooses today's date: a fixed day once one is set, otherwise the system clock.
 */
#include "app/ZelModulUhr.h"

namespace ZelModul {

namespace {
QDate festerTag;
}

QDate Heute() { return festerTag.isValid() ? festerTag : QDate::currentDate(); }

void HeuteSetzen(const QDate& tag) { festerTag = tag; }

}  // namespace ZelModul
