#pragma once
#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "store/DateiUmwandeln.h"

namespace kol {

// Writes the clubs of `Vereine` (every row, from the first) into a new club
// database at `Ziel`, each with every shooter who is a member of it, all of
// that shooter's memberships (in any club), those clubs and the memberships'
// start rights; read through `Quelle`, which stays unchanged. Records are
// carried by their ids, so the new file is a true copy of the selection:
// nothing is merged. The file is built under a temporary name beside `Ziel`
// in one transaction and takes its name only when complete, replacing a
// file there unless another program holds that open. Returns the number of
// clubs of the list; failures are thrown and leave no temporary file.
qint32 AuswahlSpeichern(db::Recordset& Vereine, db::Connection& Quelle, const QString& Ziel,
                        UmwandelnAnzeige& Anzeige);

// The menu entry "Auswahl Speichern" without its window: the questions, the
// run on the open database's club list and its closing or failure message.
// `DateiName` is the open database. True when the club list was walked (the
// caller then puts its list back on the first club).
bool AuswahlSpeichernMenue(const QString& DateiName, UmwandelnAnzeige& Anzeige);

}  // namespace kol
