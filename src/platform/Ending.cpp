#include "platform/Ending.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace platform {

namespace {
volatile std::sig_atomic_t g_endRequested = 0;
// [0] written by the handler, [1] read by the event loop.
int g_requestSocket[2] = {-1, -1};

void onTerminate(int) {
    requestEnd();
    const char c = 1;
    // Nothing else is safe in a signal handler; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(g_requestSocket[0], &c, 1);
}
}  // namespace

void catchEndRequest() {
    if (g_requestSocket[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_requestSocket) != 0) return;
    for (int fd : g_requestSocket) ::fcntl(fd, F_SETFL, O_NONBLOCK);
    struct sigaction sa {};
    sa.sa_handler = &onTerminate;
    sigemptyset(&sa.sa_mask);
    // A second signal of the kind ends the program at once.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(SIGTERM, &sa, nullptr);
    // Ctrl+C in a terminal and a terminal that closes ask as a desktop
    // session that ends does; unless the program was started to ignore them
    // (nohup, a job in the background of a script).
    for (const int signal : {SIGINT, SIGHUP}) {
        struct sigaction was {};
        if (::sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &sa, nullptr);
    }
}

int endRequestFd() { return g_requestSocket[1]; }

void requestEnd() noexcept { g_endRequested = 1; }

bool endRequested() noexcept { return g_endRequested != 0; }

RunStopped::RunStopped() : NumberedError(0, QStringLiteral("Das Programm wird beendet.")) {}

void stopWhenEnding() {
    if (endRequested()) throw RunStopped();
}

}  // namespace platform
