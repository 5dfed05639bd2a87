#include "platform/widgets/ProgramStyle.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace ui {

namespace {

// Disabled for itself (or a frame it lies in), not only through its window.
bool selbstGesperrt(const QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (w->testAttribute(Qt::WA_ForceDisabled)) return true;
    return false;
}

QColor gedaempft(const QColor& text, const QColor& grund) {
    return QColor((text.red() + grund.red()) / 2, (text.green() + grund.green()) / 2,
                  (text.blue() + grund.blue()) / 2);
}

class ProgrammStil : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const bool beschriftung = element == CE_PushButtonLabel || element == CE_CheckBoxLabel ||
                                  element == CE_RadioButtonLabel;
        if (!beschriftung || (option->state & State_Enabled) || !selbstGesperrt(widget)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const auto* o = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!o) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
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
};

}  // namespace

void installProgramStyle() { QApplication::setStyle(new ProgrammStil); }

}  // namespace ui
