#include "platform/print/DrawOp.h"

#include <QPainter>
#include <deque>

namespace print {

QImage withoutWhite(const QImage& image) {
    // The last pictures made see-through, by the picture they came from: a
    // run of sheets draws the same photo on each, and a printer writing PDF
    // keeps one copy of a picture it is given again.
    struct Made {
        qint64 from;
        QImage image;
    };
    static std::deque<Made> made;
    for (const Made& m : made)
        if (m.from == image.cacheKey()) return m.image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const int width = out.width(), height = out.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = 0;
    }
    if (made.size() >= 4) made.pop_back();
    made.push_front({image.cacheKey(), out});
    return out;
}

void paintText(QPainter& painter, const QPointF& from, const QString& text, const TextFont& font,
               const QColor& color, double sx, double sy, const QPointF& origin) {
    const FontOnDevice& f = fontOn(font, painter.device());
    const double ascent = f.ascent;
    // Setting a font costs a look-up of its engine even when it is the
    // painter's font already, and the texts of a page share a few fonts.
    if (painter.font() != f.font) painter.setFont(f.font);
    painter.setPen(color);
    painter.drawText(QPointF(from.x() * sx + origin.x(), from.y() * sy + ascent + origin.y()),
                     text);
}

void paintOp(QPainter& painter, const DrawOp& op, double sx, double sy, const QPointF& origin) {
    switch (op.kind) {
        case DrawOp::Kind::Text:
            paintText(painter, op.from, op.text, op.font, op.color, sx, sy, origin);
            break;
        case DrawOp::Kind::Line: {
            QPen pen(op.color);
            pen.setWidthF(op.penTwips * sx);
            painter.setPen(pen);
            painter.drawLine(QPointF(op.from.x() * sx, op.from.y() * sy) + origin,
                             QPointF(op.to.x() * sx, op.to.y() * sy) + origin);
            break;
        }
        case DrawOp::Kind::Picture: {
            const QRectF target(op.from.x() * sx + origin.x(), op.from.y() * sy + origin.y(),
                                op.size.width() * sx, op.size.height() * sy);
            painter.save();
            // Stretched pixel by pixel, so white stays pure white at the edges.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, !op.whiteTransparent);
            painter.drawImage(target, op.image);
            painter.restore();
            break;
        }
    }
}

}  // namespace print
