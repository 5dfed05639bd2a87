#include "platform/widgets/FocusFrame.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace ui {

void paintFocusFrame(QPainter& maler, const QRect& rahmen, const QColor& grund) {
    maler.save();
    maler.setBrush(Qt::NoBrush);
    // By brightness as the eye sees it: black on cyan, white on dark blue.
    maler.setPen(QPen(qGray(grund.rgb()) < 128 ? Qt::white : Qt::black, 1, Qt::DotLine));
    maler.drawRect(rahmen);
    maler.restore();
}

namespace {

// A child of the control it watches, so it goes with it; it touches only
// that control, and only while the control is the one the event is for.
class Rahmen : public QObject {
  public:
    explicit Rahmen(QWidget* w) : QObject(w), w_(w) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!w_ || watched != w_) return false;
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) w_->update();
        if (e->type() != QEvent::Paint || !w_->hasFocus()) return false;
        // The control paints itself first; the frame goes on top.
        static_cast<QObject*>(w_)->event(e);
        QPainter maler(w_);
        paintFocusFrame(maler, w_->rect().adjusted(2, 2, -3, -3),
                        w_->palette().color(w_->backgroundRole()));
        return true;
    }

  private:
    QPointer<QWidget> w_;
};

}  // namespace

void showFocusFrame(QWidget* w) { w->installEventFilter(new Rahmen(w)); }

}  // namespace ui
