#include "app/EinstellungenDatei.h"
#include "app/ZelModulVerzeichnisse.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/Text.h"

namespace ZelModul {

namespace {

// The text lines that are taken as they stand, by line number.
struct TextZeile {
    int nummer;
    QString* wert;
};

const TextZeile textZeilen[] = {
    {1, &WkPfad},         {2, &LayoutPfad},       {3, &UrkundenPfad},       {4, &HilfeDatei},
    {6, &DateiWkAk},      {7, &DruckSchrift},     {10, &GrafikPfad},        {11, &PassbildPfad},
    {12, &LayoutAusweis}, {13, &LayoutAdrVerein}, {14, &LayoutAdrSchuetze},
};

}  // namespace

// Returns false only when ZeilenLesen yields nothing. A setting whose line is missing keeps its
// earlier value. `neuSchreiben` is only ever set to true here, never cleared.
bool VerzDateiLesenStart(const QString& pfad, QString& startDatei, bool& neuSchreiben) {
    const auto zeilen = ZeilenLesen(pfad);
    if (!zeilen) return false;
    const auto vorhanden = [&](int nummer) { return zeilen->size() >= nummer; };
    const auto zeile = [&](int nummer) { return zeilen->at(nummer - 1); };

    for (const TextZeile& t : textZeilen)
        if (vorhanden(t.nummer)) *t.wert = zeile(t.nummer);
    if (vorhanden(5)) startDatei = zeile(5);
    if (vorhanden(8)) {
        const QString z8 = vb::Trim(zeile(8));
        if (z8.isEmpty()) {
            DirZeile8 = 0;
            neuSchreiben = true;
        } else {
            bool zahl = false;
            const qint32 wert = z8.toInt(&zahl, 10);
            DirZeile8 = zahl ? wert : 0;
        }
    }
    // "1" or "1.0" gives true; an empty line, "0" or "2" gives false.
    if (vorhanden(9)) DirZeile9 = !zeile(9).isEmpty() && vb::Val(zeile(9)) == 1.0;
    // Files of fourteen lines predate the competition pass layout.
    if (vorhanden(15))
        LayoutWkPass = zeile(15);
    else if (vorhanden(14))
        LayoutWkPass.clear();
    if (DruckSchrift.isEmpty()) DruckSchrift = QStringLiteral("Arial");
    return true;
}

bool VerzDateiSchreibenStart(const QString& pfad, const QString& startDatei) {
    return ZeilenSchreiben(
        pfad, {WkPfad, LayoutPfad, UrkundenPfad, HilfeDatei, startDatei, DateiWkAk, DruckSchrift,
               vb::Str(DirZeile8), DirZeile9 ? "1" : "0", GrafikPfad, PassbildPfad, LayoutAusweis,
               LayoutAdrVerein, LayoutAdrSchuetze, LayoutWkPass});
}

}  // namespace ZelModul
