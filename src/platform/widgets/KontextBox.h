#pragma once
#include <QFrame>
#include <QLabel>
#include <utility>
#include <vector>

// One entry of a context popup: a text label that reports a click and the
// pointer moving over it by its index. Colours are VB values, resolved when
// set.
class KontextEintrag : public QLabel {
    Q_OBJECT
  public:
    KontextEintrag(qint16 index, const QString& name, const QString& text, QWidget* parent);

    qint16 index() const { return index_; }
    qint32 BackColor() const { return back_; }
    void setBackColor(qint32 farbe);
    qint32 ForeColor() const { return fore_; }
    void setForeColor(qint32 farbe);

  signals:
    void Click(qint16 Index);
    void MouseMove(qint16 Index);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    void farbenZeigen();

    qint16 index_;
    qint32 back_;
    qint32 fore_ = 0;
    bool gedrueckt_ = false;
};

// A context popup (lists, designer): a fixed box of stacked entries, placed and
// measured in twips inside the frame it lies in. Invisible until placed.
class KontextBox : public QFrame {
    Q_OBJECT
  public:
    static constexpr qint32 Hintergrund = 0xE0E0E0;
    static constexpr int EintragHoehe = 255;

    // `breite`, `hoehe` in twips; entries are named `eintragName`_<index>.
    KontextBox(const QString& name, const QString& eintragName, int breite, int hoehe,
               QWidget* parent);

    // Adds entry `index` at `top` twips from the box's top, full width.
    KontextEintrag* eintragAnlegen(qint16 index, const QString& text, int top);
    // The entry of that index, or nullptr.
    KontextEintrag* Eintrag(int index) const;
    // Entries by index, 0 to the last.
    const std::vector<KontextEintrag*>& Eintraege() const { return eintraege_; }

    // Every entry gets the colours `normal`, entry `index` the colours
    // `markiert` (VB values: back, then fore).
    void markieren(qint16 index, std::pair<qint32, qint32> normal,
                   std::pair<qint32, qint32> markiert);

    // The box's own back colour (VB value), seen between and beside entries.
    void setBackColor(qint32 farbe);

    int Left() const { return links_; }
    int Top() const { return oben_; }
    int Width() const { return breite_; }
    int Height() const { return hoehe_; }
    void Move(int left, int top);
    // Shown at `left`, `top` (twips), raised and given the focus when it
    // opens; hidden when `sichtbar` is false.
    void Zeigen(bool sichtbar, int left, int top);

  private:
    QString eintragName_;
    std::vector<KontextEintrag*> eintraege_;
    int links_ = 0, oben_ = 0, breite_, hoehe_;
};
