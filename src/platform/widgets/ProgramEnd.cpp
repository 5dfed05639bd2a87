#include "platform/widgets/ProgramEnd.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <csignal>
#include <cstdlib>

#include "platform/Ending.h"
#include "platform/db/LockFile.h"
#include "platform/db/TempFiles.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/WindowOwner.h"

namespace ui {

namespace {
bool g_ending = false;
bool g_terminating = false;
int g_signalPipe[2] = {-1, -1};

// How long an ordered end may take before the program ends by itself.
constexpr int kTerminateMs = 5000;

void onTerminate(int) {
    // A run that holds the event loop asks this between its pages or rows.
    platform::requestEnd();
    const char c = 1;
    // Nothing else is safe in a signal handler; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &c, 1);
}

bool closable(const QWidget* w, const QWidget* mainWindow) {
    if (!w || w == mainWindow || !w->isWindow() || !w->isVisible()) return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// As its close box does (ui::askToClose).
void closeMainWindow(QWidget* mainWindow) {
    if (!mainWindow) return;
    if (QWindow* w = mainWindow->windowHandle())
        askToClose(w);
    else
        mainWindow->close();
}

}  // namespace

bool programEnding() { return g_ending || g_terminating; }

bool terminating() { return g_terminating || platform::endRequested(); }

bool closeOtherWindows(QWidget* mainWindow) {
    // The window in front first: a child before the window that opened it.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : shownLastFirst())
        if (closable(w, mainWindow)) windows << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (closable(w, mainWindow) && !windows.contains(w)) windows << w;
    const bool before = g_ending;
    g_ending = true;
    bool all = true;
    // Closing one window may close another: each is looked at anew.
    for (const QPointer<QWidget>& w : windows) {
        if (!w || !w->isVisible()) continue;
        // Its own code waits below for a window it opened: it goes on the
        // next try, once that code has ended.
        if (waitsFor(w)) continue;
        if (!w->close()) all = false;
    }
    g_ending = before;
    return all;
}

void endOnTerminate(QWidget* mainWindow) {
    if (g_signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    for (int fd : g_signalPipe) ::fcntl(fd, F_SETFL, O_NONBLOCK);
    auto* melder = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
    const QPointer<QWidget> fenster(mainWindow);
    QObject::connect(melder, &QSocketNotifier::activated, qApp, [melder, fenster] {
        char c = 0;
        while (::read(g_signalPipe[1], &c, 1) > 0) {
        }
        if (g_terminating) return;
        g_terminating = true;
        // A wait for another program's lock gives up at once.
        db::abandonLockWaits = true;
        // Open questions answer as Escape does; their callers go on from
        // there, and the main window's close follows once they have ended.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal()) w->close();
        closeMainWindow(fenster);
        // Whatever still keeps the program (a window that refused, a run
        // that does not end) does not keep it for long.
        QTimer::singleShot(kTerminateMs, qApp, [] {
            // The files of runs not ended go as at the next start.
            db::abandonRuns();
            std::_Exit(128 + SIGTERM);
        });
        melder->setEnabled(false);
    });
    struct sigaction sa {};
    sa.sa_handler = &onTerminate;
    sigemptyset(&sa.sa_mask);
    // A second SIGTERM ends the program at once.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace ui
