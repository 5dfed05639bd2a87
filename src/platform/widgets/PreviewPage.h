#pragma once
#include <QWidget>

#include "platform/print/Canvas.h"

namespace print {

// The canvas as a widget: the preview page and the layout canvas on screen.
// Its size in twips sets the widget's size in screen pixels; the recorded
// drawing is painted again at every repaint.
class PreviewPage : public QWidget, public Canvas {
    Q_OBJECT
  public:
    explicit PreviewPage(QWidget* parent = nullptr);

  protected:
    void changed() override { update(); }
    void resized() override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace print
