#pragma once
#include "layout/designer/Designer.h"

// Building the design page from the layout in memory and keeping single
// field controls in step with their records.

// Rebuilds the whole page: canvas at the zoom, background, one control per
// field (the last field gets control 1), scroll bars, margin lines, menu
// state and marking. A build gives up any selection: afterwards field 1 is
// the current field and the only one marked. A font that is not installed
// is reported once per build.
void SeiteAusgeben(Designer& d);

// Fits both scroll bars to the canvas. When a maximum leaves the 16-bit
// range the zoom falls back (200 % downwards) and the page is rebuilt;
// true then. At 50 % the range is limited instead.
bool RollbalkenEinrichten(Designer& d);

// XPos of the current field from its horizontal placement.
void AusrichtungAnwenden(Designer& d);

// Moves the field's control to where its anchor point and kind say, after
// applying the current field's placement; then AnkerZeigen.
void TextFeldPlatzieren(Designer& d, qint16 feld, qint16 index);
void BildFeldPlatzieren(Designer& d, qint16 feld, qint16 index);
// The same by the field's type and FeldIndex.
void FeldPlatzieren(Designer& d, qint16 feld);

// The anchor marker just outside the field's box at its anchor point, and
// the position tooltip ("Anker X: 1,76 ; Y: 0,00") on its control.
void AnkerZeigen(Designer& d, qint16 feld);

// The four margin lines at the zoom.
void RandLinienSetzen(Designer& d);

// Pulls every anchor point inside the margins and re-places every control;
// AktFeld becomes 1.
void FelderEinpassen(Designer& d);

// Unmarks every field and marks the current one (selection untouched).
void MarkierungSetzen(Designer& d);

// The control of a field (by Typ and FeldIndex), or nullptr.
FeldSteuerung* Steuerung(Designer& d, qint16 feld);
const FeldSteuerung* Steuerung(const Designer& d, qint16 feld);

// Sets a label's font, caption and size from its text field at the zoom:
// the caption in the zoomed font plus a single border. False when the
// field's font is not installed (the label then shows "Arial").
bool TextFeldFuellen(Designer& d, FeldSteuerung& label, const LayoutFeld& f);

// Whole twips, halves to the even neighbour.
qint32 gerundet(double wert);

// A scroll bar value made whole (halves to even); false when it leaves the
// 16-bit range.
bool rollwert(double wert, qint32& ergebnis);
