#pragma once
#include "layout/designer/Designer.h"

// The menu entries as designed (before any rule): "Hintergr. löschen",
// the context entries "einfügen", "Hintergr. löschen", "Bindung", "Bild
// laden" and the two picture switches disabled, the check mark AnzTrans
// hidden, "100%" and "&Einzel" checked, "&Nächste" and "&Schließen"
// hidden; every other entry enabled, unchecked and visible.
MenueZustand MenueEntwurf();

// Enables, checks and shows the entries of the menus and context menus from
// the layout kind, the field counts, the selection, the clipboard, the
// background and the page-view flag; corrects AktFeld beyond the last field.
void MenueStatusSetzen(Designer& d);

// The entry's state in d.Menue (as designed when never set).
MenueEintrag Eintrag(const Designer& d, const QString& name);
void setzeEnabled(Designer& d, const QString& name, bool on);
void setzeChecked(Designer& d, const QString& name, bool on);
void setzeVisible(Designer& d, const QString& name, bool on);

// "D&rucken" is enabled exactly when fields exist and no print from the
// window is under way.
bool DruckenMoeglich(const Designer& d);

// The help page of F1 and "&?": "Layouterstellung.html" while the page
// view entry is enabled, else "Seitenansicht.html".
QString HilfeSeite(const Designer& d);
