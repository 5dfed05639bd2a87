#pragma once
#include <QString>

namespace ZelModul {

// Opens the help at a topic page of HilfeDatei (a folder of HTML pages);
// an empty page opens its contents page. When the help is missing or cannot
// be shown, the help-missing window HelpDesk comes to the front instead.
// Never fails.
void HilfeZeigen(const QString& Seite);

}  // namespace ZelModul
