#pragma once
#include "platform/NumberedError.h"

namespace platform {

// The program is asked to end (SIGTERM). Safe in a signal handler.
void requestEnd() noexcept;
// True from that request on, also while a long run holds the event loop:
// the run asks it between its pages or rows.
bool endRequested() noexcept;

// A long run that stopped because the program ends. Its callers clean up as
// after a failure (nothing half-written stays) and tell nothing.
class RunStopped : public NumberedError {
  public:
    RunStopped();
};

// Throws RunStopped once the end is requested.
void stopWhenEnding();

}  // namespace platform
