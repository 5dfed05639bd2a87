// Entries whose work belongs to the printed lists and forms and to the data
// exchange. Their windows and runs are not built yet; until they are, the
// entries exist, are wired and do nothing.
#include "app/Kolvadin.h"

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
void Kolvadin::MnuSelSpeich_Click() {}
void Kolvadin::MnuDatAn_Click() {}
