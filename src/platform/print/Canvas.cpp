/*
 * Records drawing as a list of steps and plays it back, scaled, onto a QPainter. A text step keeps
 * only its place, a slice of one shared character buffer and numbers into small tables of fonts
 * and colours. Every other operation is kept whole in a second list that the step points into.
 * ops() rebuilds the full operations from these, and replay() paints them over the back colour,
 * shifted by the origin. Cls empties all of it and moves the current position back to 0, 0.
 */
#include "platform/print/Canvas.h"

#include <QPainter>
#include <functional>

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
    steps_.clear();
    texts_.clear();
    fonts_.clear();
    colors_.clear();
    others_.clear();
    setCurrentX(0);
    setCurrentY(0);
    changed();
}

namespace {

// The number of a value in a short table, added when it is new.
template <typename T, typename Gleich>
quint16 nummer(QList<T>& tabelle, const T& wert, Gleich gleich) {
    // Searches from the newest entry back, so a font or colour just used is found at once; a new
    // value takes the next number.
    for (qsizetype i = tabelle.size() - 1; i >= 0; --i)
        if (gleich(tabelle[i], wert)) return quint16(i);
    tabelle.append(wert);
    return quint16(tabelle.size() - 1);
}

}  // namespace

void Canvas::draw(const DrawOp& op) {
    Step s;
    s.from = op.from;
    // Texts are what Print makes of them: place, characters, font, colour.
    if (op.kind == DrawOp::Kind::Text && fonts_.size() < 0xFFFF && colors_.size() < 0xFFFF) {
        s.text = true;
        s.start = qint32(texts_.size());
        s.length = qint32(op.text.size());
        s.font = nummer(fonts_, op.font, std::equal_to<TextFont>());
        s.color = nummer(colors_, op.color, std::equal_to<QColor>());
        texts_ += op.text;
    } else {
        // This branch is also taken when a table already holds 0xFFFF entries, so a quint16 number
        // never overflows; such a text is kept as a whole operation.
        s.start = qint32(others_.size());
        others_.append(op);
    }
    steps_.push_back(s);
    changed();
}

void Canvas::squeeze() {
    steps_.shrink_to_fit();
    texts_.squeeze();
    others_.squeeze();
}

QList<DrawOp> Canvas::ops() const {
    QList<DrawOp> ops;
    ops.reserve(qsizetype(steps_.size()));
    for (const Step& s : steps_) {
        if (!s.text) {
            ops.append(others_[s.start]);
            continue;
        }
        DrawOp op;
        op.kind = DrawOp::Kind::Text;
        op.from = s.from;
        op.text = texts_.mid(s.start, s.length);
        op.font = fonts_[s.font];
        op.color = colors_[s.color];
        ops.append(op);
    }
    return ops;
}

void Canvas::setOrigin(const QPointF& twips) {
    if (twips == origin_) return;
    origin_ = twips;
    changed();
}

void Canvas::replay(QPainter& painter, double sx, double sy) const {
    // The background is filled before the origin shift, so it always covers the whole scaled width
    // and height.
    painter.fillRect(QRectF(0, 0, width_ * sx, height_ * sy), ui::vbColor(backColor_));
    painter.save();
    painter.translate(origin_.x() * sx, origin_.y() * sy);
    for (const Step& s : steps_) {
        // fromRawData views texts_ without copying; the view lives only through this call.
        if (s.text)
            paintText(painter, s.from, QString::fromRawData(texts_.constData() + s.start, s.length),
                      fonts_[s.font], colors_[s.color], sx, sy);
        else
            paintOp(painter, others_[s.start], sx, sy);
    }
    painter.restore();
}

}  // namespace print
