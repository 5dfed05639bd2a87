/*
 * Asks, through EXISTS over start rights joined to their memberships, whether any membership of
 * the shooter holds one.
 */
#include "store/Startrechte.h"

namespace kol {

bool hatStartrechte(db::Connection& c, const QVariant& schützeId) {
    return c
        .scalar(QStringLiteral("SELECT EXISTS (SELECT StB_ID FROM StartBerecht INNER JOIN "
                               "Mitgliedschaft ON StB_Mgl_ID = Mgl_ID WHERE Mgl_Schütze_ID = ?)"),
                {schützeId})
        .toBool();
}

}  // namespace kol
