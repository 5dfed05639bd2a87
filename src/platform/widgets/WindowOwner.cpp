#include "platform/widgets/WindowOwner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMargins>
#include <QMenu>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/widgets/WindowChain.h"

namespace ui {

namespace {

// Windows in the order they were shown through showOwned, the last on top.
QList<QPointer<QWidget>>& gezeigt() {
    static QList<QPointer<QWidget>> fenster;
    return fenster;
}

// A window the user can work in: shown, enabled, no popup, tooltip or
// busy notice (a tool window).
bool nimmtEingaben(const QWidget* w, const QWidget* except) {
    if (!w || w == except || !w->isWindow() || !w->isVisible() || !w->isEnabled()) return false;
    const Qt::WindowType art = w->windowType();
    return art != Qt::Popup && art != Qt::ToolTip && art != Qt::Tool && art != Qt::SplashScreen;
}

QWindow* nativesFenster(QWidget* w) {
    if (!w) return nullptr;
    w = w->window();
    if (!w->windowHandle()) w->winId();
    return w->windowHandle();
}

QMargins rahmen(const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The window system's frame around a window that is not shown yet is not
// known: it will be the frame its owner or the front window has.
QMargins erwarteterRahmen(const QWidget* window, const QWidget* owner) {
    if (window->isVisible()) return rahmen(window);
    for (const QWidget* w : {owner, static_cast<const QWidget*>(frontWindow(window))})
        if (w && w->isVisible() && !rahmen(w).isNull()) return rahmen(w);
    return {};
}

}  // namespace

QWidget* frontWindow(const QWidget* except) {
    if (QWidget* aktiv = QApplication::activeWindow(); nimmtEingaben(aktiv, except)) return aktiv;
    const auto& liste = gezeigt();
    for (auto it = liste.crbegin(); it != liste.crend(); ++it)
        if (nimmtEingaben(*it, except)) return *it;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (nimmtEingaben(w, except)) return w;
    return nullptr;
}

QList<QWidget*> shownLastFirst() {
    QList<QWidget*> fenster;
    const auto& liste = gezeigt();
    for (auto it = liste.crbegin(); it != liste.crend(); ++it)
        if (*it) fenster << *it;
    return fenster;
}

void setOwner(QWidget* window, QWidget* owner) {
    if (!window) return;
    // Window systems keep only dialogs and tool windows over their owner; a
    // plain window's owner would be ignored. The window keeps its buttons.
    if (owner && window->windowType() == Qt::Window) {
        Qt::WindowFlags flags = window->windowFlags();
        if (!(flags & Qt::CustomizeWindowHint))
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        const bool sichtbar = window->isVisible();
        window->setWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Dialog);
        if (sichtbar) window->show();  // new flags hide a shown window
    }
    QWindow* fenster = nativesFenster(window);
    if (fenster) fenster->setTransientParent(owner ? nativesFenster(owner) : nullptr);
}

QWidget* ownerOf(const QWidget* window) {
    const QWindow* fenster = window ? window->windowHandle() : nullptr;
    const QWindow* eigner = fenster ? fenster->transientParent() : nullptr;
    if (!eigner) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == eigner) return w;
    return nullptr;
}

QRect insideArea(const QRect& frame, const QRect& area) {
    QRect r = frame;
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

void placeWindow(QWidget* window) {
    if (!window) return;
    const QWidget* owner = ownerOf(window);
    QScreen* schirm = owner ? owner->screen() : window->screen();
    if (!schirm) schirm = QGuiApplication::primaryScreen();
    if (!schirm) return;
    const QRect flaeche = schirm->availableGeometry();
    QRect frame(window->pos(), window->size().grownBy(erwarteterRahmen(window, owner)));
    if (!window->testAttribute(Qt::WA_Moved))
        frame.moveCenter(owner ? owner->frameGeometry().center() : flaeche.center());
    frame = insideArea(frame, flaeche);
    window->move(frame.topLeft());
}

QWidget* windowInFrontOf(const QWidget* owner) {
    if (!owner) return nullptr;
    const auto& liste = gezeigt();
    for (auto it = liste.crbegin(); it != liste.crend(); ++it) {
        if (!nimmtEingaben(*it, owner)) continue;
        for (const QWidget* o = ownerOf(*it); o; o = ownerOf(o))
            if (o == owner) return *it;
    }
    return nullptr;
}

void activated(QWidget* window) {
    if (!window || !window->isWindow() || window->isEnabled()) return;
    if (QWidget* vorn = windowInFrontOf(window)) bringToFront(vorn);
}

namespace {

// Marks a window whose palette's pictures go with it (showOwned).
constexpr char eigenePalette[] = "kolEigenePalette";

// Watches every window's activation for `activated`.
class Aktivierung : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && o->isWidgetType()) {
            QPointer<QWidget> w = static_cast<QWidget*>(o);
            // After the window system has finished this activation.
            if (w->isWindow() && !w->isEnabled()) QTimer::singleShot(0, w, [w] { activated(w); });
        }
        return false;
    }
};

