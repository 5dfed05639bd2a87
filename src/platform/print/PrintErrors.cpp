#include "platform/print/PrintErrors.h"

namespace print::err {

namespace {
QString lastPrinterErrorText;
}

QString lastPrinterError() { return lastPrinterErrorText; }
void forgetPrinterError() { lastPrinterErrorText.clear(); }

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
    if (number == PrinterError) lastPrinterErrorText = text;
    throw vb::VbError(number, text);
}

}  // namespace print::err
