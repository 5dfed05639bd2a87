#pragma once
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>
#include <span>

class QMouseEvent;
class ZeilenSteuerung;

// One bordered text cell of a list row. It keeps its own enabled state
// apart from Qt's, so a row disabled for input can still draw normally.
// Colours are VB values (&HBBGGRR or a system colour reference), resolved
// when painted.
class ZeilenZelle : public QWidget {
    Q_OBJECT
  public:
    ZeilenZelle(ZeilenSteuerung* zeile, int index, const QString& name);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    qint32 backColor() const { return back_; }
    void setBackColor(qint32 farbe);
    qint32 foreColor() const { return fore_; }
    void setForeColor(qint32 farbe);
    const QFont& cellFont() const { return font_; }
    void setCellFont(const QFont& font);
    void setFontName(const QString& name);
    // False when the size cannot be shown (below one point); the cell then
    // keeps its size.
    bool setFontSize(double punkte);
    void setBold(bool fett);
    bool isCellEnabled() const { return enabled_; }
    void setCellEnabled(bool enabled);

    // Place and size in twips inside the row; the pixels follow.
    const QRectF& twipsRect() const { return twips_; }
    void setTwipsRect(const QRectF& twips);
    void setCentred(bool mitte);
    // False: the row's background shows through the cell.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    ZeilenSteuerung* zeile_;
    int index_;
    QString text_;
    qint32 back_ = 0xFFFFFF;
    qint32 fore_ = 0;
    QFont font_;
    bool enabled_ = true;
    bool mitte_ = false;
    bool opaque_ = true;
    QRectF twips_;
};

// A list row: overlapping cells on a background. The row kinds differ only
// in the table of their kind (cells, defaults, layout rule).
// Sizes are in twips, as the hosts compute them.
class ZeilenSteuerung : public QWidget {
    Q_OBJECT
  public:
    enum class Art { Vl, Sl, Su, Namen, Mgl, StB };
    static constexpr int MaxZellen = 4;
    int zellenAnzahl() const;

    // Place and size in twips. The exact values are kept (the layout works
    // on them); the pixels are rounded. A pixel resize from Qt is taken too.
    void Move(double left, double top, double width, double height);
    double Left() const { return links_; }
    double Top() const { return oben_; }
    double Width() const { return breite_; }
    double Height() const { return hoehe_; }

    qint32 BackColor() const;
    void setBackColor(qint32 farbe);
    qint32 ForeColor() const;
    void setForeColor(qint32 farbe);
    void setFontName(const QString& name);

    // The row's own state. Hides QWidget::setEnabled on purpose: how the
    // cells look after it depends on the kind.
    bool Enabled() const;
    void setEnabled(bool enabled);

    // Repaints the cells now, not at the next paint.
    void Refresh();

    // Cells from left to right.
    ZeilenZelle* zelle(int index) const { return zellen_[size_t(index)]; }
    std::span<ZeilenZelle* const> zellen() const {
        return std::span(zellen_).first(size_t(zellenAnzahl()));
    }
    Art art() const { return art_; }
    // A cell's text by index 0..2; the kinds name them.
    QString text(int index) const;
    void setText(int index, const QString& text);

  signals:
    void Click();
    void DblClick();
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);

  protected:
    ZeilenSteuerung(Art art, QWidget* parent);

    // For the kinds that offer them.
    QString FontName() const;
    QFont Font() const;
    void setFont(const QFont& font);
    float FontSize() const;
    void setFontSize(float punkte);

    // Mouse release and move, and keys: only the kinds with these events
    // report them. A key code or character set to 0 by the host swallows it.
    virtual void mausLosMelden(qint16, qint16, float, float) {}
    virtual void mausBewegtMelden(qint16, qint16, float, float) {}
    virtual void tasteRunterMelden(qint16&, qint16&) {}
    virtual void zeichenMelden(qint16&) {}
    virtual void tasteHochMelden(qint16&, qint16&) {}
    // A click and a double click on cell `index` (-1: the background).
    virtual void klickMelden(int) { emit Click(); }
    virtual void doppelKlickMelden(int) { emit DblClick(); }

    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

  private:
    friend class ZeilenZelle;
    struct Daten;
    const Daten& daten() const;

    // index -1: the background
    void maus(int index, QWidget* quelle, QMouseEvent* e);
    void neueGroesse(double breite, double hoehe);
    void anordnen();
    void tooltipSetzen(int index);
    ZeilenZelle* leseZelle() const;

    Art art_;
    std::array<ZeilenZelle*, MaxZellen> zellen_{};
    double links_ = 0, oben_ = 0, breite_ = 0, hoehe_ = 0;
    bool imAnordnen_ = false;
    bool doppelKlick_ = false;  // the release ending a double click is no click
    bool gedrückt_ = false;     // this row got the press the next release ends
};

// Rows that pass keys, mouse moves and releases on to their host. Key
// arguments are the row's own: a host that sets one to 0 swallows the key.
class EreignisZeile : public ZeilenSteuerung {
    Q_OBJECT
  signals:
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);

  protected:
    using ZeilenSteuerung::ZeilenSteuerung;
    void mausLosMelden(qint16 b, qint16 s, float x, float y) override;
    void mausBewegtMelden(qint16 b, qint16 s, float x, float y) override;
    void tasteRunterMelden(qint16& code, qint16& shift) override;
    void zeichenMelden(qint16& ascii) override;
    void tasteHochMelden(qint16& code, qint16& shift) override;
};

// The two main-window rows: their mouse events carry the cell's column in X,
// they show the sort column in bold and set tooltips.
class SpaltenZeile : public EreignisZeile {
    Q_OBJECT
  public:
    // Column New_Aktiv (0..2) bold, the others normal; any other value: none bold.
    void Sp_Aktiv(qint16 New_Aktiv);

  protected:
    using EreignisZeile::EreignisZeile;
};
