/*
 * Builds the default page record from the program's printer and resets layout lists to that page.
 * DruckerSeite and StandardSeite start from A4 values and overwrite them with what the printer
 * reports. A vb::VbError from the printer leaves whatever was already set.
 */
#include "layout/engine/StandardSeite.h"

#include "platform/print/PaperSizes.h"
#include "platform/print/Printers.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulDrucker.h"

namespace {

constexpr qint32 A4Breite = 11906;
constexpr qint32 A4Hoehe = 16838;

}  // namespace

// Both values start at A4, so a printer that throws still leaves a full pair. A throw on the
// height after the width succeeded leaves the printer's width with the A4 height.
void DruckerSeite(qint32& breite, qint32& hoehe) {
    breite = A4Breite;
    hoehe = A4Hoehe;
    try {
        const print::PrinterSurface& p = print::Printer();
        breite = vb::CLng(p.Width());
        hoehe = vb::CLng(p.Height());
    } catch (const vb::VbError&) {
    }
}

LayoutFeld StandardSeite(SeitenVariante variante) {
    LayoutFeld seite;
    qint32 breite = A4Breite, hoehe = A4Hoehe, randX = 0, randY = 0;
    try {
        print::PrinterSurface& p = print::Printer();
        if (variante != SeitenVariante::WieEingestellt) {
            seite.Typ = print::PaperA4;
            try {
                p.setPaperSize(print::PaperA4);
            } catch (const vb::VbError&) {
                // The page is measured on whatever paper the printer kept.
            }
        }
        breite = vb::CLng(p.Width());
        hoehe = vb::CLng(p.Height());
        // Each margin is half the unprintable border, integer-divided. For example, Width 12000
        // and ScaleWidth 11400 give randX 300.
        randX = qint32(vb::IntDiv(vb::CLng(p.Width() - p.ScaleWidth()), 2));
        randY = qint32(vb::IntDiv(vb::CLng(p.Height() - p.ScaleHeight()), 2));
    } catch (const vb::VbError&) {
    }
    // Runs after measuring even when every printer query failed, so the printer gets its paper and
    // orientation back.
    ZelModul::DruckerEinstellen();
    if (variante == SeitenVariante::Quer) {
        seite.XPos = hoehe;
        seite.YPos = breite;
        seite.Ausrichtung = 1;
    } else {
        seite.XPos = breite;
        seite.YPos = hoehe;
    }
    // The page record keeps the horizontal margin in FontSize and ForeColor, and the vertical one
    // in Bindung and Anker. Anker is clamped to 0..32767 to fit qint16.
    seite.FontSize = randX;
    seite.ForeColor = randX;
    seite.Bindung = randY;
    seite.Anker = qint16(qBound(0, randY, 32767));
    return seite;
}

// One default element 0 remains, so felder[0] is always valid afterwards.
void LayoutLeeren(LayoutFeldListe& felder) { felder.assign(1, LayoutFeld()); }

void NeuesLayout(LayoutFeldListe& felder) {
    LayoutLeeren(felder);
    felder[0] = StandardSeite(SeitenVariante::Neu);
}
