#pragma once
#include <vector>

#include "layout/designer/Designer.h"

// The designer's own context panels: what they hold and what a click on an
// entry does. The window builds its panels from these descriptions.

// One entry of a panel (twips; a width of 0 spans the panel).
struct TafelEintrag {
    qint16 index;
    QString text;
    int top;
    int hoehe = 255;
    int left = 0;
    int breite = 0;
    Qt::Alignment ausrichtung = Qt::AlignLeft | Qt::AlignVCenter;
};
struct TafelAufbau {
    QString name;                         // the panel ("KontextFeld")
    QString eintragName;                  // its entries ("KontFeld")
    int breite, hoehe;                    // twips
    std::vector<TafelEintrag> eintraege;  // from top to bottom
};

// The page menu, the field menu and the stacking-order menu.
const TafelAufbau& KontextUrkundeAufbau();
const TafelAufbau& KontextFeldAufbau();
const TafelAufbau& KontextEbeneAufbau();
// The field menu's entry that is a heading only ("Anker"): never marked.
constexpr qint16 KontFeldAnker = 6;

// A click on an entry: its panel hides, then the entry's command runs as
// the menu bar's does. The result names the menu entry whose window the
// caller still opens ("MenüEinstSeite", "MenüBildEinst"), else it is empty.
QString KontUrk_Click(Designer& d, qint16 Index);
QString KontFeld_Click(Designer& d, qint16 Index);
void KontOrd_Click(Designer& d, qint16 Index);
