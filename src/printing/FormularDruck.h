#pragma once
#include <QString>
#include <QtGlobal>

class QWidget;

// The form print runs of the main window: competition passes, ID cards and
// address labels of shooters, address labels of clubs, each through the
// layout window in page view (one sheet shown at a time) or straight on the
// printer. Every issued shooter sheet marks the pass of its membership. The
// runs read the main window's lists and leave them where they stood;
// `haupt` is disabled while the layout window is shown.
namespace druck {

// Competition passes (pass layout, kind 4) of the current membership (1),
// of the home members of the current club (2) or of all home members (3).
void WkPassDrucken(QWidget* haupt, bool sListeOffen, qint16 umfang);

// ID cards (kind 4) or shooter address labels (kind 5) with the layout at
// `pfad`, for the current row or every row of the shooter list. A layout
// that cannot be read empties `pfad`.
void SchuetzenFormularDrucken(QWidget* haupt, bool sListeOffen, qint16 art, QString& pfad);

// Club address labels (kind 6) of the current club or of every club of the
// club list; they mark nothing.
void VereinsAdressenDrucken(QWidget* haupt);

}  // namespace druck
