#pragma once
#include <QtGlobal>

class QObject;
class QWindow;

// The program's own waits and nested event loops, and what reaches windows
// meanwhile. The window manager's close request (the close box, Alt+F4) is
// not input: it reaches windows in every loop. While a wait runs, the code
// below it on the stack still uses its windows; so no window it may use is
// closed in the middle of it.
namespace ui {

// One wait or nested loop, for the length of a scope. Every loop the
// program runs besides the main loop lives in one (handling pending events
// counts too).
class Wait {
  public:
    enum Rules : unsigned {
        Plain = 0,
        // The window manager's close of a window that was open when the
        // wait began is carried out after the wait, in the order given
        // (closeLater); a window opened during the wait closes as usual.
        DeferCloses = 1,
        // The user's input to a window that was open when the wait began is
        // dropped (see InputDrop); implies DeferCloses.
        DropInput = 3,
    };
    // `waiter`: the window whose own code waits here (for a window it
    // opened); it must not go before the wait has ended: the window
    // manager's close of it is carried out after the wait, unless the
    // window closes its children first (closesChildrenFirst) and defers
    // only itself.
    explicit Wait(unsigned rules = Plain, QObject* waiter = nullptr);
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

  private:
    void* record_ = nullptr;  // nullptr off the main thread
};

// True while a wait of the main thread lives.
bool waiting();
// True while a wait names `window` (a QWidget or QWindow) as its waiter.
bool waitsFor(const QObject* window);

// The window manager's close request to `window`, carried out in the event
// loop after the wait that runs now has ended (at once when none runs), and
// then only when no wait defers it and no modal window blocks it: else it
// waits for the end of the next wait. A window whose close must wait for the
// code below it asks so.
void closeLater(QWindow* window);
// The same request made by the program itself, as the window manager makes
// it: it is tried in the event loop at once, under the rules of the waits
// running then.
void askToClose(QWindow* window);
// The window manager's close request to `window` while a modal window
// blocks it, which the window system drops (bringing the modal window to
// the front instead): a modal window's loop is one of the program's waits,
// and the request is carried out after it (closeLater). A request that
// reaches the window the moment a wait ends in a message is not lost so.
// Nothing when no modal window blocks `window`.
void closeWhenUnblocked(QWindow* window);

// `window` (a widget) takes the window manager's close while its own code
// waits: it closes the windows in front of it and defers only itself (the
// main window).
void closesChildrenFirst(QObject* window);

// `window` (a widget) takes the window manager's close at once, in every
// wait: what it does with it is its own (a busy notice whose close ends the
// wait it shows). Only a modal window in front of it defers it.
void takesClosesInWaits(QObject* window);

// The window manager's close request to `window`, made by the program
// (the tests, a termination): it reaches the window now, as the window
// manager's does, under the rules of the waits running now. (The program's
// own close() of a window is not such a request: it closes the window.)
void closeAsWindowManager(QWindow* window);

// Handles the pending events in the middle of the caller's work (a busy
// notice repaints, a run takes a command): a wait that defers closes.
void handlePending();

// How an event's receiver (a widget, an action, a window) maps to its
// top-level window; the widget layer installs it. Without it only windows
// themselves are known.
void setWindowOf(QWindow* (*windowOf)(QObject* receiver));

}  // namespace ui
