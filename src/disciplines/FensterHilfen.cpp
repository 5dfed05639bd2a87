#include "disciplines/FensterHilfen.h"

#include <QKeyEvent>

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
        if (code == 0) return false;
        handler(code, ui::vbShift(k->modifiers()));
        return code == 0;
    });
}

}  // namespace kol::wkak
