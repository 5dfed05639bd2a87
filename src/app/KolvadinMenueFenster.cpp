// Menu entries that open another window: the caller steps back (disabled,
// or hidden for the editors) and the window gives it back when it closes.
#include <QFileInfo>

#include "app/Kolvadin.h"
#include "app/ZelDirSel.h"
#include "app/ZelFarben.h"
#include "disciplines/WkAkListe.h"
#include "editors/SEdit.h"
#include "editors/VereinEdit.h"
#include "exchange/KolExport.h"
#include "layout/designer/fenster/ZelDrucker.h"
#include "platform/ui/DialogService.h"
#include "platform/widgets/WindowChain.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"

// Shows every record again. The filter is cleared between closing and reopening, so the reopened
// file loads unfiltered.
void Kolvadin::MnuAnzeigeAlle_Click() {
    if (!ZelModul::DatenbankOffen) return;
    DateiSchließen();
    SuchFilterLeeren();
    DateiÖffnen();
}

// Both search entries do nothing without an open database.
void Kolvadin::MnuAnzeigeSucheV_Click() {
    if (ZelModul::DatenbankOffen) MnuSuchVerein_Click();
}

void Kolvadin::MnuAnzeigeSuchS_Click() {
    if (ZelModul::DatenbankOffen) MnuSuchSchütze_Click();
}

// The flag picks a new record (true) or the current one (false); the same holds for the shooter
// editor.
void Kolvadin::MnuBearbVAktuell_Click() { VereinEdit::öffnen(this, false); }

void Kolvadin::MnuBearbVNeu_Click() { VereinEdit::öffnen(this, true); }

void Kolvadin::MnuBearbSchAktuell_Click() { SEdit::öffnen(this, false); }

void Kolvadin::MnuBearbSchNeu_Click() { SEdit::öffnen(this, true); }

void Kolvadin::MnuEinstellAK_Click() {
    const QString datei = ZelModul::DateiWkAk.trimmed();
    // The path is trimmed first, so a blank path counts as unset, and it must also name an
    // existing regular file.
    if (datei.isEmpty() || !QFileInfo(datei).isFile()) {
        ui::msgBox(
            QStringLiteral("Bitte erst über <Einstellungen / Verzeichnisse> die Datenbank mit den "
                           "Informationen\r\nzu den Disziplinen und Wettkampfklassen einstellen."),
            ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Zelvon - Hinweis"));
        return;
    }
    WkAkListe::Aufrufen(this, true);
}

void Kolvadin::MnuEinstellVerzeichnis_Click() {
    // The caller is set before showChild, so the window has it from its first moment.
    auto* fenster = new ZelDirSel();
    fenster->AufrufForm = this;
    fenster->Zelvon = false;
    ui::showChild(this, fenster);
}

void Kolvadin::MnuEinstellFarbe_Click() {
    auto* fenster = new ZelFarben();
    fenster->AufrufForm = this;
    ui::showChild(this, fenster);
}

// The printer choice window is not built yet.
void Kolvadin::MenüEinstellDrucker_Click() { ZelDrucker::oeffnen(this); }

void Kolvadin::MnuEx_Click() { KolExport::Zeigen(this); }

void Kolvadin::MnuDruckStatZielVorschau_Click() {
    KontextmenuesAusblenden();
    // Qt toggles a checkable entry before triggered fires, so clicking the checked one would
    // uncheck it. Setting both states here keeps exactly one checked.
    MnuDruckStatZielVorschau->setChecked(true);
    MnuDruckStatZielPrinter->setChecked(false);
    // StatZielDrucker false selects preview, and the printer handler sets it true.
    StatZielDrucker = false;
}

void Kolvadin::MnuDruckStatZielPrinter_Click() {
    KontextmenuesAusblenden();
    MnuDruckStatZielPrinter->setChecked(true);
    MnuDruckStatZielVorschau->setChecked(false);
    StatZielDrucker = true;
}
