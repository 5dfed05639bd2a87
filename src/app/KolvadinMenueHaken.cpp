// Entries whose work belongs to the printed lists and forms and to the data
// exchange.
#include <QLabel>

#include "app/Kolvadin.h"
#include "common/UmwandelnHinweis.h"
#include "exchange/AuswahlSpeichern.h"
#include "exchange/DateiAnhaengen.h"
#include "lists/ListenHilfen.h"
#include "lists/Sl_Zeile.h"
#include "lists/Vl_Zeile.h"
#include "printing/DruckOpt.h"
#include "printing/FormularDruck.h"
#include "printing/FormularLayouts.h"
#include "printing/HauptListen.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"

using kol::listen::still;

void Kolvadin::MnuDruckLeer_Click() {
    KontextmenuesAusblenden();
    druck::FragebogenLeer(BezVAnz->font().family());
}
void Kolvadin::MnuDruckVerein_Click() {
    KontextmenuesAusblenden();
    druck::FragebogenVerein(BezVAnz->font().family());
}
void Kolvadin::MnuDruckVListe_Click() {
    druck::DruckOptOeffnen(this, DruckOpt::Art::Vereine);
    if (Vl_Zeile[0]) Vl_Zeile[0]->setFocus();
}
void Kolvadin::MnuDruckSListe_Click() {
    druck::DruckOptOeffnen(this, DruckOpt::Art::Schuetzen);
    // The window's activation ran the rules while the print still held the
    // list past its end; the list stands on its row again only now.
    still([this] { MenuesAktualisieren(); });
    if (Sl_Zeile[0]) Sl_Zeile[0]->setFocus();
}
void Kolvadin::WkPassDrucken(qint16 Umfang) { druck::WkPassDrucken(this, sListeOffen, Umfang); }
void Kolvadin::SchuetzenFormularDrucken(qint16 Art, QString& Pfad) {
    druck::SchuetzenFormularDrucken(this, sListeOffen, Art, Pfad);
}
void Kolvadin::MnuDruckAusweis_Click() {
    KontextmenuesAusblenden();
    SchuetzenFormularDrucken(4, ZelModul::LayoutAusweis);
}
void Kolvadin::MnuDruckWkPassSchütze_Click() {
    KontextmenuesAusblenden();
    WkPassDrucken(1);
}
void Kolvadin::MnuDruckWkPassVerein_Click() {
    KontextmenuesAusblenden();
    WkPassDrucken(2);
}
void Kolvadin::MnuDruckWkPassAlle_Click() {
    KontextmenuesAusblenden();
    WkPassDrucken(3);
}
void Kolvadin::MnuDruckAdrSchuetze_Click() {
    KontextmenuesAusblenden();
    SchuetzenFormularDrucken(5, ZelModul::LayoutAdrSchuetze);
}
void Kolvadin::MnuDruckAdrVerein_Click() {
    KontextmenuesAusblenden();
    druck::VereinsAdressenDrucken(this);
}
void Kolvadin::MnuDruckMehrMglAlle_Click() {
    KontextmenuesAusblenden();
    druck::ListeMehrfachMgl(this, StatZielDrucker, true);
}
void Kolvadin::MnuDruckMehrMglVerein_Click() {
    KontextmenuesAusblenden();
    druck::ListeMehrfachMgl(this, StatZielDrucker, false);
}
void Kolvadin::MnuDruckStBAlle_Click() {
    KontextmenuesAusblenden();
    druck::ListeStartrechte(this, StatZielDrucker, true);
}
void Kolvadin::MnuDruckStBVerein_Click() {
    KontextmenuesAusblenden();
    druck::ListeStartrechte(this, StatZielDrucker, false);
}
void Kolvadin::MnuDruckStatAlle_Click() {
    KontextmenuesAusblenden();
    druck::StatistikDrucken(this, StatZielDrucker, 3);
}
void Kolvadin::MnuDruckStatSel_Click() {
    KontextmenuesAusblenden();
    druck::StatistikDrucken(this, StatZielDrucker, 2);
}
void Kolvadin::MnuDruckStatVerein_Click() {
    KontextmenuesAusblenden();
    druck::StatistikDrucken(this, StatZielDrucker, 1);
}
void Kolvadin::MnuEinForm_Click(qint16 Index) { druck::FormularLayoutBearbeiten(this, Index); }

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
