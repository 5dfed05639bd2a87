/*
 * A bordered label cell that keeps its back colour as a VB colour value, puts it into the
 * palette's Window role, and turns left presses and double clicks on an enabled cell into Click
 * and DblClick.
 */
#include "disciplines/Zelle.h"

#include <QMouseEvent>

#include "platform/ui/VbColor.h"

Zelle::Zelle(QWidget* parent, const QString& name, Qt::Alignment ausrichtung) : QLabel(parent) {
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setAlignment(ausrichtung | Qt::AlignVCenter);
    setAutoFillBackground(true);
    // The member's starting value goes through setBackColor, so the palette matches BackColor()
    // from the start.
    setBackColor(back_);
}

void Zelle::setBackColor(qint32 farbe) {
    back_ = farbe;
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::vbColor(farbe));
    setPalette(p);
}

void Zelle::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && isEnabled()) emit Click();
    // Accepted in every case, so no press goes on to the parent.
    e->accept();
}

void Zelle::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && isEnabled()) emit DblClick();
    e->accept();
}
