/*
 * Backs the page setup dialog. SeiteLesen fills a SeitenMaske of centimetre texts from record 0,
 * and PapierWaehlen sets a paper from Papiere on the printer and proposes sizes and margins.
 * AusrichtungWechseln turns the mask a quarter turn, and SeiteUebernehmen checks the mask and
 * writes it back. Record 0 holds the page in twips: XPos is the width, YPos the height, FontSize
 * the right margin, ForeColor the left, Bindung the top and Anker the bottom, with Typ the paper
 * code and Ausrichtung the landscape flag. Texts and twips are converted by cmText and
 * twipsAusText.
 */
#include "layout/designer/SeiteEinrichten.h"

#include "layout/designer/DesignSeite.h"
#include "layout/designer/MenueStatus.h"
#include "platform/print/PrintErrors.h"
#include "platform/print/Printers.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulDrucker.h"

namespace {

constexpr double TwipsProCm = 567;
// Neither width nor height may exceed 62 cm.
constexpr double HoechstMassCm = 62;
constexpr qint32 HoechstRandOU = 32767;  // the bottom margin is a 16-bit member

// The printer's unprintable border proposed as margins.
void raenderVorschlagen(SeitenMaske& m) {
    try {
        print::PrinterSurface& p = print::Printer();
        // Half of the unprintable width goes to each side. For example, Width 11906 and ScaleWidth
        // 11340 give 283 twips, shown as "0.50". A printer error leaves the margins as they were.
        m.RandRe = m.RandLi = cmText((p.Width() - p.ScaleWidth()) / 2);
        m.RandOb = m.RandU = cmText((p.Height() - p.ScaleHeight()) / 2);
    } catch (const vb::VbError&) {
    }
}

}  // namespace

// Code 256 marks the custom entries, which carry a preset size in cm. Every other entry has 0 x 0
// and takes its size from the printer. Codes 28 to 30 are not listed in code order.
const PapierEintrag Papiere[PapierAnzahl] = {
    {"US Letter, 8 1/2 x 11 Zoll ", 1, 0, 0},
    {"US Letter Small, 8 1/2 x 11 Zoll", 2, 0, 0},
    {"US Tabloid, 11 x 17 Zoll", 3, 0, 0},
    {"US Ledger, 17 x 11 Zoll", 4, 0, 0},
    {"US Legal, 8 1/2 x 14 Zoll", 5, 0, 0},
    {"US Statement, 5 1/2 x 8 1/2 Zoll", 6, 0, 0},
    {"Executive, 7 1/2 x 10 ½ Zoll", 7, 0, 0},
    {"DIN A3, 297 x 420 mm", 8, 0, 0},
    {"DINA4, 210 x 297 mm", 9, 0, 0},
    {"DIN A4 Small, 210 x 297 mm", 10, 0, 0},
    {"DIN A5, 148 x 210 mm", 11, 0, 0},
    {"DIN B4, 250 x 354 mm", 12, 0, 0},
    {"DIN B5, 182 x 257 mm", 13, 0, 0},
    {"Folio, 8 1/2 x 13 Zoll", 14, 0, 0},
    {"Quarto, 215 x 275 mm", 15, 0, 0},
    {"10 x 14 Zoll", 16, 0, 0},
    {"11 x 17 Zoll", 17, 0, 0},
    {"US Note, 8 1/2 x 11 Zoll", 18, 0, 0},
    {"Umschlag 9, 3 7/8 x 8 7/8 Zoll", 19, 0, 0},
    {"Umschlag 10, 4 1/8 x 9 1/2 Zoll", 20, 0, 0},
    {"Umschlag 11, 4 1/2 x 10 3/8 Zoll", 21, 0, 0},
    {"Umschlag 12, 4 1/2 x 11 Zoll", 22, 0, 0},
    {"Umschlag 14, 5 x 11 1/2 Zoll", 23, 0, 0},
    {"Blatt in C-Größe", 24, 0, 0},
    {"Blatt in D-Größe", 25, 0, 0},
    {"Blatt in E-Größe", 26, 0, 0},
    {"Umschlag DL, 110 x 220 mm", 27, 0, 0},
    {"Umschlag C3, 324 x 458 mm", 29, 0, 0},
    {"Umschlag C4, 229 x 324 mm", 30, 0, 0},
    {"Umschlag C5, 162 x 229 mm", 28, 0, 0},
    {"Umschlag C6, 114 x 162 mm", 31, 0, 0},
    {"Umschlag C65, 114 x 229 mm", 32, 0, 0},
    {"Umschlag B4, 250 x 353 mm", 33, 0, 0},
    {"Umschlag B5, 176 x 250 mm", 34, 0, 0},
    {"Umschlag B6, 176 x 125 mm", 35, 0, 0},
    {"Umschlag, 110 x 230 mm", 36, 0, 0},
    {"Umschlag Monarch, 3 7/8 x 7 1/2 Zoll", 37, 0, 0},
    {"Umschlag, 3 5/8 x 6 1/2 Zoll", 38, 0, 0},
    {"U.S. Standard Fanfold, 14 7/8 x 11 Zoll", 39, 0, 0},
    {"Deutsch Standard-Durchschlag, 8 1/2 x 12 Zoll", 40, 0, 0},
    {"Deutsch Legal-Durchschlag, 8 1/2 x 13 Zoll", 41, 0, 0},
    {"Benutzerdefiniert", 256, 21.00, 29.70},
    {"Ausweis 70mm x 100mm", 256, 7.00, 10.00},
    {"Visitenkarte 55mm x 85mm", 256, 5.50, 8.50},
};

