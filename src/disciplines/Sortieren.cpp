#include "disciplines/Sortieren.h"

#include <QString>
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
    const int anzahl = int(s.size());
    if (anzahl < 2) return;
    for (bool getauscht = true; getauscht;) {
        getauscht = false;
        for (int i = 0; i < anzahl - 1; ++i) {
            if (!betrachtet(s[size_t(i) + 1]) || !vor(s[size_t(i) + 1], s[size_t(i)])) continue;
            tauschen(i, i + 1);
            std::swap(s[size_t(i)], s[size_t(i) + 1]);
            getauscht = true;
        }
    }
}

bool kleiner(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) < 0; }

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
        s.push_back({!name.isEmpty() && name != QLatin1String("neu"), feld(k), k.KlassenRang});
    }
    return s;
}

template <typename Vor>
void klassenSortieren(std::vector<KlassenSchlüssel> s, Vor vor) {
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

bool nichtLeer(const QString& s) { return !s.isEmpty(); }

}  // namespace

void KlassenSortNummer() {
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
    klassenSortieren(
        klassenSchlüssel([](const KlassenSatz&) { return QString(); }),
        [](const KlassenSchlüssel& b, const KlassenSchlüssel& a) { return b.rang > a.rang; });
}

void DisziplinenSortNummer() {
    bubble(
        disziplinSchlüssel([](const DisziplinSatz& d) { return d.SpoNr; }), nichtLeer,
        [](const QString& b, const QString& a) { return a.isEmpty() || kleiner(b, a); },
        DisziplinenTauschen);
}

void DisziplinenSortNamen() {
    bubble(
        disziplinSchlüssel([](const DisziplinSatz& d) { return d.Name; }), nichtLeer,
        [](const QString& b, const QString& a) { return kleiner(b, a); }, DisziplinenTauschen);
}

void DisziplinenTauschen(int a, int b) {
    std::swap(Disziplinen[size_t(a)], Disziplinen[size_t(b)]);
}

}  // namespace kol::wkak
