#pragma once
#include <QWidget>

class QLabel;

// The busy notice of long operations: three centred lines, always in front.
// It refuses to close, and takes the focus back when it loses it, until its
// caller sets HinweisEnde. The caller owns it; destroying it always ends it.
class ZelHinweis : public QWidget {
    Q_OBJECT
  public:
    ZelHinweis();

    bool HinweisEnde = false;
    QLabel* const Zeile1;
    QLabel* const Zeile2;
    QLabel* const Zeile3;

    void Form_Deactivate();
    // Shows the notice over `owner`'s work and paints it whole, lines
    // included, before the caller's long run begins.
    void zeigen(QWidget* owner);

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QPoint mitte() const;
};
