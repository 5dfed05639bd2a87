#pragma once
#include <QLabel>

// A bordered display cell of the editor: a label that reports clicks and
// keeps its back colour as a VB value, so the grid can ask which colour a
// cell has. A disabled cell takes no clicks.
class Zelle : public QLabel {
    Q_OBJECT
  public:
    Zelle(QWidget* parent, const QString& name, Qt::Alignment ausrichtung);

    qint32 BackColor() const { return back_; }
    void setBackColor(qint32 farbe);

  signals:
    void Click();
    void DblClick();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    qint32 back_ = 0xFFFFFF;
};
