#pragma once
#include <QtGlobal>

class QString;
class QWidget;

// The main window's own printed lists and the club questionnaire. Each
// takes the main window (disabled while the list runs) and the output
// target of its menu (true: printer, false: preview); they read the open
// database and the main window's list recordsets and change nothing.
namespace druck {

// Shooters with two or more memberships: all, or the current club's members.
void ListeMehrfachMgl(QWidget* hauptfenster, bool zielDrucker, bool alle);
// Club statistics: 1 the current club, 2 the shown clubs, 3 all clubs with totals.
void StatistikDrucken(QWidget* hauptfenster, bool zielDrucker, int umfang);
// Start rights for second clubs: home members of all clubs, or the current club's members.
void ListeStartrechte(QWidget* hauptfenster, bool zielDrucker, bool alle);

// The club questionnaire, straight on the printer in the given font: blank,
// or filled with the current club.
void FragebogenLeer(const QString& schrift);
void FragebogenVerein(const QString& schrift);
// The labels and ruled cells with the first row's top at y; y ends at the
// top of row 13.
void FragebogenDrucken(qint16& y, qint16 r, qint16 x);

}  // namespace druck
