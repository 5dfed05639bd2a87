#pragma once
#include <QDate>

namespace vb {

// The date VB keeps for the value 0, shown where no date could be formed.
QDate zeroDate();

// A date from its parts with VB's carries: a year from 0 to 99 is a
// two-digit year (0-29 -> 2000-2029, 30-99 -> 1930-1999); months outside
// 1-12 carry into the years, then days outside the month into the months
// (day 0 is the last day of the month before). A result before 1.1.100 or
// after 31.12.9999 raises VbError 5.
QDate DateSerial(int year, int month, int day);

}  // namespace vb
