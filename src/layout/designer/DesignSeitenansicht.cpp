/*
 * Switches the designer window between the design page and page view, and prints the sheet shown.
 * In page view the layout is drawn on the canvas the way the program's printer prints it.
 * VorbereitenSeitenansicht and MenüSeitenansicht_Click both disable the top menus through
 * seitenansichtMenues and set SeitenansichtAktiv. SeiteZeigen then draws the sheet and the
 * printer's border, and fits the canvas size and scroll bars to it. ZelModul::AusgabeBeendet is
 * shared with a print run: MenüSchließen_Click rebuilds the design page only when the flag was
 * already true, and MenüDrucken_Click sets it when a sheet of a run fails.
 */
#include "layout/designer/DesignSeitenansicht.h"

#include "layout/designer/DesignFenster.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/DesignTasten.h"
#include "layout/designer/MenueStatus.h"
#include "layout/engine/ZielAusgabe.h"
#include "platform/print/Canvas.h"
#include "platform/print/PrintErrors.h"
#include "platform/print/Printers.h"
#include "platform/ui/VbColor.h"

namespace {

// Both the disabling loop here and the re-enabling loop in MenüSchließen_Click use this list, so
// the same menus come back that were switched off.
const char* const ObereMenues[] = {"MenüUrkunde", "MenüEinstellung", "MenüBearbeiten", "MenüFeld"};

void seitenansichtMenues(Designer& d) {
    for (const char* n : ObereMenues) setzeEnabled(d, QString::fromUtf8(n), false);
    setzeEnabled(d, QStringLiteral("MenüSeitenansicht"), false);
    // The state of "D&rucken" is recomputed by DruckenMoeglich rather than forced on, so a print
    // still under way keeps it disabled.
    setzeEnabled(d, QStringLiteral("MenüDrucken"), DruckenMoeglich(d));
    setzeVisible(d, QStringLiteral("MenüSchließen"), true);
    setzeEnabled(d, QStringLiteral("MenüSchließen"), true);
}

constexpr qint32 RandFlaeche = 0xE8E8E8;
constexpr qint32 RandKante = 0x808080;

// The printer's unprintable border around `bereich`: four grey strips that
// cover what the printer leaves out, and the edge of the printable area.
void DruckrandZeichnen(print::Canvas& c, const QRectF& bereich) {
    // An empty printable area draws nothing, neither strips nor edge.
    if (bereich.isEmpty()) return;
    const double b = c.Width(), h = c.Height();
    // The one-pixel image is stretched by PaintPicture, so each strip is filled with a single
    // colour.
    QImage grau(1, 1, QImage::Format_RGB32);
    grau.fill(ui::vbColor(RandFlaeche));
    // The top and bottom strips span the full width, while the side strips cover only the area's
    // height, so no corner is painted twice. On a 12000 × 16000 canvas with area 300..11700 ×
    // 400..15600, the strips are 12000×400 at the top and bottom and 300×15200 at each side.
    const QRectF streifen[] = {
        QRectF(0, 0, b, bereich.top()),
        QRectF(0, bereich.bottom(), b, h - bereich.bottom()),
        QRectF(0, bereich.top(), bereich.left(), bereich.height()),
        QRectF(bereich.right(), bereich.top(), b - bereich.right(), bereich.height()),
    };
    // A strip of no size is skipped, for example when the area reaches the canvas edge.
    for (const QRectF& s : streifen)
        if (s.width() > 0 && s.height() > 0)
            c.PaintPicture(grau, s.left(), s.top(), s.width(), s.height());
    c.setDrawWidth(1);
    const double l = bereich.left(), o = bereich.top(), r = bereich.right(), u = bereich.bottom();
    c.Line(l, o, r, o, RandKante);
    c.Line(r, o, r, u, RandKante);
    c.Line(r, u, l, u, RandKante);
    c.Line(l, u, l, o, RandKante);
}

// Every control except the template at index 0 is dropped and both counts are zeroed, so the page
// view shows no field controls until SeiteAusgeben builds them again.
void steuerungenEntladen(Designer& d) {
    d.TextFeld.resize(1);
    d.BildFeld.resize(1);
    ZelModul::TextFeldAnzahl = 0;
    ZelModul::BildFeldAnzahl = 0;
}

}  // namespace

