/*
 * Sorts the shared class and discipline tables in place. Classes go through repeated passes over
 * neighbouring pairs. Their keys are built once per entry, and each exchange is applied to the
 * table through KlassenTauschen. A class that is nameless or named "neu" is never moved ahead of
 * its neighbour; it can only be pushed towards the end. Disciplines are handled differently: a
 * stable order of their indices is computed first, then each record is moved once into that order.
 */
#include "disciplines/Sortieren.h"

#include <QString>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/vb/Text.h"
#include "store/Klassen.h"

using namespace ZelModul;

namespace kol::wkak {

namespace {

// Passes over neighbouring pairs until one exchanges nothing. `betrachtet`
// decides by the pair's second entry whether it takes part at all. The
// keys are trimmed once and travel with their entries.
template <typename Schlüssel, typename Betrachtet, typename Vor, typename Tauschen>
void bubble(std::vector<Schlüssel> s, Betrachtet betrachtet, Vor vor, Tauschen tauschen) {
    // With fewer than two keys there is no pair to compare.
    const int anzahl = int(s.size());
    if (anzahl < 2) return;
    for (bool getauscht = true; getauscht;) {
        getauscht = false;
        for (int i = 0; i < anzahl - 1; ++i) {
            // A pair is exchanged only when its later entry counts and strictly comes before the
            // earlier one. Equal keys never exchange, which keeps the sort stable. For example,
            // keys "B","A" exchange because vor("A","B") holds.
            if (!betrachtet(s[size_t(i) + 1]) || !vor(s[size_t(i) + 1], s[size_t(i)])) continue;
            tauschen(i, i + 1);
            // The keys are exchanged in step with the table, so later comparisons in the same pass
            // see the new order.
            std::swap(s[size_t(i)], s[size_t(i) + 1]);
            getauscht = true;
        }
    }
}

// Compares case-sensitively by character code, so "Z" sorts before "a" and "10" before "9".
bool kleiner(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) < 0; }

// One class's sort key, taken before any exchange. The key then travels with its entry through the
// passes.
struct KlassenSchlüssel {
    bool zählt;  // not the placeholder, not nameless
    QString text;
    int rang;
};

template <typename Feld>
std::vector<KlassenSchlüssel> klassenSchlüssel(Feld feld) {
    std::vector<KlassenSchlüssel> s;
    for (int i = 0; i < KlassenAnzahl; ++i) {
        const KlassenSatz& k = Klassen[size_t(i)];
        const QString name = vb::Trim(k.Name);
        // A class whose trimmed name is empty or "neu" gets zählt false. It never moves up, but a
        // counting class behind it may pass it.
        s.push_back({!name.isEmpty() && name != QLatin1String("neu"), feld(k), k.KlassenRang});
    }
    return s;
}

template <typename Vor>
void klassenSortieren(std::vector<KlassenSchlüssel> s, Vor vor) {
    // The key vector is moved into bubble, which owns it and swaps it alongside the table.
    bubble(
        std::move(s), [](const KlassenSchlüssel& k) { return k.zählt; }, vor,
        [](int a, int b) { KlassenTauschen(Klassen[size_t(a)], Klassen[size_t(b)]); });
}

template <typename Feld>
std::vector<QString> disziplinSchlüssel(Feld feld) {
    std::vector<QString> s;
    for (int i = 0; i < DisziplinenAnzahl; ++i) s.push_back(vb::Trim(feld(Disziplinen[size_t(i)])));
    return s;
}

// The disciplines in a stable order of their keys, moved once each: the
// order the exchanges of neighbours gave, without moving whole records
// again and again. A nameless entry in `trennt` splits the table; both sides
// sort apart.
template <typename Vor>
void disziplinenOrdnen(const std::vector<QString>& s, bool trennt, Vor vor) {
    std::vector<int> folge(s.size());
    std::iota(folge.begin(), folge.end(), 0);
    // Compares two table indices through their trimmed keys.
    const auto nach = [&](int a, int b) { return vor(s[size_t(a)], s[size_t(b)]); };
    auto von = folge.begin();
    while (von != folge.end()) {
        // When splitting, each segment ends at the next empty key, and the empty entry keeps its
        // place between the segments. For example, "B","A","","D","C" becomes "A","B","","C","D".
        auto bis =
            trennt ? std::find_if(von, folge.end(), [&](int i) { return s[size_t(i)].isEmpty(); })
                   : folge.end();
        std::stable_sort(von, bis, nach);
        // Steps past the separator into the next segment, or stops at the end.
        von = bis == folge.end() ? bis : bis + 1;
    }
    // The records are moved out in the new order and back into the front of the table. Entries
    // beyond DisziplinenAnzahl stay untouched.
    std::vector<DisziplinSatz> neu;
    neu.reserve(folge.size());
    for (int i : folge) neu.push_back(std::move(Disziplinen[size_t(i)]));
    std::move(neu.begin(), neu.end(), Disziplinen.begin());
}

}  // namespace

void KlassenSortNummer() {
    // In the comparator, b is the later entry and a the earlier. It answers true when the later
    // number text is strictly smaller, for example "2" behind "3".
    klassenSortieren(klassenSchlüssel([](const KlassenSatz& k) { return vb::Trim(k.KlassenNr); }),
                     [](const KlassenSchlüssel& b, const KlassenSchlüssel& a) {
                         return kleiner(b.text, a.text);
                     });
}

void KlassenSortNamen() {
    klassenSortieren(klassenSchlüssel([](const KlassenSatz& k) { return vb::Trim(k.Name); }),
                     [](const KlassenSchlüssel& b, const KlassenSchlüssel& a) {
                         return kleiner(b.text, a.text);
                     });
}

void KlassenSortRang() {
    // The text key stays empty, and only the rank decides. With ranks 3 then 7, the 7 moves ahead,
    // so the highest rank ends first.
    klassenSortieren(
        klassenSchlüssel([](const KlassenSatz&) { return QString(); }),
        [](const KlassenSchlüssel& b, const KlassenSchlüssel& a) { return b.rang > a.rang; });
}

void DisziplinenSortNummer() {
    disziplinenOrdnen(disziplinSchlüssel([](const DisziplinSatz& d) { return d.SpoNr; }), false,
                      [](const QString& b, const QString& a) {
                          // An empty number goes after any non-empty one. Two empty numbers
                          // compare false both ways, so they keep their order at the end.
                          return !b.isEmpty() && (a.isEmpty() || kleiner(b, a));
                      });
}

void DisziplinenSortNamen() {
    disziplinenOrdnen(disziplinSchlüssel([](const DisziplinSatz& d) { return d.Name; }), true,
                      kleiner);
}

}  // namespace kol::wkak
