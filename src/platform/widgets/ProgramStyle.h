#pragma once

// The program's widget style and the keys its buttons share.
class QWidget;

namespace ui {

// The platform's style, except that a button, check box or option button
// disabled on its own shows the disabled look even where a colour scheme gave
// its text one colour for every state. A control that is disabled only
// because its window stepped back for a child keeps its look.
// A push button with the focus shows a dotted frame in black or white,
// whichever stands out from its face, however the focus came to it; Enter
// presses the push button with the focus. A window's own key handling sees
// Enter first.
void installProgramStyle();

// A control disabled on its own looks disabled where a colour scheme gave
// it one face for every state: its text dimmed towards the face of its
// parent, which becomes its own face. Call it after the colours are set.
void dimWhenDisabled(QWidget* w);

}  // namespace ui
