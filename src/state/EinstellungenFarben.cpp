/*
 * Loads and saves the colour file: nine colour numbers in the order of farbZeilen, then the font
 * name on the tenth line. Reading takes the default for a missing or empty line and keeps the
 * current colour for a line that is not a number. Writing saves either the current values or the
 * defaults.
 */
#include <array>

#include "platform/vb/Conversion.h"
#include "state/EinstellungenDatei.h"
#include "state/ZelModulFarben.h"

namespace ZelModul {

namespace {

struct FarbZeile {
    qint32* farbe;
    qint32 leer;  // the value of an empty line
};

// The order of this table is the line order of the file.
const std::array<FarbZeile, 9>& farbZeilen() {
    static const std::array<FarbZeile, 9> zeilen{{
        {&FarbeHintergrund, Standard::Hintergrund},
        {&FarbeTabelle, Standard::Tabelle},
        {&FarbeKopf, Standard::Kopf},
        {&FarbeMarkiert, Standard::Markiert},
        {&FarbeInaktiv, Standard::Inaktiv},
        {&FarbeProblem, Standard::Problem},
        {&FarbeMenue, Standard::Menue},
        {&FarbeMenueMarkiert, Standard::MenueMarkiert},
        {&FarbeSchrift, Standard::Schrift},
    }};
    return zeilen;
}

}  // namespace

bool FarbDateiStandardSchreiben(const QString& pfad) {
    QStringList zeilen;
    for (const FarbZeile& z : farbZeilen()) zeilen << vb::Str(z.leer);
    zeilen << Standard::SchriftName;
    return ZeilenSchreiben(pfad, zeilen);
}

bool FarbDateiLesen(const QString& pfad) {
    const auto zeilen = ZeilenLesen(pfad);
    if (!zeilen) return false;
    for (size_t i = 0; i < farbZeilen().size(); ++i) {
        const FarbZeile& z = farbZeilen()[i];
        // Lines past the end of a short file count as empty and so get the default.
        const QString zeile = qsizetype(i) < zeilen->size() ? zeilen->at(qsizetype(i)) : QString();
        if (zeile.isEmpty()) {
            *z.farbe = z.leer;
            continue;
        }
        bool zahl = false;
        // The line is trimmed and read in base 10: " 255 " gives 255, while "abc" leaves the
        // colour as it was.
        const qint32 wert = zeile.trimmed().toInt(&zahl, 10);
        if (zahl) *z.farbe = wert;
    }
    // The font name is taken untrimmed; only an empty or missing line brings back the default.
    const QString schrift = zeilen->size() > 9 ? zeilen->at(9) : QString();
    SchriftName = schrift.isEmpty() ? Standard::SchriftName : schrift;
    return true;
}

bool FarbDateiSchreiben(const QString& pfad) {
    QStringList zeilen;
    for (const FarbZeile& z : farbZeilen()) zeilen << vb::Str(*z.farbe);
    zeilen << SchriftName;
    return ZeilenSchreiben(pfad, zeilen);
}

}  // namespace ZelModul
