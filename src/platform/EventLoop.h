#pragma once

namespace platform {

// Gives the application made next Qt's own event dispatcher instead of
// GLib's. GLib's wakes its loop with a system call for every event posted,
// and building and showing a window posts two for each control (a hundred
// controls: a few hundred calls); Qt's wakes once until the loop runs
// again. Nothing in the program runs on GLib's loop: its dialogs are Qt's
// own. Call qtEventDispatcher() before the QApplication is made and
// eventDispatcherMade() after, so that programs started from here see the
// environment as it was.
void qtEventDispatcher();
void eventDispatcherMade();

}  // namespace platform
