#pragma once
#include <QString>

#include "platform/db/Connection.h"
#include "store/DateiUmwandeln.h"

namespace kol {

// What a run added to the target.
struct AnhaengenZähler {
    qint32 vereine = 0;
    qint32 schützen = 0;
    qint32 mitgliedschaften = 0;
};

// Appends every membership of the club database at `Pfad` (the source) with
// its shooter, its club and its start rights to the club database on `Ziel`.
// Clubs are found by name and abbreviation, shooters by first name, name and
// birth date, each compared whole and without regard to case; what is found
// takes the source's non-blank values, the rest is added. A start right the
// shooter holds through another club is moved only when the user agrees.
//
// The source file is never changed: it is read from a copy, converted there
// when it has an older layout. The target is written in one transaction:
// on any failure nothing of the run stays and the error is thrown. `Pfad`
// becomes empty when the file cannot be read as a club database.
// `Anzeige` shows the conversion and the run's busy notice.
AnhaengenZähler DateiAnhaengen(QString& Pfad, db::Connection& Ziel, UmwandelnAnzeige& Anzeige);

// The menu entry "Datei anhängen" without its window: asks for the source,
// refuses the open file itself, runs the append and shows a failure. True
// when the target took the source (the caller then reopens its lists); on
// false the target is as it was.
bool DateiAnhaengenMenue(const QString& DateiName, db::Connection& Ziel, UmwandelnAnzeige& Anzeige);

}  // namespace kol
