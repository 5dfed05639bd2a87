#pragma once
#include <QString>
#include <QVariant>
#include <functional>

#include "layout/engine/LayoutFeld.h"

namespace db {
class Connection;
class Recordset;
}  // namespace db

// What a sheet of a layout prints: the fields of the layout in memory get
// the data of the record being printed, in place, before the sheet is
// drawn. The ID card of the shooter editor and the form print runs fill
// through these, and only these.
namespace druck {

// One row to fill from: a column's value by name (Null when it has none).
using Datenzeile = std::function<QVariant(const QString& spalte)>;
// The current row of a recordset.
Datenzeile zeileVon(db::Recordset& rs);

// A shooter sheet: fields 1 to the last of `felder` from `satz` (a shooter
// joined with one of his memberships) and `verein` (that membership's
// club). Text fields bound to 0 and 21 to 39 get their texts, the others
// keep theirs; the passport photo (61) gets the shooter's photo, "" for the
// placeholder; a picture whose file is missing gets "". The start-right
// lines of codes 38 and 39 replace those in `zeilen`. Database errors reach
// the caller.
void SchuetzenBlattFuellen(LayoutFeldListe& felder, StartrechtZeilenSatz& zeilen,
                           const Datenzeile& satz, const Datenzeile& verein, db::Connection& c);

// A club sheet: text fields bound to 0 and 41 to 53 from the club row, a
// picture whose file is missing gets "".
void VereinsBlattFuellen(LayoutFeldListe& felder, const Datenzeile& verein);

}  // namespace druck
