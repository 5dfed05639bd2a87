#pragma once
#include <functional>

#include "platform/ui/Waits.h"

class QEvent;
class QWidget;

// How the program's windows act as modal without being modal: the caller
// disables (or hides) itself and shows the child; the child gives its
// caller back when it closes. A child window must not be a Qt child of its
// caller, or disabling the caller would disable the child too.
namespace ui {

enum class CallerWaits { Disabled, Hidden };

// Tells the waits which window a widget's event is for, so that input
// reaches a window opened during a wait (a question) and only that. Called
// once where the program starts, before its first window; once the
// application object is made, also where the window system drops the
// window manager's close of a window a modal window blocks
// (keepBlockedCloses).
void installWidgetWaits();
// Under X11: the window manager's close request to a window that a modal
// window blocks, which Qt drops, is handed to ui::closeWhenUnblocked.
void keepBlockedCloses();

// The caller steps back; the child, owned by the caller and placed as
// showOwned places it, comes to the front.
void showChild(QWidget* caller, QWidget* child, CallerWaits how = CallerWaits::Disabled);

// Called by the child as it closes: the caller is enabled and shown again
// and, unless told otherwise, brought to the front with the focus.
void returnToCaller(QWidget* caller, bool bringToFront = true);

// A window that goes: the focus leaves it while its own code still lives,
// so that no control's focus-out, as the controls are destroyed, reaches
// that code half destroyed. For the destructor of a window whose controls'
// helpers call back into it.
void releaseFocus(QWidget* window);

// Brings a window to the front and gives it the focus.
void bringToFront(QWidget* window);

// Lets the event loop run until `done` is true, checking after each round
// of pending events; it sleeps while nothing happens. Returns at once when
// `done` already holds. The loop is a Wait with `rules`, made for `waiter`.
void waitUntil(const std::function<bool()>& done, unsigned rules = Wait::Plain,
               QObject* waiter = nullptr);

// Waits until the window is enabled again (or destroyed): the window's own
// code waits for a child it opened. The window is not closed meanwhile.
void waitUntilEnabled(QWidget* window);

// For a changeEvent of a control whose look does not depend on its enabled
// state: an enabled change is announced to assistive tools but repaints
// nothing, so a caller stepping back for a child keeps its look, as on
// Windows. True when the event was such a change.
bool enabledChangeWithoutRepaint(QWidget* w, QEvent* event);

}  // namespace ui
