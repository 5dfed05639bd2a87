/*
 * Maps VB error numbers to the runtime's German messages and throws them as VbError.
 */
#include "platform/vb/VbError.h"

namespace vb {

// Every path ends in the throw, as the [[noreturn]] declaration requires.
void raise(long number) {
    QString text;
    switch (number) {
        case err::InvalidCall:
            text = QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument");
            break;
        case err::Overflow:
            text = QStringLiteral("Überlauf");
            break;
        case err::DivisionByZero:
            text = QStringLiteral("Division durch Null");
            break;
        case err::TypeMismatch:
            text = QStringLiteral("Typen unverträglich");
            break;
        case err::PastEndOfFile:
            text = QStringLiteral("Einlesen hinter Dateiende");
            break;
        case err::InvalidUseOfNull:
            text = QStringLiteral("Unzulässige Verwendung von Null");
            break;
        // Any other number keeps its own value but gets the runtime's generic text for
        // application-defined errors.
        default:
            text = QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
            break;
    }
    throw VbError(number, text);
}

}  // namespace vb
