#include "platform/print/PrintErrors.h"

namespace print::err {

void raise(long number, const QString& detail) {
    QString text;
    switch (number) {
        case InvalidValue:
            text = QStringLiteral("Ungültiger Eigenschaftswert");
            break;
        case NotInsidePage:
            text = QStringLiteral("Eigenschaft kann nicht innerhalb einer Seite festgelegt werden");
            break;
        case PrinterError:
            text = QStringLiteral("Druckerfehler");
            break;
        default:
            vb::raise(number);
    }
    if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
    throw vb::VbError(number, text);
}

}  // namespace print::err
