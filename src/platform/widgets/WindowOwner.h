#pragma once
#include <QList>
#include <QRect>
#include <functional>

class QAbstractButton;
class QWidget;

// How a window stands to the others of the program: the window it belongs
// to (its owner, behind which the window manager never lets it fall), where
// it opens, and what Escape does in it. Every window goes through these, so
// a new window gets the same manners by the same calls.
namespace ui {

// The window the user works in now, leaving out `except`: the active window
// when it takes input, else the window shown last that does. A caller that
// stepped back for a child is never the answer.
QWidget* frontWindow(const QWidget* except = nullptr);

// The windows shown through showOwned, the last shown first.
QList<QWidget*> shownLastFirst();

// `window` belongs to `owner` (nullptr: to none), as a dialog of it. It
// stays no Qt child of the owner, which may disable itself while the window
// is open. Call it before the window is shown.
void setOwner(QWidget* window, QWidget* owner);
// The owner `window` was given, or nullptr.
QWidget* ownerOf(const QWidget* window);

// `frame` moved only as far as needed to lie inside `area`; a frame larger
// than the area keeps its top-left corner inside.
QRect insideArea(const QRect& frame, const QRect& area);

// A window that was moved before it is shown keeps its place; any other is
// centred on its owner (without one, on its screen). Either way it then
// lies wholly inside its screen's available area.
void placeWindow(QWidget* window);

// The window the user works in in front of `owner`: the last shown of the
// windows it owns (directly or through others) that takes input; nullptr
// when there is none.
QWidget* windowInFrontOf(const QWidget* owner);

// `window` became the active one: when it waits for a window in front of it
// (it is disabled for it), the focus goes to that window. A click on a caller
// that stepped back makes the window system activate the caller.
void activated(QWidget* window);

// Gives `window` its owner and place, shows it and brings it to the front.
void showOwned(QWidget* window, QWidget* owner);

// Waits until the window system shows `window` and paints it and whatever
// else of the program waits for paint: for a window shown before a long run
// that lets no events through.
void paintWhole(QWidget* window);

// Escape in `window` runs `action`. Escape closes the innermost open thing
// first and only that: an open popup (a drop-down's list), or an open input
// that takes its own Escape (escapeDrops); a second Escape is the window's.
void escapeRuns(QWidget* window, std::function<void()> action);
// Escape in `window` acts as `button` while the button is enabled and shown.
void escapeActsAs(QWidget* window, QAbstractButton* button);
// Escape closes `window`.
void escapeCloses(QWidget* window);
// Escape in the open `input` is the input's, not its window's: it runs `drop`,
// which closes the input without taking over what was typed. An input that
// is always shown is open while `open` says so (a value changed since the
// input took the focus); `drop` then gives the value back.
void escapeDrops(QWidget* input, std::function<void()> drop, std::function<bool()> open = {});

}  // namespace ui
