/*
 * Implements a Surface's text, line and picture output. Setters check their values and raise VB
 * errors. Text is measured on a device whose pixels are twips, and every drawing becomes a DrawOp
 * passed to the subclass's draw. Text printed without a line break leaves x at its start and keeps
 * it in ende_; passEnd adds its width only when CurrentX, the next print or a line needs the
 * position.
 */
#include "platform/print/Surface.h"

#include <QFontMetricsF>
#include <QStringList>

#include "platform/print/PrintErrors.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"

namespace print {

namespace {

using ui::TwipsPerInch;
constexpr double MaxFontSize = 2160.0;

bool oneLine(const QString& text) {
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

// "\r\n" is replaced first so that it counts as one break, not two: "a\r\nb" gives two lines, and
// a trailing break gives an empty last line.
QStringList linesOf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// A device with one pixel per twip.
const QImage& twipsDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // Turns twips per inch into dots per metre, so the device's logical dpi comes out as
        // TwipsPerInch (up to rounding).
        const int dotsPerMeter = qRound(TwipsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

}  // namespace

void Surface::setFontName(const QString& name) {
    if (!fontAvailable(name)) err::raise(err::InvalidValue, name);
    font_.name = name;
}

void Surface::setFontSize(double points) {
    // The negated test also refuses NaN, which fails every comparison.
    if (!(points > 0) || points > MaxFontSize) err::raise(err::InvalidValue);
    font_.size = static_cast<float>(points);
}

void Surface::setDrawWidth(int pixels) {
    if (pixels < 1) err::raise(err::InvalidValue);
    drawWidth_ = pixels;
}

void Surface::resetTextState() {
    font_ = TextFont();
    foreColor_ = 0;
    x_ = 0;
    y_ = 0;
    ende_.clear();
}

const QPaintDevice* Surface::measureDevice() const { return &twipsDevice(); }

double Surface::lineHeight() const {
    const QPaintDevice* device = measureDevice();
    // Multiplying by TwipsPerInch and dividing by the device's dpi turns device pixels into twips,
    // whichever device a subclass measures on.
    return fontOn(font_, device).height * TwipsPerInch / device->logicalDpiY();
}

double Surface::lineWidth(const QString& line) const { return lineWidth(line, font_); }

double Surface::lineWidth(const QString& line, const TextFont& font) const {
    const QPaintDevice* device = measureDevice();
    return fontOn(font, device).advance(line) * TwipsPerInch / device->logicalDpiX();
}

void Surface::passEnd() const {
    if (ende_.isEmpty()) return;
    // Runs from const getters such as CurrentX, which is why x_ and ende_ are mutable.
    x_ += lineWidth(ende_, endeFont_);
    ende_.clear();
}

double Surface::CurrentX() const {
    passEnd();
    return x_;
}

double Surface::TextWidth(const QString& text) const {
    if (oneLine(text)) return std::max(0.0, lineWidth(text));
    double widest = 0;
    for (const QString& line : linesOf(text)) widest = std::max(widest, lineWidth(line));
    return widest;
}

double Surface::TextHeight(const QString& text) const {
    // "a\nb\n" splits into three lines, so it is three line heights high.
    return lineHeight() * double(oneLine(text) ? 1 : linesOf(text).size());
}

void Surface::printLine(const QString& line) {
    passEnd();
    // passEnd runs before the empty check, so even an empty print commits the earlier text's
    // width.
    if (line.isEmpty()) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.from = QPointF(x_, y_);
    op.text = line;
    op.font = font_;
    op.color = ui::vbColor(foreColor_);
    draw(op);
}

void Surface::Print(const QString& text, bool newLine) {
    // Most texts are one line: no list of lines for them.
    QString last = text;
    if (oneLine(text)) {
        printLine(text);
    } else {
        const QStringList lines = linesOf(text);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                x_ = 0;
                y_ += lineHeight();
            }
            printLine(lines[i]);
        }
        // Only the last line's width is left pending, because every later line started at x 0.
        last = lines.last();
    }
    if (newLine) {
        x_ = 0;
        y_ += lineHeight();
    } else {
        ende_ = last;
        endeFont_ = font_;
    }
}

void Surface::Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, foreColor_); }

void Surface::Line(double x1, double y1, double x2, double y2, qint32 color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    op.from = QPointF(x1, y1);
    op.to = QPointF(x2, y2);
    op.color = ui::vbColor(color);
    // DrawWidth is in device pixels; the pen width is converted to twips with the subclass's
    // horizontal scale.
    op.penTwips = drawWidth_ * TwipsPerPixelX();
    draw(op);
    // VB leaves the position at the end of the line.
    x_ = x2;
    // Dropping the pending text keeps its width from being added to the new x.
    ende_.clear();
    y_ = y2;
}

void Surface::PaintPicture(const QImage& picture, double x, double y, double width, double height) {
    // A null picture draws nothing and raises no error.
    if (picture.isNull()) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Picture;
    op.from = QPointF(x, y);
    op.size = QSizeF(width, height);
    op.image = picture;
    draw(op);
}

void Surface::PaintPictureTransparent(const QImage& picture, double x, double y, double width,
                                      double height) {
    if (picture.isNull()) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Picture;
    op.from = QPointF(x, y);
    op.size = QSizeF(width, height);
    op.image = withoutWhite(picture);
    op.whiteTransparent = true;
    draw(op);
}

}  // namespace print
