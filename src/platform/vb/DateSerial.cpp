#include "platform/vb/DateSerial.h"

#include "platform/vb/VbError.h"

namespace vb {

namespace {

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 in the proleptic Gregorian calendar with a year 0,
// so that carries through any year stay plain arithmetic.
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d) {
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

QDate zeroDate() { return QDate(1899, 12, 30); }

QDate DateSerial(int year, int month, int day) {
    qint64 y = year;
    if (y >= 0 && y <= 99) y += y < 30 ? 2000 : 1900;
    const qint64 months = qint64(month) - 1;
    y += floorDiv(months, 12);
    const qint64 m = months - floorDiv(months, 12) * 12 + 1;

    // Keep the arithmetic in a range where it cannot overflow; anything this
    // far out is outside the valid dates anyway.
    if (y < -1000000 || y > 1000000) raise(err::InvalidCall);
    const qint64 days = daysFromCivil(y, m, 1) + (qint64(day) - 1);

    static const qint64 first = daysFromCivil(100, 1, 1);
    static const qint64 last = daysFromCivil(9999, 12, 31);
    if (days < first || days > last) raise(err::InvalidCall);
    return QDate(1970, 1, 1).addDays(days);
}

}  // namespace vb
