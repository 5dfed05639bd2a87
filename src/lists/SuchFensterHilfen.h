#pragma once

class QWidget;

// What the two search windows share.
namespace kol::suche {

// The part a control plays in the colour scheme.
enum class Farbteil { Hintergrund, Tabelle, Kopf, Knopf };

// Back colour, text colour and font name of the scheme for a control.
void farbenSetzen(QWidget* w, Farbteil teil);

// True when the active window is another window of the program: not the
// help viewer, not a message box, not another application.
bool programmFensterAktiv();

}  // namespace kol::suche
