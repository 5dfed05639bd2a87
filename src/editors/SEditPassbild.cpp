// The shooter editor's passport photo: shown fitted into its box, chosen by
// a double click.
#include <QPushButton>

#include "editors/SEdit.h"
#include "editors/SchuetzeRegeln.h"
#include "platform/print/Picture.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"
#include "platform/ui/Twips.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"

namespace {

void bildFehler(long nummer, const QString& beschreibung) {
    ui::msgBox(QStringLiteral("Fehler bei der Ausgabe des Paßbildes") +
                   ui::errorSuffix(nummer, beschreibung),
               ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Fehler"));
}

// WMF stays out: it cannot be read here.
const QString BildFilter = QStringLiteral(
    "JPG-Dateien|*.JPG|BMP-Dateien (Bitmap)|*.bmp|GIF-Dateien |*.gif|PNG-Dateien|*.png");

}  // namespace

QImage SEdit::passbildLaden(const QString& pfad, bool melden) {
    // A file shown lately is not read again while it stays as it was (the
    // placeholder, row after row); a failure is read again for its message.
    if (pfad != passbildFehlt_)
        if (QImage bild = print::LoadPictureKept(pfad); !bild.isNull()) return bild;
    QString beschreibung;
    long nummer = 0;
    QImage bild = print::LoadPicture(pfad, &beschreibung, &nummer);
    passbildFehlt_ = bild.isNull() ? pfad : QString();
    if (bild.isNull() && melden) bildFehler(nummer, beschreibung);
    return bild;
}

void SEdit::passbildSetzen(const QImage& bild) {
    AnzBild->clear();
    AnzBild->resize(ui::twipsToPixelsX(BildBreite), ui::twipsToPixelsY(BildHoehe));
    if (bild.isNull()) return;
    qint32 hoehe = BildHoehe, breite = BildBreite;
    try {
        ZelModul::BildEinpassen(hoehe, breite, qint32(ui::pixelsToTwipsY(bild.height())),
                                qint32(ui::pixelsToTwipsX(bild.width())), true);
    } catch (const vb::VbError& e) {
        bildFehler(e.number(), e.description());
        return;
    }
    AnzBild->resize(ui::twipsToPixelsX(breite), ui::twipsToPixelsY(hoehe));
    AnzBild->setPixmap(QPixmap::fromImage(bild));
}

void SEdit::passbildZeigen(const QString& pfad, bool melden) {
    passbildSetzen(QImage());
    QString datei = pfad.trimmed();
    if (datei.isEmpty() || !ZelModul::Dateisystem.FileExists(datei))
        datei = kol::schuetze::platzhalterBild();
    const QImage bild = passbildLaden(datei, melden);
    if (!bild.isNull()) passbildSetzen(bild);
}

void SEdit::PassbildZeigen(const QString& pfad) { passbildZeigen(pfad, true); }

void SEdit::AnzBild_DblClick() {
    // A shooter without a photo is offered the placeholder's name, in the
    // photo folder all the same.
    const QString bisher = BildPfad.trimmed();
    QString start = ZelModul::PassbildPfad;
    if (start.isEmpty() && aufruf()) start = ZelModul::DateiPfad(aufruf()->offeneDatei());
    const QString gewaehlt = ui::dialogs()
                                 .openFile(QStringLiteral("Passbild laden"), BildFilter, start,
                                           bisher.mid(ZelModul::DateiPfad(bisher).size()))
                                 .trimmed();
    if (gewaehlt.isEmpty()) return;
    // A file no card could print is refused before it becomes the path.
    const QImage bild = passbildLaden(gewaehlt, true);
    if (bild.isNull()) return;
    BildPfad = gewaehlt;
    ZelModul::PassbildPfad = ZelModul::DateiPfad(gewaehlt);
    passbildSetzen(bild);
    Bearbeitungsmodus();
}
