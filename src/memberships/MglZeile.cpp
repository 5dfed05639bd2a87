/*
 * Fills the four cells of a membership row and turns the base row's zero-based cell clicks into
 * column signals 1..4. The back style is read from cell 3 and written to every cell.
 */
#include "memberships/MglZeile.h"

MglZeile::MglZeile(QWidget* parent) : EreignisZeile(Art::Mgl, parent) {}

void MglZeile::setVerein(const QString& wert) {
    setText(0, wert);
    zelle(0)->setToolTip(wert);
}

qint16 MglZeile::BackStyle() const { return zelle(3)->isOpaque() ? 1 : 0; }

void MglZeile::setBackStyle(qint16 stil) {
    for (ZeilenZelle* z : zellen()) z->setOpaque(stil != 0);
}

void MglZeile::klickMelden(int index) {
    auto spalte = qint16(index + 1);
    emit Click(spalte);
}

void MglZeile::doppelKlickMelden(int index) {
    auto spalte = qint16(index + 1);
    emit DblClick(spalte);
}
