/*
 * Paints the Designer's records onto a canvas, starting with Cls and the stored canvas size, so
 * every call repaints everything from the state. Field controls are found by field number through
 * Steuerung and painted in ascending order, so a later field covers an earlier one. Labels and
 * images are told apart by the record's Typ. The margin lines come last, then the rubber band and
 * the anchor marker, which are left out in page view.
 */
#include "layout/designer/DesignZeichnen.h"

#include "layout/designer/DesignSeite.h"
#include "platform/print/Canvas.h"
#include "platform/ui/VbColor.h"

namespace {

constexpr qint32 Schwarz = 0;
constexpr qint32 RandFarbe = 0xC0C0C0;
constexpr qint32 AnkerFarbe = 0x0000FF;  // red

void rahmen(print::Canvas& c, double l, double t, double w, double h, qint32 farbe) {
    const double r = l + w, u = t + h;
    c.Line(l, t, r, t, farbe);
    c.Line(r, t, r, u, farbe);
    c.Line(r, u, l, u, farbe);
    c.Line(l, u, l, t, farbe);
}
void rahmen(print::Canvas& c, const FeldSteuerung& s, qint32 farbe) {
    rahmen(c, s.Left, s.Top, s.Width, s.Height, farbe);
}

// The one-pixel image is stretched over the control's box to fill it with one colour.
void flaeche(print::Canvas& c, const FeldSteuerung& s, qint32 farbe) {
    QImage punkt(1, 1, QImage::Format_RGB32);
    punkt.fill(ui::vbColor(farbe));
    c.PaintPicture(punkt, s.Left, s.Top, s.Width, s.Height);
}

void linie(print::Canvas& c, const Linie& l) { c.Line(l.X1, l.Y1, l.X2, l.Y2, RandFarbe); }

}  // namespace

void SeiteZeichnen(const Designer& d, print::Canvas& leinwand) {
    leinwand.Cls();
    leinwand.setWidth(d.UrkundeWidth);
    leinwand.setHeight(d.UrkundeHeight);
    leinwand.setDrawWidth(1);
    if (!d.Hintergrund.isNull())
        leinwand.PaintPicture(d.Hintergrund, 0, 0, d.UrkundeWidth, d.UrkundeHeight);

    const double px = leinwand.TwipsPerPixelX(), py = leinwand.TwipsPerPixelY();
    for (qint16 i = 1; i <= ZelModul::FeldAnzahl(); ++i) {
        const FeldSteuerung* s = Steuerung(d, i);
        // A field with no control, or with a hidden one, is skipped.
        if (!s || !s->Visible) continue;
        if (Felder()[size_t(i)].Typ == 0) {
            // The fill of a marked label is painted before its border and caption, so the text
            // stays on top.
            if (s->markiert) flaeche(leinwand, *s, s->BackColor);
            rahmen(leinwand, *s, Schwarz);
            // If setting the font fails, bold, italic and colour are still applied.
            try {
                leinwand.setFontName(s->FontName);
                leinwand.setFontSize(s->FontSize);
            } catch (const std::exception&) {
                // The label keeps the font drawn before.
            }
            leinwand.setFontBold(s->FontBold);
            leinwand.setFontItalic(s->FontItalic);
            leinwand.setForeColor(s->ForeColor);
            // The caption starts one pixel inside the border, converted to twips for each axis.
            leinwand.setCurrentX(s->Left + px);
            leinwand.setCurrentY(s->Top + py);
            leinwand.Print(s->Caption);
        } else {
            if (!s->Picture.isNull())
                leinwand.PaintPicture(s->Picture, s->Left, s->Top, s->Width, s->Height);
            // An image gets a border only when it is marked.
            if (s->markiert) rahmen(leinwand, *s, Schwarz);
        }
    }

    if (d.RaenderSichtbar) {
        // The margin lines are drawn two wide, and the width is reset so the later frames are
        // drawn one wide.
        leinwand.setDrawWidth(2);
        for (const Linie* l : {&d.RandLi, &d.RandRe, &d.RandO, &d.RandU}) linie(leinwand, *l);
        leinwand.setDrawWidth(1);
    }

    if (d.ZiehRahmen.Visible && !d.SeitenansichtAktiv) rahmen(leinwand, d.ZiehRahmen, Schwarz);

    if (d.Anker.Visible && !d.SeitenansichtAktiv) {
        const FeldSteuerung& a = d.Anker;
        const double m = AnkerMarkerGroesse;
        rahmen(leinwand, a.Left, a.Top, m, m, AnkerFarbe);
        // These two lines draw a cross through the middle of the square.
        leinwand.Line(a.Left, a.Top + m / 2, a.Left + m, a.Top + m / 2, AnkerFarbe);
        leinwand.Line(a.Left + m / 2, a.Top, a.Left + m / 2, a.Top + m, AnkerFarbe);
    }
}
