#pragma once
#include <QSet>

#include "layout/designer/Designer.h"

namespace print {
class Canvas;
}

// Page view: the layout drawn on the canvas as it is printed, in the
// designer ("Seiten&ansicht") or for a print run (VorbereitenSeitenansicht).

// Puts the freshly loaded window into print-run page view: no print run may
// stop yet (AusgabeBeendet False), margins and marker hidden, the top menus
// and "Seiten&ansicht" disabled, "&Schließen" and "&Nächste" shown.
void VorbereitenSeitenansicht(Designer& d);

// "Seiten&ansicht": the field controls go, the sheet is drawn on the canvas
// at 1:1 whatever the zoom.
void MenüSeitenansicht_Click(Designer& d, print::Canvas& Urkunde);

// "&Schließen": from the designer page view back to the design page; in a
// print run only the flag. AusgabeBeendet becomes True in every case.
void MenüSchließen_Click(Designer& d);

// "&Nächste": the waiting print run may draw the next sheet.
void MenüNächste_Click(Designer& d);

// While a print from the window is under way "D&rucken" is disabled.
void DruckSperren(Designer& d, bool an);

// "D&rucken": the sheet as it stands, one job on the program's printer.
// False when the printer did not take it: the print error message, or in a
// print run the run ends at this sheet and keeps the failure (DruckFehler)
// for the run's own message.
bool MenüDrucken_Click(Designer& d);

// Draws the layout in memory as a sheet on the canvas: the canvas follows
// the page at 1:1 and the scroll bars its size. `gemeldeteSchriften` keeps
// a print run's missing fonts reported once.
void SeiteZeigen(Designer& d, print::Canvas& Urkunde, QSet<QString>* gemeldeteSchriften = nullptr);
