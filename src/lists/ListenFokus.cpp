#include "lists/ListenFokus.h"

#include <QFocusEvent>
#include <QPainter>

#include "lists/ZeilenSteuerung.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/FocusFrame.h"

ListenFokus::ListenFokus(std::vector<ZeilenSteuerung*> zeilen, ZeilenSteuerung* stopp,
                         std::function<QWidget*()> rahmenUm)
    : QWidget(zeilen.front()->parentWidget()), stopp_(stopp), rahmenUm_(std::move(rahmenUm)) {
    setObjectName(QStringLiteral("ListenFokus"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    stopp->setFocusPolicy(Qt::StrongFocus);
    for (ZeilenSteuerung* z : zeilen)
        if (z != stopp)
            // Not a focus proxy: Qt would then put the stop into the Tab
            // chain at every row's place.
            z->setFocusPolicy(Qt::ClickFocus);
    // Each row reports its focus here; should this widget go first, the
    // rows drop its filter.
    for (ZeilenSteuerung* z : zeilen) z->installEventFilter(this);
    hide();
}

bool ListenFokus::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type art = e->type();
    if (art != QEvent::FocusIn && art != QEvent::FocusOut) return false;
    if (watched == stopp_) {
        // The focus as it is now, also when the stop gives it up as it goes.
        zeigen();
    } else if (art == QEvent::FocusIn && stopp_) {
        stopp_->setFocus(static_cast<QFocusEvent*>(e)->reason());
    }
    return false;
}

bool ListenFokus::listeHatFokus() const { return stopp_ && stopp_->hasFocus(); }

void ListenFokus::zeigen() {
    QWidget* ziel = listeHatFokus() ? rahmenUm_() : nullptr;
    if (!ziel || !ziel->isVisible()) {
        hide();
        return;
    }
    // The face under the frame decides whether it is drawn black or white.
    qint32 farbe = 0xFFFFFF;
    if (auto* zelle = qobject_cast<ZeilenZelle*>(ziel))
        farbe = zelle->backColor();
    else if (auto* zeile = qobject_cast<ZeilenSteuerung*>(ziel))
        farbe = zeile->BackColor();
    grund_ = ui::vbColor(farbe);
    setGeometry(QRect(ziel->mapTo(parentWidget(), QPoint(0, 0)), ziel->size()));
    raise();
    show();
    update();
}

void ListenFokus::paintEvent(QPaintEvent*) {
    QPainter maler(this);
    ui::paintFocusFrame(maler, rect().adjusted(1, 1, -2, -2), grund_);
}
