#pragma once
#include "layout/designer/Designer.h"

// The background picture of the design page: its path is the page record's
// Font; it is shown on screen only, stretched over the canvas.

// "Hintergrundbild": the file dialog, then the picture on the canvas. A
// cancelled dialog changes nothing; a picture that cannot be read is
// reported and leaves the page without a background.
void HintergrundWaehlen(Designer& d);

// "Hintergr. löschen".
void HintergrundLoeschen(Designer& d);
