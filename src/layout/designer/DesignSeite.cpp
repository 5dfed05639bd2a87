/*
 * Builds the design page from the layout records and keeps the controls, scroll bars and margin
 * lines in step with them. SeiteAusgeben creates one control per field, gives each record its
 * FeldIndex and places the control by its anchor. Steuerung and FeldPlatzieren later use that
 * FeldIndex to find the control again. Placing always applies the alignment of d.AktFeld first, so
 * callers make a field current before placing it. The rounding helpers turn canvas doubles into
 * the integer twips the records hold.
 */
#include "layout/designer/DesignSeite.h"

#include <QSet>
#include <cmath>
#include <exception>

#include "layout/designer/DesignAuswahl.h"
#include "layout/designer/DesignBild.h"
#include "layout/designer/DesignDatei.h"
#include "layout/designer/DesignZoom.h"
#include "layout/designer/MenueStatus.h"
#include "platform/print/Canvas.h"
#include "platform/print/Picture.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Format.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulFarben.h"

namespace {

const QString Arial = QStringLiteral("Arial");

// Halved with the remainder dropped.
qint32 halb(qint32 wert) { return wert / 2; }

// Only std::exception is caught, and other throws pass through.
template <class Schritt>
void versuchen(Schritt&& s) {
    try {
        s();
    } catch (const std::exception&) {
        // A failing step of the build is skipped.
    }
}

void platzieren(Designer& d, qint16 feld, FeldSteuerung* c) {
    // This aligns d.AktFeld, not feld, so the caller must make the field current first.
    AusrichtungAnwenden(d);
    if (!c || feld < 1 || feld > ZelModul::FeldAnzahl()) return;
    const LayoutFeld& f = Felder()[size_t(feld)];
    const double z = d.Zoom, x = z * double(f.XPos), y = z * double(f.YPos);
    const double w = c->Width, h = c->Height;
    double left = 0, top = 0;
    // Anchors 1 to 6 are, in order, top-left, bottom-left, top-centre, bottom-centre, top-right
    // and bottom-right. For example, at zoom 1 anchor 3 with XPos 1000 and width 301 gives left
    // 850. Any other anchor puts the control at 0, 0.
    switch (f.Anker) {
        case 1:
            left = gerundet(x), top = gerundet(y);
            break;
        case 2:
            left = gerundet(x), top = gerundet(y - h);
            break;
        case 3:
            left = gerundet(x - halb(gerundet(w))), top = gerundet(y);
            break;
        case 4:
            left = gerundet(x - halb(gerundet(w))), top = gerundet(y - h);
            break;
        case 5:
            left = gerundet(x - w), top = gerundet(y);
            break;
        case 6:
            left = gerundet(x - w), top = gerundet(y - h);
            break;
        default:
            break;
    }
    c->Left = left;
    c->Top = top;
    AnkerZeigen(d, feld);
}

}  // namespace

bool rollwert(double wert, qint32& ergebnis) {
    const double r = std::nearbyint(wert);
    // NaN fails as well, because both comparisons are false.
    if (!(r >= -32768 && r <= 32767)) return false;
    ergebnis = qint32(r);
    return true;
}

qint32 gerundet(double wert) {
    const double r = std::nearbyint(wert);
    // The value saturates instead of wrapping, and NaN gives the minimum.
    if (!(r > -2147483648.0)) return std::numeric_limits<qint32>::min();
    if (r > 2147483647.0) return std::numeric_limits<qint32>::max();
    return qint32(r);
}

const FeldSteuerung* Steuerung(const Designer& d, qint16 feld) {
    if (feld < 1 || feld > ZelModul::FeldAnzahl()) return nullptr;
    const LayoutFeld& f = Felder()[size_t(feld)];
    const auto& liste = f.Typ == 0 ? d.TextFeld : d.BildFeld;
    // The control is found through the FeldIndex that SeiteAusgeben gave the record.
    if (f.FeldIndex < 1 || size_t(f.FeldIndex) >= liste.size()) return nullptr;
    return &liste[size_t(f.FeldIndex)];
}

