/*
 * Turns a failed database step into one critical message box. A db::DbError gives its own suffix;
 * any other exception gives code 0 and its what() text, read as local 8-bit.
 */
#include "memberships/Meldungen.h"

#include "platform/db/DbError.h"
#include "platform/ui/DialogService.h"
#include "store/KolDatei.h"

namespace kol::mitglieder {

void datenbankFehler(const QString& satz, const std::exception& e) {
    const auto* db = dynamic_cast<const db::DbError*>(&e);
    const QString teil =
        db ? kol::errorSuffix(*db) : kol::errorSuffix(0, QString::fromLocal8Bit(e.what()));
    ui::msgBox(satz + teil, ui::Buttons::Ok, ui::Icon::Critical,
               QStringLiteral("Zelvon - Datenbankfehler"));
}

}  // namespace kol::mitglieder
