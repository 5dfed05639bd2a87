#pragma once
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// Scales a resizable window's controls from their design places: every
// control keeps its design rectangle times the horizontal and vertical
// factors, and its font takes its design size times the smaller factor.
// Design values are twips, as the windows are specified.
class DesignScaler {
  public:
    explicit DesignScaler(QSize designInnerTwips);

    // `fontPoints` 0 leaves the control's font alone.
    void add(QWidget* control, const QRect& designTwips, double fontPoints = 0);

    struct Factors {
        double x = 1;
        double y = 1;
        double font() const { return x < y ? x : y; }
    };
    // The factors for an inner size in pixels.
    Factors factors(QSize innerPixels) const;
    // Places and sizes every control for that inner size; returns the factors.
    Factors apply(QSize innerPixels);

  private:
    struct Entry {
        QPointer<QWidget> control;
        QRect design;
        double fontPoints;
    };
    QSize design_;
    QList<Entry> entries_;
};

// Keeps a window's client area at least this large (twips), the frame left
// out, and no larger than its screen's available area. Returns true when
// the window was smaller and has been enlarged.
bool keepMinimumSize(QWidget* window, int minWidthTwips, int minHeightTwips);

}  // namespace ui
