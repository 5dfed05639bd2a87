/*
 * Paints a recorded canvas as a widget, sized in pixels from its twips size.
 */
#include "platform/widgets/PreviewPage.h"

#include <QPainter>

#include "platform/ui/Twips.h"

namespace print {

PreviewPage::PreviewPage(QWidget* parent) : QWidget(parent) {}

void PreviewPage::resized() { resize(ui::twipsToPixelsX(Width()), ui::twipsToPixelsY(Height())); }

void PreviewPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Scales twips to pixels; at 15 twips per pixel the factor is 1/15.
    replay(painter, 1.0 / ui::twipsPerPixelX(), 1.0 / ui::twipsPerPixelY());
}

}  // namespace print
