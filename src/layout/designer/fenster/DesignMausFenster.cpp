/*
 * Turns mouse events on the canvas into the model's mouse handlers, with twips positions and
 * button and key masks. A press on a field captures that field's control, by kind and index, until
 * the release, so moves and the release reach the same control even outside it. A press elsewhere
 * goes to the page, and until the release the moves go to the page as well. After each event the
 * callback given at construction runs, then zeigen brings the cursor, the two menus and the
 * in-place editor to the model's state. The constructor creates those menus and the hidden editor,
 * which DesignBefehleFenster fills and wires.
 */
#include "layout/designer/fenster/DesignMausFenster.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "layout/designer/DesignMaus.h"
#include "layout/designer/DesignSeite.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/KontextBox.h"

namespace {

// Bit mask: 1 left, 2 right, 4 middle; left and right held together give 3.
int knopf(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
           (b & Qt::MiddleButton ? 4 : 0);
}

// Bit mask: 1 Shift, 2 Ctrl, 4 Alt.
int umschalt(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// Pointer codes 7, 8 and 9 give the vertical, diagonal and horizontal sizing cursors; any other
// code gives the arrow.
Qt::CursorShape zeiger(int p) {
    switch (p) {
        case 7:
            return Qt::SizeVerCursor;
        case 8:
            return Qt::SizeFDiagCursor;
        case 9:
            return Qt::SizeHorCursor;
        default:
            return Qt::ArrowCursor;
    }
}

void tafel(KontextBox* box, const Tafel& ort, bool sichtbar) {
    box->Zeigen(sichtbar, int(ort.Left), int(ort.Top));
}

}  // namespace

DesignMausFenster::DesignMausFenster(QWidget* leinwand, QWidget* flaeche, Designer& d,
                                     std::function<void()> danach)
    : QObject(leinwand), leinwand_(leinwand), d_(d), danach_(std::move(danach)) {
    // Tracking delivers moves with no button held, so hovering over fields reaches the handlers.
    leinwand->setMouseTracking(true);
    leinwand->installEventFilter(this);
    KontextUrkunde = new KontextBox(QStringLiteral("KontextUrkunde"), QStringLiteral("KontUrk"),
                                    int(KontextUrkundeBreite), int(KontextUrkundeHoehe), flaeche);
    KontextFeld = new KontextBox(QStringLiteral("KontextFeld"), QStringLiteral("KontFeld"),
                                 int(KontextFeldBreite), int(KontextFeldHoehe), flaeche);
    for (KontextBox* b : {KontextUrkunde, KontextFeld}) b->setFocusPolicy(Qt::StrongFocus);
    EingabeFeld = new QLineEdit(leinwand);
    EingabeFeld->setObjectName(QStringLiteral("EingabeFeld"));
    EingabeFeld->hide();
}

FeldSteuerung* DesignMausFenster::gefangen() {
    auto& liste = art_ == FeldArt::Text ? d_.TextFeld : d_.BildFeld;
    // Slot 0 of each control list is unused; an index outside 1 to size-1 yields null.
    if (index_ < 1 || size_t(index_) >= liste.size()) return nullptr;
    return &liste[size_t(index_)];
}

bool DesignMausFenster::eventFilter(QObject* o, QEvent* e) {
    if (o != leinwand_) return false;
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove &&
        t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
        return false;
    auto* m = static_cast<QMouseEvent*>(e);
    const float x = float(ui::pixelsToTwipsX(m->position().x()));
    const float y = float(ui::pixelsToTwipsY(m->position().y()));
    const int shift = umschalt(m->modifiers());
    // A move reports every button held, while a press or release reports only the one button that
    // changed.
    const int button = knopf(t == QEvent::MouseMove ? m->buttons() : m->button());

    // The field control under the mouse, when no control holds it.
    auto treffen = [&] {
        const qint16 feld = FeldUnterMaus(d_, x, y);
        // FeldUnterMaus returns 0 when no field is under the mouse.
        if (feld == 0) return false;
        art_ = Felder()[size_t(feld)].Typ == 0 ? FeldArt::Text : FeldArt::Bild;
        index_ = Felder()[size_t(feld)].FeldIndex;
        return true;
    };

    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
        // A press while a control is still captured, such as a second button, reaches no handler.
        if (index_ == 0 && treffen()) {
            doppel_ = t == QEvent::MouseButtonDblClick;
            FeldSteuerung* c = gefangen();
            // The field handlers take positions relative to the control's top left corner.
            const float cx = x - float(c->Left), cy = y - float(c->Top);
            const bool txt = art_ == FeldArt::Text;
            // A double click goes only to the DblClick handler, with no MouseDown before it.
            if (doppel_)
                txt ? TextFeld_DblClick(d_, index_) : BildFeld_DblClick(d_, index_);
            else
                txt ? TextFeld_MouseDown(d_, index_, button, shift, cx, cy)
                    : BildFeld_MouseDown(d_, index_, button, shift, cx, cy);
        } else if (index_ == 0 && t == QEvent::MouseButtonPress) {
            // seite_ stops later moves from testing fields until the page release; a double click
            // on the bare page does nothing.
            seite_ = true;
            Urkunde_MouseDown(d_, button, shift, x, y);
        }
    } else if (t == QEvent::MouseMove) {
        const bool gehalten = index_ != 0;
        // Hovering over a field with nothing captured sends it a move; index_ is then reset, so
        // hovering does not capture it.
        if (gehalten || (!seite_ && treffen())) {
            if (FeldSteuerung* c = gefangen()) {
                const float cx = x - float(c->Left), cy = y - float(c->Top);
                art_ == FeldArt::Text ? TextFeld_MouseMove(d_, index_, button, shift, cx, cy)
                                      : BildFeld_MouseMove(d_, index_, button, shift, cx, cy);
            }
            if (!gehalten) index_ = 0;
        } else {
            Urkunde_MouseMove(d_, button, shift, x, y);
        }
    } else if (index_ != 0) {
        if (FeldSteuerung* c = gefangen()) {
            const float cx = x - float(c->Left), cy = y - float(c->Top);
            // Example: on a control 1000 twips wide, a release at cx 1200 is outside, so it gives
            // MouseUp but no Click.
            const bool drin = cx >= 0 && cy >= 0 && cx < c->Width && cy < c->Height;
            const qint16 index = index_;
            if (art_ == FeldArt::Text) {
                TextFeld_MouseUp(d_, index, button, shift, cx, cy);
                // A click needs the left button alone, released inside, and no double click before
                // it.
                if (!doppel_ && button == 1 && drin) TextFeld_Click(d_, index);
            } else {
                BildFeld_MouseUp(d_, index, button, shift, cx, cy);
                if (!doppel_ && button == 1 && drin) BildFeld_Click(d_, index);
            }
        }
        // The capture ends with every release, whatever the handlers did.
        index_ = 0;
        doppel_ = false;
    } else {
        seite_ = false;
        Urkunde_MouseUp(d_, button, shift, x, y);
    }
    if (danach_) danach_();
    zeigen();
    // Every mouse event that reaches this point is handled here and goes no further.
    return true;
}

