#pragma once

// The program's widget style.
namespace ui {

// The platform's style, except that a button, check box or option button
// disabled on its own shows the disabled look even where a colour scheme gave
// its text one colour for every state. A control that is disabled only
// because its window stepped back for a child keeps its look.
void installProgramStyle();

}  // namespace ui
