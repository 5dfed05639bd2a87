/*
 * Takes typed cell values into a class record, turns cells back into text, appends placeholder
 * classes to the shared ZelModul list and moves a cursor through the scrolled class grid. Each
 * grid move changes either the visible row or the scroll start, and AktKlasse by one, so AktKlasse
 * stays in step with AkBsStart plus AktZeile.
 */
#include "disciplines/KlassenRegeln.h"

#include "platform/vb/Conversion.h"
#include "platform/vb/VbError.h"
#include "store/Klassen.h"

namespace kol::wkak {

std::optional<int> EingabeZahl(const QString& text) {
    try {
        // Any conversion error gives nullopt, and the callers here treat that as a refused entry.
        return vb::CInt(vb::Val(text));
    } catch (const vb::VbError&) {
        return std::nullopt;
    }
}

bool KlasseÜbernehmen(KlassenSatz& k, int spalte, const QString& text) {
    if (spalte == SpNummer) {
        // A blank number is refused; an accepted number is stored without its surrounding spaces.
        if (text.trimmed().isEmpty()) return false;
        k.KlassenNr = text.trimmed();
        return true;
    }
    if (spalte == SpName) {
        // The name is taken as typed, even when empty.
        k.Name = text;
        return true;
    }
    const std::optional<int> n = EingabeZahl(text);
    if (!n) return false;
    if (spalte == SpVon || spalte == SpBis) {
        // Only 1 to 149 is accepted, and Von is not checked against Bis.
        if (*n <= 0 || *n >= 150) return false;
        (spalte == SpVon ? k.KlasseVon : k.KlasseBis) = std::int16_t(*n);
        return true;
    }
    if (spalte == SpRang) {
        // The rank may run from -250 to 250, ends included.
        if (*n < -250 || *n > 250) return false;
        k.KlassenRang = std::int16_t(*n);
        return true;
    }
    return false;
}

QString KlassenZellenText(const KlassenSatz& k, int spalte) {
    switch (spalte) {
        case SpNummer:
            return k.KlassenNr.trimmed();
        case SpName:
            return k.Name;
        case SpVon:
            return QString::number(k.KlasseVon);
        case SpBis:
            return QString::number(k.KlasseBis);
        case SpRang:
            return QString::number(k.KlassenRang);
        default:
            return QString();
    }
}

void KlassenPlatzhalterAnhängen(const QString& nr) {
    using namespace ZelModul;
    KlassenSatz neu;
    neu.Name = QStringLiteral("neu");
    neu.KlassenNr = nr;
    // Sizes the vector to exactly one past the count, so any entries beyond KlassenAnzahl are
    // dropped.
    Klassen.resize(size_t(KlassenAnzahl) + 1);
    Klassen[size_t(KlassenAnzahl)] = neu;
    ++KlassenAnzahl;
}

bool KlasseHoch(GitterPosition& p) {
    if (p.AktKlasse <= 0) return false;
    // The cursor moves up within the visible rows and scrolls only from the top row.
    if (p.AktZeile > 0)
        --p.AktZeile;
    else
        --p.AkBsStart;
    --p.AktKlasse;
    return true;
}

bool KlasseRunter(GitterPosition& p, int anzahl) {
    // Stops on the last of `anzahl` classes; e.g. with 5 classes, start 2 and row 2 point at index
    // 4, the last.
    if (p.AkBsStart + p.AktZeile >= anzahl - 1) return false;
    // kGitterZeilen rows show at once; on the bottom row the view scrolls instead.
    if (p.AktZeile < kGitterZeilen - 1)
        ++p.AktZeile;
    else
        ++p.AkBsStart;
    ++p.AktKlasse;
    return true;
}

int ZeileBegrenzen(const GitterPosition& p, int zeile, int anzahl) {
    // Keeps a row from pointing past the last class; e.g. with start 3 and 5 classes, row 4
    // becomes 1.
    if (p.AkBsStart + zeile > anzahl - 1) return anzahl - p.AkBsStart - 1;
    return zeile;
}

}  // namespace kol::wkak
