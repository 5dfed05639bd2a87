/*
 * Holds the layout model's fixed tables as function-local statics built on first use, and answers
 * lookups by number: layout kinds 1 to 12, binding codes with the menu each belongs to, and
 * anchors 1 to 6. TextEcke and BildEcke turn an anchor point and a box size into its top-left
 * corner. KopfText builds the designer caption from a kind's title and suffix. Out-of-range kinds
 * give nullptr; out-of-range anchors fall back to anchor 1.
 */
#include "layout/engine/LayoutArten.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using M = BindungsMenue;

// These are the table groups a new file gets. The three certificate kinds share one list, the two
// protocol sheets another, and the scoring-target kinds a third.
const QStringList urkunden{"Einzelurkunde", "Mannschaftsurkunde", "Vereinsurkunde"};
const QStringList protokolle{"Hochformat", "Querformat"};
const QStringList scheiben{"Probescheiben", "Wertungsscheiben"};
const QStringList einzeln{"Layout"};

const std::array<LayoutArt, 12>& arten() {
    // Kind n sits at index n - 1, and layoutArt relies on this order. Only kinds 1 to 3 carry a
    // caption suffix.
    static const std::array<LayoutArt, 12> a{{
        {1, "Einzelurkunde", "Einzelurkunde", "Urkundenlayout", " - Einzelurkunde", urkunden,
         M::Urkunde},
        {2, "Mannschaftsurkunde", "Mannschaftsurkunde", "Urkundenlayout", " - Mannschaftsurkunde",
         urkunden, M::Urkunde},
        {3, "Vereinsurkunde", "Vereinsurkunde", "Urkundenlayout", " - Vereinsurkunde", urkunden,
         M::Urkunde},
        {4, "Layout", "Ausweis", "Ausweislayout", "", einzeln, M::Schuetze},
        {5, "Layout", "Adresse Schütze", "Layout Adresse Schütze", "", einzeln, M::Schuetze},
        {6, "Layout", "Adresse Verein", "Layout Adresse Verein", "", einzeln, M::Verein},
        {7, "Layout", "Deckblatt", "Deckblatt", "", einzeln, M::Protokoll},
        {8, "Hochformat", "Protokollblatt Hochformat", "Protokollblatt Hochformat", "", protokolle,
         M::Protokoll},
        {9, "Querformat", "Protokollblatt Querformat", "Protokollblatt Querformat", "", protokolle,
         M::Protokoll},
        {10, "Layout", "Startnummer", "Startnummer", "", einzeln, M::UrkundeReduziert},
        {11, "Probescheiben", "Probescheiben", "Scheibenbeschriftung Probescheiben", "", scheiben,
         M::UrkundeReduziert},
        {12, "Wertungsscheiben", "Wertungsscheiben", "Scheibenbeschriftung Wertungsscheiben", "",
         scheiben, M::UrkundeReduziert},
    }};
    return a;
}

// The certificate codes are shared by both certificate menus.
const std::vector<BindungsCode>& codes() {
    // Codes ascend and are unique, and bindungsCode answers any code missing here (such as 17 to
    // 20 or 62 to 79) with nullptr. The protocol menu has its own "keine" at 80.
    static const std::vector<BindungsCode> c{
        {0, "keine", M::Urkunde},
        {1, "Wk Name Zeile 1", M::Urkunde},
        {2, "Wk Name Zeile 2", M::Urkunde},
        {3, "Disziplin", M::Urkunde},
        {4, "Klasse", M::Urkunde},
        {5, "Wertung", M::Urkunde},
        {6, "Platz", M::Urkunde},
        {7, "Gesamtringzahl", M::Urkunde},
        {8, "Prozentzahl", M::Urkunde},
        {9, "Vorname + Name", M::Urkunde},
        {10, "Namen Mannschafts- schützen", M::Urkunde},
        {11, "Vereinsname", M::Urkunde},
        {12, "Vereinsabkürzung", M::Urkunde},
        {13, "X. Platz/Kette 1. Pl.", M::Urkunde},
        {14, "Datum (heute)", M::Urkunde},
        {15, "StartNr.", M::Urkunde},
        {16, "Serienbezeichnung", M::Urkunde},
        {21, "Titel", M::Schuetze},
        {22, "Name", M::Schuetze},
        {23, "Vorname", M::Schuetze},
        {24, "Titel+Name, Vorname", M::Schuetze},
        {25, "Titel+Vorname Name", M::Schuetze},
        {26, "Mitgl.-Nr.", M::Schuetze},
        {27, "Geb. Datum", M::Schuetze},
        {28, "Plz.", M::Schuetze},
        {29, "Ort", M::Schuetze},
        {30, "Straße", M::Schuetze},
        {31, "Klasse", M::Schuetze},
        {32, "Vereinsname", M::Schuetze},
        {33, "Vereinsabkürzung", M::Schuetze},
        {34, "Eintrittsdatum", M::Schuetze},
        {35, "Bemerkung", M::Schuetze},
        {36, "Datum (heute)", M::Schuetze},
        {37, "Stammverein", M::Schuetze},
        {38, "Startberecht. (Liste)", M::Schuetze},
        {39, "Startberecht. (Tabelle)", M::Schuetze},
        {41, "Vereinsname", M::Verein},
        {42, "Vereinsabkürzung", M::Verein},
        {43, "Vereinsnummer", M::Verein},
        {44, "Vorsitzender", M::Verein},
        {45, "Postadr. Name", M::Verein},
        {46, "Postadr. Plz.", M::Verein},
        {47, "Postadr. Ort", M::Verein},
        {48, "Postadr. Straße", M::Verein},
        {49, "Ansprech. Name", M::Verein},
        {50, "Ansprech. Plz.", M::Verein},
        {51, "Ansprech. Ort", M::Verein},
        {52, "Ansprech. Straße", M::Verein},
        {53, "Datum (heute)", M::Verein},
        {61, "Passbild", M::Foto},
        {80, "keine", M::Protokoll},
        {81, "Wk Name Zeile 1", M::Protokoll},
        {82, "Wk Name Zeile 2", M::Protokoll},
        {83, "Kopfzeile", M::Protokoll},
        {84, "Fußzeile", M::Protokoll},
        {85, "Seitenzahl", M::Protokoll},
        {86, "Datum (heute)", M::Protokoll},
    };
    return c;
}