// Searches by code, not by position. Typ 28 is found at index 29, and any code outside 1 to 41,
// such as 256, gives the custom entry.
int PapierPosition(qint32 Typ) {
    if (Typ >= 1 && Typ <= 41)
        for (int i = 0; i < PapierBenutzerdefiniert; ++i)
            if (Papiere[i].Code == Typ) return i;
    return PapierBenutzerdefiniert;
}

// Example: 11906 twips / 567 = 20.998, shown as "21.00".
QString cmText(double twips) { return vb::Format(twips / TwipsProCm, QStringLiteral("0.00")); }

// Returns false for non-numeric text or when CLng fails, leaving `twips` unchanged.
bool twipsAusText(const QString& text, qint32& twips) {
    if (!vb::IsNumeric(text)) return false;
    try {
        twips = vb::CLng(vb::CDbl(text) * TwipsProCm);
        return true;
    } catch (const vb::VbError&) {
        return false;
    }
}

SeitenMaske SeiteLesen(const LayoutFeld& seite) {
    SeitenMaske m;
    // A page wider than high is landscape, as it prints, even where the
    // record was made without the flag (a new layout on a landscape printer).
    m.Quer = seite.Ausrichtung != 0 || seite.XPos > seite.YPos;
    m.Hoehe = cmText(seite.YPos);
    // The start values are the size after the round trip through the text, so SeiteUebernehmen
    // compares like with like. The return value is ignored.
    twipsAusText(m.Hoehe, m.StartHoehe);
    m.Breite = cmText(seite.XPos);
    twipsAusText(m.Breite, m.StartBreite);
    m.RandRe = cmText(seite.FontSize);
    m.RandLi = cmText(seite.ForeColor);
    m.RandOb = cmText(seite.Bindung);
    m.RandU = cmText(seite.Anker);
    m.PapierGroesse = seite.Typ;
    m.Position = PapierPosition(seite.Typ);
    m.GroesseFrei = m.Position == PapierBenutzerdefiniert;
    return m;
}

void PapierWaehlen(SeitenMaske& m, int position, const ui::Ask& frage) {
    print::PrinterSurface& p = print::Printer();
    try {
        // A4 (code 9) is set first and its margins proposed, so a paper that then fails leaves the
        // A4 margins. An error from this first attempt is ignored.
        p.setPaperSize(9);
    } catch (const vb::VbError&) {
    }
    raenderVorschlagen(m);
    // Every choice starts in portrait, with a fixed size.
    m.Quer = false;
    m.GroesseFrei = false;
    m.Position = position;
    const PapierEintrag& e = Papiere[position];
    if (position < PapierBenutzerdefiniert) {
        m.PapierGroesse = e.Code;
        try {
            p.setPaperSize(e.Code);
            raenderVorschlagen(m);
        } catch (const vb::VbError& f) {
            if (f.number() == print::err::InvalidValue) {
                frage(QStringLiteral("Diese Papiergröße wird von Ihrem Drucker nicht "
                                     "unterstützt.\r\nBitte nutzen sie die benutzerdefinierte "
                                     "Größe."),
                      ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Zelvon - Hinweis"),
                      std::nullopt);
                // An unsupported paper becomes custom, keeping the size texts it had. Any other
                // error keeps the chosen entry, and the size is then read from the printer below.
                m.Position = PapierBenutzerdefiniert;
                m.PapierGroesse = 256;
                m.GroesseFrei = true;
            } else {
                frage(QStringLiteral("Fehler bei der Einstellung der Papiergröße!\r\n") +
                          f.description(),
                      ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Zelvon - Fehler"),
                      std::nullopt);
            }
        }
    } else {
        m.PapierGroesse = 256;
        m.Breite = vb::Format(e.Breite, QStringLiteral("0.00"));
        m.Hoehe = vb::Format(e.Hoehe, QStringLiteral("0.00"));
        m.GroesseFrei = true;
    }
    // For a paper from the list, the printer's reported size replaces the texts. A failure here
    // keeps the texts as they were.
    if (m.Position < PapierBenutzerdefiniert) {
        try {
            m.Hoehe = cmText(p.Height());
            m.Breite = cmText(p.Width());
        } catch (const vb::VbError&) {
        }
    }
}

