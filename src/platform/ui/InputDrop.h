#pragma once
#include "platform/ui/Waits.h"

namespace ui {

// A wait for something outside the program (another program's lock, the
// print server). While it lives, the user's input (keys, mouse buttons and
// moves, wheel, touch) to the windows that were open when it began goes
// nowhere: a wait that lets the window system's events through for painting
// must not let a click or key made during it act on whatever lies under it
// then, nor hold it back to act after the wait. A window opened during the
// wait (a question) takes input as usual. The window manager's close of
// those windows is carried out after the wait (Wait::DeferCloses). Ending,
// it first takes in what is still pending, so input made during the wait is
// dropped too.
class InputDrop {
  public:
    InputDrop();
    ~InputDrop();
    InputDrop(const InputDrop&) = delete;
    InputDrop& operator=(const InputDrop&) = delete;

  private:
    Wait wait_;
};

}  // namespace ui
