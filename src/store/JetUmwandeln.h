#pragma once
#include <QString>

#include "platform/jet/TableCopy.h"
#include "store/DateiUmwandeln.h"

// Files of the old program (its database engine's format) become files of
// this program in place: the copy takes the original's name, the original
// stays beside it as "<name>.jet" (see jet::convertInPlace).

// A club database: copied under the busy notice "Datei umwandeln", then
// brought into the current layout by DateiUmwandeln before it takes the
// name. What the copy could not carry over whole (see jet::confirmCopy) is
// asked through the display's `meldung` first; a stop ends as a file that
// cannot be read. Result and `DateiName` as DateiUmwandeln gives them; a file that
// cannot be read, or not be converted where it lies, gives the opening
// message and Fehlgeschlagen with nothing written.
kol::Umwandlung JetUmwandeln(QString& DateiName, kol::UmwandelnAnzeige& anzeige);

// The source of "Datei anhängen": copied into the new club database file
// `kopie` under the busy notice; the source stays as it is. Throws
// db::DbError.
void JetKopieren(const QString& quelle, const QString& kopie, kol::UmwandelnAnzeige& anzeige);

// The busy notice of a Jet file's reading, as each shows it: "Datei
// umwandeln" with the file's name, the table being copied with its rows so
// far, and that Escape ends it.
void JetHinweisBeginnen(kol::UmwandelnAnzeige& anzeige, const QString& pfad);
jet::Progress JetFortschritt(kol::UmwandelnAnzeige& anzeige);

// The disciplines file: converted in place when it is one of the old
// program holding both tables; the load's own conversion of older layouts
// follows when it reads the copy. What the copy could not carry over whole
// is asked through `fragen`. Throws db::DbError.
void JetVoreinstellungUmwandeln(const QString& dateiWkAk, const ui::Ask& fragen);
