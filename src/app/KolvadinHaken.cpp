// Operations of the main window that belong to the club database passage and
// to the lists. Until those land, each does the least the start-up relies on.
#include "app/Kolvadin.h"
#include "app/ZelModulFarben.h"
#include "app/ZelModulZustand.h"
#include "platform/ui/VbColor.h"
#include "store/KolSchema.h"

void Kolvadin::DateiZurücksetzen() {
    DateiName.clear();
    ZelModul::DatenbankOffen = false;
    ZelModul::VereinAnzahl = 0;
    ZelModul::SchuetzenAnzahl = 0;
    setWindowTitle(QStringLiteral("Kolvadinwerk (unbenannt)"));
}

bool Kolvadin::DateiConnect() { return false; }

void Kolvadin::DateiÖffnen() {}
void Kolvadin::DateiSchließen() {}
void Kolvadin::STabÖffnen() {}
void Kolvadin::STabSchließen() {}
void Kolvadin::Ausblatt() {}
void Kolvadin::AusSBlatt() {}
void Kolvadin::VSuchID(qint32) {}
void Kolvadin::MnuBearbVNeu_Click() {}
void Kolvadin::DatenbankErstellen(const QString& DName) { ::DatenbankErstellen(DName); }
void Kolvadin::MnuDateiNeu_Click() {}
void Kolvadin::MnuDateiÖffnen_Click() {}

void Kolvadin::DatenbankKomprimieren() {}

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
