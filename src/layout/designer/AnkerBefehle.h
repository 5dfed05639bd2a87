#pragma once
#include "layout/designer/Designer.h"

// The anchor and position commands on the group or the current field.

// Anchor 1..6 (links-oben, links-unten, Zentrum-oben, Zentrum-unten,
// rechts-oben, rechts-unten): the anchor point becomes that point of the
// control's box; the field stays where it is unless it is aligned.
void AnkerSetzen(Designer& d, qint16 anker);
// Alignment 0 frei (nothing moves), 1 links, 2 rechts, 3 zentriert.
void PositionSetzen(Designer& d, qint16 ausrichtung);
