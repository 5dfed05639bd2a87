#pragma once
#include <QObject>

namespace ui {

// While it lives, the user's input (keys, mouse buttons and moves, wheel,
// touch) goes to no window: a wait that lets the window system's events
// through for painting must not let a click or key made during it act on
// whatever lies under it then, nor hold it back to act after the wait.
// Ending, it first takes in what is still pending, so input made during the
// wait is dropped too. Nested waits share the one filter.
class InputDrop {
  public:
    InputDrop();
    ~InputDrop();
    InputDrop(const InputDrop&) = delete;
    InputDrop& operator=(const InputDrop&) = delete;

  private:
    bool mine_ = false;  // made on the main thread, where it counts
};

}  // namespace ui
