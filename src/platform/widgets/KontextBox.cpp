/*
 * Builds a popup box of label entries placed in twips. The box converts twips to pixels for its
 * size, its position and each entry's row. Entries are kept in a vector by index, and the vector
 * can have null gaps. Each entry stores its colours as VB values and resolves them into its
 * palette whenever they change. It reports left clicks and pointer moves by its index.
 */
#include "platform/widgets/KontextBox.h"

#include <QMouseEvent>

#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"

KontextEintrag::KontextEintrag(qint16 index, const QString& name, const QString& text,
                               QWidget* parent)
    : QLabel(text, parent), index_(index), back_(KontextBox::Hintergrund) {
    setObjectName(name);
    setAutoFillBackground(true);
    setMouseTracking(true);
    farbenZeigen();
}

void KontextEintrag::setBackColor(qint32 farbe) {
    back_ = farbe;
    farbenZeigen();
}

void KontextEintrag::setForeColor(qint32 farbe) {
    fore_ = farbe;
    farbenZeigen();
}

void KontextEintrag::farbenZeigen() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::vbColor(back_));
    // Active and Inactive get the fore colour so that losing the window focus does not change the
    // text colour.
    p.setColor(QPalette::Active, QPalette::WindowText, ui::vbColor(fore_));
    p.setColor(QPalette::Inactive, QPalette::WindowText, ui::vbColor(fore_));
    // A disabled entry is greyed whatever the scheme's text colour.
    p.setColor(QPalette::Disabled, QPalette::WindowText, ui::systemColor(17));
    setPalette(p);
}

void KontextEintrag::mousePressEvent(QMouseEvent* e) {
    // Remembers whether the press was a left one; the release decides whether it was a click.
    gedrueckt_ = e->button() == Qt::LeftButton;
    e->accept();
}

void KontextEintrag::mouseReleaseEvent(QMouseEvent* e) {
    // The release counts as a click only if it ends inside the label, so pressing and then leaving
    // the label cancels the click.
    const bool klick =
        gedrueckt_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    gedrueckt_ = false;
    e->accept();
    if (klick) emit Click(index_);
}

void KontextEintrag::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    // Mouse tracking is on, so this fires on moves without a button pressed as well.
    emit MouseMove(index_);
}

KontextBox::KontextBox(const QString& name, const QString& eintragName, int breite, int hoehe,
                       QWidget* parent)
    : QFrame(parent), eintragName_(eintragName), breite_(breite), hoehe_(hoehe) {
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setBackColor(Hintergrund);
    resize(ui::twipsToPixelsX(breite_), ui::twipsToPixelsY(hoehe_));
    hide();
}

void KontextBox::setBackColor(qint32 farbe) {
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::vbColor(farbe));
    setPalette(p);
}

KontextEintrag* KontextBox::eintragAnlegen(qint16 index, const QString& text, int top) {
    auto* e = new KontextEintrag(index, eintragName_ + u'_' + QString::number(index), text, this);
    // Full width means the box's width at the moment the entry is created, with a row EintragHoehe
    // twips high.
    e->setGeometry(0, ui::twipsToPixelsY(top), width(), ui::twipsToPixelsY(EintragHoehe));
    // The vector grows to index + 1 and fills the gaps with nullptr: index 3 in an empty box gives
    // four slots, of which 0 to 2 are null.
    if (size_t(index) >= eintraege_.size()) eintraege_.resize(size_t(index) + 1, nullptr);
    eintraege_[size_t(index)] = e;
    return e;
}

KontextEintrag* KontextBox::Eintrag(int index) const {
    if (index < 0 || size_t(index) >= eintraege_.size()) return nullptr;
    return eintraege_[size_t(index)];
}

// Keeps the twips values for Left() and Top(), then moves in pixels.
void KontextBox::Move(int left, int top) {
    links_ = left;
    oben_ = top;
    move(ui::twipsToPixelsX(left), ui::twipsToPixelsY(top));
}

void KontextBox::Zeigen(bool sichtbar, int left, int top) {
    if (!sichtbar) {
        hide();
        return;
    }
    Move(left, top);
    // Only a box that was hidden is shown, raised and focused; an open one just moves.
    if (isHidden()) {
        show();
        raise();
        setFocus();
    }
}

void KontextBox::markieren(qint16 index, std::pair<qint32, qint32> normal,
                           std::pair<qint32, qint32> markiert) {
    for (KontextEintrag* e : eintraege_) {
        // Gaps left by eintragAnlegen are skipped.
        if (!e) continue;
        const auto& f = e->index() == index ? markiert : normal;
        e->setBackColor(f.first);
        e->setForeColor(f.second);
    }
}