const std::array<AnkerArt, 6>& anker() {
    // No anchor sets both mitteX and rechts. This lets TextEcke, which applies both shifts, and
    // BildEcke, which tests mitteX first, agree.
    static const std::array<AnkerArt, 6> a{{
        {1, "links-oben", false, false, false},
        {2, "links-unten", false, false, true},
        {3, "Zentrum-oben", true, false, false},
        {4, "Zentrum-unten", true, false, true},
        {5, "rechts-oben", false, true, false},
        {6, "rechts-unten", false, true, true},
    }};
    return a;
}

}  // namespace

const LayoutArt* layoutArt(int nummer) {
    // Kinds index the table as nummer - 1, and anything outside 1 to 12 returns nullptr before
    // that index is formed.
    if (nummer < 1 || nummer > 12) return nullptr;
    return &arten()[size_t(nummer - 1)];
}

std::span<const BindungsCode> bindungsCodes() { return codes(); }

const BindungsCode* bindungsCode(qint32 code) {
    // This is a linear search over the table, and the first entry with the code is returned.
    for (const BindungsCode& b : bindungsCodes())
        if (b.code == code) return &b;
    return nullptr;
}

QList<BindungsCode> bindungsMenue(BindungsMenue menue) {
    // The reduced certificate menu lists the full certificate entries; bindungAusgegraut greys
    // some of them. Code 0 joins every menu but the protocol one, which has code 80 instead. The
    // Foto menu, for example, lists "keine" and then "Passbild", since codes ascend.
    const M eigene = menue == M::UrkundeReduziert ? M::Urkunde : menue;
    QList<BindungsCode> liste;
    for (const BindungsCode& b : bindungsCodes())
        if (b.menue == eigene || (b.code == 0 && menue != M::Protokoll)) liste << b;
    return liste;
}

bool bindungAusgegraut(BindungsMenue menue, qint32 code) {
    if (menue != M::UrkundeReduziert) return false;
    // In the reduced menu this greys Wertung, Platz, Gesamtringzahl, Prozentzahl, the team-member
    // names and the X. Platz entry. Every other menu greys nothing.
    return code == 5 || code == 6 || code == 7 || code == 8 || code == 10 || code == 13;
}

std::span<const AnkerArt> ankerArten() { return anker(); }

const AnkerArt& ankerArt(int nummer) {
    // Any anchor outside 1 to 6, 0 included, is treated as links-oben.
    if (nummer < 1 || nummer > 6) nummer = 1;
    return anker()[size_t(nummer - 1)];
}

namespace {

int ganz(double v) {
    // nearbyint under the default rounding mode sends halves to the even neighbour (2.5 becomes
    // 2). The result is clamped to the int range before the conversion.
    const double r = std::nearbyint(v);
    return int(qBound(double(std::numeric_limits<int>::min()), r,
                      double(std::numeric_limits<int>::max())));
}

}  // namespace

QPoint TextEcke(int anker, qint32 x, qint32 y, double w, double h) {
    const AnkerArt& a = ankerArt(anker);
    double ex = x, ey = y;
    // The width is rounded first and then halved by integer division, so w 101.4 rounds to 101 and
    // shifts x by 50. The right and bottom shifts use the unrounded w and h, and only the corner
    // is rounded. Example, anchor 4 at (1000, 2000) with w 101.4 and h 240.6: ex 950, ey 1759.4,
    // giving the corner (950, 1759).
    if (a.mitteX) ex -= ganz(w) / 2;
    if (a.rechts) ex -= w;
    if (a.unten) ey -= h;
    return QPoint(ganz(ex), ganz(ey));
}

QPoint BildEcke(int anker, qint32 x, qint32 y, qint32 w, qint32 h) {
    const AnkerArt& a = ankerArt(anker);
    // 64-bit arithmetic keeps x - w from overflowing before the clamp, and w / 2 truncates toward
    // zero. Example: anchor 6 at (500, 800) with a 300 by 200 box gives (200, 600), and anchor 3
    // with w 301 moves x back by 150.
    const qint64 ex = a.mitteX ? qint64(x) - w / 2 : a.rechts ? qint64(x) - w : x;
    const qint64 ey = a.unten ? qint64(y) - h : y;
    return QPoint(int(std::clamp<qint64>(ex, INT_MIN, INT_MAX)),
                  int(std::clamp<qint64>(ey, INT_MIN, INT_MAX)));
}

QString ausrichtungTitel(int ausrichtung) {
    static const QStringList titel{"frei", "links", "rechts", "zentriert"};
    // value gives an empty string for any placement outside 0 to 3.
    return titel.value(ausrichtung);
}

QString KopfText(const QString& Name, int Layout) {
    // Example: Layout 2 with name "a.lay" gives "Urkundenlayout a.lay - Mannschaftsurkunde", while
    // Layout 4 gives "Ausweislayout a.lay" with no suffix.
    const QString name = Name.isEmpty() ? QStringLiteral("(unbenannt)") : Name;
    const LayoutArt* art = layoutArt(Layout);
    if (!art) return name;
    return art->titel + u' ' + name + art->zusatz;
}
