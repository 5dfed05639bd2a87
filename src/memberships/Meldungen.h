#pragma once
#include <QString>
#include <exception>

namespace kol::mitglieder {

// Shows a failed database step: the sentence, CR LF, "number - description",
// titled "Zelvon - Datenbankfehler".
void datenbankFehler(const QString& satz, const std::exception& e);

}  // namespace kol::mitglieder
