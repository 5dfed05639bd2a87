#include "platform/print/Canvas.h"

#include <QPainter>

#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"

namespace print {

namespace {
constexpr qint32 WindowColor = qint32(0x80000005u);  // the system's window colour
}

Canvas::Canvas() : backColor_(WindowColor) {}

void Canvas::setWidth(double twips) {
    width_ = twips;
    resized();
}

void Canvas::setHeight(double twips) {
    height_ = twips;
    resized();
}

double Canvas::TwipsPerPixelX() const { return ui::twipsPerPixelX(); }
double Canvas::TwipsPerPixelY() const { return ui::twipsPerPixelY(); }

void Canvas::setBackColor(qint32 color) {
    backColor_ = color;
    changed();
}

void Canvas::Cls() {
    ops_.clear();
    setCurrentX(0);
    setCurrentY(0);
    changed();
}

void Canvas::draw(const DrawOp& op) {
    ops_.append(op);
    changed();
}

void Canvas::replay(QPainter& painter, double sx, double sy) const {
    painter.fillRect(QRectF(0, 0, width_ * sx, height_ * sy), ui::vbColor(backColor_));
    for (const DrawOp& op : ops_) paintOp(painter, op, sx, sy);
}

}  // namespace print