void AusrichtungWechseln(SeitenMaske& m, bool quer) {
    std::swap(m.Hoehe, m.Breite);
    const QString ob = m.RandOb, re = m.RandRe, u = m.RandU, li = m.RandLi;
    // Going to landscape, the old right margin becomes the top, the bottom becomes the right and
    // so on. Turning back restores all four margins.
    if (quer) {
        m.RandOb = re;
        m.RandRe = u;
        m.RandU = li;
        m.RandLi = ob;
    } else {
        m.RandOb = li;
        m.RandLi = u;
        m.RandU = re;
        m.RandRe = ob;
    }
    m.Quer = quer;
}

bool EingabenPruefen(const SeitenMaske& m) {
    for (const QString* t : {&m.Hoehe, &m.Breite, &m.RandLi, &m.RandRe, &m.RandOb, &m.RandU})
        if (!vb::IsNumeric(*t)) return false;
    const double h = vb::CDbl(m.Hoehe), b = vb::CDbl(m.Breite);
    const double li = vb::CDbl(m.RandLi), re = vb::CDbl(m.RandRe);
    const double ob = vb::CDbl(m.RandOb), u = vb::CDbl(m.RandU);
    if (li < 0 || re < 0 || ob < 0 || u < 0) return false;
    if (b > HoechstMassCm || h > HoechstMassCm) return false;
    // Example: width 21 with both side margins 10.5 is rejected, because 21 is not greater than
    // 21.
    if (!(b > li + re) || !(h > ob + u)) return false;
    // Every value must fit its member, so applying never stops half-way.
    qint32 t = 0;
    for (const QString* text : {&m.Hoehe, &m.Breite, &m.RandLi, &m.RandRe})
        if (!twipsAusText(*text, t)) return false;
    for (const QString* text : {&m.RandOb, &m.RandU})
        if (!twipsAusText(*text, t) || t > HoechstRandOU) return false;
    return true;
}

bool SeiteUebernehmen(LayoutFeld& seite, const SeitenMaske& m) {
    if (!EingabenPruefen(m)) return false;
    qint32 h = 0, b = 0, li = 0, re = 0, ob = 0, u = 0;
    twipsAusText(m.Hoehe, h);
    twipsAusText(m.Breite, b);
    twipsAusText(m.RandLi, li);
    twipsAusText(m.RandRe, re);
    twipsAusText(m.RandOb, ob);
    twipsAusText(m.RandU, u);
    seite.Ausrichtung = m.Quer ? 1 : 0;
    seite.Typ = m.PapierGroesse;
    // The size is written only when it changed. For example, 11906 twips shows as "21.00", which
    // converts back to 11907, the same as StartBreite, so XPos keeps 11906.
    if (h != m.StartHoehe || b != m.StartBreite) {
        seite.YPos = h;
        seite.XPos = b;
    }
    seite.FontSize = re;
    seite.ForeColor = li;
    seite.Bindung = ob;
    // EingabenPruefen has kept u within 32767, so the cast cannot overflow.
    seite.Anker = qint16(u);
    return true;
}

void SeiteEinrichtenBeenden(Designer& d, const SeitenMaske& m, bool Abbruch) {
    // Cancelling or an invalid mask leaves record 0 and the page untouched; the menus are still
    // refreshed and the printer is reset.
    if (!Abbruch && SeiteUebernehmen(Felder()[0], m)) {
        SeiteAusgeben(d);
        FelderEinpassen(d);
        d.Geaendert = true;
    }
    MenueStatusSetzen(d);
    // The list's choices were tried on the program's printer.
    ZelModul::DruckerEinstellen();
}
