/*
 * Shared pieces of the main window's printed lists: the notice line, name and date texts, the
 * current club's id, and a frame that fits the font to the page width, opens the output, prints a
 * list's body and finishes it. The header helpers write the notice line, then the title with its
 * page number, and move `s.y` below them.
 */
#include "printing/ListenRahmen.h"

#include <QDate>

#include "platform/print/Surface.h"
#include "platform/ui/DialogService.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulVersion.h"
#include "state/ZelModulVerzeichnisse.h"

namespace druck {

QString Hinweiszeile() {
    return QStringLiteral("Liste erstellt mit Kolvadin Ver. ") + ZelModul::ProgrammVersion +
           QStringLiteral(" - Info unter ") + ZelModul::InfoAdresse;
}

QString NameText(const QString& titel, const QString& name, const QString& vorname) {
    QString t = titel.trimmed();
    if (!t.isEmpty()) t += u' ';
    // A blank title adds no leading blank, e.g. "Dr.", "Meier", "Anna" gives "Dr. Meier, Anna",
    // and no title gives "Meier, Anna".
    return t + name.trimmed() + QStringLiteral(", ") + vorname.trimmed();
}

QString DatumText(const QVariant& datum) {
    const QDate d = datum.toDate();
    if (!d.isValid()) return QString();
    int y = 0, m = 0, t = 0;
    d.getDate(&y, &m, &t);
    // Lists write dates by the hundred thousand: four-digit years without
    // the format parser, the rest through it.
    if (y < 1000 || y > 9999) return d.toString(QStringLiteral("dd.MM.yyyy"));
    // Digits are built by hand, e.g. 5 March 2024 gives "05.03.2024".
    const char16_t text[10] = {
        char16_t(u'0' + t / 10),   char16_t(u'0' + t % 10),       u'.',
        char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),       u'.',
        char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
        char16_t(u'0' + y % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

qint32 AktuellerVerein() {
    db::Recordset* vereine = ZelModul::VereinAbfrage.get();
    if (!vereine || !vereine->isOpen() || vereine->eof() || vereine->bof())
        throw db::DbError(3021, QStringLiteral("Kein aktueller Datensatz."));
    return vereine->value(QStringLiteral("VereinsID")).toInt();
}

void RahmenDrucken(QWidget* hauptfenster, bool zielDrucker, const HauptListe& liste) {
    Ausfuehren([&] {
        if (ZelModul::DruckSchrift.isEmpty()) ZelModul::DruckSchrift = QStringLiteral("Arial");
        Seitenlauf s({hauptfenster, zielDrucker, false, ZelModul::DruckSchrift, true, false});
        // For each font size tried, the column widths are recomputed and the list's total width is
        // returned for comparison with the page.
        const bool passt = s.Anpassen(11.2f, false, [&](float groesse) {
            ZelModul::SpaltenBreiten(groesse, false);
            return liste.breite();
        });
        if (!passt) {
            ui::msgBox(QStringLiteral("Die Blattbreite ist für den Druck zu klein!"),
                       ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Hinweis"));
            return;
        }
        s.HinweisZeigen();
        s.Oeffnen();
        {
            // One read transaction: the many small queries of a list share
            // its lock instead of taking one each. Nothing is written.
            std::optional<db::Transaction> lesen;
            // A transaction already open on the connection is used as it is; no second one is
            // begun.
            if (ZelModul::Verbindung && !ZelModul::Verbindung->inTransaction())
                lesen.emplace(*ZelModul::Verbindung);
            liste.rumpf(s);
        }
        s.Abschliessen();
    });
}

double ZellenEnde(const Seitenlauf& s, qint32 naechste) {
    // A cell ends one column gap before the next column starts, e.g. s.x 100, naechste 500, gap 50
    // gives 550.
    return double(s.x) + naechste - ZelModul::SpaltenAbstand;
}

void TitelZeile(Seitenlauf& s, const QString& titel, qint32 y, std::optional<qint32> seiteX) {
    print::Surface& z = s.Ziel();
    const QString seite = QStringLiteral("Seite ") + QString::number(s.Seite);
    z.setFontBold(false);
    // The page text is measured non-bold, as it is drawn, and right-aligned at the frame's edge
    // unless a fixed x is given.
    const double px = seiteX ? double(*seiteX) : s.x + s.W - z.TextWidth(seite);
    z.setFontBold(true);
    const QRectF t = s.Text(s.x, y, titel, s.x, px, print::Anchor::Left);
    z.setFontBold(false);
    if (seiteX)
        s.Text(px, y, seite, ZellenEnde(s, s.W));
    else
        s.Text(px, y, seite, t.isEmpty() ? s.x : t.right(), s.x + s.W, print::Anchor::Right);
}

void KopfAnfang(Seitenlauf& s, const QString& titel, std::optional<qint32> seiteX) {
    print::Surface& z = s.Ziel();
    z.setFontBold(false);
    // The notice line is drawn in white at y 100; the color goes back to 0 before the title.
    z.setForeColor(0xFFFFFF);
    s.Text(s.x, 100, Hinweiszeile());
    z.setForeColor(0);
    TitelZeile(s, titel, s.y, seiteX);
    s.y += Runden(1.2 * ZelModul::ZeilenHoehe);
}

}  // namespace druck
