#pragma once
#include "layout/designer/Designer.h"

// Editing a text on the page and the text format commands.

// "&Text eingeben": the in-place editor over the current text field, as a
// double click opens it; nothing for a group or a picture.
void MenüTextEin_Click(Designer& d);

// The editor's text changed: stored at once in the field (without the
// brackets of code 13) and shown on its label; the box follows the label's
// width plus 200 twips at the zoom.
void EingabeFeld_Change(Designer& d, const QString& text);
// Enter or the box losing the focus (also when the context menus close):
// the box hides and the field is placed by its alignment and anchor.
void EingabeFeld_Ende(Designer& d);

// "&Farbe": the colour dialog; the colour goes to the current text field or
// to every text field of the group. Cancelled: nothing changes.
void MenüTextFarbe_Click(Designer& d);
// "&Schriftart": the font dialog with colour, preset from the current field
// (a group's first field becomes current); sizes rounded half to even.
void MenüTextSchriftart_Click(Designer& d);
