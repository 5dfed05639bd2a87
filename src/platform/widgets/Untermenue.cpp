/*
 * A submenu's entry and its menu share one enabled state, which follows whether any entry is
 * enabled.
 */
#include "platform/widgets/Untermenue.h"

#include <QMenu>
#include <algorithm>

void menueSetzen(QAction* menue, bool an) {
    menue->menu()->setEnabled(an);
    menue->setEnabled(an);
}

void untermenueAbgleichen(QMenu* unter) {
    const QList<QAction*> eintraege = unter->actions();
    // Separators never count, and a menu without entries is disabled.
    menueSetzen(unter->menuAction(),
                std::any_of(eintraege.begin(), eintraege.end(),
                            [](const QAction* a) { return !a->isSeparator() && a->isEnabled(); }));
}
