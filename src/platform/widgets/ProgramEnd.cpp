#include "platform/widgets/ProgramEnd.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {
bool g_ending = false;
}

bool programEnding() { return g_ending; }

bool closeOtherWindows(QWidget* mainWindow) {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w == mainWindow || !w->isVisible() || type == Qt::Popup || type == Qt::ToolTip ||
            type == Qt::Desktop)
            continue;
        windows << w;
    }
    const bool before = g_ending;
    g_ending = true;
    bool all = true;
    // Closing one window may close another: each is looked at anew.
    for (const QPointer<QWidget>& w : windows)
        if (w && w->isVisible() && !w->close()) all = false;
    g_ending = before;
    return all;
}

}  // namespace ui
