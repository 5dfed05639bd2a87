#include "platform/widgets/MsgHook.h"

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>

namespace {

// The key state of a wheel message's low word.
int keyState(const QWheelEvent& wheel) {
    int state = 0;
    if (wheel.buttons() & Qt::LeftButton) state |= 0x01;
    if (wheel.buttons() & Qt::RightButton) state |= 0x02;
    if (wheel.modifiers() & Qt::ShiftModifier) state |= 0x04;
    if (wheel.modifiers() & Qt::ControlModifier) state |= 0x08;
    if (wheel.buttons() & Qt::MiddleButton) state |= 0x10;
    if (wheel.buttons() & Qt::XButton1) state |= 0x20;
    if (wheel.buttons() & Qt::XButton2) state |= 0x40;
    return state;
}

int packWords(int low, int high) {
    return static_cast<int>((static_cast<quint32>(high & 0xFFFF) << 16) |
                            static_cast<quint32>(low & 0xFFFF));
}

}  // namespace

MsgHook::MsgHook(QObject* parent) : QObject(parent) {}

MsgHook::~MsgHook() { Unhook(); }

void MsgHook::Hook(QWidget* hWnd, const QList<int>& Nachrichten) {
    Unhook();
    if (!hWnd) return;
    window_ = hWnd;
    messages_ = Nachrichten;
    // Wheel events go to the control under the mouse: only the
    // application sees those of the whole window.
    QCoreApplication::instance()->installEventFilter(this);
}

void MsgHook::Unhook() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    window_.clear();
    messages_.clear();
    pendingDelta_ = 0;
}

void MsgHook::RaiseAfter(int& uMsg, int& wParam, int& lParam) { emit After(uMsg, wParam, lParam); }

void MsgHook::RaiseBefore(int& uMsg, int& wParam, int& lParam, int& retVal) {
    emit Before(uMsg, wParam, lParam, retVal);
}

bool MsgHook::watches(int message) const {
    return messages_.isEmpty() || messages_.contains(message);
}

bool MsgHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || delivering_ || !window_ || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != window_) return false;
    if (!watches(MouseWheel)) return false;
    return handleWheel(watched, static_cast<QWheelEvent*>(event));
}

bool MsgHook::handleWheel(QObject* receiver, QWheelEvent* wheel) {
    const int delta = wheel->angleDelta().y();
    // A turn the other way starts afresh.
    if ((delta > 0 && pendingDelta_ < 0) || (delta < 0 && pendingDelta_ > 0)) pendingDelta_ = 0;
    pendingDelta_ += delta;
    const int notches = pendingDelta_ / WheelNotch;
    pendingDelta_ -= notches * WheelNotch;

    const QPoint at = wheel->globalPosition().toPoint();
    const int step = notches > 0 ? WheelNotch : -WheelNotch;
    const QPointer<MsgHook> self(this);
    struct Message {
        int uMsg, wParam, lParam;
    };
    QList<Message> passed;
    for (int i = 0; i < std::abs(notches); ++i) {
        int uMsg = MouseWheel;
        int wParam = packWords(keyState(*wheel), step);
        int lParam = packWords(at.x(), at.y());
        int retVal = 0;
        RaiseBefore(uMsg, wParam, lParam, retVal);
        if (!self) return true;  // the handler closed the window
        if (uMsg != 0) passed.append({uMsg, wParam, lParam});
    }
    if (notches != 0 && passed.isEmpty()) {
        wheel->accept();
        return true;
    }

    // The window's own handling, so that After follows it. notify() keeps
    // the event spontaneous, so it still climbs to the parents as usual.
    delivering_ = true;
    QCoreApplication::instance()->notify(receiver, wheel);
    if (!self) return true;
    delivering_ = false;
    for (Message& m : passed) {
        RaiseAfter(m.uMsg, m.wParam, m.lParam);
        if (!self) return true;
    }
    // Delivered to the control and its parents already.
    wheel->accept();
    return true;
}
