/*
 * Puts either the help viewer or the help-missing window HelpDesk in front, depending on whether
 * HilfeDatei names something that exists and the viewer accepts it.
 */
#include "common/HelpDesk.h"
#include "common/HilfeFenster.h"
#include "common/ZelModulHilfe.h"
#include "platform/vb/Text.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"

namespace ZelModul {

namespace {
enum class HilfeStatus { Gezeigt, DateiFehlt, AnzeigeFehlgeschlagen };
}

void HilfeZeigen(const QString& Seite) {
    auto status = HilfeStatus::Gezeigt;
    // HilfeDatei must be non-blank and exist as a folder or a file; a file passes this check, but
    // HilfeFenster::zeigen refuses anything that is not a folder.
    if (vb::Trim(HilfeDatei).isEmpty() ||
        (Dateisystem.OrdnerPruefen(HilfeDatei) != DateisystemObjekt::Befund::Ja &&
         Dateisystem.DateiPruefen(HilfeDatei) != DateisystemObjekt::Befund::Ja))
        status = HilfeStatus::DateiFehlt;
    if (status == HilfeStatus::Gezeigt && !HilfeFenster::zeigen(HilfeDatei, Seite))
        status = HilfeStatus::AnzeigeFehlgeschlagen;
    if (status == HilfeStatus::Gezeigt) return;

    HelpDesk* fenster = HelpDesk::geladen();
    // The missing-help text is written only when the window is first loaded, and only for a
    // missing path; an already loaded window is just raised.
    if (!fenster) {
        fenster = HelpDesk::laden();
        HilfeGeladen = true;
        if (status == HilfeStatus::DateiFehlt) fenster->HilfeFehltSchreiben();
        ui::showOwned(fenster, ui::frontWindow(fenster));
    }
    ui::bringToFront(fenster);
}

}  // namespace ZelModul
