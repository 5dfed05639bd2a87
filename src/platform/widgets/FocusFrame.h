#pragma once

class QColor;
class QPainter;
class QRect;
class QWidget;

namespace ui {

// The dotted frame by which a control that Tab reached shows its focus, in
// black or white, whichever stands out from the face `grund` beneath it.
void paintFocusFrame(QPainter& maler, const QRect& rahmen, const QColor& grund);

// A control without a focus look of its own (a label made a Tab stop) shows
// its focus by that frame just inside its edge.
void showFocusFrame(QWidget* w);

}  // namespace ui
