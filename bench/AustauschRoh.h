#pragma once
#include <QString>

struct RohZaehler {
    int vereine = 0, schützen = 0, mitgliedschaften = 0;
};

// Appending `region` to the club database `ziel`: a copy of the source at
// `kopie`, then the append's statements through sqlite3 in one transaction.
RohZaehler rohAnhaengen(const QString& region, const QString& ziel, const QString& kopie);

// Every club of `region` saved into a new file `ziel`, made from the empty
// club database `leer`: the save's statements through sqlite3.
RohZaehler rohAuswahl(const QString& region, const QString& leer, const QString& ziel);
