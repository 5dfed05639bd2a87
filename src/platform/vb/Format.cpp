/*
 * VB's Format for dates and numbers. A date pattern is split by tokenize into runs of one letter
 * and literal runs, and formatMoment renders each run, asking isMinute what an m run means. A
 * number pattern is split at its first point; decimalParts turns the value into rounded whole and
 * fraction digits, which Format deals out to the placeholders on each side before adding the
 * locale's separator and a sign.
 */
#include "platform/vb/Format.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace vb {

namespace {

// One run of a pattern: a letter repeated count times ("yyyy" gives y and 4), or literal text when
// letter is null.
struct Token {
    QChar letter;  // lower-case pattern letter, or null for a literal
    int count = 0;
    QString literal;
};

bool isDateLetter(QChar c) {
    const QChar l = c.toLower();
    return l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's';
}

// Letters match regardless of case, so "Mm" is one m run of count 2; neighbouring other characters
// share one literal token, so "dd.mm.yyyy" gives five tokens.
QList<Token> tokenize(const QString& pattern) {
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (isDateLetter(c)) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j].toLower() == c.toLower()) ++j;
            tokens.append(Token{c.toLower(), int(j - i), {}});
            i = j;
        } else {
            if (tokens.isEmpty() || !tokens.last().letter.isNull()) tokens.append(Token{});
            tokens.last().literal += c;
            ++i;
        }
    }
    return tokens;
}

// Any count of two or more pads to two digits, so "ddd" shows day 5 as "05", like "dd".
QString number(int value, int count) {
    return count >= 2 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'))
                      : QString::number(value);
}

// "m" means minutes right after an hour or right before a second.
bool isMinute(const QList<Token>& tokens, qsizetype at) {
    // Literals are skipped; the nearest letter before decides only when it is h, otherwise the
    // nearest letter after must be s. "hh:mm" and "mm:ss" give minutes, "dd.mm.yyyy" the month.
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (tokens[i].letter.isNull()) continue;
        if (tokens[i].letter == u'h') return true;
        break;
    }
    for (qsizetype i = at + 1; i < tokens.size(); ++i) {
        if (tokens[i].letter.isNull()) continue;
        return tokens[i].letter == u's';
    }
    return false;
}

QString formatMoment(const QDate& date, const QTime& time, const QString& pattern) {
    const QList<Token> tokens = tokenize(pattern);
    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.letter.unicode()) {
            case u'd':
                out += number(date.day(), t.count);
                break;
            case u'm':
                out += isMinute(tokens, i) ? number(time.minute(), t.count)
                                           : number(date.month(), t.count);
                break;
            case u'y':
                // Three or more y's give the full year; one or two give two digits, so 2024 shows
                // as "24" even for "y".
                out += t.count >= 3 ? QString::number(date.year()) : number(date.year() % 100, 2);
                break;
            case u'h':
                out += number(time.hour(), t.count);
                break;
            case u'n':
                out += number(time.minute(), t.count);
                break;
            case u's':
                out += number(time.second(), t.count);
                break;
            default:
                out += t.literal;
                break;
        }
    }
    return out;
}

// |value| as decimal digits rounded to `decimals` places, halves away from
// zero, after cutting it to 15 significant digits as VB's conversion does.
void decimalParts(double value, int decimals, QString& whole, QString& fraction) {
    // Example: 1234.567 gives "1.23456700000000e+03", so digits "123456700000000" and point 4;
    // 0.06 has exponent -2, so point -1, and one zero goes in front to bring point to 0.
    const QString e = QString::number(std::fabs(value), 'e', 14);  // d.dddddddddddddde+XX
    QString digits = e.left(1) + e.mid(2, 14);
    int point = e.mid(e.indexOf(u'e') + 1).toInt() + 1;  // digits before the point
    if (point < 0) {
        digits = QString(-point, u'0') + digits;
        point = 0;
    }
    // keep counts the digits that stay: 1234.567 with two decimals keeps 6, the seventh digit 7
    // rounds up, and the digits become "123457".
    const int keep = point + decimals;
    if (keep < digits.size()) {
        const bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        for (int i = keep - 1; up && i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
                if (i == 0) {
                    // A carry through all nines adds a digit: 9.96 to one decimal turns "99" into
                    // "100" and moves the point one place right, giving 10.0.
                    digits.prepend(u'1');
                    ++point;
                }
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        // With keep 0 there is no digit to carry into: 0.6 with no decimals becomes "1" with point
        // 1.
        if (up && keep == 0) {
            digits = QStringLiteral("1");
            ++point;
        }
    }
    // Zeros fill out places a large number lacks (1e20 has 15 digits for 21 places); a zero
    // integer part is left empty, so the pattern decides whether a zero shows.
    digits = digits.leftJustified(point + decimals, u'0');
    whole = digits.left(point);
    while (whole.size() > 1 && whole.front() == u'0') whole.remove(0, 1);
    if (whole == u"0") whole.clear();
    fraction = digits.mid(point, decimals);
}

}  // namespace

