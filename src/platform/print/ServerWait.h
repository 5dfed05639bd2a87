#pragma once
#include <QString>
#include <functional>

// Waiting for the print server without freezing: the calling thread goes on
// handling its events (painting, timers; the user's input is dropped),
// and a notice tells the user what the program waits for once the wait
// takes longer than a moment.
namespace print::cups {

// Installs what shows the wait: called with true when a wait has lasted a
// moment, with false when it is over. nullptr: nothing is shown.
void setWaitNotice(std::function<void(bool waiting)> notice);

// Handles the calling thread's events until `ready` holds or `ms` have
// passed; true when it holds.
bool waitUntil(const std::function<bool()>& ready, int ms);

}  // namespace print::cups
