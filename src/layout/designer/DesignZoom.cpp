/*
 * Applies a zoom step. The requested index is clamped to 0..5, each step from there down to 50 %
 * is tested with rollwert on both scroll maxima (the page size at the zoom minus the bar's
 * length), and the first step that fits is applied. Every control except the template is then
 * dropped, so SeiteAusgeben builds all of them again at the new zoom.
 */
#include "layout/designer/DesignZoom.h"

#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"

void MenüEinstZoomFaktor_Click(Designer& d, int& Index) {
    Index = qBound(0, Index, 5);
    const LayoutFeld& seite = Felder()[0];
    // When no step fits, 50 % stays and the build limits the scroll range.
    int passend = 0;
    for (int k = Index; k >= 0; --k) {
        const double z = ZoomFaktoren[k];
        qint32 v = 0, h = 0;
        // With page YPos 25000 and Laenge 5000, 300 % gives 70000, which fails, so the next lower
        // step is tried.
        if (rollwert(z * seite.YPos - d.VScroll.Laenge, v) &&
            rollwert(z * seite.XPos - d.HScroll.Laenge, h)) {
            passend = k;
            break;
        }
    }
    Index = passend;
    d.ZoomIndex = passend;
    d.Zoom = ZoomFaktoren[passend];
    for (int k = 0; k < 6; ++k)
        setzeChecked(d, QStringLiteral("MenüEinstZoomFaktor_%1").arg(k), k == passend);
    d.TextFeld.resize(1);
    d.BildFeld.resize(1);
    ZelModul::TextFeldAnzahl = 0;
    ZelModul::BildFeldAnzahl = 0;
    SeiteAusgeben(d);
}
