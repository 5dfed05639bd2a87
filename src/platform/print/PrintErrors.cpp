/*
 * Turns the printer's error numbers into runtime errors with German descriptions and remembers the
 * text of the last printer error (482), so a run can report it at its end. The helpers in print
 * build the one failure message from a sheet count and an error part, and show it in a dialog.
 */
#include "platform/print/PrintErrors.h"

#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"

namespace print::err {

namespace {
// Shared by raise and raiseAgain. It is set only for 482 and cleared only by forgetPrinterError.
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
            // Any other number is passed to vb::raise without the detail.
            vb::raise(number);
    }
    // The detail follows a colon, as in "Druckerfehler: " followed by the printer's reason.
    if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
    if (number == PrinterError) lastPrinterErrorText = text;
    throw vb::VbError(number, text);
}

void raiseAgain(const vb::VbError& e) {
    if (e.number() == PrinterError) lastPrinterErrorText = e.description();
    // Throws a copy of the same error, with its number and description unchanged.
    throw e;
}

}  // namespace print::err

namespace print {

QString sheetsPrintedText(int sheets) {
    if (sheets == 0) return QStringLiteral("Es wurde kein Blatt gedruckt.");
    if (sheets == 1) return QStringLiteral("Es wurde 1 Blatt gedruckt.");
    return QStringLiteral("Es wurden %1 Blätter gedruckt.").arg(sheets);
}

QString printFailureText(const QString& errorPart, int sheetsPrinted) {
    QString text = QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!");
    // The default of -1 leaves the sheet count out, while 0 still reports "kein Blatt".
    if (sheetsPrinted >= 0) text += u' ' + sheetsPrintedText(sheetsPrinted);
    return text + errorPart;
}

void showPrintFailure(const QString& errorPart, int sheetsPrinted) {
    ui::msgBox(printFailureText(errorPart, sheetsPrinted), ui::Buttons::Ok, ui::Icon::Critical,
               QStringLiteral("Zelvon - Fehler"));
}

QString printerErrorPart() {
    const QString reason = err::lastPrinterError();
    // Uses the plain "Druckerfehler" when no printer error has been recorded since the last
    // forgetPrinterError.
    return ui::errorSuffix(err::PrinterError,
                           reason.isEmpty() ? QStringLiteral("Druckerfehler") : reason);
}

}  // namespace print
