#pragma once
#include "layout/designer/Designer.h"

// Reading a layout into the designer (the window's DateiLesen): the engine
// reads the kind's table; on success LayoutName names the file and the kind's
// menu entry gets its check mark; the changed flag follows the read. When
// the read fails (another kind, an unreadable file, a failed conversion) a
// new empty layout is started, without any save step, and DateiName is
// emptied. True when the kind's layout is in memory.
bool DateiLesen(Designer& d, QString& DateiName, int Layout, bool Übernahme);

// A new empty unnamed layout (default A4 page; kinds 1 to 3 become 1),
// canvas sized and cleared, the selection given up; zoom and clipboard are
// kept. The menu entries' save question is not part of it.
void NeuOhneSpeichern(Designer& d);

// Gives up any selection (the Ctrl key's state stays).
void AuswahlAufheben(Designer& d);

// The menu entry of a kind's switch ("MenüUrkundeEinzel" ...), or empty for
// kinds without one.
QString ArtEintrag(int art);
