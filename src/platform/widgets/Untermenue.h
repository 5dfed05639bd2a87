#pragma once
class QAction;
class QMenu;

// A menu's state, on its entry and on the menu itself: enabling the window
// enables every child widget not disabled on its own, and a menu hands its
// own state on to its entry.
void menueSetzen(QAction* menue, bool an);

// A submenu is enabled exactly when one of its entries is.
void untermenueAbgleichen(QMenu* unter);
