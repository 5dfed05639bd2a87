#pragma once
#include <QRect>
#include <QSize>

// Positions and sizes in twips (1440 per inch) against screen pixels at the
// screen's logical DPI.
namespace ui {

inline constexpr double TwipsPerInch = 1440.0;

double twipsPerPixelX();
double twipsPerPixelY();

int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(double pixels);
double pixelsToTwipsY(double pixels);

QSize twipsToPixels(const QSize& twips);
QRect twipsToPixels(const QRect& twips);
QSize pixelsToTwips(const QSize& pixels);

}  // namespace ui
