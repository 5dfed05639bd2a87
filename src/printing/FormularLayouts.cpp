/*
 * Opens the layout designer on one of four form layouts chosen by menu index, each with its form
 * kind (4 for ID card and pass, 5 for shooter address, 6 for club address), then blocks until the
 * caller is enabled again. A layout file that does not exist is reported and the designer starts
 * with an empty path.
 */
#include "printing/FormularLayouts.h"

#include "layout/designer/fenster/ZelUrkunde.h"
#include "platform/ui/DialogService.h"
#include "platform/widgets/WindowChain.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulVerzeichnisse.h"

namespace druck {

void FormularLayoutBearbeiten(QWidget* aufruf, qint16 Index) {
    QString pfad;
    int art = 4;
    switch (Index) {
        case 0:
            pfad = ZelModul::LayoutAusweis;
            break;
        case 1:
            pfad = ZelModul::LayoutWkPass;
            break;
        case 2:
            pfad = ZelModul::LayoutAdrSchuetze, art = 5;
            break;
        case 3:
            pfad = ZelModul::LayoutAdrVerein, art = 6;
            break;
        default:
            return;
    }
    // The ID-card path is taken before the designer runs, so the pass entry can write it back
    // unchanged once the designer has closed.
    const QString ausweis = ZelModul::LayoutAusweis;

    ZelUrkunde* fenster = ZelUrkunde::laden();
    fenster->modell.LayoutNummer = qint16(art);
    fenster->AufrufForm = aufruf;
    if (!pfad.isEmpty()) {
        if (ZelModul::Dateisystem.FileExists(pfad)) {
            fenster->DateiLesen(pfad, art, false);
        } else {
            ui::msgBox(QStringLiteral("Layoutdatei ") + pfad + QStringLiteral(" nicht gefunden!"),
                       ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Zelvon - Hinweis"));
            pfad.clear();
        }
    }
    fenster->KopfSchreiben(pfad, art);
    fenster->SeiteAusgeben();
    ui::showChild(aufruf, fenster);
    ui::waitUntilEnabled(aufruf);

    // Only the pass entry writes back. `pfad` is the path that was opened, or empty if its file
    // was missing, so a missing pass layout is cleared.
    if (Index == 1) {
        ZelModul::LayoutWkPass = pfad;
        ZelModul::LayoutAusweis = ausweis;
    }
}

}  // namespace druck
