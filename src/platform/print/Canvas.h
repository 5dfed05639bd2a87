#pragma once
#include <QList>
#include <vector>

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

    // Where the drawing's (0, 0) lies on the box, twips. A preview page of a
    // printer's drawing shows it inside the printer's unprintable border;
    // only the painting moves, the recorded steps keep their places.
    QPointF origin() const { return origin_; }
    void setOrigin(const QPointF& twips);

    // Erases the drawing; the position returns to the top-left corner.
    void Cls();

    // The steps drawn, in their order.
    QList<DrawOp> ops() const;
    // Gives back the room kept for further steps, once a page is complete:
    // a preview holds thousands of them.
    void squeeze();
    // Paints background and drawing on any device, e.g. a printer.
    void replay(QPainter& painter, double pixelsPerTwipX, double pixelsPerTwipY) const;

  protected:
    void draw(const DrawOp& op) override;
    // The drawing or the background changed; a widget repaints.
    virtual void changed() {}
    // The size in twips changed; a widget follows it.
    virtual void resized() {}

  private:
    // A step kept small, as a preview holds thousands of pages: a text keeps
    // its place, its characters in the canvas's one text and its font and
    // colour as numbers into the canvas's few. A line or picture keeps its
    // whole step in others_.
    struct Step {
        QPointF from;
        qint32 start = 0;   // text: first character in texts_; else: index in others_
        qint32 length = 0;  // text: characters
        quint16 font = 0, color = 0;
        bool text = false;
    };

    double width_ = 0;
    double height_ = 0;
    QPointF origin_;
    qint32 backColor_;
    std::vector<Step> steps_;
    QString texts_;
    QList<TextFont> fonts_;
    QList<QColor> colors_;
    QList<DrawOp> others_;
};

}  // namespace print
