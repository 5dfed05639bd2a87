#include "platform/Ending.h"

#include <csignal>

namespace platform {

namespace {
volatile std::sig_atomic_t g_endRequested = 0;
}

void requestEnd() noexcept { g_endRequested = 1; }

bool endRequested() noexcept { return g_endRequested != 0; }

RunStopped::RunStopped() : NumberedError(0, QStringLiteral("Das Programm wird beendet.")) {}

void stopWhenEnding() {
    if (endRequested()) throw RunStopped();
}

}  // namespace platform
