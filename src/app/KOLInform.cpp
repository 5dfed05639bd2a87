/*
 * Builds the program information window: a painted target picture with the program title and
 * version right-aligned over it. Activation changes drive its life. Gaining the focus lets the
 * window grow towards the screen size. Losing the focus while visible closes it, and closing gives
 * the caller back. After a close caused by a click elsewhere, the caller gets its input back only
 * after a short delay. F1 opens the help page and Escape closes the window.
 */
#include "app/KOLInform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

#include "common/ZelModulHilfe.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulVersion.h"

namespace {

// The picture: a ten-ring target on a light background.
QPixmap infoBild(QSize groesse) {
    QPixmap bild(groesse);
    QPainter maler(&bild);
    maler.setRenderHint(QPainter::Antialiasing);
    QLinearGradient verlauf(0, 0, 0, groesse.height());
    verlauf.setColorAt(0, QColor(235, 245, 255));
    verlauf.setColorAt(1, QColor(170, 200, 230));
    maler.fillRect(bild.rect(), verlauf);
    // With a 300 pixel high picture, the centre lies at 60% of the height and each ring is 12
    // pixels wide, so the outermost ring has a radius of 120 pixels.
    const QPointF mitte(groesse.width() * 0.3, groesse.height() * 0.6);
    const double ring = groesse.height() * 0.04;
    // Rings 1 to 3 white, 4 to 10 the black aiming mark.
    for (int r = 1; r <= 10; ++r) {
        // The rings are drawn largest first, with radius ring × (11 − r). Each smaller disc covers
        // the middle of the one before, so r = 1 is the outer edge and r = 10 the centre.
        const bool spiegel = r >= 4;
        maler.setBrush(spiegel ? QColor(20, 20, 20) : QColor(250, 250, 250));
        // The outline takes the opposite colour, so the ring borders show on both the white and
        // the black discs.
        maler.setPen(QPen(spiegel ? QColor(250, 250, 250) : QColor(20, 20, 20), 1));
        maler.drawEllipse(mitte, ring * (11 - r), ring * (11 - r));
    }
    return bild;
}

}  // namespace

KOLInform::KOLInform(QWidget* AufrufForm)
    : QWidget(nullptr, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Image1(new QLabel(this)),
      AnzFeld8(new QLabel(QStringLiteral("Kolvadinwerk"), this)),
      AnzFeld1(new QLabel(this)),
      AufrufForm_(AufrufForm) {
    setObjectName("KOLInform");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Programminformation"));
    Image1->setObjectName("Image1");
    AnzFeld8->setObjectName("AnzFeld_8");
    AnzFeld1->setObjectName("AnzFeld_1");

    // The picture is fixed in twips and converted to pixels for the screen. It also sets the
    // window's fixed size below.
    const QSize bildGroesse = ui::twipsToPixels(QSize(7095, 5610));
    Image1->setPixmap(infoBild(bildGroesse));
    Image1->setGeometry(QRect(QPoint(0, 0), bildGroesse));

    // Form_Load: the inner area is the picture.
    const QString version = QStringLiteral("Version ") + ZelModul::ProgrammVersion;
    AnzFeld1->setText(version);
    AnzFeld1->setToolTip(version);
    QFont titel(QStringLiteral("Arial"), 18, QFont::Bold);
    QFont versionSchrift(QStringLiteral("Arial"), 12, QFont::Bold);
    AnzFeld8->setFont(titel);
    AnzFeld1->setFont(versionSchrift);
    // The background is translucent so the picture shows behind the text. adjustSize runs first
    // because the moves below right-align each label by its width.
    for (QLabel* feld : {AnzFeld8, AnzFeld1}) {
        feld->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        feld->setAttribute(Qt::WA_TranslucentBackground);
        feld->adjustSize();
    }
    AnzFeld8->move(bildGroesse.width() - AnzFeld8->width() - ui::twipsToPixelsX(240),
                   ui::twipsToPixelsY(240));
    // The version sits 60 twips below the title, both 240 twips from the right edge.
    AnzFeld1->move(bildGroesse.width() - AnzFeld1->width() - ui::twipsToPixelsX(240),
                   AnzFeld8->geometry().bottom() + ui::twipsToPixelsY(60));
    setFixedSize(bildGroesse);
    setAutoFillBackground(true);
    QPalette farben = palette();
    farben.setColor(QPalette::Window, ui::vbColor(ZelModul::FarbeHintergrund));
    setPalette(farben);

    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    ui::escapeCloses(this);
}

void KOLInform::Form_Activate() {
    // A window larger than the screen cannot show the whole picture; it
    // grows up to the screen's edge only.
    const QSize bild = Image1->size();
    const QScreen* bildschirm = screen();
    const QSize schirm = bildschirm ? bildschirm->availableSize() : bild;
    const QSize rahmen = frameGeometry().size() - size();
    // The window only ever grows, never shrinks. Example: a 473 pixel picture on a screen with 390
    // usable pixels gives a width of 390. The window is already 473 wide, so nothing changes.
    const int breite = qMin(bild.width(), schirm.width() - rahmen.width());
    const int hoehe = qMin(bild.height(), schirm.height() - rahmen.height());
    if (width() < breite || height() < hoehe)
        setFixedSize(qMax(width(), breite), qMax(height(), hoehe));
    for (QLabel* feld : {AnzFeld8, AnzFeld1})
        if (feld->geometry().right() + 1 > width()) feld->move(width() - feld->width(), feld->y());
}

void KOLInform::Form_Deactivate() {
    // Set before close() so that closeEvent delays the caller's return.
    durchKlick_ = true;
    close();
}

void KOLInform::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    // Zeroing the code consumes the key so it goes no further.
    KeyCode = 0;
    ZelModul::HilfeZeigen(QStringLiteral("Kolvadinwerk.html"));
}

void KOLInform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centres the window on the screen's free area each time it is shown.
    if (const QScreen* bildschirm = screen())
        move(bildschirm->availableGeometry().center() - rect().center());
}

void KOLInform::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // The isVisible check keeps a window that is being hidden from being closed a second time by
    // its own loss of focus.
    if (isActiveWindow())
        Form_Activate();
    else if (isVisible())
        Form_Deactivate();
}

void KOLInform::closeEvent(QCloseEvent* event) {
    // The timer uses the caller as its context, so the 250 ms callback is dropped if the caller is
    // destroyed before it fires.
    if (durchKlick_ && AufrufForm_) {
        // The click that took the focus away closes this window only: the
        // caller takes input again once that click has come and gone.
        QTimer::singleShot(250, AufrufForm_.data(),
                           [caller = AufrufForm_] { ui::returnToCaller(caller, false); });
    } else {
        ui::returnToCaller(AufrufForm_, false);
    }
    // The close is always accepted. WA_DeleteOnClose then deletes the window.
    event->accept();
}
