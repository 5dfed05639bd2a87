#pragma once
#include "layout/designer/DesignAuswahl.h"
#include "layout/designer/Designer.h"

// The mouse on the design page. Button 1 left, 2 right; Shift 1 Shift,
// 2 Ctrl, 4 Alt; X, Y in twips, inside the control for the field controls
// (TextFeld, BildFeld: Index is the control's array index) and on the
// canvas for Urkunde. The window turns Qt's events into these calls.

// The context panels, twips.
constexpr double KontextUrkundeBreite = 1695, KontextUrkundeHoehe = 1695;
constexpr double KontextFeldBreite = 1575, KontextFeldHoehe = 4575;

// Press on a field: it becomes current; the selection is kept when it is a
// group holding the field, else given up; the left button starts a move,
// the right one opens the field menu. Ctrl held (from Shift): nothing.
// On a picture with a resize pointer: starts the resize for any button.
void TextFeld_MouseDown(Designer& d, qint16 Index, int Button, int Shift, float X, float Y);
void BildFeld_MouseDown(Designer& d, qint16 Index, int Button, int Shift, float X, float Y);
// Click (after a left press and release): adds the field to the selection,
// or with Ctrl removes it.
void TextFeld_Click(Designer& d, qint16 Index);
void BildFeld_Click(Designer& d, qint16 Index);
// Move: drags the field or the group; over a picture the resize zones set
// the pointer and a running resize draws its frame.
void TextFeld_MouseMove(Designer& d, qint16 Index, int Button, int Shift, float X, float Y);
void BildFeld_MouseMove(Designer& d, qint16 Index, int Button, int Shift, float X, float Y);
// Release: moved controls are placed again from their records; a picture
// release ends a resize and always marks the layout changed.
void TextFeld_MouseUp(Designer& d, qint16 Index, int Button, int Shift, float X, float Y);
void BildFeld_MouseUp(Designer& d, qint16 Index, int Button, int Shift, float X, float Y);
// Double click: a text (fixed or binding 13) opens the in-place editor,
// a picture without binding its file dialog.
void TextFeld_DblClick(Designer& d, qint16 Index);
void BildFeld_DblClick(Designer& d, qint16 Index);

// The empty page: rubber band, margin lines, page menu; MausX, MausY.
void Urkunde_MouseDown(Designer& d, int Button, int Shift, float X, float Y);
void Urkunde_MouseMove(Designer& d, int Button, int Shift, float X, float Y);
void Urkunde_MouseUp(Designer& d, int Button, int Shift, float X, float Y);
