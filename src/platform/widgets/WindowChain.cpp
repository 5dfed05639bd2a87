#include "platform/widgets/WindowChain.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "platform/widgets/WindowOwner.h"

namespace ui {

namespace {

// The top-level window an event's receiver belongs to.
QWindow* windowOfReceiver(QObject* o) {
    for (QObject* p = o; p; p = p->parent())
        if (p->isWidgetType()) return static_cast<QWidget*>(p)->window()->windowHandle();
    return nullptr;
}

}  // namespace

void installWidgetWaits() {
    setWindowOf(&windowOfReceiver);
    keepBlockedCloses();
}

void releaseFocus(QWidget* window) {
    QWidget* fokus = QApplication::focusWidget();
    if (window && fokus && (fokus == window || window->isAncestorOf(fokus))) fokus->clearFocus();
}

void bringToFront(QWidget* window) {
    if (!window) return;
    window->raise();
    window->activateWindow();
}

void showChild(QWidget* caller, QWidget* child, CallerWaits how) {
    if (caller) {
        if (how == CallerWaits::Hidden)
            caller->hide();
        else
            caller->setEnabled(false);
    }
    // The child belongs to its caller, also when the caller hides.
    showOwned(child, caller);
}

void returnToCaller(QWidget* caller, bool front) {
    if (!caller) return;
    caller->setEnabled(true);
    if (!caller->isVisible()) caller->show();
    if (front) bringToFront(caller);
}

void waitUntil(const std::function<bool()>& done, unsigned rules, QObject* waiter) {
    if (done()) return;
    const Wait wait(rules, waiter);
    QEventLoop loop;
    // The dispatcher announces each time it has run out of pending events
    // and is about to sleep: the moment to look at the condition again.
    QAbstractEventDispatcher* dispatcher =
        QAbstractEventDispatcher::instance(QThread::currentThread());
    const auto check =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (done()) loop.quit();
        });
    loop.exec();
    QObject::disconnect(check);
}

bool enabledChangeWithoutRepaint(QWidget* w, QEvent* event) {
    if (event->type() != QEvent::EnabledChange) return false;
    // A tool that starts listening later reads the states afresh.
    if (!QAccessible::isActive()) return true;
    QAccessible::State s;
    s.disabled = true;
    QAccessibleStateChangeEvent notice(w, s);
    QAccessible::updateAccessibility(&notice);
    return true;
}

void waitUntilEnabled(QWidget* window) {
    const QPointer<QWidget> guarded(window);
    waitUntil([&] { return !guarded || guarded->isEnabled(); }, Wait::Plain, window);
}

}  // namespace ui
