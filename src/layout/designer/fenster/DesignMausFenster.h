#pragma once
#include <QObject>
#include <functional>

#include "layout/designer/DesignAuswahl.h"
#include "layout/designer/Designer.h"

class KontextBox;
class QLineEdit;
class QWidget;

// The designer window's mouse: turns Qt's events on the canvas into the
// model's mouse calls (pixels to twips, the frontmost field under the mouse,
// capture by the pressed field, Click, DblClick) and shows what they left:
// the pointer, the page and field menus and the in-place editor.
class DesignMausFenster : public QObject {
    Q_OBJECT
  public:
    // `flaeche` holds the panels (the window's client area); `danach` runs
    // after every handled event (the window shows its model).
    DesignMausFenster(QWidget* leinwand, QWidget* flaeche, Designer& d,
                      std::function<void()> danach);

    KontextBox* KontextUrkunde = nullptr;
    KontextBox* KontextFeld = nullptr;
    QLineEdit* EingabeFeld = nullptr;

    // Pointer, panels and editor as the model has them.
    void zeigen();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    FeldSteuerung* gefangen();

    QWidget* leinwand_;
    Designer& d_;
    std::function<void()> danach_;
    // The field control that took the press: moves and release go to it.
    FeldArt art_ = FeldArt::Text;
    qint16 index_ = 0;
    bool doppel_ = false;
    bool seite_ =
        false;  // the page took the press  // the press was a double click: no Click follows
};
