/*
 * Installs the cross-subsystem window hooks that the editor and the file conversion notice call.
 */
#include "app/FensterVerbinden.h"

#include "common/UmwandelnHinweis.h"
#include "editors/SEdit.h"
#include "layout/designer/fenster/FormularLauf.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "memberships/ZelMitgliedStart.h"

void FensterVerbinden() {
    // Repacks the editor's call data into the fields the membership window takes.
    SEdit::mitgliedschaftenÖffnen = [](SEdit* editor, const SEdit::MitgliedschaftenAufruf& a) {
        return static_cast<QWidget*>(MitgliedschaftenÖffnen(
            editor, {a.SchützeID, a.VereinID, a.S_Name, a.S_Vorname, a.S_GebDat}));
    };
    SEdit::einzelBlattDrucken = &FormularLauf::EinzelBlatt;
    kol::UmwandelnHinweis::fuerJetDateienEinrichten();
}
