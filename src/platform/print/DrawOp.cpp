#include "platform/print/DrawOp.h"

#include <QFontMetricsF>
#include <QPainter>

namespace print {

QImage withoutWhite(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = 0;
    }
    return out;
}

void paintOp(QPainter& painter, const DrawOp& op, double sx, double sy) {
    switch (op.kind) {
        case DrawOp::Kind::Text: {
            const QFont font = qtFont(op.font);
            const QFontMetricsF metrics(font, painter.device());
            painter.setFont(font);
            painter.setPen(op.color);
            painter.drawText(QPointF(op.from.x() * sx, op.from.y() * sy + metrics.ascent()),
                             op.text);
            break;
        }
        case DrawOp::Kind::Line: {
            QPen pen(op.color);
            pen.setWidthF(op.penTwips * sx);
            painter.setPen(pen);
            painter.drawLine(QPointF(op.from.x() * sx, op.from.y() * sy),
                             QPointF(op.to.x() * sx, op.to.y() * sy));
            break;
        }
        case DrawOp::Kind::Picture: {
            const QRectF target(op.from.x() * sx, op.from.y() * sy, op.size.width() * sx,
                                op.size.height() * sy);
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
