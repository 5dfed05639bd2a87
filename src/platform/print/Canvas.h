#pragma once
#include <QList>

#include "platform/print/Surface.h"

class QPainter;

namespace print {

// A picture box that keeps what is drawn on it, as vector steps: the layout
// canvas and the preview pages. It has no border, so the drawing area is the
// whole box. Without a window it serves tests and off-screen drawing; the
// preview page widget shows one.
class Canvas : public Surface {
  public:
    Canvas();

    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void setWidth(double twips) override;
    void setHeight(double twips) override;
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
    // The drawing or the background changed; a widget repaints.
    virtual void changed() {}
    // The size in twips changed; a widget follows it.
    virtual void resized() {}

  private:
    double width_ = 0;
    double height_ = 0;
    qint32 backColor_;
    QList<DrawOp> ops_;
};

}  // namespace print
