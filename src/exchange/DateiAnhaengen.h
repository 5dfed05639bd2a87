#pragma once
#include <QString>
#include <exception>
#include <functional>

#include "platform/db/Connection.h"
#include "store/DateiUmwandeln.h"

namespace kol {

// What a run added to the target.
struct AnhaengenZähler {
    qint32 vereine = 0;
    qint32 schützen = 0;
    qint32 mitgliedschaften = 0;
};

// The user's answer to a start right the shooter holds through another club.
struct KonfliktAntwort {
    ui::Answer antwort = ui::Answer::No;  // Yes moves it, No keeps it, Cancel ends the run
    bool fürAlle = false;                 // the same answer for every further conflict of the run
};
// Asks the question `frage` and returns the answer.
using KonfliktFrage = std::function<KonfliktAntwort(const QString& frage)>;

// The conflict question as the window asks it, through the dialog service.
KonfliktAntwort KonfliktFragen(const QString& frage);

// Thrown when the user cancels a run at a conflict question; the target is
// then as it was.
struct AnhaengenAbgebrochen : std::exception {
    const char* what() const noexcept override { return "append cancelled"; }
};

// Appends every membership of the club database at `Pfad` (the source) with
// its shooter, its club and its start rights to the club database on `Ziel`.
// Clubs are found by name and abbreviation, shooters by first name, name and
// birth date, each compared whole and without regard to case; what is found
// takes the source's non-blank values, the rest is added. A start right the
// shooter holds through another club is moved only when `Frage` agrees; a
// Cancel there ends the run as a failure does, with AnhaengenAbgebrochen.
//
// The source file is never changed: it is read from a copy, converted there
// when it has an older layout. The target is written in one transaction:
// on any failure nothing of the run stays and the error is thrown. `Pfad`
// becomes empty when the file cannot be read as a club database.
// `Anzeige` shows the conversion and the run's busy notice.
AnhaengenZähler DateiAnhaengen(QString& Pfad, db::Connection& Ziel, UmwandelnAnzeige& Anzeige,
                               const KonfliktFrage& Frage);

// The menu entry "Datei anhängen" without its window: asks for the source,
// refuses the open file itself, runs the append and shows a failure. True
// when the target took the source (the caller then reopens its lists); on
// false the target is as it was.
bool DateiAnhaengenMenue(const QString& DateiName, db::Connection& Ziel, UmwandelnAnzeige& Anzeige);

}  // namespace kol
