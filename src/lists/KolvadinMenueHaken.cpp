// Entries whose work belongs to the printed lists and forms (not built yet:
// they exist, are wired and do nothing) and to the data exchange.
#include "app/Kolvadin.h"
#include "app/ZelModulDaten.h"
#include "app/ZelModulZustand.h"
#include "exchange/AuswahlSpeichern.h"
#include "exchange/DateiAnhaengen.h"
#include "lists/Sl_Zeile.h"
#include "store/UmwandelnHinweis.h"

void Kolvadin::MnuDruckLeer_Click() {}
void Kolvadin::MnuDruckVerein_Click() {}
void Kolvadin::MnuDruckVListe_Click() {}
void Kolvadin::MnuDruckSListe_Click() {}
void Kolvadin::MnuDruckAusweis_Click() {}
void Kolvadin::MnuDruckWkPassSchütze_Click() {}
void Kolvadin::MnuDruckWkPassVerein_Click() {}
void Kolvadin::MnuDruckWkPassAlle_Click() {}
void Kolvadin::MnuDruckAdrSchuetze_Click() {}
void Kolvadin::MnuDruckAdrVerein_Click() {}
void Kolvadin::MnuDruckMehrMglAlle_Click() {}
void Kolvadin::MnuDruckMehrMglVerein_Click() {}
void Kolvadin::MnuDruckStBAlle_Click() {}
void Kolvadin::MnuDruckStBVerein_Click() {}
void Kolvadin::MnuDruckStatAlle_Click() {}
void Kolvadin::MnuDruckStatSel_Click() {}
void Kolvadin::MnuDruckStatVerein_Click() {}
void Kolvadin::MnuEinForm_Click(qint16) {}

// The club list was walked to its end: back on its first club.
void Kolvadin::MnuSelSpeich_Click() {
    kol::UmwandelnHinweis anzeige(this);
    if (kol::AuswahlSpeichernMenue(DateiName, anzeige)) DateiÖffnen();
}

void Kolvadin::MnuDatAn_Click() {
    if (!ZelModul::Verbindung) return;
    kol::UmwandelnHinweis anzeige(this);
    if (!kol::DateiAnhaengenMenue(DateiName, *ZelModul::Verbindung, anzeige)) return;
    DateiÖffnen();
    Ausblatt();
    if (ZelModul::VereinAnzahl > 0) Sl_Zeile[0]->setFocus();
}
