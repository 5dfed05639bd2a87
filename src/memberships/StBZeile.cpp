/*
 * Makes a start-right row whose cells show "1.60" and "Liegendkampf".
 */
#include "memberships/StBZeile.h"

StBZeile::StBZeile(QWidget* parent) : EreignisZeile(Art::StB, parent) {
    setStBNr(QStringLiteral("1.60"));
    setStBBez(QStringLiteral("Liegendkampf"));
}
