#pragma once
#include "platform/NumberedError.h"

namespace platform {

// Takes SIGTERM, SIGINT and SIGHUP as the request to end, from the moment
// it is called (the program's first): the handler notes it and signals
// endRequestFd(), which the event loop watches once there is one. A second
// signal of the same kind ends the program at once. SIGINT or SIGHUP that
// the program was started to ignore (nohup) stays ignored. Later calls do
// nothing.
void catchEndRequest();
// The descriptor that becomes readable at the request; -1 before
// catchEndRequest.
int endRequestFd();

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
