#pragma once
#include <QString>
#include <QtGlobal>

#include "layout/engine/LayoutFeld.h"

namespace db {
class Connection;
}

// The home-club and start-right texts of a shooter sheet (binding codes 37,
// 38 and 39) and the start-right lines the renderer prints after them. They
// only read; the ids are bound.
namespace druck {

// "Stammverein:  " and the home club's abbreviation, printed on a sheet of
// another membership of a shooter with two or more memberships; else "".
QString StammvereinText(db::Connection& c, qint32 schützeId, bool stamm);

// The start-right list (38): on the home membership "keine Startber. für: "
// and every start right of the shooter, "" when he holds none; on another
// membership of a shooter with a home club "Startber. für: " and that
// membership's start rights, or "keine Startberechtigung"; else "". The
// lines (numbers only) replace `zeilen`.
QString StartrechtText(db::Connection& c, qint32 schützeId, qint32 mglId, bool stamm,
                       StartrechtListe& zeilen);

// The start-right table (39): "Startberechtigungen: " when the shooter holds
// any start right, else "". The lines (number, name, club abbreviation;
// empty for a club that is gone) replace `zeilen`, by number in text order,
// then club.
QString StartrechtTabelle(db::Connection& c, qint32 schützeId, StartrechtListe& zeilen);

}  // namespace druck
