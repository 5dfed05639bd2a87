#pragma once
#include <QList>
#include <QWidget>

#include "platform/print/Surface.h"

namespace print {

// A picture box that keeps what is drawn on it: the preview page and the
// layout canvas. Drawing is recorded as vector steps and painted again at
// every repaint; its size in twips sets the widget's size in screen pixels.
class PreviewPage : public QWidget, public Surface {
    Q_OBJECT
  public:
    explicit PreviewPage(QWidget* parent = nullptr);

    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void setWidth(double twips) override;
    void setHeight(double twips) override;
    // No border: the drawing area is the whole box.
    double ScaleWidth() const override { return width_; }
    double ScaleHeight() const override { return height_; }
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;

    qint32 BackColor() const { return backColor_; }
    void setBackColor(qint32 color);

    // Erases the drawing; the position returns to the top-left corner.
    void Cls();

    const QList<DrawOp>& ops() const { return ops_; }
    // Paints background and drawing on any device, e.g. a printer.
    void replay(QPainter& painter, double pixelsPerTwipX, double pixelsPerTwipY) const;

  protected:
    void draw(const DrawOp& op) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    double width_ = 0;
    double height_ = 0;
    qint32 backColor_;
    QList<DrawOp> ops_;
};

}  // namespace print
