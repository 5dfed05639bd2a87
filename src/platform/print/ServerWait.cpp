#include "platform/print/ServerWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "platform/ui/InputDrop.h"

namespace print::cups {

namespace {

std::function<void(bool)>& notice() {
    static std::function<void(bool)> n;
    return n;
}

// A short wait shows nothing: a healthy server answers within it.
constexpr int NoticeAfterMs = 300;
// How often the condition is looked at: the answer comes from another
// thread, which does not wake this one.
constexpr int TickMs = 10;

}  // namespace

void setWaitNotice(std::function<void(bool)> n) { notice() = std::move(n); }

bool waitUntil(const std::function<bool()>& ready, int ms) {
    if (ready()) return true;
    const QDeadlineTimer deadline(ms);
    if (!QCoreApplication::instance()) {
        while (!ready() && !deadline.hasExpired()) QThread::msleep(TickMs);
        return ready();
    }
    QEventLoop loop;
    bool shown = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (ready() || deadline.hasExpired()) {
            loop.quit();
            return;
        }
        if (!shown && ms - deadline.remainingTime() >= NoticeAfterMs && notice()) {
            shown = true;
            notice()(true);
        }
    });
    tick.start(TickMs);
    {
        // Input made during the wait is dropped: held back, it would act
        // after the wait on whatever lies under it then.
        const ui::InputDrop dropped;
        loop.exec();
    }
    if (shown && notice()) notice()(false);
    return ready();
}

}  // namespace print::cups