QString Format(const QDate& date, const QString& pattern) {
    if (!date.isValid()) return {};
    return formatMoment(date, QTime(0, 0), pattern);
}

QString Format(const QDateTime& moment, const QString& pattern) {
    if (!moment.isValid()) return {};
    return formatMoment(moment.date(), moment.time(), pattern);
}

QString Format(double value, const QString& pattern) {
    // Infinity and NaN bypass the pattern and appear as QString::number writes them.
    if (!std::isfinite(value)) return QString::number(value);
    const qsizetype pointAt = pattern.indexOf(u'.');
    const QString head = pointAt < 0 ? pattern : pattern.left(pointAt);
    const QString tail = pointAt < 0 ? QString() : pattern.mid(pointAt + 1);
    const int decimals = int(tail.count(u'0') + tail.count(u'#'));

    QString whole, fraction;
    decimalParts(value, decimals, whole, fraction);

    // Integer part: placeholders from the right take digits from the right;
    // the leftmost placeholder takes whatever digits remain.
    const int placeholders = int(head.count(u'0') + head.count(u'#'));
    QString intOut;
    int seen = 0;
    qsizetype digitPos = whole.size();
    for (qsizetype i = head.size() - 1; i >= 0; --i) {
        const QChar c = head[i];
        if (c != u'0' && c != u'#') {
            intOut.prepend(c);
            continue;
        }
        ++seen;
        // Example: "0.00" with 1234.567 has one placeholder, which takes all of "1234"; with 0.5
        // nothing remains, so "0" shows a zero and "#" shows nothing.
        if (seen == placeholders) {
            const QString rest = whole.left(digitPos);
            intOut.prepend(rest.isEmpty() && c == u'0' ? QStringLiteral("0") : rest);
            digitPos = 0;
        } else if (digitPos > 0) {
            intOut.prepend(whole[--digitPos]);
        } else if (c == u'0') {
            intOut.prepend(u'0');
        }
    }
    if (placeholders == 0) intOut += whole;  // no placeholder: the number goes after the text

    // Fraction: "0" always shows its digit, a trailing "#" drops a zero.
    QString fracOut;
    int lastKept = -1;
    int digit = 0;
    for (qsizetype i = 0; i < tail.size(); ++i) {
        const QChar c = tail[i];
        if (c == u'0' || c == u'#') {
            const QChar d = fraction[digit++];
            fracOut += d;
            // lastKept marks where the output may end: after a "0" placeholder, a nonzero digit or
            // a literal; "0.0#" with 1.5 yields "50", cut back to "5".
            if (c == u'0' || d != u'0') lastKept = int(fracOut.size());
        } else {
            fracOut += c;
            lastKept = int(fracOut.size());
        }
    }
    fracOut.truncate(lastKept < 0 ? 0 : lastKept);

    QString out = intOut;
    if (pointAt >= 0) out += QLocale().decimalPoint() + fracOut;
    // A negative number that rounds to zero shows no sign.
    const auto nonZero = [](QChar c) { return c != u'0'; };
    // Tested on the rounded digits, so -0.004 with "0.00" shows as zero without a sign; the minus
    // goes before any literal text of the pattern too.
    const bool zero = std::none_of(whole.begin(), whole.end(), nonZero) &&
                      std::none_of(fraction.begin(), fraction.end(), nonZero);
    if (value < 0 && !zero) out.prepend(u'-');
    return out;
}

}  // namespace vb
