#pragma once
#include "platform/db/Connection.h"

namespace kol {

// Whether the shooter holds a start right through any membership (the
// competition pass is printed only then).
bool hatStartrechte(db::Connection& c, const QVariant& schützeId);

}  // namespace kol
