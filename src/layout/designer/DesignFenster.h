#pragma once
#include "layout/designer/Designer.h"

// What the designer window does on Load, Resize, Activate and Unload, as
// far as it needs no widget.

// Load steps without widgets: zoom 100 %, an empty kind-1 layout whose page
// record comes from the printer (A4, margins of the unprintable border; the
// printer gets its settings back), nothing selected, design mode, no print
// run waiting (AusgabeBeendet True), menus as after loading.
void DesignerLaden(Designer& d);

// Resize: a window edge below 4000 twips snaps back to 4000; true when
// a size was changed.
bool MindestGroesse(double& breite, double& hoehe);
// The scroll bars take their lengths from the window's inner size and the
// ranges are fitted.
void FensterGroesse(Designer& d, double scaleBreite, double scaleHoehe);

// Activate: scroll ranges, margin lines, menu state.
void DesignerAktivieren(Designer& d);

// The closing steps that need no window: a waiting print run stops and the
// layout in memory is emptied; the selection and the page go with it.
void DesignerEntladen(Designer& d);

// The window's caption for a file and kind (into d.Titel).
void KopfSchreiben(Designer& d, const QString& Name, int Layout);
