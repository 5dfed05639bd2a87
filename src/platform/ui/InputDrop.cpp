#include "platform/ui/InputDrop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

namespace ui {
namespace {

bool isInput(QEvent::Type t) {
    switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
            return true;
        default:
            return false;
    }
}

class Filter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override { return isInput(e->type()); }
};

int& depth() {
    static int d = 0;
    return d;
}

QPointer<Filter>& filter() {
    static QPointer<Filter> f;
    return f;
}

}  // namespace

InputDrop::InputDrop() {
    // Input reaches the main thread only; a wait elsewhere has none to drop.
    if (!QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    mine_ = true;
    if (depth()++ > 0) return;
    // Installed last, it sees each event before every other application
    // filter (the key preview, the wheel hook), which would act on input
    // even for a window that is disabled for the wait.
    filter() = new Filter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter());
}

InputDrop::~InputDrop() {
    if (!mine_ || --depth() > 0 || !filter()) return;
    // What the window system still holds of the wait is read and dropped.
    QCoreApplication::processEvents();
    delete filter();
}

}  // namespace ui
