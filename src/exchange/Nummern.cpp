/*
 * Turns free-typed club and member numbers into the report's fixed-width digit codes. Each public
 * function trims its input, returns an empty text for a blank number, and sends any number whose
 * first character is not a digit through the federation-table rule. Otherwise it cuts and pads the
 * pieces between dashes with the local helpers. None of the helpers keeps state, so calls may come
 * in any order.
 */
#include "exchange/Nummern.h"

#include <algorithm>

#include "platform/vb/Text.h"

namespace {

// The regional federations' two-letter codes; any other pair gives "00".
QString verbandsCode(const QString& paar) {
    // Searched from the top on each call; the first exact, case-sensitive match wins.
    static const struct {
        const char* paar;
        const char* code;
    } tabelle[] = {{"BD", "01"}, {"BL", "02"}, {"BR", "03"}, {"BY", "04"}, {"HH", "05"},
                   {"HS", "06"}, {"MV", "07"}, {"ND", "08"}, {"NS", "09"}, {"NW", "10"},
                   {"OP", "11"}, {"PF", "12"}, {"RH", "13"}, {"RP", "21"}, {"SA", "14"},
                   {"SB", "15"}, {"SC", "16"}, {"ST", "17"}, {"TH", "18"}, {"WF", "19"},
                   {"WT", "20"}};
    for (const auto& e : tabelle)
        if (paar == QLatin1String(e.paar)) return QString::fromLatin1(e.code);
    return QStringLiteral("00");
}

// In one piece: a number for every member line.
QString auffuellen(QStringView text, int n) {
    // A text already at or over `n` characters comes back whole, never cut; cutting is the job of
    // `letzte`. Example: ("42", 3) gives "042".
    if (text.size() >= n) return text.toString();
    QString s(n, u'0');
    std::copy(text.cbegin(), text.cend(), s.begin() + (n - text.size()));
    return s;
}

QStringView letzte(QStringView text, int n) { return text.size() > n ? text.last(n) : text; }

bool beginntMitZiffer(QStringView text) {
    // Only the ASCII digits 0 to 9 count; any other first character leads to the federation rule.
    return !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9';
}

// A number that does not begin with a digit begins with a federation code.
QString buchstabenRegel(const QString& nummer, const QString& einzeln) {
    if (nummer.size() == 1) return einzeln;
    // The rest after the two-letter code is kept untrimmed unless it is all blank. Example: "XY"
    // is not in the table and has no rest, so it gives "00" + "0000000".
    QString rest = nummer.mid(2);
    if (vb::Trim(rest).isEmpty()) rest = QStringLiteral("0000000");
    return verbandsCode(nummer.left(2)) + rest;
}

}  // namespace

namespace ZelModul {

QString VereinsNrNormieren(const QString& Praefix, const QString& Nummer) {
    const QString n = vb::Trim(Nummer);
    if (n.isEmpty()) return QString();
    if (!beginntMitZiffer(n)) return buchstabenRegel(n, QStringLiteral("000000000"));
    QString p = Praefix;
    const qsizetype strich = n.indexOf(u'-');
    if (strich < 0) {
        while (p.size() + n.size() > 9 && !p.isEmpty()) p.chop(1);
        return p + n;
    }
    const QString k = n.left(strich);
    while (p.size() + k.size() > 6 && !p.isEmpty()) p.chop(1);
    return p + k + auffuellen(letzte(n.mid(strich + 1), 3), 3);
}

QString MitgliedsNrNormieren(const QString& Nummer) {
    const QStringView m = vb::TrimView(Nummer);
    if (m.isEmpty()) return QString();
    if (!beginntMitZiffer(m)) return buchstabenRegel(m.toString(), QStringLiteral("000"));
    const qsizetype strich = m.indexOf(u'-');
    // Without a dash, the last 9 characters are padded to 9. Example: "123" gives "000000123".
    if (strich < 0) return auffuellen(letzte(m, 9), 9);
    const QString a = auffuellen(letzte(m.left(strich), 2), 2);
    const QStringView r = m.mid(strich + 1);
    // Example: "5-12" gives "05" + "0000012".
    if (r.size() <= 4) return a + auffuellen(r, 7);
    const qsizetype zweiter = r.indexOf(u'-');
    if (zweiter < 0) return a + r.toString();
    const QString b = auffuellen(letzte(r.left(zweiter), 3), 3);
    // Example: "1-23-4567" gives "01" + "023" + "4567".
    const QString t = auffuellen(letzte(r.mid(zweiter + 1), 4), 3);
    return a + b + t;
}

}  // namespace ZelModul
