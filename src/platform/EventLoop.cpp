#include "platform/EventLoop.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {
namespace {
bool gesetzt = false;  // the switch is ours, not the user's
}

void qtEventDispatcher() {
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) gesetzt = qputenv("QT_NO_GLIB", "1");
}

void eventDispatcherMade() {
    if (gesetzt) qunsetenv("QT_NO_GLIB");
    gesetzt = false;
}

}  // namespace platform
