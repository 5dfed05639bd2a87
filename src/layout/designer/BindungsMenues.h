#pragma once
#include <optional>
#include <vector>

#include "layout/designer/Designer.h"
#include "layout/designer/KontextMenues.h"
#include "layout/engine/LayoutArten.h"

// The five binding menus: panels of entries that bind the current field.
// A panel is named by the binding menu it shows; the reduced certificate
// menu is the certificate panel with six entries greyed.

// The panels in the order the window builds them.
constexpr BindungsMenue BindungsTafeln[] = {BindungsMenue::Foto, BindungsMenue::Schuetze,
                                            BindungsMenue::Verein, BindungsMenue::Protokoll,
                                            BindungsMenue::Urkunde};
// The panel's name, size and entries.
const TafelAufbau& BindungsTafelAufbau(BindungsMenue tafel);
// The binding code entry i of the panel stores.
qint32 BindungsCodeVon(BindungsMenue tafel, qint16 i);
// The panel a field of this type gets in the layout kind; none for a kind
// outside 1 to 12.
std::optional<BindungsMenue> BindungsTafelFuer(bool bild, int layoutNummer);
// The panel's visible flag in the model.
bool& TafelSichtbar(Designer& d, BindungsMenue tafel);

// Shows the menu fitting the current field and the layout kind at X, Y in
// the window's client area; kinds 10 to 12 grey six certificate entries.
void BindungsMenueZeigen(Designer& d, qint32 X, qint32 Y);
// "Bin&dung": the menu at 2700, 0; nothing for a group.
void MenüFeldBindung_Click(Designer& d);
// A text binding chosen: code, bracketed placeholder text, placed again.
void TextBindungWaehlen(Designer& d, BindungsMenue tafel, qint16 i);
// The photo menu: 1 the passport-photo placeholder, 0 none.
void KontBindPass_Click(Designer& d, qint16 i);
