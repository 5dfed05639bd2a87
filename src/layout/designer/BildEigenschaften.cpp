/*
 * Keeps the picture dialog's values in a `BildEinstellung` with no widgets. `BildEinstellungLesen`
 * fills it from a layout field, the dialog edits it through `GroesseEingeben` and
 * `BildDateiLaden`, and `BildEinstellungSchreiben` writes it back. `MasseAnzeigen` and
 * `VorschauGroesse` turn it into what the dialog shows. The menu switches flip the picture flags
 * directly in the layout fields.
 */
#include "layout/designer/BildEigenschaften.h"

#include <QLocale>

#include "layout/designer/DesignBild.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"
#include "platform/print/Picture.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulPfade.h"

namespace {

constexpr double TwipsJeCm = 567;

// A number with as many decimals as it has, in the user's number format.
QString zahl(double wert) {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 15 significant digits with no group separator, so 2 shows as "2" and 1.5 keeps one
    // decimal.
    return l.toString(wert, 'g', 15);
}

QString cm(double twips) { return vb::Format(twips / TwipsJeCm, QStringLiteral("0.00")).trimmed(); }

void umschalten(Designer& d, bool proportional) {
    auto kehren = [&](qint16 nr) { BildSchalterUmkehren(d, nr, proportional); };
    // Each selected field becomes the current field in turn, so the last selected one stays
    // current. The changed mark is set even when no field was a picture.
    if (d.AuswahlNurBilder && d.AuswahlAnzahl > 1) {
        for (qint16 i = 1; i <= d.AuswahlAnzahl; ++i) {
            d.AktFeld = d.AuswahlFelder[size_t(i)];
            kehren(d.AktFeld);
        }
        MenueStatusSetzen(d);
    } else if (d.AktFeld >= 1 && d.AktFeld <= ZelModul::FeldAnzahl() &&
               Felder()[size_t(d.AktFeld)].Typ == 1) {
        kehren(d.AktFeld);
        MenueStatusSetzen(d);
    }
    d.Geaendert = true;
}

}  // namespace

const char* const Einheiten[3] = {"cm", "Pixel", "Twix"};

// The pixel sizes are read once, when the settings are made.
BildEinstellung::BildEinstellung()
    : TwipsProPixelX(ui::twipsPerPixelX()), TwipsProPixelY(ui::twipsPerPixelY()) {}

qint32 BildEinstellung::LaderBreite() const {
    // Pixels times twips per pixel, rounded. Example: 100 pixels at 15 twips per pixel give 1500.
    return Lader.isNull() ? 0 : gerundet(Lader.width() * TwipsProPixelX);
}
qint32 BildEinstellung::LaderHoehe() const {
    return Lader.isNull() ? 0 : gerundet(Lader.height() * TwipsProPixelY);
}

void BildEinstellungLesen(BildEinstellung& e, const LayoutFeld& f) {
    // A picture field keeps its values in the font slots: file in Font, proportional in FontBold,
    // transparent in FontItalic, and size in FontSize and ForeColor. `BildEinstellungSchreiben`
    // writes them back the same way.
    e.BildDatei = f.Font;
    e.Proportional = f.FontBold;
    e.Transparent = f.FontItalic;
    e.BildBreite = f.FontSize;
    e.BildHoehe = f.ForeColor;
    e.FeldBindung = f.Bindung;
    // Only the check and the load use the trimmed path; `BildDatei` keeps the text as stored.
    const QString datei = e.BildDatei.trimmed();
    e.Lader = !datei.isEmpty() && ZelModul::Dateisystem.FileExists(datei)
                  ? print::LoadPicture(datei)
                  : QImage();
}

BildMasse MasseAnzeigen(const BildEinstellung& e) {
    BildMasse m;
    switch (e.Einheit) {
        case 0:
            m.OrgBreite = vb::Format(e.LaderBreite() / TwipsJeCm, QStringLiteral("0.00"));
            m.OrgHoehe = vb::Format(e.LaderHoehe() / TwipsJeCm, QStringLiteral("0.00"));
            m.Breite = cm(e.BildBreite);
            m.Hoehe = cm(e.BildHoehe);
            break;
        case 1:
            // Example: a width of 1500 twips at 15 twips per pixel shows as "100".
            m.OrgBreite = zahl(e.LaderBreite() / e.TwipsProPixelX);
            m.OrgHoehe = zahl(e.LaderHoehe() / e.TwipsProPixelY);
            m.Breite = zahl(e.BildBreite / e.TwipsProPixelX);
            m.Hoehe = zahl(e.BildHoehe / e.TwipsProPixelY);
            break;
        default:
            m.OrgBreite = QString::number(e.LaderBreite());
            m.OrgHoehe = QString::number(e.LaderHoehe());
            m.Breite = QString::number(e.BildBreite);
            m.Hoehe = QString::number(e.BildHoehe);
    }
    // A missing placeholder picture named NoPassBild.bmp still lets the size be typed in.
    m.EingabeAn = !e.Lader.isNull() || e.BildDatei.contains(QStringLiteral("NoPassBild.bmp"));
    return m;
}

