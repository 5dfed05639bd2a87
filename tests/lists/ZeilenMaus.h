#pragma once
// Mouse input for the list rows, sent the way Qt delivers it.
#include <QApplication>
#include <QMouseEvent>

#include "lists/ZeilenSteuerung.h"
#include "platform/ui/Twips.h"

inline void sende(QWidget* ziel, QEvent::Type typ, Qt::MouseButton knopf, QPoint pos,
                  Qt::MouseButtons gehalten, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QMouseEvent e(typ, pos, ziel->mapToGlobal(pos), knopf, gehalten, mod);
    QApplication::sendEvent(ziel, &e);
}

// The widget Qt gives the mouse at a point of the row (x in twips).
inline QWidget* zielBei(ZeilenSteuerung* z, double xTwips, QPoint* lokal) {
    const QPoint p(ui::twipsToPixelsX(xTwips), z->height() / 2);
    QWidget* w = z->childAt(p);
    if (!w) w = z;
    *lokal = w->mapFrom(z, p);
    return w;
}
