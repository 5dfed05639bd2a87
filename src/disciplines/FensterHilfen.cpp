/*
 * Converts twips rectangles to pixels, routes a control's key presses through an event filter as
 * VB key codes, and shrinks a caption's font until its text fits.
 */
#include "disciplines/FensterHilfen.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>

#include "lists/ListenHilfen.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"

namespace kol::wkak {

QRect twips(int links, int oben, int breite, int hoehe) {
    return ui::twipsToPixels(QRect(links, oben, breite, hoehe));
}

void tastenLeiten(QWidget* w, std::function<void(int&, int)> handler) {
    new kol::listen::EreignisFilter(w, [handler](QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        int code = ui::vbKeyCode(*k);
        // Keys with no VB code pass on untouched.
        if (code == 0) return false;
        handler(code, ui::vbShift(k->modifiers()));
        // Returning true swallows the press, so a handler that leaves the code nonzero lets the
        // control still receive the key.
        return code == 0;
    });
}

void beschriftungEinpassen(QWidget* w, double punkte) {
    const auto bedarf = [w] {
        if (auto* l = qobject_cast<QLabel*>(w))
            return QFontMetrics(l->font()).horizontalAdvance(l->text()) + l->width() -
                   l->contentsRect().width();
        return w->sizeHint().width();
    };
    QFont schrift = w->font();
    for (double p = punkte;; p -= 0.25) {
        schrift.setPointSizeF(p);
        w->setFont(schrift);
        // Quarter-point steps, with 6 points as the floor even if the text still does not fit;
        // e.g. starting from 9 points takes at most 13 sizes.
        if (bedarf() <= w->width() || p <= 6) return;
    }
}

}  // namespace kol::wkak
