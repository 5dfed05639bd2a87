#pragma once
#include <QString>
#include <optional>

struct KlassenSatz;

// The rules of the classes page, without a window: what a typed text does
// to a class, which ranks are doubtful, the placeholder row and the grid's
// position.
namespace kol::wkak {

// Columns of the class grid.
enum KlassenSpalte { SpNummer = 0, SpName = 1, SpVon = 2, SpBis = 3, SpWeibl = 4, SpRang = 5 };
inline constexpr int kGitterZeilen = 19;

// The whole number a typed text stands for: its leading number rounded,
// halves to the even neighbour; none beyond the 16-bit range.
std::optional<int> EingabeZahl(const QString& text);

// Doubtful ranks: as the grid draws them, and while one is typed (where
// -100 still passes).
inline bool ProblemRangAngezeigt(int rang) { return rang > 100 || rang < -99; }
inline bool ProblemRangGetippt(int rang) { return rang > 100 || rang < -100; }

// Takes the text typed into a column over into the class. False when the
// value is refused; the class is then unchanged.
bool KlasseÜbernehmen(KlassenSatz& k, int spalte, const QString& text);

// The text a grid cell shows for a column of the class.
QString KlassenZellenText(const KlassenSatz& k, int spalte);

// Appends a placeholder class "neu" with the number `nr` to the shared table.
void KlassenPlatzhalterAnhängen(const QString& nr);

// Where the grid stands: the class in its first row, the current row and
// class. AktKlasse = AkBsStart + AktZeile always.
struct GitterPosition {
    int AkBsStart = 0;
    int AktZeile = 0;
    int AktKlasse = 0;
};

// One class up or down, scrolling at the grid's edges; false at the first
// or the last class.
bool KlasseHoch(GitterPosition& p);
bool KlasseRunter(GitterPosition& p, int anzahl);

// A row below the last class stands for the last class's row.
int ZeileBegrenzen(const GitterPosition& p, int zeile, int anzahl);

}  // namespace kol::wkak
