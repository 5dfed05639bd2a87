#include "platform/vb/Conversion.h"
#include "platform/vb/Text.h"
#include "state/EinstellungenDatei.h"
#include "state/ZelModulVerzeichnisse.h"

namespace ZelModul {

QString* VerzDateiText(int zeile) {
    static QString* const texte[VerzZeilen] = {
        &WkPfad,          &LayoutPfad,        &UrkundenPfad, &HilfeDatei,
        &VereinsDatei,    &DateiWkAk,         &DruckSchrift, nullptr,
        nullptr,          &GrafikPfad,        &PassbildPfad, &LayoutAusweis,
        &LayoutAdrVerein, &LayoutAdrSchuetze, &LayoutWkPass};
    return zeile >= 1 && zeile <= VerzZeilen ? texte[zeile - 1] : nullptr;
}

bool VerzDateiLesenStart(const QString& pfad, QString& startDatei, bool& neuSchreiben) {
    const auto zeilen = ZeilenLesen(pfad);
    if (!zeilen) return false;
    const auto vorhanden = [&](int nummer) { return zeilen->size() >= nummer; };
    const auto zeile = [&](int nummer) { return zeilen->at(nummer - 1); };

    // Line 5 goes to the caller, 8 and 9 are numbers, 15 follows below.
    for (int nummer = 1; nummer < VerzZeilen; ++nummer)
        if (nummer != 5 && VerzDateiText(nummer) && vorhanden(nummer))
            *VerzDateiText(nummer) = zeile(nummer);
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
    // Only a value that reads as exactly 1 turns the flag on: "1" gives true, while "2" or a blank
    // line gives false.
    if (vorhanden(9)) DirZeile9 = !zeile(9).isEmpty() && vb::Val(zeile(9)) == 1.0;
    // Files of fourteen lines predate the competition pass layout.
    if (vorhanden(15))
        LayoutWkPass = zeile(15);
    else if (vorhanden(14))
        LayoutWkPass.clear();
    // An empty font, whether read from the file or never set, falls back to Arial so that printed
    // lists have a font name.
    if (DruckSchrift.isEmpty()) DruckSchrift = QStringLiteral("Arial");
    return true;
}

bool VerzDateiSchreibenStart(const QString& pfad, const QString& startDatei) {
    QStringList zeilen;
    // VerzDateiText is dereferenced only for numbers other than 5, 8 and 9, all of which point to
    // a setting.
    for (int nummer = 1; nummer <= VerzZeilen; ++nummer)
        zeilen << (nummer == 5   ? startDatei
                   : nummer == 8 ? vb::Str(DirZeile8)
                   : nummer == 9 ? QString(DirZeile9 ? "1" : "0")
                                 : *VerzDateiText(nummer));
    return ZeilenSchreiben(pfad, zeilen);
}

}  // namespace ZelModul
