#include "platform/widgets/DesignScaler.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/ui/Twips.h"

namespace ui {

DesignScaler::DesignScaler(QSize designInnerTwips) : design_(designInnerTwips) {}

void DesignScaler::add(QWidget* control, const QRect& designTwips, double fontPoints) {
    entries_.append({control, designTwips, fontPoints});
}

DesignScaler::Factors DesignScaler::factors(QSize innerPixels) const {
    Factors f;
    if (design_.width() > 0) f.x = pixelsToTwipsX(innerPixels.width()) / design_.width();
    if (design_.height() > 0) f.y = pixelsToTwipsY(innerPixels.height()) / design_.height();
    return f;
}

DesignScaler::Factors DesignScaler::apply(QSize innerPixels) {
    const Factors f = factors(innerPixels);
    for (const Entry& e : entries_) {
        if (!e.control) continue;
        const QRect& d = e.design;
        e.control->setGeometry(twipsToPixelsX(d.x() * f.x), twipsToPixelsY(d.y() * f.y),
                               twipsToPixelsX(d.width() * f.x), twipsToPixelsY(d.height() * f.y));
        if (e.fontPoints > 0) {
            QFont font = e.control->font();
            const double size = e.fontPoints * f.font();
            if (size > 0) font.setPointSizeF(size);
            e.control->setFont(font);
        }
    }
    return f;
}

bool keepMinimumSize(QWidget* window, int minWidthTwips, int minHeightTwips) {
    if (!window) return false;
    // The minimum is the client area's, whatever the frame: the frame read
    // while the window manager is still taking the window in can be
    // anything. A minimum never exceeds the screen's available area.
    QSize minInner(std::max(0, twipsToPixelsX(minWidthTwips)),
                   std::max(0, twipsToPixelsY(minHeightTwips)));
    if (const QScreen* screen = window->screen())
        minInner = minInner.boundedTo(screen->availableGeometry().size());
    const QSize before = window->size();
    window->setMinimumSize(minInner);  // also enlarges a smaller window
    const QSize wanted = before.expandedTo(minInner);
    if (window->size() != wanted) window->resize(wanted);
    return wanted != before;
}

}  // namespace ui
