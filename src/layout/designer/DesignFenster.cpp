/*
 * Sets up, resizes, activates and tears down the designer window's state without touching a
 * widget. Each step works on the shared layout Felder(), where record 0 is the page and records 1
 * and up are fields, and on the ZelModul counters and flags. Loading and unloading both empty the
 * layout, clear the start rights and cut the control lists back to their unused slot 0, so the
 * next page build starts from nothing. Activation only refits the scroll bars, the margin lines
 * and the menus to the state that is already there.
 */
#include "layout/designer/DesignFenster.h"

#include "layout/designer/DesignDatei.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"
#include "layout/engine/LayoutArten.h"
#include "layout/engine/StandardSeite.h"
#include "platform/print/PaperSizes.h"
#include "platform/print/Printers.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulDrucker.h"

namespace {

// The margins of the printer on A4: half the unprintable border, whole twips.
void a4Raender(LayoutFeld& seite) {
    // The outer try covers the whole query, so if the printer cannot be reached at all the page
    // keeps the margins it came with.
    try {
        print::PrinterSurface& p = print::Printer();
        try {
            p.setPaperSize(print::PaperA4);
        } catch (const vb::VbError&) {
            // The margins come from the paper the printer kept.
        }
        // Half the difference between the paper size and the printable area gives one border. For
        // example, Width 11900 and ScaleWidth 11300 give 300 twips on the left and on the right.
        const qint32 x = vb::CLng((p.Width() - p.ScaleWidth()) / 2);
        const qint32 y = vb::CLng((p.Height() - p.ScaleHeight()) / 2);
        // On the page record, ForeColor is the left margin and FontSize the right margin, so both
        // sides get the same border.
        seite.ForeColor = seite.FontSize = x;
        seite.Bindung = y;
        // The bottom margin is a 16-bit field, so the value is clamped into 0..32767 before the
        // cast.
        seite.Anker = qint16(qBound(0, y, 32767));
    } catch (const vb::VbError&) {
    }
    // This sits outside both try blocks, so the printer settings are restored even when the query
    // failed.
    ZelModul::DruckerEinstellen();
}

}  // namespace

void DesignerLaden(Designer& d) {
    d.Zoom = 1;
    d.ZoomIndex = 2;
    d.Menue = MenueEntwurf();
    // The page record is built before the layout is emptied and stored only afterwards, so
    // LayoutLeeren cannot wipe it.
    LayoutFeld seite = StandardSeite(SeitenVariante::WieEingestellt);
    seite.Typ = 0;
    seite.Ausrichtung = 0;
    LayoutLeeren(Felder());
    ZelModul::StartrechtZeilen.leeren();
    Felder()[0] = seite;
    ZelModul::TextFeldAnzahl = ZelModul::BildFeldAnzahl = 0;
    // Control lists are 1-based, and slot 0 stays as an unused placeholder.
    d.TextFeld.resize(1);
    d.BildFeld.resize(1);
    d.Anker.Visible = false;
    d.Hintergrund = QImage();
    // The canvas size is the page size (XPos by YPos) times the zoom, which is still 1 at this
    // point.
    d.UrkundeWidth = double(d.Zoom) * seite.XPos;
    d.UrkundeHeight = double(d.Zoom) * seite.YPos;

    setzeChecked(d, QStringLiteral("MenüUrkundeEinzel"), true);
    d.RahmenZiehen = d.FeldZiehen = d.RandZiehen = d.GroesseZiehen = false;
    d.RandLinie = 5;
    AuswahlAufheben(d);
    d.StrgGedrueckt = false;
    d.AblageAnzahl = 0;
    d.Ablage.assign(1, LayoutFeld());
    d.SeitenansichtAktiv = false;
    d.DruckLauf = false;
    d.RaenderSichtbar = true;
    d.LayoutNummer = 1;
    d.LayoutName.clear();
    d.AktFeld = 0;
    d.Geaendert = false;

    KopfSchreiben(d, d.LayoutName, 1);
    // The name was cleared just above, so "Speichern unter" always starts out disabled.
    setzeEnabled(d, QStringLiteral("MenüUrkundeSpeichernUnter"), !d.LayoutName.trimmed().isEmpty());

    // On the page record, Typ holds the paper size. It was set to 0 earlier and only becomes A4
    // here, just before the margins are read for A4.
    Felder()[0].Typ = print::PaperA4;
    a4Raender(Felder()[0]);
    RandLinienSetzen(d);
    ZelModul::AusgabeBeendet = true;
    const bool felder = ZelModul::FeldAnzahl() > 0;
    for (const char* n :
         {"MenüText", "MenüPosition", "MenüAnker", "MenüDrucken", "MenüSeitenansicht"})
        setzeEnabled(d, QString::fromUtf8(n), felder);
}

// The comma operators set both the value and the flag in one branch. Each edge is checked on its
// own.
bool MindestGroesse(double& breite, double& hoehe) {
    bool geaendert = false;
    if (breite < FensterMindestmass) breite = FensterMindestmass, geaendert = true;
    if (hoehe < FensterMindestmass) hoehe = FensterMindestmass, geaendert = true;
    return geaendert;
}

void FensterGroesse(Designer& d, double scaleBreite, double scaleHoehe) {
    // The bars take the inner size minus the thickness of a bar.
    d.HScroll.Laenge = scaleBreite - RollbalkenDicke;
    d.VScroll.Laenge = scaleHoehe - RollbalkenDicke;
    RollbalkenEinrichten(d);
}

void DesignerAktivieren(Designer& d) {
    RollbalkenEinrichten(d);
    RandLinienSetzen(d);
    MenueStatusSetzen(d);
}

void DesignerEntladen(Designer& d) {
    ZelModul::AusgabeBeendet = true;
    // The layout is emptied first, then the counters and controls that point into it are reset.
    LayoutLeeren(Felder());
    // A print run's last sheet leaves no start rights behind for the next
    // window.
    ZelModul::StartrechtZeilen.leeren();
    ZelModul::TextFeldAnzahl = ZelModul::BildFeldAnzahl = 0;
    d.TextFeld.resize(1);
    d.BildFeld.resize(1);
    d.Anker.Visible = false;
    d.AktFeld = 0;
    AuswahlAufheben(d);
    d.Geaendert = false;
}

void KopfSchreiben(Designer& d, const QString& Name, int Layout) {
    d.Titel = KopfText(Name, Layout);
}
