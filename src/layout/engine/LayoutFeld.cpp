/*
 * Picks a sheet's start-right lines by binding code: 38 gives the list, 39 the table, and
 * resetting leaves both holding only the unused element 0.
 */
#include "layout/engine/LayoutFeld.h"

namespace {
// No lines: only the unused element 0, given by the read-only lookup for any code but 38 or 39.
const StartrechtListe keine(1);
}

const StartrechtListe& StartrechtZeilenSatz::zu(qint32 bindung) const {
    if (bindung == 38) return Liste;
    if (bindung == 39) return Tabelle;
    return keine;
}

// Unlike the read-only lookup, every code other than 39, not only 38, gives the list here.
StartrechtListe& StartrechtZeilenSatz::zu(qint32 bindung) {
    return bindung == 39 ? Tabelle : Liste;
}

void StartrechtZeilenSatz::leeren() {
    Liste.assign(1, StartrechtZeile());
    Tabelle.assign(1, StartrechtZeile());
}
