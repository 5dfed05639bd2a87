/*
 * Shows a help page in the help viewer. When there is no help path, it names nothing that exists,
 * or the viewer fails, it falls back to the HelpDesk window.
 */
#include "app/HelpDesk.h"
#include "app/HilfeFenster.h"
#include "app/ZelModulDateisystem.h"
#include "app/ZelModulHilfe.h"
#include "app/ZelModulVerzeichnisse.h"
#include "app/ZelModulZustand.h"
#include "platform/ui/WindowChain.h"
#include "platform/vb/Text.h"

namespace ZelModul {

namespace {
enum class HilfeStatus { Gezeigt, DateiFehlt, AnzeigeFehlgeschlagen };
}

void HilfeZeigen(const QString& Seite) {
    auto status = HilfeStatus::Gezeigt;
    // The help path counts as present when it names either a folder or a file.
    if (vb::Trim(HilfeDatei).isEmpty() ||
        (Dateisystem.OrdnerPruefen(HilfeDatei) != DateisystemObjekt::Befund::Ja &&
         Dateisystem.DateiPruefen(HilfeDatei) != DateisystemObjekt::Befund::Ja))
        status = HilfeStatus::DateiFehlt;
    if (status == HilfeStatus::Gezeigt && !HilfeFenster::zeigen(HilfeDatei, Seite))
        status = HilfeStatus::AnzeigeFehlgeschlagen;
    if (status == HilfeStatus::Gezeigt) return;

    // An already loaded HelpDesk is only brought to the front; the missing-file text is written
    // only when it is first loaded.
    HelpDesk* fenster = HelpDesk::geladen();
    if (!fenster) {
        fenster = HelpDesk::laden();
        // Tells the main window's shutdown to close this window.
        HilfeGeladen = true;
        if (status == HilfeStatus::DateiFehlt) fenster->HilfeFehltSchreiben();
        fenster->show();
    }
    ui::bringToFront(fenster);
}

}  // namespace ZelModul
