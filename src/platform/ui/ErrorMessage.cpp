/*
 * Builds the CR LF "number - description" tail of error messages and shows it under a sentence in
 * an OK box with the critical icon.
 */
#include "platform/ui/ErrorMessage.h"

#include "platform/ui/DialogService.h"

namespace ui {

QString errorSuffix(long number, const QString& description) {
    return QStringLiteral("\r\n%1 - %2").arg(number).arg(description);
}

QString errorSuffix(const std::exception& e) {
    if (const auto* n = dynamic_cast<const platform::NumberedError*>(&e))
        return errorSuffix(n->number(), n->description());
    // Any other exception only has its what() text, read in the local 8-bit encoding, and gets the
    // number 0.
    return errorSuffix(0, QString::fromLocal8Bit(e.what()));
}

void showError(const QString& sentence, const std::exception& e, const QString& title) {
    msgBox(sentence + errorSuffix(e), Buttons::Ok, Icon::Critical, title);
}

}  // namespace ui