void VorbereitenSeitenansicht(Designer& d) {
    // While this is false, the next MenüSchließen_Click only sets the flag and does not rebuild
    // the design page.
    ZelModul::AusgabeBeendet = false;
    d.RaenderSichtbar = false;
    d.Anker.Visible = false;
    seitenansichtMenues(d);
    setzeVisible(d, QStringLiteral("MenüNächste"), true);
    d.SeitenansichtAktiv = true;
    // With DruckLauf set, a failed "D&rucken" ends the run instead of showing a message.
    d.DruckLauf = true;
    KopfSchreiben(d, d.LayoutName, d.LayoutNummer);
}

void SeiteZeigen(Designer& d, print::Canvas& Urkunde, QSet<QString>* gemeldeteSchriften) {
    // The sheet as the program's printer prints it: texts kept inside its
    // printable area, the border around it shaded.
    const QRectF bereich = Druckbereich(print::Printer(), Felder()[0]);
    ZielAusgabe(Urkunde, Felder(), ZelModul::StartrechtZeilen, gemeldeteSchriften, bereich);
    // The border is drawn after the output, so the grey strips lie on top of anything drawn
    // outside the printable area.
    DruckrandZeichnen(Urkunde, bereich);
    // The canvas size is read after ZielAusgabe has drawn on it, and the scroll bars are fitted to
    // that size.
    d.UrkundeWidth = Urkunde.Width();
    d.UrkundeHeight = Urkunde.Height();
    RollbalkenEinrichten(d);
}

void MenüSeitenansicht_Click(Designer& d, print::Canvas& Urkunde) {
    setzeEnabled(d, QStringLiteral("MenüSeitenansicht"), false);
    KontextMenuesSchliessen(d);
    d.RaenderSichtbar = false;
    steuerungenEntladen(d);
    d.SeitenansichtAktiv = true;
    d.Anker.Visible = false;
    seitenansichtMenues(d);
    SeiteZeigen(d, Urkunde);
}

void MenüSchließen_Click(Designer& d) {
    // The window returns to the design page only when the flag was already true, as in the
    // designer. In a print run the first call just sets the flag below for the waiting run.
    if (ZelModul::AusgabeBeendet) {
        for (const char* n : ObereMenues) setzeEnabled(d, QString::fromUtf8(n), true);
        // Page view is offered again only if the layout has at least one field.
        const bool felder = ZelModul::FeldAnzahl() > 0;
        setzeEnabled(d, QStringLiteral("MenüSeitenansicht"), felder);
        setzeEnabled(d, QStringLiteral("MenüDrucken"), DruckenMoeglich(d));
        setzeVisible(d, QStringLiteral("MenüSchließen"), false);
        setzeEnabled(d, QStringLiteral("MenüSchließen"), false);
        d.RaenderSichtbar = true;
        d.SeitenansichtAktiv = false;
        SeiteAusgeben(d);
    }
    ZelModul::AusgabeBeendet = true;
}

void MenüNächste_Click(Designer&) { ZelModul::SeiteWeiter = true; }

void DruckSperren(Designer& d, bool an) {
    d.DruckAktiv = an;
    setzeEnabled(d, QStringLiteral("MenüDrucken"), DruckenMoeglich(d));
}

bool MenüDrucken_Click(Designer& d) {
    // A click while a print is under way is ignored; the stored error is left untouched.
    if (d.DruckAktiv) return false;
    // The error is cleared first, so an error read afterwards can only come from this job.
    print::err::forgetPrinterError();
    DruckSperren(d, true);
    const bool gedruckt = ZielAusgabe(print::Printer());
    DruckSperren(d, false);
    if (gedruckt) {
        ++d.GedruckteBlaetter;
        return true;
    }
    // Nothing was drawn (a sheet is being drawn already): nothing to say.
    if (print::err::lastPrinterError().isEmpty()) return false;
    if (d.DruckLauf) {
        // The run stops at this sheet and says how far it came.
        d.DruckFehler = print::printerErrorPart();
        ZelModul::AusgabeBeendet = true;
    } else {
        print::showPrintFailure(print::printerErrorPart());
    }
    return false;
}
