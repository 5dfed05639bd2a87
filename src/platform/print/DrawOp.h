#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "platform/print/Fonts.h"

class QPainter;

namespace print {

// One drawing step of a surface, in twips from the drawing origin. Pages
// keep them as vector records; the printer paints them at once.
struct DrawOp {
    enum class Kind { Text, Line, Picture };
    Kind kind = Kind::Text;
    QPointF from;  // text: top-left of the text cell; line: start; picture: top-left
    QPointF to;    // line: end
    QSizeF size;   // picture: the box it is stretched into
    QString text;  // one line
    TextFont font;
    QColor color;
    double penTwips = 0;  // line width; 0 draws the thinnest line
    QImage image;
    bool whiteTransparent = false;  // `image` has its white made see-through
};

// Paints a step on a device whose pixels are the given fractions of a twip,
// twip (0, 0) at `origin` (device pixels). An origin given here instead of
// the painter's transformation spares a PDF a transformation per text.
void paintOp(QPainter& painter, const DrawOp& op, double pixelsPerTwipX, double pixelsPerTwipY,
             const QPointF& origin = {});
// The same for the parts of a text step.
void paintText(QPainter& painter, const QPointF& from, const QString& text, const TextFont& font,
               const QColor& color, double pixelsPerTwipX, double pixelsPerTwipY,
               const QPointF& origin = {});

// The picture with its pure white pixels see-through.
QImage withoutWhite(const QImage& image);

}  // namespace print
