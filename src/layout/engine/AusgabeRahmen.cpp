#include "layout/engine/AusgabeRahmen.h"

#include <algorithm>

namespace {

bool aufZeile(const QRectF& b, double oben, double unten) {
    return b.top() < unten - print::RoomSlack && b.bottom() > oben + print::RoomSlack;
}

}  // namespace

bool AusgabeRahmen::frei(double x, double oben, double unten, qint32 feld) const {
    for (size_t j = 1; j < boxen.size(); ++j) {
        const QRectF& b = boxen[j];
        if (qint32(j) == feld || b.isNull()) continue;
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
        if (b.left() > x)
            rechts = std::min(rechts, b.left());
        else if (b.left() < x)
            links = std::max(links, std::min(b.right(), x));
    }
    return QRectF(QPointF(links, druckbereich.top()),
                  QPointF(std::max(links, rechts), druckbereich.bottom()));
}

void AusgabeRahmen::textAn(const QString& text, double x, double y, qint32 feld,
                           print::Anchor anker, bool unten, double bis) {
    schritt([&] {
        const double h = ziel.TextHeight(text);
        const QRectF r = raum(x, y, y + h, feld, bis).translated(-versatzX, -versatzY);
        print::printInRoom(ziel, text, x - versatzX, y - versatzY, r, anker, unten);
    });
}
