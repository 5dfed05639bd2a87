#pragma once
#include <QString>
#include <cstdint>

struct DisziplinSatz;

// Files of earlier versions: the discipline number as the key to targets and
// calibre, and the rewrite into the current layout.
namespace ZelModul {

// Removes ".", ":" from the third character on, "," and "/"; "*" becomes "x".
QString SpoNrBereinigen(const QString& spoNr);

// The whole number the cleaned discipline number starts with (1.10 -> 110).
// Throws vb::VbError (overflow) beyond the 16-bit range.
std::int16_t SpoNrSchlüssel(const QString& spoNr);

// Targets and calibre that a discipline number stands for.
void ScheibenErsatz(std::int16_t schlüssel, DisziplinSatz& d);

// Rewrites `dateiWkAk` from the tables in memory in the current layout and
// keeps the file that was read as its backup ("<base>.alt"). The new file is
// complete before it takes the old one's place; any failure leaves the old
// file as it was. Shows no message of its own.
void WkAkUmwandeln(const QString& dateiWkAk);

}  // namespace ZelModul
