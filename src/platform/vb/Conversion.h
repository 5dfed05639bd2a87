#pragma once
#include <QString>
#include <QtGlobal>

// Number conversions with the VB runtime's rules, so that code ported from
// the Parts rounds, overflows and reads texts the way the office knows.
namespace vb {

// The leading number of a text: blanks, tabs and line feeds are skipped
// wherever they stand, then an optional sign, digits and at most one decimal
// point (always "."); the first other character ends the number. A text
// without a digit reads as 0. Radix prefixes and exponents are not read.
// A number too large for a double reads as infinity (CInt/CLng refuse it).
double Val(const QString& text);

// Rounded to a whole number, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4); outside the type's range: VbError 6 (overflow).
qint16 CInt(double value);
qint32 CLng(double value);

// Texts in the user's number format (the default QLocale), blanks around
// the number allowed. CDbl raises VbError 13 for a text that is no number.
bool IsNumeric(const QString& text);
double CDbl(const QString& text);
qint16 CInt(const QString& text);
qint32 CLng(const QString& text);

// A blank before a non-negative number, "-" before a negative one.
QString Str(qint64 value);

// VB's "\" on whole numbers: truncates towards zero. VbError 11 for a zero
// divisor, 6 when the quotient does not fit.
qint64 IntDiv(qint64 dividend, qint64 divisor);

}  // namespace vb
