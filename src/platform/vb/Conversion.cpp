#include "platform/vb/Conversion.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/vb/VbError.h"

namespace vb {

// Blanks are dropped wherever they stand, so Val(" 1 2.5x") builds "12.5" and gives 12.5; a second
// point or any letter ends the scan.
double Val(const QString& text) {
    std::string number;
    bool signAllowed = true, point = false, digits = false, nonZeroBeforePoint = false;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u' ' || c == u'\t' || c == u'\n') continue;
        if (signAllowed && (c == u'+' || c == u'-')) {
            // Only the minus goes into the buffer, since std::from_chars accepts no leading plus.
            if (c == u'-') number += '-';
            signAllowed = false;
            continue;
        }
        signAllowed = false;
        if (c >= u'0' && c <= u'9') {
            number += char(c);
            digits = true;
            if (!point && c != u'0') nonZeroBeforePoint = true;
        } else if (c == u'.' && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;

    double value = 0.0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Too large (a long run of digits) or too small (zeros after the point).
        if (!nonZeroBeforePoint) return 0.0;
        const double inf = std::numeric_limits<double>::infinity();
        return number.front() == '-' ? -inf : inf;
    }
    return value;
}

namespace {

// rint uses the default rounding mode, round-half-to-even, as VB does.
double roundedWithin(double value, double low, double high) {
    // Example: 2.5 becomes 2, and 32767.5 becomes 32768, which CInt then refuses as an overflow.
    const double r = std::rint(value);
    if (!(r >= low && r <= high)) raise(err::Overflow);  // NaN lands here too
    return r;
}

}  // namespace

qint16 CInt(double value) { return qint16(roundedWithin(value, -32768.0, 32767.0)); }

qint32 CLng(double value) { return qint32(roundedWithin(value, -2147483648.0, 2147483647.0)); }

bool IsNumeric(const QString& text) {
    bool ok = false;
    const double v = QLocale().toDouble(text, &ok);
    return ok && std::isfinite(v);
}

double CDbl(const QString& text) {
    bool ok = false;
    const double v = QLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(v)) raise(err::TypeMismatch);
    return v;
}

qint16 CInt(const QString& text) { return CInt(CDbl(text)); }

qint32 CLng(const QString& text) { return CLng(CDbl(text)); }

QString Str(qint64 value) {
    const QString digits = QString::number(value);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

qint64 IntDiv(qint64 dividend, qint64 divisor) {
    if (divisor == 0) raise(err::DivisionByZero);
    // The smallest qint64 divided by -1 does not fit and would be undefined in C++; other
    // quotients truncate, so -7 by 2 gives -3.
    if (divisor == -1 && dividend == std::numeric_limits<qint64>::min()) raise(err::Overflow);
    return dividend / divisor;
}

}  // namespace vb
