#include "platform/widgets/KeyPreview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/KeyCodes.h"

namespace ui {

KeyPreview::KeyPreview(QWidget* window) : QObject(window), window_(window) {
    // Key events go to the focus widget, not the window: only the
    // application sees them all first.
    QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType() ||
        !window_)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) return false;

    // The same event passed up to a parent of the widget that had it.
    const bool propagated = event == lastEvent_ && lastReceiver_ && lastReceiver_ != watched &&
                            lastReceiver_->isWidgetType() &&
                            widget->isAncestorOf(static_cast<QWidget*>(lastReceiver_.data()));
    lastEvent_ = event;
    lastReceiver_ = watched;
    if (propagated) return false;

    auto* key = static_cast<QKeyEvent*>(event);
    const Handler& handler = type == QEvent::KeyPress ? keyDown : keyUp;
    if (!handler) return false;
    int code = vbKeyCode(*key);
    if (code == 0) return false;
    handler(code, vbShift(key->modifiers()));
    if (code != 0) return false;
    key->accept();
    return true;
}

}  // namespace ui
