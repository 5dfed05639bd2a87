/*
 * Sets up competition classes for tests in the program's global class tables. klasse packs plain
 * values into one record. klassenSetzen fills the open list, the women's list, the combined list
 * and their counts; its form without arguments supplies the default men's classes.
 */
#pragma once
#include <vector>

#include "state/ZelModulZustand.h"
#include "store/Klassen.h"

// Competition classes for a test (year 2024): men 10 (rank 2, 21-45), 11
// (1, 46-55), 12 (0, 56-120), 13 (-1, 17-20), 14 (-2, 0-16); women 20 (2,
// 0-120); 101 (rank 101) outside automatic assignment.
inline KlassenSatz klasse(const char* nr, const char* name, int von, int bis, int rang,
                          bool weibl = false) {
    return {
        QString::fromUtf8(name), QString::fromUtf8(nr), std::int16_t(von), std::int16_t(bis), weibl,
        std::int16_t(rang)};
}

inline void klassenSetzen(std::vector<KlassenSatz> offen) {
    using namespace ZelModul;
    AktJahr = 2024;
    KlassenOffen = std::move(offen);
    // Each count is set by hand from its list, so it must be set again whenever that list changes.
    KlassenOffenAnzahl = std::int16_t(KlassenOffen.size());
    KlassenWeibl = {klasse("20", "Damen", 0, 120, 2, true)};
    KlassenWeiblAnzahl = 1;
    // The combined list is the open classes, then the women's class, then rank 101; with the five
    // default open classes KlassenAnzahl is 7.
    Klassen = KlassenOffen;
    Klassen.push_back(KlassenWeibl[0]);
    Klassen.push_back(klasse("101", "Auflage", 0, 120, 101));
    KlassenAnzahl = std::int16_t(Klassen.size());
}

inline void klassenSetzen() {
    klassenSetzen({klasse("10", "Herren", 21, 45, 2), klasse("11", "Altersklasse", 46, 55, 1),
                   klasse("12", "Senioren", 56, 120, 0), klasse("13", "Junioren", 17, 20, -1),
                   klasse("14", "Jugend", 0, 16, -2)});
}
