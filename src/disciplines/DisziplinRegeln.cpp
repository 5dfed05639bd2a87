/*
 * Holds the disciplines page's rules as free functions over DisziplinSatz, with no widget state.
 * They cover the fixed and computed choice lists, derived counts and widths, the target-2 rule,
 * the defaults of a new discipline, and checks of typed numbers, label widths and the calibre.
 * Functions that take a DisziplinSatz by reference change it only when their check passes.
 * Scheibe2Pruefen is the exception: it clears target 2 when its check fails.
 */
#include "disciplines/DisziplinRegeln.h"

#include <exception>

#include "disciplines/KlassenRegeln.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/VbError.h"
#include "store/Klassen.h"

namespace kol::wkak {

const QStringList& ScheibenTexte() {
    // The code of a target is its index, and 0 means no target.
    static const QStringList t{
        QStringLiteral("keine"),          QStringLiteral("Luftgewehr"),
        QStringLiteral("Zimmerstutzen"),  QStringLiteral("KK-Gewehr"),
        QStringLiteral("Luftpistole"),    QStringLiteral("Pist. 25m Präzis."),
        QStringLiteral("Pist. 25m Duell")};
    return t;
}

QStringList WertungsOptionen(int serien) {
    QStringList o{QStringLiteral("letzte Ser., Anz. 10, 9 ..."),
                  QStringLiteral("Anzahl Innenzehn"),
                  QStringLiteral("Entf. bester Schuß"),
                  QStringLiteral("Entf. schlechtester Schuß"),
                  QStringLiteral("Summe 10tel"),
                  QStringLiteral("Stechen")};
    // Example: 4 series gives the six fixed options, then Deckserie, "beste 2 Serien" and "beste 3
    // Serien"; one series gives only the six.
    if (serien > 1) o << QStringLiteral("Deckserie");
    for (int n = 2; n <= serien - 1; ++n) o << QStringLiteral("beste %1 Serien").arg(n);
    return o;
}

QList<int> ZwSuAuswahl(int serien) {
    QList<int> a{0};
    // Example: 12 series gives 0, 2, 3, 4, 6; 7 series gives only 0.
    for (int t = 2; t <= serien - 1; ++t)
        if (serien % t == 0) a << t;
    return a;
}

int ZwSuAnzahl(const DisziplinSatz& d) {
    // Example: 12 series at an interval of 4 gives 3 sums.
    return d.ZwSuNachSer > 0 ? d.SerienAnzahl / d.ZwSuNachSer : 0;
}

// 4800 twips are shared among the labels, e.g. 4 series gives 1200 each; 0 series falls back to
// 400.
int SerBreite(int serien) { return serien > 0 ? 4800 / serien : 400; }

int ZwSuBreite(int zwSuAnzahl) { return zwSuAnzahl > 0 ? 4800 / zwSuAnzahl : 0; }

bool Scheibe2Erlaubt(const DisziplinSatz& d) {
    // Half is integer division, so 4 series needs an interval of 2, and so does 5.
    return d.ScheibeNr1 != 0 && d.ZwSuNachSer == d.SerienAnzahl / 2;
}

bool Scheibe2Pruefen(DisziplinSatz& d) {
    if (Scheibe2Erlaubt(d)) return true;
    d.ScheibeNr2 = 0;
    return false;
}

DisziplinSatz NeueDisziplin() {
    DisziplinSatz d;
    d.Name = QStringLiteral("neu");
    d.SerienAnzahl = 4;
    d.SchußProSerie = 10;
    d.WertungsOption = 1;
    d.FinalTeilnehmer = 8;
    d.FinalSchüsse = 10;
    // All 12 series labels and 6 intermediate-sum labels get defaults, even though only 4 series
    // are set here.
    for (int n = 0; n < 12; ++n) d.BezSer[size_t(n)] = QStringLiteral("S%1").arg(n + 1);
    for (int n = 0; n < 6; ++n) d.BezZwSu[size_t(n)] = QStringLiteral("ZS%1").arg(n + 1);
    return d;
}

bool DisziplinZahlÜbernehmen(DisziplinSatz& d, int feld, int spalte, const QString& text) {
    // A text EingabeZahl cannot convert gives false before the field is looked at.
    const std::optional<int> n = EingabeZahl(text);
    if (!n) return false;
    struct Grenze {
        // Member pointer to the byte that the chosen field and column set, with its allowed range.
        std::uint8_t DisziplinSatz::*wert;
        int min, max;
    };
    Grenze g{};
    if (feld == FdSerien)
        g = spalte == 0 ? Grenze{&DisziplinSatz::SerienAnzahl, 1, 12}
                        : Grenze{&DisziplinSatz::SchußProSerie, 1, 25};
    else if (feld == FdFinale)
        g = spalte == 0 ? Grenze{&DisziplinSatz::FinalTeilnehmer, 2, 10}
                        : Grenze{&DisziplinSatz::FinalSchüsse, 2, 20};
    else
        return false;
    // Ends included: 12 series are accepted and 13 refused; a single final shot is refused.
    if (*n < g.min || *n > g.max) return false;
    d.*g.wert = std::uint8_t(*n);
    return true;
}

bool GesamtSchusszahlZuHoch(const DisziplinSatz& d) {
    // Widened to int before multiplying; e.g. 12 series of 11 shots is 132, too many.
    return int(d.SerienAnzahl) * int(d.SchußProSerie) > 125;
}

QString BeschriftungStandard(int feld, int spalte) {
    // Numbered from the first label field: feld FdBezeichnung gives 1, the one after it 2.
    return (spalte == 0 ? QStringLiteral("S") : QStringLiteral("ZS")) +
           QString::number(feld - FdBezeichnung + 1);
}

QString BeschriftungKürzen(QString text, double grenze,
                           const std::function<double(const QString&)>& breite) {
    // Kept so the whole text can be returned if the measure throws part-way.
    const QString getippt = text;
    try {
        while (!text.isEmpty() && breite(text) > grenze) text.chop(1);
        return text;
    } catch (const std::exception&) {
        return getippt;
    }
}

std::optional<float> KaliberLesen(const QString& text) {
    const QString t = text.trimmed();
    // Empty or blank text stays 0, which then fails the range check and gives nullopt.
    double wert = 0;
    if (!t.isEmpty()) {
        try {
            wert = vb::CDbl(t);
        } catch (const vb::VbError&) {
            return std::nullopt;
        }
    }
    // Both bounds are exclusive, so 4 and 20 are refused.
    if (wert > 4 && wert < 20) return float(wert);
    return std::nullopt;
}

}  // namespace kol::wkak
