// Operations of the main window that belong to the club database passage and
// to the lists. Until those land, each does the least the start-up relies on.
#include "app/Kolvadin.h"
#include "app/ZelModulFarben.h"
#include "app/ZelModulZustand.h"
#include "platform/ui/VbColor.h"



void Kolvadin::DateiÖffnen() {}
void Kolvadin::SuchFilterLeeren() {}
void Kolvadin::DateiSchließen() {}
void Kolvadin::STabÖffnen() {}
void Kolvadin::STabSchließen() {}
void Kolvadin::Ausblatt() {}
void Kolvadin::AusSBlatt() {}
void Kolvadin::VSuchID(qint32) {}
void Kolvadin::MnuBearbVNeu_Click() {}


void Kolvadin::ListenKoepfeSetzen() {}

void Kolvadin::ListenAnordnen() {}

void Kolvadin::SetzFarben() {
    QPalette farben = palette();
    farben.setColor(QPalette::Window, ui::vbColor(ZelModul::FarbeHintergrund));
    setPalette(farben);
    FarbenGesetzt = true;
}

void Kolvadin::MenuesAktualisieren() {}

void Kolvadin::KontextmenuesAusblenden() {}

void Kolvadin::Msg_Before(int&, int&, int&, int&) {}
