#pragma once
#include <QImage>
#include <QString>
#include <QtGlobal>

#include "platform/print/DrawOp.h"
#include "platform/print/Fonts.h"

class QPaintDevice;

namespace print {

// A drawing surface shaped like VB's Printer and PictureBox: text state,
// current position, text output and measuring, lines and pictures, all in
// twips. The current position is the top-left corner of the next text.
// Refused values raise vb::VbError (see PrintErrors.h).
class Surface {
  public:
    virtual ~Surface() = default;

    QString FontName() const { return font_.name; }
    // 380 for a font that is not installed.
    void setFontName(const QString& name);
    // Points, kept in single precision as the property was.
    double FontSize() const { return font_.size; }
    void setFontSize(double points);
    bool FontBold() const { return font_.bold; }
    void setFontBold(bool on) { font_.bold = on; }
    bool FontItalic() const { return font_.italic; }
    void setFontItalic(bool on) { font_.italic = on; }
    bool FontUnderline() const { return font_.underline; }
    void setFontUnderline(bool on) { font_.underline = on; }
    bool FontStrikethru() const { return font_.strikeout; }
    void setFontStrikethru(bool on) { font_.strikeout = on; }
    // &HBBGGRR or a system colour reference.
    qint32 ForeColor() const { return foreColor_; }
    void setForeColor(qint32 color) { foreColor_ = color; }
    // Line width in pixels of the surface.
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels);

    double CurrentX() const;
    void setCurrentX(double twips) {
        x_ = twips;
        ende_.clear();
    }
    double CurrentY() const { return y_; }
    void setCurrentY(double twips) { y_ = twips; }

    // Draws the text at the current position. A text with line breaks
    // prints line by line, later lines from the left edge. With `newLine`
    // the position goes to the start of the next line, else to the end of
    // the text.
    void Print(const QString& text = QString(), bool newLine = true);
    // The size of the text in the current font, in twips: the widest line,
    // and the line height times the number of lines.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;
    // All the text state the measuring depends on.
    const TextFont& textFont() const { return font_; }

    // A line in the fore colour, or in the colour given.
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, qint32 color);
    // The picture stretched into the box.
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);
    // The same with pure white (RGB 255, 255, 255) left out, so what lies
    // below shows through.
    void PaintPictureTransparent(const QImage& picture, double x, double y, double width,
                                 double height);

    // Outer size and the size of the drawing area, in twips.
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    virtual void setWidth(double twips) = 0;
    virtual void setHeight(double twips) = 0;
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    virtual double TwipsPerPixelX() const = 0;
    virtual double TwipsPerPixelY() const = 0;

  protected:
    virtual void draw(const DrawOp& op) = 0;
    // The device text is measured on; by default one with a pixel per twip.
    virtual const QPaintDevice* measureDevice() const;
    void resetTextState();

  private:
    // One line of text at the current position; the position stays.
    void printLine(const QString& line);
    double lineHeight() const;
    double lineWidth(const QString& line) const;
    double lineWidth(const QString& line, const TextFont& font) const;
    // Moves x past the text printed last, measured only now: a list prints
    // its cells by the thousand at positions of their own.
    void passEnd() const;

    TextFont font_;
    qint32 foreColor_ = 0;
    int drawWidth_ = 1;
    mutable double x_ = 0;
    double y_ = 0;
    // The text printed last and its font, while x is still at its start.
    mutable QString ende_;
    mutable TextFont endeFont_;
};

}  // namespace print
