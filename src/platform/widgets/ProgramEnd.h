#pragma once

class QWidget;

// How the program ends with its main window.
namespace ui {

// The window whose closing ends the program closes every other visible
// window of the program first. True when all of them closed; a window that
// refuses (an edit or a run in progress, a busy notice) stays, and the
// program goes on.
bool closeOtherWindows(QWidget* mainWindow);

// True while closeOtherWindows runs: a window that keeps the user in it
// until one of its buttons is pressed gives way then.
bool programEnding();

}  // namespace ui
