#pragma once
#include <vector>

#include "layout/designer/Designer.h"

// The designer's selection and how it is shown on the page.

// The control arrays of the canvas.
enum class FeldArt : qint16 { Text = 0, Bild = 1 };

// The field shown by control `index` of a control array, 0 for none.
qint16 FeldVonSteuerung(qint16 art, qint16 index);
inline qint16 FeldVonSteuerung(FeldArt art, qint16 index) {
    return FeldVonSteuerung(qint16(art), index);
}

// The frontmost field whose control lies under the canvas point, 0 for
// none (page view shows no controls).
qint16 FeldUnterMaus(const Designer& d, double x, double y);

// Marks the fields of AuswahlFelder, unmarks the rest, derives the group
// flags from the count of texts and pictures, then sets the menu state.
void AuswahlZeigen(Designer& d);

// The position of `feld` among entries 1..AuswahlAnzahl, 0 when not there.
qint16 AuswahlStelle(const Designer& d, qint16 feld);

// The fields a command acts on: the selected ones in list order when
// MehrfachAuswahl is set, else the current field; numbers that name no
// field are left out.
std::vector<qint16> BefehlsFelder(const Designer& d);

// Marks one control as selected (pictures a border, texts the highlight).
void FeldMarkieren(Designer& d, qint16 feld, bool an);

// Opens a context panel of w x h twips at left, top in the window's client
// area, pulled in so that it ends 255 twips before the inner right and
// bottom edges.
void TafelOeffnen(Designer& d, Tafel& ort, bool& sichtbar, double w, double h, double left,
                  double top);
