/*
 * Turns keys, scroll bar moves and wheel messages into changes of the Designer state. Arrow keys
 * go through feldSchieben for the current field, or for each selected field. feldSchieben checks
 * every step against limits held in the page record, moves the record and the control by the same
 * accepted step, and shows the anchor again. Scroll changes first close the context menus and the
 * in-place editor, then place the canvas at the negated value. kontextOffen counts the in-place
 * editor but not the protocol-sheet menu; MenueTafelOffen does the reverse.
 */
#include "layout/designer/DesignTasten.h"

#include <cmath>

#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"
#include "layout/designer/TextEingabe.h"

namespace {

// These are Windows virtual key codes.
constexpr int TasteF1 = 112, TasteStrg = 17, TasteEscape = 27;
constexpr int TasteLinks = 37, TasteHoch = 38, TasteRechts = 39, TasteRunter = 40;

// If any of these is open, arrow keys move nothing and the layout is not marked changed.
bool kontextOffen(const Designer& d) {
    return d.KontextUrkunde || d.KontextFeld || d.EingabeFeld || d.KontextBindung || d.KontextSDb ||
           d.KontextKOl || d.KontextEbene || d.KontextPassbild;
}

void feldSchieben(Designer& d, qint16 feld, qint32 sx, qint32 sy) {
    // A field number outside 1..FeldAnzahl, such as a stale selection entry, is ignored.
    if (feld < 1 || feld > ZelModul::FeldAnzahl()) return;
    // The page record supplies the limits. A new XPos must lie between ForeColor and XPos minus
    // FontSize; a new YPos must lie between Bindung and YPos minus Anker.
    const LayoutFeld& s = Felder()[0];
    LayoutFeld& f = Felder()[size_t(feld)];
    qint32 hs = 0, vs = 0;
    // Only fields with Ausrichtung 0 move sideways.
    if (sx != 0 && f.Ausrichtung == 0) {
        // The sum is taken in 64 bits, so a large step cannot wrap around.
        const qint64 x = qint64(f.XPos) + sx;
        // A step that would leave the range is dropped whole, not clamped. With a left limit of
        // 500, XPos 520 and a step of -45, the result 475 is refused and the field stays at 520.
        if (x >= s.ForeColor && x <= qint64(s.XPos) - s.FontSize) hs = sx;
    }
    const qint64 y = qint64(f.YPos) + sy;
    // Layouts 7 to 9 take any vertical step without a bounds check.
    const bool protokoll = d.LayoutNummer >= 7 && d.LayoutNummer <= 9;
    if (protokoll || (y <= qint64(s.YPos) - s.Anker && y >= s.Bindung)) vs = sy;
    f.YPos += vs;
    f.XPos += hs;
    if (FeldSteuerung* c = Steuerung(d, feld)) {
        // The control is in canvas twips, so the step is scaled: a 45-twip step at 150 % moves it
        // 67.5.
        c->Left += double(hs) * d.Zoom;
        c->Top += double(vs) * d.Zoom;
    }
    AnkerZeigen(d, feld);
}

}  // namespace

bool MenueTafelOffen(const Designer& d) {
    return d.KontextUrkunde || d.KontextFeld || d.KontextBindung || d.KontextSDb || d.KontextKOl ||
           d.KontextEbene || d.KontextPassbild || d.KontextProtBlatt;
}

void MenueTafelnSchliessen(Designer& d) {
    KontextMenuesSchliessen(d);
    d.KontextProtBlatt = false;
}

qint32 Pfeilschritt(float zoom) {
    // nearbyint rounds under the default mode, halves going to even, so 0.5 gives 0 and 1.5 gives
    // 2.
    const double r = std::nearbyint(double(zoom));
    // 50 % rounds to 0: the step is the 45 screen twips on the page.
    if (r < 1) return 90;
    // Integer division gives 45 at 75 % and 100 %, 22 at both 150 % and 200 %, and 15 at 300 %.
    return qint32(45 / qint32(r));
}

