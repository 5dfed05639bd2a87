/*
 * Builds the fixed-layout busy notice and keeps it centred, in front and painted while its caller
 * holds the event loop. zeileSetzen marks a line as changed and paints at most once per
 * kMalAbstandMs, and nachziehen paints whatever is still pending. Showing the notice starts a
 * ui::Wait that defers window-manager closes, and hiding it ends that wait. Close requests are
 * refused until HinweisEnde is set; on a notice made abbrechbar they set Abbruch, which Escape
 * does on any notice.
 */
#include "common/ZelHinweis.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <algorithm>

#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"

ZelHinweis::ZelHinweis()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      Zeile1(new QLabel(this)),
      Zeile2(new QLabel(this)),
      Zeile3(new QLabel(this)) {
    setObjectName("ZelHinweis");
    setWindowTitle(QStringLiteral("  Zelvon - Hinweis"));
    setFixedSize(ui::twipsToPixels(QSize(3420, 1695)));
    setAutoFillBackground(true);
    QPalette farben = palette();
    farben.setColor(QPalette::Window, ui::vbColor(ZelModul::FarbeHintergrund));
    farben.setColor(QPalette::WindowText, ui::vbColor(ZelModul::FarbeSchrift));
    setPalette(farben);
    QFont schrift(ZelModul::SchriftName);
    setFont(schrift);
    // Only the labels get 12 points; the window keeps the font at its default size.
    schrift.setPointSize(12);

    // In twips the lines start 240 down and stand 480 apart, at 240, 720 and 1200, each 315 high.
    int oben = 240;
    int nummer = 1;
    for (QLabel* zeile : {Zeile1, Zeile2, Zeile3}) {
        zeile->setObjectName(QStringLiteral("Zeile%1").arg(nummer++));
        zeile->setGeometry(ui::twipsToPixels(QRect(120, oben, 3180, 315)));
        // Plain text: "&" and "<" show as they are.
        zeile->setTextFormat(Qt::PlainText);
        zeile->setAlignment(Qt::AlignCenter);
        zeile->setFont(schrift);
        zeile->setAttribute(Qt::WA_TranslucentBackground);
        oben += 480;
    }
}

QPoint ZelHinweis::mitte() const {
    const QScreen* bildschirm = screen();
    if (!bildschirm) return pos();
    // Centred on the screen's free area, not on the owner; pos() when no screen is known.
    return bildschirm->availableGeometry().center() - QPoint(width() / 2, height() / 2);
}

void ZelHinweis::einpassen() {
    // As wide as its widest line needs, never narrower than designed, nor
    // wider than the screen.
    int breit = 0;
    for (const QLabel* zeile : {Zeile1, Zeile2, Zeile3})
        breit = std::max(breit, zeile->fontMetrics().horizontalAdvance(zeile->text()));
    const int rand = ui::twipsToPixelsX(120);
    // Room for the text, a margin on each side and half a margin more; e.g. text of 300 px with a
    // margin of 8 px gives 320.
    int fenster = breit + 2 * rand + rand / 2;
    if (const QScreen* schirm = screen())
        fenster = std::min(fenster, schirm->availableGeometry().width());
    // The designed width is applied after the screen limit, so on a narrow screen the notice can
    // stay wider than the screen.
    fenster = std::max(ui::twipsToPixelsX(3420), fenster);
    if (fenster == width()) return;
    setFixedWidth(fenster);
    for (QLabel* zeile : {Zeile1, Zeile2, Zeile3})
        zeile->setGeometry(rand, zeile->y(), fenster - 2 * rand, zeile->height());
    if (isVisible()) move(mitte());
}

void ZelHinweis::zeigen(QWidget* owner) {
    ui::setOwner(this, owner);
    einpassen();
    show();
    ui::paintWhole(this);
    // The paint just done covers every line, so nothing is left for nachziehen and the interval
    // counts from now.
    offen_ = false;
    gemalt_.start();
}

void ZelHinweis::zeileSetzen(int nummer, const QString& text) {
    QLabel* zeile = nummer == 2 ? Zeile2 : nummer == 3 ? Zeile3 : Zeile1;
    zeile->setText(text);
    offen_ = true;
    // Example: text set 30 ms after the last paint waits in the label; text set 50 ms or later
    // paints at once and restarts the timer.
    if (!gemalt_.isValid() || gemalt_.elapsed() >= kMalAbstandMs) nachziehen();
}

void ZelHinweis::nachziehen() {
    if (!offen_) return;
    offen_ = false;
    einpassen();
    // Painted at once: the run holds the event loop until it ends.
    if (isVisible()) repaint();
    gemalt_.start();
}

void ZelHinweis::Form_Deactivate() {
    // A message box of the running operation stays in front of the notice.
    if (!HinweisEnde && !QApplication::activeModalWidget()) ui::bringToFront(this);
}

void ZelHinweis::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Hiding ends the wait, so each new showing starts one; the check keeps a repeated show from
    // starting a second.
    if (!arbeit_) arbeit_.emplace(ui::Wait::DeferCloses);
    move(mitte());
}

void ZelHinweis::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    arbeit_.reset();
}

void ZelHinweis::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The notice cannot be moved: a window manager move puts it back.
    if (event->spontaneous() && isVisible() && pos() != mitte()) move(mitte());
}

void ZelHinweis::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        Form_Deactivate();
}

void ZelHinweis::abbrechbar() {
    abbrechbar_ = true;
    ui::takesClosesInWaits(this);
}

void ZelHinweis::closeEvent(QCloseEvent* event) {
    if (HinweisEnde) {
        event->accept();
        return;
    }
    // Ignored so the notice stays open, and it is raised again.
    event->ignore();
    // Its caller ends the wait and closes it.
    if (abbrechbar_) Abbruch = true;
    ui::bringToFront(this);
}

void ZelHinweis::keyPressEvent(QKeyEvent* event) {
    // Only a plain Escape; with a modifier the key goes on to QWidget.
    if (event->key() == Qt::Key_Escape && !event->modifiers()) {
        Abbruch = true;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
