/*
 * Keeps each drawing step in a list and paints the whole list again at every repaint, so the same
 * page can also be painted on another device at another scale. Width and height are kept in twips,
 * and each change resizes the widget to match in screen pixels.
 */
#include "platform/print/PreviewPage.h"

#include <QPainter>

#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"

namespace print {

namespace {
constexpr qint32 WindowColor = qint32(0x80000005u);  // the system's window colour
}

PreviewPage::PreviewPage(QWidget* parent) : QWidget(parent), backColor_(WindowColor) {}

void PreviewPage::setWidth(double twips) {
    width_ = twips;
    // Both sides are converted on each change, so a page whose height is still 0 stays zero pixels
    // high until setHeight is called.
    resize(ui::twipsToPixelsX(width_), ui::twipsToPixelsY(height_));
}

void PreviewPage::setHeight(double twips) {
    height_ = twips;
    resize(ui::twipsToPixelsX(width_), ui::twipsToPixelsY(height_));
}

double PreviewPage::TwipsPerPixelX() const { return ui::twipsPerPixelX(); }
double PreviewPage::TwipsPerPixelY() const { return ui::twipsPerPixelY(); }

void PreviewPage::setBackColor(qint32 color) {
    backColor_ = color;
    update();
}

void PreviewPage::Cls() {
    ops_.clear();
    setCurrentX(0);
    setCurrentY(0);
    update();
}

void PreviewPage::draw(const DrawOp& op) {
    ops_.append(op);
    update();
}

void PreviewPage::replay(QPainter& painter, double sx, double sy) const {
    // The background covers only the page's own area at the given scale. The steps are then
    // painted in the order they were recorded, so later steps lie over earlier ones.
    painter.fillRect(QRectF(0, 0, width_ * sx, height_ * sy), ui::vbColor(backColor_));
    for (const DrawOp& op : ops_) paintOp(painter, op, sx, sy);
}

void PreviewPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scale is pixels per twip, the inverse of twips per pixel; at 15 twips per pixel each
    // twip becomes 1/15 pixel.
    replay(painter, 1.0 / ui::twipsPerPixelX(), 1.0 / ui::twipsPerPixelY());
}

}  // namespace print