void DesignMausFenster::zeigen() {
    leinwand_->setCursor(zeiger(d_.MousePointer));
    tafel(KontextUrkunde, d_.KontextUrkundeOrt, d_.KontextUrkunde);
    tafel(KontextFeld, d_.KontextFeldOrt, d_.KontextFeld);
    if (!d_.EingabeFeld) {
        EingabeFeld->hide();
        return;
    }
    const FeldSteuerung& s = d_.Eingabe;
    // Position, font and colour are set only when the box is first shown, so only the width
    // changes while typing.
    if (EingabeFeld->isVisible()) {
        // The box follows the label while the text is typed.
        EingabeFeld->resize(ui::twipsToPixelsX(s.Width), EingabeFeld->height());
        return;
    }
    EingabeFeld->setGeometry(ui::twipsToPixelsX(s.Left), ui::twipsToPixelsY(s.Top),
                             ui::twipsToPixelsX(s.Width), ui::twipsToPixelsY(s.Height));
    QFont f(s.FontName);
    // The font is at least 1 point, so a size of 0 or below still shows text.
    f.setPointSizeF(qMax(1.0, s.FontSize));
    f.setBold(s.FontBold);
    f.setItalic(s.FontItalic);
    EingabeFeld->setFont(f);
    QPalette p = EingabeFeld->palette();
    p.setColor(QPalette::Base, ui::vbColor(s.BackColor));
    EingabeFeld->setPalette(p);
    // Shown first: filling it reports a change, which shows the model again.
    EingabeFeld->show();
    EingabeFeld->setText(s.Caption);
    EingabeFeld->setFocus();
    EingabeFeld->selectAll();
}
