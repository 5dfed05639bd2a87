/*
 * Draws the numbers of a start-right field, chosen by the field's binding. They appear either as
 * running text after the lead-in or as a three-column table under it. Both forms measure their
 * room as the smaller of the distance to the right margin and the free area beside the line.
 * Entries are read from index 1 up to size-1; element 0 is never drawn. Drawing ends at the first
 * line whose band r.frei reports as taken.
 */
#include <algorithm>

#include "layout/engine/AusgabeRahmen.h"
#include "layout/engine/LayoutArten.h"

namespace {

constexpr float KleinsteTabellenSchrift = 6;
const QString Trenner = QStringLiteral("; ");
const QString Reserve = QStringLiteral("--");

// Highest entry index: an empty list gives -1 and a one-element list gives 0, so neither draws any
// entry.
qint64 obergrenze(const StartrechtListe& zeilen) { return qint64(zeilen.size()) - 1; }

// The room of the block: up to the right margin, and no further than the
// printable area or a field beside its line at y.
double blockRaum(const AusgabeRahmen& r, qint32 feld, qint64 raum, qint32 x, double y,
                 double abstand) {
    // r.raum gives the free rectangle of the band y..y+abstand beside field feld. Its right edge
    // minus x is the width left on that line.
    return std::min(double(raum), r.raum(x, y, y + abstand, feld).right() - x);
}

// Running text: the lead-in, then every number with "; " behind it,
// wrapping before a number that would cross the right margin.
void liste(AusgabeRahmen& r, const LayoutFeld& f, qint32 feld, const StartrechtListe& zeilen,
           qint64 rand, qint32 x, double y, double abstand) {
    // An empty lead-in draws nothing, even when there are numbers.
    if (f.Text.isEmpty()) return;
    const double raum = blockRaum(r, feld, rand, x, y, abstand);
    QString zeile = f.Text;
    for (qint64 n = 1; n <= obergrenze(zeilen); ++n) {
        const QString eintrag = zeilen[size_t(n)].Nummer + Trenner;
        const QString kandidat = zeile + eintrag;
        // The line is drawn with its trailing "; ", and the entry that did not fit starts the next
        // line. If the first entry already overflows, the lead-in is drawn alone.
        if (r.textBreite(kandidat) > raum) {
            r.textAn(zeile, x, y, feld);
            y += abstand;
            // Stops without drawing the rest when the next line's band is taken.
            if (!r.frei(x, y, y + abstand, feld)) return;
            zeile = eintrag;
        } else {
            zeile = kandidat;
        }
    }
    if (!zeile.isEmpty()) r.textAn(zeile, x, y, feld);
}

// The lead-in, and below it three columns sized by their widest entries,
// shrunk to the room; below the smallest size the descriptions are cut
// instead.
void tabelle(AusgabeRahmen& r, const LayoutFeld& f, qint32 feld, const StartrechtListe& zeilen,
             qint64 rand, qint32 x, double y, double kopf, double abstand) {
    if (f.Text.isEmpty()) return;
    r.textAn(f.Text, x, y, feld);
    // A table without lines shows only its lead-in.
    if (obergrenze(zeilen) < 1) return;
    // The field box's height is the step from the lead-in to the first row.
    y += kopf;
    const double raum = blockRaum(r, feld, rand, x, y, abstand);
    bool kuerzen = false;
    // Each column starts as one space, so every candidate is compared against a non-zero width.
    // The third column gets no trailing space.
    QString c1 = QStringLiteral(" "), c2 = c1, c3 = c1;
    const qint64 anzahl = obergrenze(zeilen);
    for (qint64 n = 1; n <= anzahl; ++n) {
        const StartrechtZeile& z = zeilen[size_t(n)];
        const QString nummer = z.Nummer + u' ';
        const QString bezeichnung = z.Bezeichnung + u' ';
        if (r.textBreite(nummer) > r.textBreite(c1)) c1 = nummer;
        if (r.textBreite(bezeichnung) > r.textBreite(c2)) c2 = bezeichnung;
        if (r.textBreite(z.VereinsAbk) > r.textBreite(c3)) c3 = z.VereinsAbk;
    }
    const QString breiteste = c1 + c2 + c3;
    // Searches a font size from the field's size down towards 6 at which the widest entries of all
    // three columns fit in raum. The font is set at each try.
    const Schriftstufe stufe =
        SchriftstufeSuchen(float(f.FontSize), KleinsteTabellenSchrift, raum, [&](float s) {
            r.schritt([&] { r.ziel.setFontSize(s); });
            return r.textBreite(breiteste);
        });
    r.schritt([&] { r.ziel.setFontSize(stufe.groesse); });
    double b = 0, x2 = 0, x3 = 0;
    // Cut mode uses size 6. The description column gets what the number and club columns plus "--"
    // leave. For example, raum 5000 with 1800 for c1+c3+"--" gives b 3200.
    if (!stufe.passt || stufe.groesse < KleinsteTabellenSchrift) {
        kuerzen = true;
        r.schritt([&] { r.ziel.setFontSize(KleinsteTabellenSchrift); });
        b = raum - r.textBreite(c1 + c3 + Reserve);
        x2 = x + r.textBreite(c1);
        x3 = x + r.textBreite(c1) + b;
    } else {
        x2 = x + r.textBreite(c1);
        x3 = x + r.textBreite(c1 + c2);
    }
    // b stays 0 outside cut mode, where it is only read when kuerzen is set.
    b = ganzeTwips(b);
    x2 = ganzeTwips(x2);
    x3 = ganzeTwips(x3);
    // Rows end at the first line whose band is no longer free.
    for (qint64 n = 1; n <= obergrenze(zeilen) && r.frei(x, y, y + abstand, feld); ++n) {
        const StartrechtZeile& z = zeilen[size_t(n)];
        // Each column passes the next column's start as its bound.
        r.textAn(z.Nummer, x, y, feld, print::Anchor::Left, false, x2);
        QString bezeichnung = z.Bezeichnung;
        // The description is rebuilt character by character until it plus "--" reaches b. It holds
        // at most all but its last character.
        if (kuerzen && r.textBreite(bezeichnung + Reserve) > b) {
            bezeichnung.clear();
            for (qsizetype i = 0; i < z.Bezeichnung.size() - 1; ++i) {
                bezeichnung += z.Bezeichnung[i];
                if (r.textBreite(bezeichnung + Reserve) >= b) break;
            }
        }
        r.textAn(bezeichnung, x2, y, feld, print::Anchor::Left, false, x3);
        r.textAn(z.VereinsAbk, x3, y, feld);
        y += abstand;
    }
}

}  // namespace

// rand is the distance from the box's left edge to the right margin. For example, nutzbreite
// 10000, randLinks 700 and x 1200 give 9500.
void StartrechtAusgabe(AusgabeRahmen& r, const LayoutFeld& f, qint32 feld, const QRectF& box) {
    const StartrechtListe& zeilen = r.startrechte.zu(f.Bindung);
    const qint32 x = qint32(box.x());
    const qint64 rand = qint64(r.nutzbreite) + r.randLinks - x;
    // The line step is the height of "HH" in the font set for the field.
    const double abstand = r.textHoehe(QStringLiteral("HH"));
    if (f.Bindung == BindungStartrechtListe)
        liste(r, f, feld, zeilen, rand, x, box.y(), abstand);
    else
        tabelle(r, f, feld, zeilen, rand, x, box.y(), box.height(), abstand);
}
