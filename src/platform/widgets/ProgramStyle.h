#pragma once

// The program's widget style and the keys its buttons share.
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

}  // namespace ui
