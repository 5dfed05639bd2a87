#include "platform/widgets/ProgramEnd.h"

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
QPointer<QWidget> g_mainWindow;

// How long an ordered end may take before the program ends by itself.
constexpr int kTerminateMs = 5000;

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

void watchEndRequests() {
    static QPointer<QSocketNotifier> melder;
    platform::catchEndRequest();
    if (melder || !qApp || platform::endRequestFd() < 0) return;
    melder = new QSocketNotifier(platform::endRequestFd(), QSocketNotifier::Read, qApp);
    QObject::connect(melder, &QSocketNotifier::activated, qApp, [] {
        char c = 0;
        while (::read(platform::endRequestFd(), &c, 1) > 0) {
        }
        if (g_terminating) return;
        g_terminating = true;
        melder->setEnabled(false);
        // A wait for another program's lock gives up at once.
        db::abandonLockWaits = true;
        // Open questions answer as Escape does; their callers go on from
        // there, and the main window's close follows once they have ended.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal()) w->close();
        // During the start there is none yet: it closes once it is made.
        closeMainWindow(g_mainWindow);
        // Whatever still keeps the program (a window that refused, a run
        // that does not end) does not keep it for long.
        QTimer::singleShot(kTerminateMs, qApp, [] {
            // The files of runs not ended go as at the next start.
            db::abandonRuns();
            std::_Exit(128 + SIGTERM);
        });
    });
}

void endOnTerminate(QWidget* mainWindow) {
    watchEndRequests();
    g_mainWindow = mainWindow;
    // Asked to end before it was made: it closes as soon as the loop runs.
    if (g_terminating && mainWindow)
        QTimer::singleShot(0, mainWindow, [mainWindow] { closeMainWindow(mainWindow); });
}

}  // namespace ui
