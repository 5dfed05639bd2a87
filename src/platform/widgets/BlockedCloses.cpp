/*
 * On X11, passes the window manager's close request to closeWhenUnblocked before Qt discards it
 * for a window that a modal window blocks. keepBlockedCloses installs a single BlockedCloses
 * filter, which resolves the two atoms once and looks for WM_PROTOCOLS client messages carrying
 * WM_DELETE_WINDOW.
 */
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "platform/ui/Waits.h"
#include "platform/widgets/WindowChain.h"

namespace ui {

namespace {

// only_if_exists 0 creates the atom when needed; a failed request yields XCB_ATOM_NONE, which for
// WM_PROTOCOLS turns the filter off.
xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// Sees the window manager's WM_DELETE_WINDOW before Qt, which drops it for
// a window a modal window blocks; Qt's own handling goes on unchanged.
class BlockedCloses : public QAbstractNativeEventFilter {
  public:
    explicit BlockedCloses(xcb_connection_t* c)
        : protocols_(atomNamed(c, "WM_PROTOCOLS")), deleteWindow_(atomNamed(c, "WM_DELETE_WINDOW")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || protocols_ == XCB_ATOM_NONE) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks an event sent by another client, as the window manager's close
        // request is, so it is masked off.
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != deleteWindow_)
            return false;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->handle() && w->winId() == m->window) closeWhenUnblocked(w);
        return false;
    }

  private:
    xcb_atom_t protocols_, deleteWindow_;
};

}  // namespace

void keepBlockedCloses() {
    static bool installed = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (installed || !app) return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    // Set only after the checks, so a call made before the application or its X11 connection
    // exists can be repeated later.
    installed = true;
    // Lives as long as the program.
    app->installNativeEventFilter(new BlockedCloses(x11->connection()));
}

}  // namespace ui
