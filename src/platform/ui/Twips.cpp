/*
 * Converts between twips and pixels using the primary screen's logical DPI, separately for X and
 * Y, or 96 DPI when no screen is available.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace ui {

namespace {

using ui::TwipsPerInch;
constexpr double DefaultDpi = 96.0;

QScreen* screen() {
    // A program with only a QCoreApplication has no screens, so the 96 DPI fallback applies.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::primaryScreen();
}

}  // namespace

double twipsPerPixelX() {
    const QScreen* s = screen();
    // At 96 DPI this is 1440 / 96 = 15 twips per pixel.
    return TwipsPerInch / (s ? s->logicalDotsPerInchX() : DefaultDpi);
}

double twipsPerPixelY() {
    const QScreen* s = screen();
    return TwipsPerInch / (s ? s->logicalDotsPerInchY() : DefaultDpi);
}

// Rounds to the nearest pixel: at 15 twips per pixel, 1440 twips gives 96 and 22 twips gives 1.
int twipsToPixelsX(double twips) { return int(std::lround(twips / twipsPerPixelX())); }
int twipsToPixelsY(double twips) { return int(std::lround(twips / twipsPerPixelY())); }
double pixelsToTwipsX(double pixels) { return pixels * twipsPerPixelX(); }
double pixelsToTwipsY(double pixels) { return pixels * twipsPerPixelY(); }

QSize twipsToPixels(const QSize& twips) {
    return QSize(twipsToPixelsX(twips.width()), twipsToPixelsY(twips.height()));
}

QRect twipsToPixels(const QRect& twips) {
    return QRect(twipsToPixelsX(twips.x()), twipsToPixelsY(twips.y()),
                 twipsToPixelsX(twips.width()), twipsToPixelsY(twips.height()));
}

// The twips are rounded to whole numbers, since QSize holds ints.
QSize pixelsToTwips(const QSize& pixels) {
    return QSize(int(std::lround(pixelsToTwipsX(pixels.width()))),
                 int(std::lround(pixelsToTwipsY(pixels.height()))));
}

}  // namespace ui
