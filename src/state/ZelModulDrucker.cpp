/*
 * Reads page geometry from the program's printer into the shared fields, hands the stored settings
 * back to it, and measures the list columns. DruckerLesen keeps extents as if the page were
 * portrait. SeitenMasse derives the page size and left margin for either orientation from those
 * portrait values. SpaltenBreiten measures sample texts at a given size and then restores the
 * printer's font. BildEinpassen stands apart and fits a box to a picture's aspect ratio.
 */
#include "state/ZelModulDrucker.h"

#include "platform/print/Printers.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/VbError.h"

namespace ZelModul {

namespace {

// Samples of the list columns; only their shape and length matter.
const QString NameMuster = QStringLiteral("Mustermann, Hans Friedrich");
const QString VornameMuster = QStringLiteral("Graf Anna-Louisa");
const QString VereinsAbkMuster = QStringLiteral("SV Schützen Musterdorf-Süd");

qint16 breite(print::PrinterSurface& p, const QString& muster) {
    return vb::CInt(p.TextWidth(muster) + SpaltenAbstand);
}

}  // namespace

void DruckerLesen() {
    print::PrinterSurface& p = print::Printer();
    Ausrichtung = p.Orientation();
    PapierFormat = p.PaperSize();
    // Orientation 1 is portrait and the extents are taken as they are. Otherwise width and height,
    // and the printable extents, are swapped back into portrait terms.
    if (p.Orientation() == 1) {
        HochBreite = vb::CLng(p.Width());
        HochHoehe = vb::CLng(p.Height());
        HochDruckHoehe = vb::CLng(p.ScaleHeight());
        HochDruckBreite = vb::CLng(p.ScaleWidth());
        SeitenMasse(false);
    } else {
        HochBreite = vb::CLng(p.Height());
        HochHoehe = vb::CLng(p.Width());
        HochDruckHoehe = vb::CLng(p.ScaleWidth());
        HochDruckBreite = vb::CLng(p.ScaleHeight());
        SeitenMasse(true);
    }
}

void DruckerEinstellen() {
    print::PrinterSurface& p = print::Printer();
    // Each setting is tried on its own, so a refused paper size still lets the orientation and
    // page measures be applied.
    try {
        p.setPaperSize(PapierFormat);
    } catch (const vb::VbError&) {
    }
    try {
        p.setOrientation(Ausrichtung);
    } catch (const vb::VbError&) {
    }
    try {
        SeitenMasse(Ausrichtung == 2);
    } catch (const vb::VbError&) {
    }
}

void SeitenMasse(bool Quer) {
    qint64 rand;
    if (!Quer) {
        BlattBreite = HochBreite;
        BlattHoehe = HochHoehe;
        // The margin is half the unprintable width: a page of 12240 with 11520 printable gives
        // 360. A printable area wider than the page gives a negative value, which is clamped to 0
        // below.
        rand = vb::IntDiv(qint64(HochBreite) - HochDruckBreite, 2);
    } else {
        BlattBreite = HochHoehe;
        BlattHoehe = HochBreite;
        rand = vb::IntDiv(qint64(HochHoehe) - HochDruckHoehe, 2);
    }
    RandLinks = rand < 0 ? 0 : qint32(rand);
}

void SpaltenBreiten(float Groesse, bool) {
    print::PrinterSurface& p = print::Printer();
    // The size is saved rounded to whole points, so a fractional size comes back rounded when it
    // is restored.
    const qint16 groesse = vb::CInt(p.FontSize());
    const bool fett = p.FontBold();
    const QString name = p.FontName();
    const bool kursiv = p.FontItalic();

    p.setFontSize(Groesse);
    p.setFontBold(false);
    p.setFontItalic(false);
    // A capital umlaut together with a descender spans the full line height.
    ZeilenHoehe = vb::CInt(p.TextHeight(QStringLiteral("HÄq")));
    SpaltenAbstand = vb::CInt(p.TextWidth(QStringLiteral("-")));
    BreiteName = breite(p, NameMuster);
    BreiteDatum = breite(p, QStringLiteral("01.01.2099 "));
    BreiteVorname = breite(p, VornameMuster);
    BreiteVereinsAbk = breite(p, VereinsAbkMuster);
    BreiteMglNr = breite(p, QStringLiteral("23-003-9999 "));
    BreiteVNr = breite(p, QStringLiteral("23-003 "));
    BreiteDisziplin = breite(p, QStringLiteral("KK - Gewehr sitzend Auflage"));
    BreiteSpoNr = breite(p, QStringLiteral("ST.10.11.2.2."));

    p.setFontName(name);
    p.setFontBold(fett);
    p.setFontItalic(kursiv);
    p.setFontSize(groesse);
}

void BildEinpassen(qint32& Hoehe, qint32& Breite, qint32 BildHoehe, qint32 BildBreite,
                   bool Proportional) {
    if (!Proportional) return;
    if (BildHoehe == 0 || BildBreite == 0) vb::raise(vb::err::DivisionByZero);
    const qint64 produkt = qint64(Breite) * BildHoehe;
    // The product must fit in 32 bits; otherwise Overflow is raised before any division.
    if (produkt != qint32(produkt)) vb::raise(vb::err::Overflow);
    // The needed height is rounded before it is compared: a box whose
    // height rounds to it keeps its width.
    const qint32 h = vb::CLng(double(produkt) / BildBreite);
    // Example with box height 1000, width 2000 and a picture of 300 by 400: h = 2000*300/400 =
    // 1500, which exceeds 1000, so Breite becomes 400*1000/300 = 1333. With a box height of 2000,
    // Hoehe would be cut to 1500 instead.
    if (Hoehe < h)
        Breite = vb::CLng(BildBreite * (double(Hoehe) / BildHoehe));
    else
        Hoehe = h;
}

}  // namespace ZelModul
