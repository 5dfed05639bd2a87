#pragma once
#include <QString>
#include <QtGlobal>

#include "layout/designer/Designer.h"
#include "platform/ui/DialogService.h"

// The page setup of the designer without widgets: the paper list, the
// dialog's values as the text boxes hold them (centimetres, "0.00" in the
// user's number format), the rules of the list, the orientation and the
// input check, and applying the result to the page record.

struct PapierEintrag {
    const char* Name;
    qint16 Code;    // 1..41 a printer paper, 256 a custom size
    double Breite;  // proposed size of a custom entry, cm
    double Hoehe;
};
constexpr int PapierAnzahl = 44;
constexpr int PapierBenutzerdefiniert = 41;  // the first custom entry
extern const PapierEintrag Papiere[PapierAnzahl];

// The list position showing a page record's paper code.
int PapierPosition(qint32 Typ);

// The dialog's state: what its controls show.
struct SeitenMaske {
    QString Hoehe, Breite, RandLi, RandRe, RandOb, RandU;
    bool Quer = false;
    int Position = PapierBenutzerdefiniert;  // PaperList selection
    qint16 PapierGroesse = 256;
    bool GroesseFrei = false;  // EinHöhe and EinBreite enabled
    // The height and width as shown when filled, twips.
    qint32 StartHoehe = 0;
    qint32 StartBreite = 0;
};

// Twips as centimetres with two decimals.
QString cmText(double twips);
// A centimetre text as whole twips (halves to even); false when it is no
// number or does not fit.
bool twipsAusText(const QString& text, qint32& twips);

// The dialog filled from the page record (nothing proposed, the printer
// untouched).
SeitenMaske SeiteLesen(const LayoutFeld& seite);

// A paper list entry chosen by the user: paper and margins proposed from
// the program's printer, "Hochformat" selected. A paper the printer refuses
// is asked about through `frage` and becomes "Benutzerdefiniert".
void PapierWaehlen(SeitenMaske& m, int position, const ui::Ask& frage);

// The user turned the page: width and height swap, the margins turn with it.
void AusrichtungWechseln(SeitenMaske& m, bool quer);

// Whether "Übernehmen" is enabled: numbers everywhere, size at most 62 cm,
// margins not negative and leaving room, top and bottom margin storable.
bool EingabenPruefen(const SeitenMaske& m);

// Writes the dialog's values into the page record; the size only when it
// was changed, so an untouched page keeps its exact twips. Values that do
// not pass EingabenPruefen are refused (false, nothing written).
bool SeiteUebernehmen(LayoutFeld& seite, const SeitenMaske& m);

// The end of the command: applies unless cancelled, rebuilds the page and
// fits the fields and marks the layout changed; either way sets the menu
// state and gives the printer back its paper and orientation.
void SeiteEinrichtenBeenden(Designer& d, const SeitenMaske& m, bool Abbruch);
