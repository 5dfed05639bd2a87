/*
 * Lets the user pick, load and remove the background picture of the design page. The file path is
 * stored in the page record's Font, and the decoded image is held in d.Hintergrund. Each path ends
 * by marking the layout changed where it succeeded and then refreshing the menus.
 */
#include "layout/designer/DesignHintergrund.h"

#include "layout/designer/DesignBild.h"
#include "layout/designer/MenueStatus.h"
#include "platform/print/Picture.h"
#include "platform/ui/DialogService.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"

namespace {

// WMF cannot be read here; PNG is offered in its place.
const QString HintergrundFilter =
    QStringLiteral("JPG-Dateien|*.JPG|BMP-Dateien (Bitmap)|*.bmp|PNG-Dateien|*.png");

}  // namespace

void HintergrundWaehlen(Designer& d) {
    // Certificates start in the scanned certificates' folder.
    QString& startPfad = d.LayoutNummer <= 3 ? ZelModul::UrkundenPfad : ZelModul::GrafikPfad;
    LayoutFeld& seite = Felder()[0];
    const QString alt = seite.Font.trimmed();
    QString ordner, name;
    if (!alt.isEmpty()) {
        // If the old file is gone, the dialog opens in the start folder but still offers the old
        // name.
        ordner = ZelModul::Dateisystem.FileExists(alt) ? ZelModul::DateiPfad(alt) : startPfad;
        name = alt.mid(alt.lastIndexOf(u'/') + 1);
    } else {
        ordner = startPfad;
        name = startPfad + QStringLiteral("*.jpg");
    }
    const QString datei = ui::dialogs().openFile(QStringLiteral("Hintergrundbild laden"),
                                                 HintergrundFilter, ordner, name);
    // A cancelled dialog returns before anything is written.
    if (datei.isEmpty()) return;
    startPfad = ZelModul::DateiPfad(datei);
    seite.Font = datei;
    QString fehler;
    d.Hintergrund = print::LoadPicture(datei, &fehler);
    if (d.Hintergrund.isNull()) {
        BildFehlerMelden(fehler, QStringLiteral("ZelUrkunde - Bildfehler"));
        // A picture that fails to load takes its path with it, and d.Geaendert stays as it was.
        seite.Font.clear();
        MenueStatusSetzen(d);
        return;
    }
    d.Geaendert = true;
    MenueStatusSetzen(d);
}

void HintergrundLoeschen(Designer& d) {
    // Both the image and the path are cleared, so a rebuild of the page cannot load the picture
    // again.
    d.Hintergrund = QImage();
    Felder()[0].Font.clear();
    d.Geaendert = true;
    MenueStatusSetzen(d);
}