FeldSteuerung* Steuerung(Designer& d, qint16 feld) {
    return const_cast<FeldSteuerung*>(Steuerung(std::as_const(d), feld));
}

bool TextFeldFuellen(Designer& d, FeldSteuerung& label, const LayoutFeld& f) {
    // One static canvas serves every call as a font measurer.
    static print::Canvas mess;
    bool gefunden = true;
    try {
        mess.setFontName(f.Font);
    } catch (const std::exception&) {
        gefunden = false;
        // An unknown font falls back to Arial and the call returns false, so the caller can report
        // it.
        mess.setFontName(Arial);
    }
    versuchen([&] { mess.setFontSize(double(d.Zoom) * f.FontSize); });
    mess.setFontBold(f.FontBold);
    mess.setFontItalic(f.FontItalic);
    label.FontName = mess.FontName();
    label.FontSize = mess.FontSize();
    label.FontBold = f.FontBold;
    label.FontItalic = f.FontItalic;
    label.ForeColor = f.ForeColor;
    label.Caption = f.Bindung == 13 ? u'[' + f.Text + u']' : f.Text;
    // The size is the measured text plus two pixels on each axis, at the zoomed font size.
    label.Width = mess.TextWidth(label.Caption) + 2 * ui::twipsPerPixelX();
    label.Height = mess.TextHeight(label.Caption) + 2 * ui::twipsPerPixelY();
    return gefunden;
}