TastenFolge KeyDown(Designer& d, int& keyCode, int shift) {
    TastenFolge folge;
    if (keyCode == TasteF1) {
        keyCode = 0;
        folge.hilfe = HilfeSeite(d);
        return folge;
    }
    // Escape closes an open menu panel, as a click beside it does; the
    // in-place editor keeps its keys.
    if (keyCode == TasteEscape && shift == 0 && !d.EingabeFeld && MenueTafelOffen(d)) {
        MenueTafelnSchliessen(d);
        keyCode = 0;
        return folge;
    }
    // Only Ctrl alone is taken as Ctrl; Ctrl with other modifiers goes to the move path.
    if (shift == ShiftStrg) {
        d.StrgGedrueckt = true;
    } else {
        d.StrgGedrueckt = false;
        // Returning here leaves keyCode unchanged and Geaendert unset.
        if (kontextOffen(d)) return folge;
        qint32 sx = 0, sy = 0;
        const qint32 schritt = Pfeilschritt(d.Zoom);
        switch (keyCode) {
            case TasteLinks:
                sx = -schritt;
                break;
            case TasteHoch:
                sy = -schritt;
                break;
            case TasteRechts:
                sx = schritt;
                break;
            case TasteRunter:
                sy = schritt;
                break;
            // Any other key leaves both steps at 0, so feldSchieben moves nothing but still shows
            // the anchor again.
            default:
                break;
        }
        if (!d.SeitenansichtAktiv) {
            if (d.MehrfachAuswahl) {
                // The loop is bounded by both AuswahlAnzahl and the vector size, so an oversized
                // count cannot read past the end.
                for (qint16 k = 1; k <= d.AuswahlAnzahl && size_t(k) < d.AuswahlFelder.size(); ++k)
                    feldSchieben(d, d.AuswahlFelder[size_t(k)], sx, sy);
            } else if (d.AktFeld >= 1) {
                feldSchieben(d, d.AktFeld, sx, sy);
            }
        }
    }
    // Page view shows a finished sheet (in a print run a member's data):
    // nothing there is a change to save.
    if (!d.SeitenansichtAktiv) d.Geaendert = true;
    keyCode = 0;
    return folge;
}

void KeyUp(Designer& d, int keyCode) {
    if (keyCode == TasteStrg) d.StrgGedrueckt = false;
}

void KontextMenuesSchliessen(Designer& d) {
    d.KontextUrkunde = d.KontextFeld = d.KontextBindung = false;
    d.KontextSDb = d.KontextKOl = d.KontextEbene = d.KontextPassbild = false;
    // The editor loses its focus as it hides: the edit ends as there.
    if (d.EingabeFeld) EingabeFeld_Ende(d);
    d.FeldZiehen = false;
}

void HScrollGeaendert(Designer& d, qint32 value) {
    KontextMenuesSchliessen(d);
    d.HScroll.Value = value;
    // The canvas moves opposite to the value: a value of 600 places it at Left -600.
    d.UrkundeLeft = -value;
}

void VScrollGeaendert(Designer& d, qint32 value) {
    KontextMenuesSchliessen(d);
    d.VScroll.Value = value;
    // The value is stored even when VScrollAktiv is false, but the canvas only moves when it is
    // true.
    if (d.VScrollAktiv) d.UrkundeTop = -value;
}

bool Mausrad(Designer& d, int wParam) {
    if (!d.VScrollAktiv) return false;
    // The high word is read as a signed distance, so 0xFF88 gives -120. Only its sign counts,
    // giving one LargeChange per message.
    const int weite = qint16((wParam >> 16) & 0xFFFF);
    const Rollbalken& r = d.VScroll;
    qint64 neu = weite < 0 ? qint64(r.Value) + r.LargeChange : qint64(r.Value) - r.LargeChange;
    // The new value is clamped to Min..Max in 64 bits before it is set.
    if (neu < r.Min) neu = r.Min;
    if (neu > r.Max) neu = r.Max;
    VScrollGeaendert(d, qint32(neu));
    return true;
}
