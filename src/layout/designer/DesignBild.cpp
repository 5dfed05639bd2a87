/*
 * Loads pictures into picture fields and shows them on the canvas. For picture fields, Font holds
 * the file path, and FontSize and ForeColor hold the width and height. BildLaden asks for a file,
 * stores its path and hands over to Bildausgabe, which reads the file, fits the field's stored
 * size and sets the control's picture. BildAnzeigen shows a field again from its stored path. Read
 * failures leave Bildausgabe as vb::VbError, and the callers report them through BildFehlerMelden.
 */
#include "layout/designer/DesignBild.h"

#include "layout/designer/DesignSeite.h"
#include "platform/print/Picture.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Twips.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"

namespace {
// The error number thrown when the file exists but cannot be read as a picture.
constexpr long UngueltigesBild = 481;
}

const QString BildFilter = QStringLiteral(
    "JPG-Dateien|*.JPG|BMP-Dateien (Bitmap)|*.bmp|GIF-Dateien |*.gif|PNG-Dateien|*.png");

QString PlatzhalterBild() { return ZelModul::ProgrammPfad + QStringLiteral("/NoPassBild.bmp"); }

void Bildausgabe(Designer& d, qint16 UNr, qint16 BNr) {
    if (UNr < 1 || UNr > ZelModul::FeldAnzahl()) return;
    LayoutFeld& f = Felder()[size_t(UNr)];
    // Placeholder paths are skipped, so a passport field keeps its fixed size.
    if (f.Typ != 1 || f.Font.isEmpty() || f.Font.contains(QStringLiteral("NoPassBild"))) return;
    if (!ZelModul::Dateisystem.FileExists(f.Font)) {
        ui::msgBox(QStringLiteral("Bild ") + f.Font + QStringLiteral(" nicht gefunden"),
                   ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Zelvon - Fehler"));
        return;
    }
    QString fehler;
    const QImage bild = print::LoadPicture(f.Font, &fehler);
    if (bild.isNull()) throw vb::VbError(UngueltigesBild, fehler);
    // The picture's pixel size is converted with the screen's twips per pixel and rounded before
    // the box is fitted.
    const qint32 ph = gerundet(bild.height() * ui::twipsPerPixelY());
    const qint32 pw = gerundet(bild.width() * ui::twipsPerPixelX());
    ZelModul::BildEinpassen(f.ForeColor, f.FontSize, ph, pw, f.FontBold);
    // With a control index outside BildFeld the field's values are still fitted and the field
    // placed, but no control shows the picture.
    if (BNr >= 1 && size_t(BNr) < d.BildFeld.size()) {
        FeldSteuerung& c = d.BildFeld[size_t(BNr)];
        c.Width = double(d.Zoom) * f.FontSize;
        c.Height = double(d.Zoom) * f.ForeColor;
        c.Picture = print::LoadPicture(f.Font.trimmed());
    }
    BildFeldPlatzieren(d, d.AktFeld, Felder()[size_t(UNr)].FeldIndex);
}

void BildLaden(Designer& d, qint16 feld, qint16 index) {
    if (feld < 1 || feld > ZelModul::FeldAnzahl()) return;
    // An existing path gives the dialog its folder and file name; without one the dialog starts in
    // the graphics folder with a *.jpg pattern.
    const QString alt = Felder()[size_t(feld)].Font.trimmed();
    QString vorschlag, ordner;
    if (!alt.isEmpty()) {
        vorschlag = alt.mid(alt.lastIndexOf(u'/') + 1);
        ordner = ZelModul::DateiPfad(alt);
    } else {
        vorschlag = ZelModul::GrafikPfad + QStringLiteral("*.jpg");
        ordner = ZelModul::GrafikPfad;
    }
    const QString datei =
        ui::dialogs().openFile(QStringLiteral("Bild laden"), BildFilter, ordner, vorschlag);
    if (datei.isEmpty()) return;
    // The folder and path are stored before the read, so they stay even when the picture then
    // fails.
    ZelModul::GrafikPfad = ZelModul::DateiPfad(datei);
    Felder()[size_t(feld)].Font = datei;
    try {
        // The changed flag is set only when Bildausgabe returns normally; either kind of failure
        // is reported and returns first.
        Bildausgabe(d, feld, index);
    } catch (const vb::VbError& e) {
        BildFehlerMelden(e.description(), QStringLiteral("Zelvon - Bildfehler"));
        return;
    } catch (const std::exception& e) {
        BildFehlerMelden(QString::fromLocal8Bit(e.what()), QStringLiteral("Zelvon - Bildfehler"));
        return;
    }
    d.Geaendert = true;
}

void BildAnzeigen(Designer& d, qint16 feld) {
    if (feld < 1 || feld > ZelModul::FeldAnzahl()) return;
    try {
        // Only VbError is caught here, so other exceptions from Bildausgabe reach the caller.
        Bildausgabe(d, feld, Felder()[size_t(feld)].FeldIndex);
    } catch (const vb::VbError& e) {
        BildFehlerMelden(e.description(), QStringLiteral("Zelvon - Bildfehler"));
    }
}

void BildFehlerMelden(const QString& beschreibung, const QString& titel) {
    ui::msgBox(
        QStringLiteral("Beim Laden des Bildes ist ein Fehler aufgetreten!\r\n") + beschreibung,
        ui::Buttons::Ok, ui::Icon::None, titel);
}
