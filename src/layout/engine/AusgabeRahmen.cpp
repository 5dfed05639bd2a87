/*
 * Geometry and size search for the renderer. frei and raum test a line of one field against the
 * other fields' boxes in boxen. textAn uses that room to draw a clipped text at drawing
 * coordinates. SchriftstufeSuchen picks a font size with few width measurements. Box index 0 is
 * never read, so field numbers start at 1, and a null box or the field's own box is skipped
 * throughout.
 */
#include "layout/engine/AusgabeRahmen.h"

#include <algorithm>

namespace {

// A box is on the line only when it reaches more than RoomSlack into the band at both ends, so
// boxes that merely touch the band or overlap it by a hair do not count.
bool aufZeile(const QRectF& b, double oben, double unten) {
    return b.top() < unten - print::RoomSlack && b.bottom() > oben + print::RoomSlack;
}

}  // namespace

bool AusgabeRahmen::frei(double x, double oben, double unten, qint32 feld) const {
    for (size_t j = 1; j < boxen.size(); ++j) {
        const QRectF& b = boxen[j];
        if (qint32(j) == feld || b.isNull()) continue;
        // A box covers x when x lies in [left, right), so a box whose right edge is exactly at x
        // leaves the point free.
        if (aufZeile(b, oben, unten) && b.left() <= x && b.right() > x) return false;
    }
    return true;
}

QRectF AusgabeRahmen::raum(double x, double oben, double unten, qint32 feld, double bis) const {
    double links = druckbereich.left();
    double rechts = std::min(druckbereich.right(), bis);
    for (size_t j = 1; j < boxen.size(); ++j) {
        const QRectF& b = boxen[j];
        if (qint32(j) == feld || b.isNull()) continue;
        // Fields above or below the line leave it alone.
        if (!aufZeile(b, oben, unten)) continue;
        // A box starting right of x caps the right edge. One starting left of x lifts the left
        // edge to its right side, but never past x. One starting exactly at x changes nothing.
        if (b.left() > x)
            rechts = std::min(rechts, b.left());
        else if (b.left() < x)
            links = std::max(links, std::min(b.right(), x));
    }
    // The room always spans the full printable height, and max keeps the width from going negative
    // when the neighbours leave no room.
    return QRectF(QPointF(links, druckbereich.top()),
                  QPointF(std::max(links, rechts), druckbereich.bottom()));
}

void AusgabeRahmen::textAn(const QString& text, double x, double y, qint32 feld,
                           print::Anchor anker, bool unten, double bis) {
    // The room is found in paper coordinates and then shifted like the text point. A throw
    // anywhere in here only skips this text.
    schritt([&] {
        const double h = ziel.TextHeight(text);
        const QRectF r = raum(x, y, y + h, feld, bis).translated(-versatzX, -versatzY);
        print::printInRoom(ziel, text, x - versatzX, y - versatzY, r, anker, unten);
    });
}

Schriftstufe SchriftstufeSuchen(float start, float kleinste, double raum,
                                const std::function<double(float)>& breite) {
    // The sizes the steps would try.
    std::vector<float> stufen{start};
    // Each size is taken from the previous one in single precision, so the list matches stepping
    // down one by one, rounding included.
    for (float s = start;;) {
        s = float(double(s) - 0.2);
        if (s < kleinste) break;
        stufen.push_back(s);
    }
    const qsizetype letzte = qsizetype(stufen.size()) - 1;
    // -1 means not measured yet, 0 too wide, 1 fits, so each size is measured at most once.
    std::vector<signed char> gemessen(stufen.size(), -1);
    double breiteAnfang = 0;
    const auto passt = [&](qsizetype k) {
        if (gemessen[size_t(k)] < 0) {
            const double w = breite(stufen[size_t(k)]);
            if (k == 0) breiteAnfang = w;
            gemessen[size_t(k)] = w <= raum;
        }
        return gemessen[size_t(k)] == 1;
    };
    // When letzte is 0, start is the only step and is returned whether it fits or not.
    if (passt(0) || letzte == 0) return {start, passt(0)};

    // The first step at or below the size the width at `start` points to.
    qsizetype k = letzte;
    // A zero width or room gives no usable ratio, so the search then starts from the smallest
    // step.
    if (breiteAnfang > 0 && raum > 0) {
        // Example: start 10 measuring 200 in room 130 gives ziel 6.5. The list descends, so k
        // becomes the first step at or below it: about 6.4 at index 18, if kleinste is lower.
        // Index 0 is excluded by the clamp because it is known not to fit.
        const double ziel = double(start) * raum / breiteAnfang;
        k = std::partition_point(stufen.begin(), stufen.end(),
                                 [ziel](float s) { return double(s) > ziel; }) -
            stufen.begin();
        k = std::clamp<qsizetype>(k, 1, letzte);
    }
    // Between a step that does not fit (lo) and one that does (hi), widening
    // from the guess by doubling, then halving.
    qsizetype lo = 0, hi = 0;
    // From here on, lo does not fit and hi fits. Index 0 serves as a non-fitting lo without being
    // measured again.
    if (passt(k)) {
        hi = k;
        for (qsizetype weite = 1;; weite *= 2) {
            lo = std::max<qsizetype>(hi - weite, 0);
            if (lo == 0 || !passt(lo)) break;
            hi = lo;
        }
    } else {
        lo = k;
        for (qsizetype weite = 1;; weite *= 2) {
            hi = std::min(lo + weite, letzte);
            if (passt(hi)) break;
            // No size down to the last fits, so the smallest is returned with passt false.
            if (hi == letzte) return {stufen[size_t(letzte)], false};
            lo = hi;
        }
    }
    // Bisection relies on width falling with size, and hi ends at the largest fitting step.
    while (hi - lo > 1) {
        const qsizetype mitte = lo + (hi - lo) / 2;
        (passt(mitte) ? hi : lo) = mitte;
    }
    return {stufen[size_t(hi)], true};
}
