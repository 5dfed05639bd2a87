#include "platform/ui/InputDrop.h"

#include <QCoreApplication>
#include <QThread>

namespace ui {

InputDrop::InputDrop() : wait_(Wait::DropInput) {}

InputDrop::~InputDrop() {
    // What the window system still holds of the wait is read and dropped.
    if (QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents();
}

}  // namespace ui
