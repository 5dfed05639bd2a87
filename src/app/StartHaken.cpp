#include "app/EinstellungenStart.h"

namespace ZelModul {

// The disciplines file's loader is not part of this build yet; start-up goes
// on with empty tables until it is.
void DisziplinenLaden() {}

}  // namespace ZelModul

namespace ZelModul {

// The page metrics reader is not part of this build yet.
void DruckerLesenBeimStart() {}

}  // namespace ZelModul
