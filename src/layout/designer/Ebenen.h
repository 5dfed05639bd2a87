#pragma once
#include "layout/designer/Designer.h"

// The stacking order: the order of the fields in the layout is the order in
// which their controls are drawn (field 1 at the back). The commands act on
// the group or the current field and keep the selection on the same fields.

// Exchanges two field records whole (with their controls).
void FelderTauschen(qint16 A, qint16 B);
// Restacks the controls in field order (drawing follows the field order).
void EbenenAnwenden(Designer& d);

void MenüFeldEbeneHintergrund_Click(Designer& d);   // "in den Hintergrund"
void MenüFeldEbene1hinter_Click(Designer& d);       // "eins nach hinten"
void MenüFeldEbene1vor_Click(Designer& d);          // "eins nach vorn"
void MenüFeldEbeneVordergrund_Click(Designer& d);   // "in den Vordergrund"
void MenüFeldEbeneBilderHinter_Click(Designer& d);  // "Bilder in den Hintergrund"