void SeiteAusgeben(Designer& d) {
    d.TextFeld.resize(1);
    d.BildFeld.resize(1);
    d.Hintergrund = QImage();
    // A copy is taken so the record cannot change under the build.
    const LayoutFeld seite = Felder()[0];
    d.UrkundeHeight = double(d.Zoom) * seite.YPos;
    d.UrkundeWidth = double(d.Zoom) * seite.XPos;
    // The zoom fell back and the page was built at the new zoom.
    if (RollbalkenEinrichten(d)) return;

    if (!seite.Font.isEmpty() && ZelModul::Dateisystem.FileExists(seite.Font))
        d.Hintergrund = print::LoadPicture(seite.Font);

    ZelModul::TextFeldAnzahl = 0;
    ZelModul::BildFeldAnzahl = 0;
    // The selection named fields of the page before; it starts anew.
    AuswahlAufheben(d);

    QSet<QString> schriften;  // reported in this build
    // Fields are walked from last to first, so control numbers run in reverse. For example, fields
    // text, picture, text give field 3 text 1, field 2 picture 1 and field 1 text 2.
    for (qint16 i = ZelModul::FeldAnzahl(); i >= 1; --i) {
        LayoutFeld& f = Felder()[size_t(i)];
        if (f.Typ == 0) {
            const qint16 n = ++ZelModul::TextFeldAnzahl;
            if (d.TextFeld.size() <= size_t(n)) d.TextFeld.resize(size_t(n) + 1);
            f.FeldIndex = n;
            FeldSteuerung& label = d.TextFeld[size_t(n)];
            label = FeldSteuerung();
            if (!TextFeldFuellen(d, label, f) && !schriften.contains(f.Font)) {
                schriften.insert(f.Font);
                ui::msgBox(
                    QStringLiteral("Schriftart ") + f.Font + QStringLiteral(" nicht gefunden!"),
                    ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Zelvon - Fehler"));
            }
            label.Visible = true;
            // The field is made current so that placing applies its own alignment.
            d.AktFeld = i;
            versuchen([&] { TextFeldPlatzieren(d, i, n); });
        } else {
            const qint16 n = ++ZelModul::BildFeldAnzahl;
            if (d.BildFeld.size() <= size_t(n)) d.BildFeld.resize(size_t(n) + 1);
            f.FeldIndex = n;
            FeldSteuerung& bild = d.BildFeld[size_t(n)];
            bild = FeldSteuerung();
            bild.Width = double(d.Zoom) * f.FontSize;
            bild.Height = double(d.Zoom) * f.ForeColor;
            bild.Visible = true;
            d.AktFeld = i;
            versuchen([&] { BildFeldPlatzieren(d, i, n); });
            const QString pfad = f.Font.trimmed();
            // A bound picture shows the placeholder, and an unbound one shows its file if that
            // file exists.
            if (f.Bindung != 0)
                bild.Picture = print::LoadPicture(PlatzhalterBild());
            else if (!pfad.isEmpty() && ZelModul::Dateisystem.FileExists(pfad))
                bild.Picture = print::LoadPicture(pfad);
        }
    }
    // When there are fields, the loop leaves AktFeld at 1, which the marking below uses.
    RandLinienSetzen(d);
    MenueStatusSetzen(d);
    MarkierungSetzen(d);
}

bool RollbalkenEinrichten(Designer& d) {
    d.VScrollAktiv = false;
    d.HScroll.Enabled = false;
    // The page view shows the sheet at 1:1 and is never rebuilt here.
    const bool kleinsterZoom = d.Zoom <= ZoomFaktoren[0] || d.SeitenansichtAktiv;
    auto zurueck = [&] {
        // The zoom handler is called with index 4, and true tells the caller to skip its own
        // build.
        int index = 4;
        MenüEinstZoomFaktor_Click(d, index);
        return true;
    };

    d.VScroll.Min = 0;
    qint32 vmax = 0;
    // The range is the page height minus the visible length, which is negative when the page fits.
    // A height of 16840 and a length of 6000 give 10840, with steps of 542 and 2168.
    if (!rollwert(d.UrkundeHeight - d.VScroll.Laenge, vmax)) {
        if (!kleinsterZoom) return zurueck();
        vmax = 32767;  // beyond the supported size: the bar reaches what it can
    }
    d.VScroll.Max = vmax;
    if (vmax > 0) {
        // Steps of at least 1, or the bar would stop working.
        d.VScroll.SmallChange = qMax(1, vmax / 20);
        d.VScroll.LargeChange = qMax(1, vmax / 5);
        d.VScrollAktiv = true;
    }

    d.HScroll.Min = 0;
    qint32 hmax = 0;
    if (!rollwert(d.UrkundeWidth - d.HScroll.Laenge, hmax)) {
        if (!kleinsterZoom) return zurueck();
        hmax = 32767;
    }
    d.HScroll.Max = hmax;
    if (hmax > 0) {
        // Adding 1 keeps the steps at least 1. A range of 10 gives 1 and 3.
        d.HScroll.SmallChange = hmax / 20 + 1;
        d.HScroll.LargeChange = hmax / 5 + 1;
        d.HScroll.Enabled = true;
    }

    // A bar keeps its value inside its range, and the canvas follows it.
    for (Rollbalken* r : {&d.HScroll, &d.VScroll}) {
        // qBound needs its lower bound first, so a negative Max is raised to Min and the value
        // then becomes Min.
        const qint32 oben = qMax(r->Min, r->Max);
        r->Value = qBound(r->Min, r->Value, oben);
    }
    d.UrkundeLeft = -d.HScroll.Value;
    // Without a vertical bar, UrkundeTop keeps its last value.
    if (d.VScrollAktiv) d.UrkundeTop = -d.VScroll.Value;
    return false;
}

void AusrichtungAnwenden(Designer& d) {
    if (d.AktFeld < 1 || d.AktFeld > ZelModul::FeldAnzahl()) return;
    const LayoutFeld& s = Felder()[0];
    LayoutFeld& f = Felder()[size_t(d.AktFeld)];
    switch (f.Ausrichtung) {
        case 1:
            f.XPos = s.ForeColor;
            break;
        case 2:
            f.XPos = s.XPos - s.FontSize;
            break;
        case 3:
            // 3 centres the field between the margins. A width of 11900 with 1000 on each side
            // gives 1000 + 4950 = 5950.
            f.XPos = s.ForeColor + halb(s.XPos - s.FontSize - s.ForeColor);
            break;
        default:
            break;
    }
}

void TextFeldPlatzieren(Designer& d, qint16 feld, qint16 index) {
    platzieren(
        d, feld,
        index >= 1 && size_t(index) < d.TextFeld.size() ? &d.TextFeld[size_t(index)] : nullptr);
}

void BildFeldPlatzieren(Designer& d, qint16 feld, qint16 index) {
    platzieren(
        d, feld,
        index >= 1 && size_t(index) < d.BildFeld.size() ? &d.BildFeld[size_t(index)] : nullptr);
}

void FeldPlatzieren(Designer& d, qint16 feld) {
    if (feld < 1 || feld > ZelModul::FeldAnzahl()) return;
    const LayoutFeld& f = Felder()[size_t(feld)];
    if (f.Typ == 0)
        TextFeldPlatzieren(d, feld, f.FeldIndex);
    else
        BildFeldPlatzieren(d, feld, f.FeldIndex);
}

void AnkerZeigen(Designer& d, qint16 feld) {
    FeldSteuerung* c = Steuerung(d, feld);
    if (!c) return;
    const LayoutFeld& f = Felder()[size_t(feld)];
    const double l = c->Left, t = c->Top, w = c->Width, h = c->Height;
    const double m = AnkerMarkerGroesse;
    // mitte centres the square marker under or over the control.
    const double mitte = l + halb(gerundet(w)) - halb(gerundet(m));
    switch (f.Anker) {
        case 1:
            // The marker sits just outside the control at the anchored corner.
            d.Anker.Left = l - m, d.Anker.Top = t - m;
            break;
        case 2:
            d.Anker.Left = l - m, d.Anker.Top = t + h;
            break;
        case 3:
            d.Anker.Left = mitte, d.Anker.Top = t - m;
            break;
        case 4:
            d.Anker.Left = mitte, d.Anker.Top = t + h;
            break;
        case 5:
            d.Anker.Left = l + w, d.Anker.Top = t - m;
            break;
        case 6:
            d.Anker.Left = l + w, d.Anker.Top = t + h;
            break;
        default:
            break;
    }
    d.Anker.Width = d.Anker.Height = m;
    // The tooltip shows the anchor in centimetres at 567 twips per centimetre, with two decimals.
    c->ToolTipText = QStringLiteral("Anker X: ") +
                     vb::Format(f.XPos / 567.0, QStringLiteral("0.00")) + QStringLiteral(" ; Y: ") +
                     vb::Format(f.YPos / 567.0, QStringLiteral("0.00"));
    d.Anker.Visible = true;
}

void RandLinienSetzen(Designer& d) {
    const LayoutFeld& s = Felder()[0];
    const double z = d.Zoom, b = z * s.XPos, h = z * s.YPos;
    // Each line spans the whole page. randSpeichern turns a moved line back into its margin.
    d.RandLi = {z * s.ForeColor, 0, z * s.ForeColor, h};
    d.RandRe = {b - z * s.FontSize, 0, b - z * s.FontSize, h};
    d.RandO = {0, z * s.Bindung, b, z * s.Bindung};
    d.RandU = {0, h - z * s.Anker, b, h - z * s.Anker};
}

void FelderEinpassen(Designer& d) {
    if (ZelModul::FeldAnzahl() < 1) return;
    for (qint16 i = 1; i <= ZelModul::FeldAnzahl(); ++i) {
        const LayoutFeld& s = Felder()[0];
        LayoutFeld& f = Felder()[size_t(i)];
        d.AktFeld = i;
        // The top and bottom are checked before the sides, and the alignment then overrides the
        // clamped X.
        if (f.YPos < s.Bindung) f.YPos = s.Bindung;
        if (f.YPos > s.YPos - s.Anker) f.YPos = s.YPos - s.Anker;
        if (f.XPos < s.ForeColor) f.XPos = s.ForeColor;
        if (f.XPos > s.XPos - s.FontSize) f.XPos = s.XPos - s.FontSize;
        AusrichtungAnwenden(d);
        FeldPlatzieren(d, i);
    }
    // After this loop field 1 is current, even when only field 0, the page, is meant.
    d.AktFeld = 1;
    MarkierungSetzen(d);
}

void MarkierungSetzen(Designer& d) {
    // All fields are unmarked, then only the current one is marked.
    for (qint16 i = 1; i <= ZelModul::FeldAnzahl(); ++i) FeldMarkieren(d, i, false);
    FeldMarkieren(d, d.AktFeld, true);
}
