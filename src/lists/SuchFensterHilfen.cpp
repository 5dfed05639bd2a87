#include "lists/SuchFensterHilfen.h"

#include <QApplication>
#include <QWidget>

#include "common/HelpDesk.h"
#include "common/HilfeFenster.h"
#include "platform/ui/VbColor.h"
#include "state/ZelModulFarben.h"

namespace kol::suche {

void farbenSetzen(QWidget* w, Farbteil teil) {
    qint32 hinten = ZelModul::FarbeHintergrund;
    if (teil == Farbteil::Tabelle) hinten = ZelModul::FarbeTabelle;
    if (teil == Farbteil::Kopf) hinten = ZelModul::FarbeKopf;
    QPalette p = w->palette();
    const QColor farbe = ui::vbColor(hinten), schrift = ui::vbColor(ZelModul::FarbeSchrift);
    if (teil == Farbteil::Knopf) {
        p.setColor(QPalette::Button, farbe);
    } else {
        p.setColor(QPalette::Window, farbe);
        p.setColor(QPalette::Base, farbe);
        p.setColor(QPalette::WindowText, schrift);
        p.setColor(QPalette::Text, schrift);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
    // A control that has the face already (from its window) is left alone:
    // a font change costs a combo box the making of its whole list.
    if (w->font().family() == ZelModul::SchriftName) return;
    QFont f = w->font();
    f.setFamily(ZelModul::SchriftName);
    w->setFont(f);
}

bool programmFensterAktiv() {
    QWidget* aktiv = QApplication::activeWindow();
    if (!aktiv || QApplication::activeModalWidget()) return false;
    return aktiv != HilfeFenster::offen() && aktiv != HelpDesk::geladen();
}

}  // namespace kol::suche
