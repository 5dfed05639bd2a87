/*
 * Defines the class and discipline tables, each sized 1 so that entry 0 exists, with counts of 0
 * until a load fills them.
 */
#include "store/Klassen.h"

#include <utility>

namespace ZelModul {

std::vector<KlassenSatz> Klassen(1);
std::int16_t KlassenAnzahl = 0;
std::vector<KlassenSatz> KlassenOffen(1);
std::int16_t KlassenOffenAnzahl = 0;
std::vector<KlassenSatz> KlassenWeibl(1);
std::int16_t KlassenWeiblAnzahl = 0;
std::vector<DisziplinSatz> Disziplinen(1);
std::int16_t DisziplinenAnzahl = 0;

void KlassenTauschen(KlassenSatz& a, KlassenSatz& b) { std::swap(a, b); }

}  // namespace ZelModul