bool GroesseEingeben(BildEinstellung& e, const QString& text, bool Breite) {
    if (!vb::IsNumeric(text)) return false;
    const double wert = vb::CDbl(text);
    // Written as a negation so that a NaN is rejected too.
    if (!(wert > 0)) return false;
    // Example: 2 in "cm" gives CLng(2 × 567) = 1134 twips; in "Twix" the number is taken as is.
    const double faktor = e.Einheit == 0   ? TwipsJeCm
                          : e.Einheit == 1 ? (Breite ? e.TwipsProPixelX : e.TwipsProPixelY)
                                           : 1;
    try {
        const qint32 twips = vb::CLng(wert * faktor);
        qint32 b = Breite ? twips : e.BildBreite;
        qint32 h = Breite ? e.BildHoehe : twips;
        if (e.Proportional) {
            (Breite ? h : b) = BildHoechstSeite;
            ZelModul::BildEinpassen(h, b, e.LaderHoehe(), e.LaderBreite(), true);
        }
        e.BildBreite = b;
        e.BildHoehe = h;
    } catch (const vb::VbError&) {
        // Without a picture to fit to, or too large: the size stays.
        return false;
    }
    return true;
}

QSize VorschauGroesse(const BildEinstellung& e) {
    if (e.Lader.isNull()) return QSize();
    qint32 h = VorschauSeite, b = VorschauSeite;
    try {
        ZelModul::BildEinpassen(h, b, e.LaderHoehe(), e.LaderBreite(), e.Proportional);
    } catch (const vb::VbError&) {
        // If fitting fails, the preview falls back to the full square box.
        h = b = VorschauSeite;
    }
    return QSize(b, h);
}

bool BildDateiLaden(BildEinstellung& e, const QString& datei, QString& fehler) {
    e.BildDatei = datei;
    e.Lader = print::LoadPicture(datei, &fehler);
    return !e.Lader.isNull();
}

void BildEinstellungSchreiben(Designer& d, qint16 feld, const BildEinstellung& e) {
    // A field number outside 1..FeldAnzahl is ignored with no change mark.
    if (feld < 1 || feld > ZelModul::FeldAnzahl()) return;
    LayoutFeld& f = Felder()[size_t(feld)];
    f.Font = e.BildDatei;
    f.FontBold = e.Proportional;
    f.FontItalic = e.Transparent;
    f.FontSize = e.BildBreite;
    f.ForeColor = e.BildHoehe;
    // Closing after only this change must not lose it.
    d.Geaendert = true;
    Bildausgabe(d, feld, f.FeldIndex);
}

void BildSchalterUmkehren(Designer& d, qint16 feld, bool proportional) {
    if (feld < 1 || feld > ZelModul::FeldAnzahl()) return;
    LayoutFeld& f = Felder()[size_t(feld)];
    // Only type 1 fields are picture fields; any other field keeps its flags.
    if (f.Typ != 1) return;
    if (proportional) {
        f.FontBold = !f.FontBold;
        // Proportions change the drawn size, so the picture is shown again; transparency only
        // changes the menu check.
        BildAnzeigen(d, feld);
    } else {
        f.FontItalic = !f.FontItalic;
        setzeChecked(d, QStringLiteral("MenüBildTransp"), f.FontItalic);
    }
}

void BildPropUmschalten(Designer& d) { umschalten(d, true); }
void BildTranspUmschalten(Designer& d) { umschalten(d, false); }

void AktBildLaden(Designer& d) {
    // With no valid current field, nothing is loaded.
    if (d.AktFeld < 1 || d.AktFeld > ZelModul::FeldAnzahl()) return;
    BildLaden(d, d.AktFeld, Felder()[size_t(d.AktFeld)].FeldIndex);
}
