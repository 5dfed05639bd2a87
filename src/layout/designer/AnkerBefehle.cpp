/*
 * Handles the anchor and alignment menu commands. Each one walks the fields `BefehlsFelder`
 * yields, writes the new value into the layout field, moves the control through `FeldPlatzieren`,
 * and marks the layout changed.
 */
#include "layout/designer/AnkerBefehle.h"

#include "layout/designer/DesignAuswahl.h"
#include "layout/designer/DesignSeite.h"
#include "layout/engine/LayoutArten.h"

void AnkerSetzen(Designer& d, qint16 anker) {
    for (qint16 f : BefehlsFelder(d)) {
        // In a group, the current field follows the loop so that placement acts on field `f`.
        if (d.MehrfachAuswahl) d.AktFeld = f;
        LayoutFeld& r = Felder()[size_t(f)];
        r.Anker = anker;
        if (const FeldSteuerung* c = Steuerung(d, f)) {
            const double l = c->Left, t = c->Top, w = c->Width, h = c->Height;
            const AnkerArt& a = ankerArt(anker);
            // Half the width: made whole, then halved with the remainder dropped.
            const double x = a.mitteX ? l + gerundet(w) / 2 : a.rechts ? l + w : l;
            const double y = a.unten ? t + h : t;
            // The anchor point is worked out in screen units and stored divided by the zoom.
            // Example: a top of 300 at zoom 1.5 gives YPos 200.
            r.XPos = gerundet(x / d.Zoom);
            r.YPos = gerundet(y / d.Zoom);
        }
        FeldPlatzieren(d, f);
    }
    d.Geaendert = true;
}

void PositionSetzen(Designer& d, qint16 ausrichtung) {
    for (qint16 f : BefehlsFelder(d)) {
        Felder()[size_t(f)].Ausrichtung = ausrichtung;
        // Alignment 0 is still stored, but the field is not placed again.
        if (ausrichtung == 0) continue;
        if (d.MehrfachAuswahl) d.AktFeld = f;
        FeldPlatzieren(d, f);
    }
    d.Geaendert = true;
}
