#pragma once

class QWidget;

// How the program ends with its main window.
namespace ui {

// The window whose closing ends the program closes every other visible
// window of the program first, the one in front first, each by its own
// closing rules. A window whose own code still waits below (for a window it
// opened) is left for the next try: it must not go in the middle of that
// code. False when a window refused (an edit or a run in progress, a busy
// notice): it stays, and the program goes on.
bool closeOtherWindows(QWidget* mainWindow);

// True while closeOtherWindows runs, and from a termination request on: a
// window that keeps the user in it until one of its buttons is pressed gives
// way then.
bool programEnding();

// True once the program was asked to end (SIGTERM): it ends as its main
// window's "Datei → Ende" does, without asking; a question answers as its
// Escape would.
bool terminating();

// SIGTERM (a desktop session that ends) is taken from the moment the
// application object is made, before the start touches any file: the
// start's work stops at its next safe point (platform::endRequested), open
// questions are answered as by Escape, waits for other programs give up,
// and the main window closes by its own rules once no wait runs. A window
// that still refuses, or a run that does not end, leaves the program ending
// by itself a few seconds later (its files are written under temporary
// names and renamed, so nothing half-written stays). A second SIGTERM ends
// it at once. Calls after the first do nothing.
void watchEndRequests();

// The window whose close ends the program on SIGTERM (see watchEndRequests,
// which this calls too); asked to end before it was made, it closes as
// soon as the event loop runs.
void endOnTerminate(QWidget* mainWindow);

}  // namespace ui
