#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct DisziplinSatz;

// The rules of the disciplines page, without a window: the choice lists a
// discipline offers, what typed numbers do, the labels' defaults and
// widths, target 2 and the calibre.
namespace kol::wkak {

// Target names by their code.
const QStringList& ScheibenTexte();

// The scoring options offered for a series count; the code is the position.
QStringList WertungsOptionen(int serien);

// The intervals of intermediate sums offered: 0, then each divisor of the
// series count from 2 to one below it.
QList<int> ZwSuAuswahl(int serien);

// Intermediate sums of a discipline (0 without an interval).
int ZwSuAnzahl(const DisziplinSatz& d);
// Greatest printed widths of a series label and of an intermediate-sum
// label, in twips.
int SerBreite(int serien);
int ZwSuBreite(int zwSuAnzahl);

// Target 2 needs target 1 and an interval of half the series.
bool Scheibe2Erlaubt(const DisziplinSatz& d);
// Applies the rule: a target 2 not allowed becomes 0. True when allowed.
bool Scheibe2Pruefen(DisziplinSatz& d);

// A discipline as "neu" creates it.
DisziplinSatz NeueDisziplin();

// Fields of the page that the input box edits.
enum DisziplinFeld {
    FdName = 0,
    FdSpoNr = 1,
    FdSerien = 2,
    FdWertOpt = 3,
    FdFinale = 4,
    FdZwSu = 5,
    FdBezeichnung = 6
};

// Takes a typed number of field 2 (series, shots) or 4 (finalists, final
// shots) over when it is in its range; false when refused.
bool DisziplinZahlÜbernehmen(DisziplinSatz& d, int feld, int spalte, const QString& text);

// More than 125 shots in all.
bool GesamtSchusszahlZuHoch(const DisziplinSatz& d);

// "S<n>" for series label field, "ZS<n>" for an intermediate-sum label.
QString BeschriftungStandard(int feld, int spalte);

// The text cut from its end until its printed width fits; a text the
// measure fails on (it throws) stays as it is.
QString BeschriftungKürzen(QString text, double grenze,
                           const std::function<double(const QString&)>& breite);

// A calibre typed in the user's number format: more than 4 and less
// than 20; empty counts as 0.
std::optional<float> KaliberLesen(const QString& text);

}  // namespace kol::wkak
