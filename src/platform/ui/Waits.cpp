#include "platform/ui/Waits.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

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

constexpr const char* kClosesChildrenFirst = "closesChildrenFirst";
constexpr const char* kTakesClosesInWaits = "takesClosesInWaits";

struct Record {
    unsigned rules = Wait::Plain;
    QPointer<QObject> waiter;
    QList<QPointer<QWindow>> open;  // the windows there when it began
};

std::vector<Record*>& stack() {
    static std::vector<Record*> s;
    return s;
}

QList<QPointer<QWindow>>& pending() {
    static QList<QPointer<QWindow>> p;
    return p;
}

QWindow* (*&windowOfHook())(QObject*) {
    static QWindow* (*hook)(QObject*) = nullptr;
    return hook;
}

QWindow* windowOf(QObject* o) {
    if (o->isWindowType()) return static_cast<QWindow*>(o);
    return windowOfHook() ? windowOfHook()(o) : nullptr;
}

bool wasOpen(const Record& r, const QWindow* w) {
    if (!w) return false;
    for (const QPointer<QWindow>& p : r.open)
        if (p == w) return true;
    return false;
}

// Whether the modal window `m` keeps `w` from the user, as the window
// system does: a window in front of it (its own questions) is not kept.
bool blockedBy(const QWindow* w, const QWindow* m) {
    if (w == m) return false;
    if (m->modality() == Qt::WindowModal) {
        for (const QWindow* p = m->transientParent(); p; p = p->transientParent())
            if (p == w) return true;
        return false;
    }
    for (const QWindow* p = w->transientParent(); p; p = p->transientParent())
        if (p == m) return false;
    return true;
}

bool blocked(const QWindow* w) {
    const QWindow* m = QGuiApplication::modalWindow();
    return m && blockedBy(w, m);
}

bool deferring(const QWindow* w) {
    for (const Record* r : stack())
        if ((r->rules & Wait::DeferCloses) && wasOpen(*r, w)) return true;
    return false;
}

void runPending();

bool& posted() {
    static bool p = false;
    return p;
}

void post() {
    if (posted() || pending().isEmpty() || !QCoreApplication::instance()) return;
    posted() = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        posted() = false;
        runPending();
    });
}

// Set while the program makes the window manager's request itself.
bool& asWindowManager() {
    static bool a = false;
    return a;
}

void runPending() {
    QList<QPointer<QWindow>> due;
    due.swap(pending());
    for (const QPointer<QWindow>& w : due) {
        // Also a window not yet shown: a wait in its first display had it.
        if (!w) continue;
        if (blocked(w) || deferring(w)) {
            pending() << w;
            continue;
        }
        // As the window manager asks it: the rules of what runs now apply.
        closeAsWindowManager(w);
    }
}

class Filter : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Close) return close(o, e);
        if (!isInput(e->type())) return false;
        QWindow* w = nullptr;
        bool known = false;
        for (const Record* r : stack()) {
            if ((r->rules & Wait::DropInput) != Wait::DropInput) continue;
            if (!known) {
                w = windowOf(o);
                known = true;
            }
            // What cannot be told apart is dropped.
            if (!w || wasOpen(*r, w)) return true;
        }
        return false;
    }

  private:
    static bool close(QObject* o, QEvent* e) {
        // Only the window manager's request, as the window itself gets it
        // (a widget's window passes it on to the widget): the program's own
        // close() of a window is its own decision.
        if (o->isWindowType()) return false;
        // The program's request stands for the first window it reaches.
        const bool vomProgramm = std::exchange(asWindowManager(), false);
        if (!e->spontaneous() && !vomProgramm) return false;
        QWindow* w = windowOf(o);
        if (!w) return false;
        // Behind a modal window (whose loop is a wait): after it.
        if (blocked(w)) {
            e->ignore();
            closeLater(w);
            return true;
        }
        if (o->property(kTakesClosesInWaits).toBool()) return false;
        if (!deferring(w) && !(waitsFor(o) && !o->property(kClosesChildrenFirst).toBool()))
            return false;
        e->ignore();
        closeLater(w);
        return true;
    }
};

QPointer<Filter>& filter() {
    static QPointer<Filter> f;
    return f;
}

bool onMainThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Installed anew, it sees each event before every other application filter
// (the key preview, the wheel hook), which would act on input even for a
// window that is disabled for the wait.
void installFilter() {
    if (!filter()) filter() = new Filter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter());
}

}  // namespace

Wait::Wait(unsigned rules, QObject* waiter) {
    if (!onMainThread()) return;
    auto* r = new Record{rules, waiter, {}};
    if (rules != Plain) {
        // Also a window still being shown: the wait may begin in its first
        // display.
        for (QWindow* w : QGuiApplication::topLevelWindows()) r->open << w;
        installFilter();
    }
    stack().push_back(r);
    record_ = r;
}

Wait::~Wait() {
    if (!record_) return;
    auto* r = static_cast<Record*>(record_);
    auto& s = stack();
    s.erase(std::remove(s.begin(), s.end(), r), s.end());
    delete r;
    post();
}

bool waiting() { return !stack().empty(); }

bool waitsFor(const QObject* window) {
    if (!window) return false;
    for (const Record* r : stack())
        if (r->waiter == window) return true;
    return false;
}

void closeLater(QWindow* window) {
    if (!window) return;
    if (!pending().contains(window)) pending() << window;
    if (!waiting()) post();
}

void closeWhenUnblocked(QWindow* window) {
    if (window && blocked(window)) closeLater(window);
}

void askToClose(QWindow* window) {
    if (!window) return;
    if (!pending().contains(window)) pending() << window;
    post();
}

void handlePending() {
    const Wait w(Wait::DeferCloses);
    QCoreApplication::processEvents();
}

void closeAsWindowManager(QWindow* window) {
    if (!window) return;
    if (onMainThread()) installFilter();
    asWindowManager() = true;
    window->close();
    asWindowManager() = false;
}

void closesChildrenFirst(QObject* window) {
    if (window) window->setProperty(kClosesChildrenFirst, true);
}

void takesClosesInWaits(QObject* window) {
    if (window) window->setProperty(kTakesClosesInWaits, true);
}

void setWindowOf(QWindow* (*windowOf)(QObject* receiver)) { windowOfHook() = windowOf; }

}  // namespace ui
