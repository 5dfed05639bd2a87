#pragma once
#include "platform/db/Connection.h"
#include "store/MitgliedDaten.h"

// Adds the membership of `Daten` to the club database on `Verbindung`. The
// shooter is the first one whose trimmed name and first name equal the
// record's exactly (case counts) and who has the same birth date; that one
// is brought up to date, otherwise a new shooter row is added. Returns true
// when a shooter row was added. Errors go to the caller.
// The first stored shooter with exactly this trimmed name, first name (case
// counts) and birth date; 0 when there is none.
qint64 PersonSuchen(db::Connection& c, const QString& name, const QString& vorname,
                    const QDate& gebDat);

bool MitgliedEinfuegen(const MitgliedDaten& Daten, db::Connection& Verbindung);
