#pragma once
#include "layout/designer/Designer.h"

// Keyboard, scrolling and mouse wheel of the designer window.

// The Ctrl bit of a key or mouse event's shift state.
inline constexpr int ShiftStrg = 2;

// What the window still has to do after a key.
struct TastenFolge {
    QString hilfe;  // open this help page (F1)
};

// KeyDown with a Windows key code and shift state (2 = Ctrl). Sets keyCode
// to 0 when the key is consumed. Escape closes the open menu panels. In design mode every key that reaches the
// move step marks the layout changed; arrows move the current field or the
// selection.
TastenFolge KeyDown(Designer& d, int& keyCode, int shift);
// KeyUp: Ctrl released.
void KeyUp(Designer& d, int keyCode);

// The page-twip step of an arrow key at the zoom (45 screen twips; 90 at 50 %).
qint32 Pfeilschritt(float zoom);

// Hides the context menus and the in-place editor; ends a pending move.
void KontextMenuesSchliessen(Designer& d);
// A menu panel (context, stacking or binding menu) is open.
bool MenueTafelOffen(const Designer& d);
// Escape or a click beside them: every menu panel hidden, the protocol-sheet
// binding menu too.
void MenueTafelnSchliessen(Designer& d);

// The scroll bars moved (Change and Scroll): the canvas follows.
void HScrollGeaendert(Designer& d, qint32 value);
void VScrollGeaendert(Designer& d, qint32 value);

// The wheel message (522) before the window handles it: one large step of
// VScroll per message, towards the user when the distance is negative.
// True when VScroll's value was set.
bool Mausrad(Designer& d, int wParam);
