/*
 * A proxy over the platform style redraws the label of a button, check box or option button that
 * is disabled on its own with dimmed text when the palette gives disabled and active text one
 * colour. It also draws a dotted frame on each focused push button. An application-wide filter
 * turns Enter on a focused push button into a click. dimWhenDisabled does the same dimming ahead
 * of time through a widget's palette.
 */
#include "platform/widgets/ProgramStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QWidget>
#include <utility>

namespace ui {

namespace {

// Disabled for itself (or a frame it lies in), not only through its window.
bool selbstGesperrt(const QWidget* w) {
    // The walk stops at the window, so a disable that only comes from a disabled window does not
    // count.
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (w->testAttribute(Qt::WA_ForceDisabled)) return true;
    return false;
}

// Each channel is averaged and alpha is dropped: white text on a black face gives (127, 127, 127).
QColor gedaempft(const QColor& text, const QColor& grund) {
    return QColor((text.red() + grund.red()) / 2, (text.green() + grund.green()) / 2,
                  (text.blue() + grund.blue()) / 2);
}

class ProgrammStil : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The base style draws the whole push button; the frame goes on top only while it has the
        // focus.
        if (element == CE_PushButton) {
            QProxyStyle::drawControl(element, option, painter, widget);
            if (option->state & State_HasFocus) fokusRahmen(option, painter, widget);
            return;
        }
        const bool beschriftung = element == CE_PushButtonLabel || element == CE_CheckBoxLabel ||
                                  element == CE_RadioButtonLabel;
        // Anything but a label, an enabled label, or a label disabled only through its window is
        // drawn unchanged.
        if (!beschriftung || (option->state & State_Enabled) || !selbstGesperrt(widget)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const auto* o = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!o) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The copy is changed, so the widget's own palette stays as it was.
        QStyleOptionButton knopf = *o;
        QPalette& p = knopf.palette;
        const QPalette::ColorRole text =
            element == CE_PushButtonLabel ? QPalette::ButtonText : QPalette::WindowText;
        const QPalette::ColorRole grund =
            element == CE_PushButtonLabel ? QPalette::Button : QPalette::Window;
        // Only where the scheme wiped out the difference.
        if (p.color(QPalette::Disabled, text) == p.color(QPalette::Active, text))
            p.setColor(
                QPalette::Disabled, text,
                gedaempft(p.color(QPalette::Active, text), p.color(QPalette::Active, grund)));
        QProxyStyle::drawControl(element, &knopf, painter, widget);
    }

  private:
    // The platform style shows a button's focus only after Tab, and in a
    // colour a scheme's button face may swallow.
    void fokusRahmen(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
        const auto* knopf = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!knopf) return;
        const QRect rahmen = subElementRect(SE_PushButtonFocusRect, knopf, widget);
        const QColor flaeche = option->palette.color(QPalette::Button);
        painter->save();
        // A dark face (lightness below 128) takes a white pen, any other a black one; the rect is
        // shrunk by one pixel at right and bottom so the frame stays inside it.
        painter->setPen(QPen(flaeche.lightness() < 128 ? Qt::white : Qt::black, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rahmen.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// Enter on a push button with the focus presses it, in every window.
class KnopfTasten : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees every object's events; only Return or Enter without modifiers other than
        // the keypad flag goes on.
        if (event->type() != QEvent::KeyPress) return false;
        const auto* taste = static_cast<QKeyEvent*>(event);
        if ((taste->key() != Qt::Key_Return && taste->key() != Qt::Key_Enter) ||
            (taste->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto* knopf = qobject_cast<QPushButton*>(watched);
        if (!knopf || !knopf->hasFocus() || !knopf->isEnabled() || !knopf->isVisible())
            return false;
        // An auto-repeat is taken without a click, so holding Enter clicks once.
        if (!taste->isAutoRepeat()) knopf->click();
        return true;
    }
};

}  // namespace

void dimWhenDisabled(QWidget* w) {
    QPalette p = w->palette();
    const QWidget* eltern = w->parentWidget();
    // The parent's window colour is the face; a widget without a parent uses its own.
    const QColor grund = (eltern ? eltern : w)->palette().color(QPalette::Active, QPalette::Window);
    // Both the label pair and the input-text pair get dimmed text and the parent's face as their
    // disabled background.
    for (const auto& [text, flaeche] : {std::pair{QPalette::WindowText, QPalette::Window},
                                        std::pair{QPalette::Text, QPalette::Base}}) {
        p.setColor(QPalette::Disabled, text, gedaempft(p.color(QPalette::Active, text), grund));
        p.setColor(QPalette::Disabled, flaeche, grund);
    }
    w->setPalette(p);
}

void installProgramStyle() {
    QApplication::setStyle(new ProgrammStil);
    // Installed before any window's key preview, so that the window sees
    // the key first.
    qApp->installEventFilter(new KnopfTasten(qApp));
}

}  // namespace ui
