/*
 * Installs key handling on item views through a filter object that is a child of the list. Enter
 * calls the take callback, and movement keys go to the list's own handler with its signals
 * blocked. opensList tells which keys open a closed list.
 */
#include "platform/widgets/ListKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace ui {

namespace {

class Markieren : public QObject {
  public:
    Markieren(QAbstractItemView* liste, std::function<void()> nehmen)
        : QObject(liste), liste_(liste), nehmen_(std::move(nehmen)) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* taste = static_cast<QKeyEvent*>(e);
        // Any modifier other than the keypad one lets the key through untouched; Shift+Down, for
        // example, reaches the list as usual.
        if (taste->modifiers() & ~Qt::KeypadModifier) return false;
        switch (taste->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // An auto-repeated Enter is swallowed without choosing again.
                if (!taste->isAutoRepeat()) nehmen_();
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End: {
                // The list itself moves its mark, but signals it emits meanwhile are blocked.
                const QSignalBlocker still(liste_);
                static_cast<QObject*>(liste_)->event(e);
                return true;
            }
            default:
                return false;
        }
    }

  private:
    QAbstractItemView* liste_;
    std::function<void()> nehmen_;
};

}  // namespace

void keysMoveMark(QAbstractItemView* list, std::function<void()> take) {
    list->installEventFilter(new Markieren(list, std::move(take)));
}

bool opensList(const QKeyEvent& key) {
    const Qt::KeyboardModifiers m = key.modifiers() & ~Qt::KeypadModifier;
    // With Alt alone only Down opens; Alt+Space or Alt+F4 do not.
    if (m == Qt::AltModifier) return key.key() == Qt::Key_Down;
    return m == Qt::NoModifier && (key.key() == Qt::Key_Space || key.key() == Qt::Key_F4);
}

}  // namespace ui
