#pragma once
#include "layout/designer/Designer.h"

namespace print {
class Canvas;
}

// Paints the design page onto a canvas at the zoom: background, the field
// controls in stacking order (later fields in front; labels with their
// single border, marked ones in the highlight colour), margin lines and the
// anchor marker.
void SeiteZeichnen(const Designer& d, print::Canvas& leinwand);