void aktivierungBeobachten() {
    static QPointer<Aktivierung> filter;
    if (filter || !qApp) return;
    filter = new Aktivierung(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace

void showOwned(QWidget* window, QWidget* owner) {
    if (!window) return;
    aktivierungBeobachten();
    // The style keeps pictures of a window's controls under keys that hold
    // its palette. A palette of the window's own (the colour scheme) has a
    // key no later window's has: those pictures would stay until the cache
    // is full (10 MiB). They go with the window.
    if (window->testAttribute(Qt::WA_SetPalette) && !window->property(eigenePalette).toBool()) {
        window->setProperty(eigenePalette, true);
        QObject::connect(window, &QObject::destroyed, qApp, [] { QPixmapCache::clear(); });
    }
    setOwner(window, owner);
    placeWindow(window);
    auto& liste = gezeigt();
    liste.removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
    liste.append(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void paintWhole(QWidget* window) {
    if (!window || !window->isVisible()) return;
    // The window system maps a new window a moment after it is shown, and a
    // busy one takes its time; a window it never maps is not waited for long.
    bool vorbei = false;
    QTimer frist;
    frist.setSingleShot(true);
    QObject::connect(&frist, &QTimer::timeout, [&vorbei] { vorbei = true; });
    frist.start(3000);
    waitUntil(
        [&] {
            const QWindow* w = window->windowHandle();
            return vorbei || !window->isVisible() || (w && w->isExposed());
        },
        Wait::DeferCloses);
    // A round trip to the window system: the window manager has handled what
    // came before the window's mapping (a dialog that has just closed), and
    // what other windows owe the screen for it is painted.
    QGuiApplication::sync();
    window->repaint();
    // The paint is on the screen before the caller's work holds the loop.
    QGuiApplication::sync();
}

namespace {

// Marks an input whose Escape is its own (escapeDrops).
constexpr char eigenesEscape[] = "kolEigenesEscape";

// Escape with a drop-down's list open closes that list alone. Qt lets the
// key go on to the window's Escape once the list has closed on it; taken
// here first, while the list is still open, it ends there.
class EscapeSchliesstPopup : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        const auto* taste = static_cast<QKeyEvent*>(e);
        if (taste->key() != Qt::Key_Escape || taste->modifiers() != Qt::NoModifier) return false;
        QWidget* popup = QApplication::activePopupWidget();
        // A menu, and a list given its own Escape (escapeDrops), take it.
        if (!popup || qobject_cast<QMenu*>(popup)) return false;
        if (const QWidget* f = popup->focusWidget(); f && f->property(eigenesEscape).toBool())
            return false;
        QComboBox* liste = nullptr;
        for (QWidget* w = popup->parentWidget(); w && !liste; w = w->parentWidget())
            liste = qobject_cast<QComboBox*>(w);
        // The drop-down closes its own list, keeping its choice as before.
        liste ? liste->hidePopup() : void(popup->close());
        e->accept();
        return true;
    }
};

}  // namespace

void escapeRuns(QWidget* window, std::function<void()> action) {
    static QPointer<EscapeSchliesstPopup> popupFilter;
    if (!popupFilter && qApp) {
        popupFilter = new EscapeSchliesstPopup(qApp);
        qApp->installEventFilter(popupFilter);
    }
    auto* taste = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(taste, &QShortcut::activated, window, std::move(action));
}

void escapeActsAs(QWidget* window, QAbstractButton* button) {
    const QPointer<QAbstractButton> knopf(button);
    escapeRuns(window, [knopf] {
        if (knopf && knopf->isEnabled() && knopf->isVisible()) knopf->click();
    });
}

namespace {

class EscapeVerwirft : public QObject {
  public:
    EscapeVerwirft(QWidget* eingabe, std::function<void()> verwerfen, std::function<bool()> offen)
        : QObject(eingabe),
          eingabe_(eingabe),
          verwerfen_(std::move(verwerfen)),
          offen_(std::move(offen)) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type art = e->type();
        if (art != QEvent::ShortcutOverride && art != QEvent::KeyPress) return false;
        const auto* taste = static_cast<QKeyEvent*>(e);
        if (taste->key() != Qt::Key_Escape || taste->modifiers() != Qt::NoModifier ||
            !eingabe_->isVisible() || (offen_ && !offen_()))
            return false;
        // Accepted as an override, the key is not the window's shortcut.
        e->accept();
        if (art == QEvent::KeyPress) verwerfen_();
        return true;
    }

  private:
    QWidget* eingabe_;
    std::function<void()> verwerfen_;
    std::function<bool()> offen_;
};

}  // namespace

void escapeDrops(QWidget* input, std::function<void()> drop, std::function<bool()> open) {
    input->setProperty(eigenesEscape, true);
    input->installEventFilter(new EscapeVerwirft(input, std::move(drop), std::move(open)));
}

void escapeCloses(QWidget* window) {
    escapeRuns(window, [window] { window->close(); });
}

}  // namespace ui
