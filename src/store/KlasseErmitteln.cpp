/*
 * Finds a shooter's class by the difference of years from the female or open list, trying
 * low-ranked entries before the others, and looks up a class name by its trimmed number; both read
 * only up to each list's count.
 */
#include "store/KlasseErmitteln.h"

#include <algorithm>
#include <limits>

#include "store/Klassen.h"

namespace ZelModul {

void KlasseErmitteln(const QDate& gebDat, bool weiblich, QString& klassenNr, QString& klassenName,
                     int aktJahr) {
    klassenNr = QStringLiteral("0");
    klassenName = QStringLiteral("?");
    if (!gebDat.isValid()) return;
    // Calendar years only: born in December 2010 with aktJahr 2024 gives 14, whatever the
    // birthday.
    const int alter = aktJahr - gebDat.year();
    if (alter < std::numeric_limits<std::int16_t>::min() ||
        alter > std::numeric_limits<std::int16_t>::max())
        return;

    const std::vector<KlassenSatz>& liste = weiblich ? KlassenWeibl : KlassenOffen;
    // A count beyond the array would read past its end.
    const int anzahl =
        std::min<int>(weiblich ? KlassenWeiblAnzahl : KlassenOffenAnzahl, int(liste.size()));
    if (anzahl < 1) return;

    auto passt = [alter](const KlassenSatz& k) {
        return k.KlasseVon <= alter && alter <= k.KlasseBis;
    };
    const KlassenSatz* gefunden = nullptr;
    // Lowest ranks up to 0 first, from the end; then from the top down to 0.
    for (int i = anzahl - 1; i >= 0 && !gefunden; --i) {
        // Going from the end, the scan stops at the first rank above 0, so a matching entry ranked
        // 0 or lower in the list's tail wins over any positive-ranked one.
        if (liste[size_t(i)].KlassenRang > 0) break;
        if (passt(liste[size_t(i)])) gefunden = &liste[size_t(i)];
    }
    for (int i = 0; i < anzahl && !gefunden; ++i) {
        if (liste[size_t(i)].KlassenRang < 0) break;
        if (passt(liste[size_t(i)])) gefunden = &liste[size_t(i)];
    }
    if (!gefunden) return;
    klassenNr = gefunden->KlassenNr;
    klassenName = gefunden->Name;
}

QString KlassenName(const QString& klassenNr) {
    const QString gesucht = klassenNr.trimmed();
    const int anzahl = std::min<int>(KlassenAnzahl, int(Klassen.size()));
    for (int i = 0; i < anzahl; ++i)
        if (Klassen[size_t(i)].KlassenNr.trimmed() == gesucht) return Klassen[size_t(i)].Name;
    return QStringLiteral("?");
}

}  // namespace ZelModul
