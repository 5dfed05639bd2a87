#pragma once
#include <QString>
#include <cstdint>

#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/ui/DialogService.h"

// The disciplines/classes file (".pro"): two tables without keys whose rows
// keep the order they were added in.
namespace ZelModul {

// Column layout of the two tables. The series labels (positions 8 to 19,
// counted from 0) and the intermediate-sum labels (20 to 25) are read by
// position, so their order must not change.
const db::TableDef& DisziplinenTabelle();
const db::TableDef& AltersklassenTabelle();
inline constexpr int kErsteBezSerSpalte = 8;
inline constexpr int kErsteBezZwSuSpalte = 20;

// Creates an empty file with both tables. A blank `pfad` becomes
// `datenPfad` + "/WkAk.pro", which the caller sees. Never creates over an
// existing file. On failure hands the message to `melden` and returns false.
bool WkAkAnlegen(QString& pfad, const QString& datenPfad, const ui::Ask& melden = ui::msgBox);

// An intermediate sum only where it divides the series into equal groups.
std::uint8_t ZwSuNachSerRegel(std::uint8_t serienAnzahl, std::uint8_t zwSuNachSer);

// A scoring option beyond the "best n series" entries the series count
// offers becomes the last one offered.
std::uint8_t WertungsOptionRegel(std::uint8_t serienAnzahl, std::uint8_t wertungsOption);

// The longest class number the file's column holds.
inline constexpr int kKlassenNrLänge = 21;

// Applies the rules of writing to the named entries in memory, so that the
// tables agree with the file afterwards: scoring option and intermediate-sum
// interval of each discipline, the class number trimmed and cut.
void SpeicherRegelnAnwenden();

// Replaces the rows of both tables of an open file with the disciplines and
// classes in memory that have a name, in memory order, in one transaction:
// a failure leaves the file as it was. Throws db::DbError.
void WkAkTabellenSchreiben(db::Connection& c);

}  // namespace ZelModul
