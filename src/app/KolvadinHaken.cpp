// Operations of the main window that belong to the club database passage and
// to the lists. Until those land, each does the least the start-up relies on.
#include "app/Kolvadin.h"
#include "app/ZelModulFarben.h"
#include "app/ZelModulZustand.h"
#include "platform/ui/VbColor.h"

void Kolvadin::MnuBearbVNeu_Click() {}


void Kolvadin::SetzFarben() {
    QPalette farben = palette();
    farben.setColor(QPalette::Window, ui::vbColor(ZelModul::FarbeHintergrund));
    setPalette(farben);
    FarbenGesetzt = true;
}

void Kolvadin::MenuesAktualisieren() {}

void Kolvadin::KontextmenuesAusblenden() {}


// The menu files' operations that the lists call.
void Kolvadin::KontextVereinZeigen(int, float) {}
void Kolvadin::KontextSchützeZeigen(int, float) {}
void Kolvadin::WkPassSchützeAktualisieren() {}
void Kolvadin::MnuBearbVAktuell_Click() {}
void Kolvadin::MnuBearbSchAktuell_Click() {}
void Kolvadin::VereinLoeschen() {}
void Kolvadin::SchuetzeLoeschen() {}
