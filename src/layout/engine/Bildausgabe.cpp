#include "layout/engine/AusgabeRahmen.h"
#include "layout/engine/LayoutArten.h"
#include "platform/print/Picture.h"
#include "state/ZelModulDateisystem.h"

void Bildausgabe(AusgabeRahmen& r, const LayoutFeld& f) {
    if (f.Font.trimmed().isEmpty()) return;
    if (!ZelModul::Dateisystem.FileExists(f.Font)) return;
    // Read again whenever the file changed: a file that cannot be read draws
    // nothing, never the picture drawn before it.
    const QImage bild = print::LoadPictureKept(f.Font);
    if (bild.isNull()) return;
    const qint32 w = f.FontSize;
    const qint32 h = f.ForeColor;
    const QPoint ecke = BildEcke(f.Anker, f.XPos, f.YPos, w, h);
    const double x = double(ecke.x()) - r.versatzX;
    const double y = double(ecke.y()) - r.versatzY;
    r.schritt([&] {
        if (f.FontItalic)
            r.ziel.PaintPictureTransparent(bild, x, y, w, h);
        else
            r.ziel.PaintPicture(bild, x, y, w, h);
    });
}
