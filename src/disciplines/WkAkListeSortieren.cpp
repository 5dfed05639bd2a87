// The sort buttons of both pages: the table is reordered in place and the
// page shown again from its first entry.
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include "disciplines/Sortieren.h"
#include "disciplines/WkAkListe.h"

// After a class sort the row, column, block start and class index go back to zero and the scroll
// bar to its top; AkScrollEn is false only while the scroll bar is set back, so code that checks
// it can tell this reset from a scroll, and KlassenZeigen then draws from the first class.
void WkAkListe::KlassenSortiert() {
    AktZeile = AktSpalte = AkBsStart = AktKlasse = 0;
    AkScrollEn = false;
    VScroll->setValue(0);
    AkScrollEn = true;
    KlassenZeigen();
}

// The discipline list is filled again before AktDisziplin is set back and the page drawn, and the
// input box is hidden, since its row may now hold another discipline.
void WkAkListe::DisziplinenSortiert() {
    Geändert = true;
    DisziplinListeFüllen();
    Eingabe->hide();
    AktDisziplin = AktZeile = AktSpalte = 0;
    DisziplinZeigen();
}

// Each class sort hides EinAk when shown and marks the data changed before the table is sorted and
// drawn again.
void WkAkListe::CmdSortAkNummer_Click() {
    if (!EinAk->isHidden()) EinAk->hide();
    Geändert = true;
    kol::wkak::KlassenSortNummer();
    KlassenSortiert();
}

void WkAkListe::CmdSortAkNamen_Click() {
    if (!EinAk->isHidden()) EinAk->hide();
    Geändert = true;
    kol::wkak::KlassenSortNamen();
    KlassenSortiert();
}

void WkAkListe::CmdSortAKRang_Click() {
    if (!EinAk->isHidden()) EinAk->hide();
    Geändert = true;
    kol::wkak::KlassenSortRang();
    KlassenSortiert();
}

void WkAkListe::CmdSortSPO_Click() {
    kol::wkak::DisziplinenSortNummer();
    DisziplinenSortiert();
}

void WkAkListe::CmdSortName_Click() {
    kol::wkak::DisziplinenSortNamen();
    DisziplinenSortiert();
}
