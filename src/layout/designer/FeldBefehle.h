#pragma once
#include "layout/designer/Designer.h"

// The commands on whole fields: new, delete, copy, paste, select all.

// The defaults of a new field (the template controls).
constexpr qint32 NeuTextGroesse = 12;
constexpr qint32 NeuBildBreite = 735, NeuBildHoehe = 615;

// "neues &Textfeld" / "neues &Bildfeld": a field at the last mouse position
// on the page, current and the only one marked; the selection is given up.
// Nothing happens at 32767 fields.
void MenüNeuText_Click(Designer& d);
void MenüNeuBild_Click(Designer& d);

// "&Löschen": the group, or the current field; the selection is given up,
// the page rebuilt (field 1 current) or emptied.
void FelderLoeschen(Designer& d);

// "&Kopieren": a group as whole records in selection order; one field as
// its format only (no binding, no position).
void MenüBearbKopie_Click(Designer& d);

// "&Einfügen": one record at the mouse as "Text " + n without binding;
// several with texts, bindings and positions (300 when beyond the page).
// The pasted fields become the selection.
void MenüBearbEinfüg_Click(Designer& d);

// "&Alles auswählen".
void MenüBearbAlles_Click(Designer& d);
