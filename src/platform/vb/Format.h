#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vb {

// Dates and times by VB's pattern letters: d dd, m mm (the minute when it
// follows an hour or precedes a second), yy yyyy, h hh, n nn, s ss; every
// other character stands as it is ("dd.mm.yyyy", "yyyy.mm.dd",
// "dd.mm.yyyy-hh:mm"). An invalid date gives the empty text, as Null did.
QString Format(const QDate& date, const QString& pattern);
QString Format(const QDateTime& moment, const QString& pattern);

// Numbers by digit placeholders: "0" shows a digit or a zero, "#" a digit or
// nothing, the first "." is the decimal separator of the user's locale; every
// other character stands as it is ("0.00", "  0"). Rounds halves away from
// zero on the number's 15 significant digits, as VB did; "-" goes in front.
QString Format(double value, const QString& pattern);

}  // namespace vb
