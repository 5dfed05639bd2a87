/*
 * Prints the column lists of shooters or clubs, and the birthday list, from the chosen column
 * slots. Each run first turns every record into a row of Zelle values, one per used slot, each
 * holding the printed text and the text to measure. Tabelle then fits a font size by measuring the
 * heads and rows against the sheet width, and writes the widths and the gap back into the caller's
 * slots. It also draws the head row and each row through Seitenlauf. Rows are built once and
 * measured again at each tried size, and drawing starts only after a size fits. The birthday list
 * first collects its entries and sorts them by month and day, then prints a titled block for each
 * month.
 */
#include "printing/Spaltenliste.h"

#include <QApplication>
#include <limits>

#include "platform/db/Recordset.h"
#include "platform/print/Printers.h"
#include "platform/print/Surface.h"
#include "platform/ui/DialogService.h"
#include "platform/vb/Conversion.h"
#include "printing/ListenRahmen.h"
#include "printing/Seitenlauf.h"
#include "printing/ZelModulDruckOpt.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulUhr.h"
#include "state/ZelModulZustand.h"
#include "store/KlasseErmitteln.h"

namespace druck {

// The position of an entry is the content number stored in DruckSpalte::Inhalt, and SchuetzenZelle
// and gebuZelle switch on the same numbers, so moving or inserting an entry means changing those
// switches too.
const QStringList& SchuetzenInhalte() {
    static const QStringList liste = {
        QStringLiteral("(nicht drucken)"), QStringLiteral("Mgl.-Nr."),
        QStringLiteral("Name, Vorname"),   QStringLiteral("Geb.-Dat."),
        QStringLiteral("Wettkampfklasse"), QStringLiteral("Hochmeldung"),
        QStringLiteral("Eintritt"),        QStringLiteral("Anschrift"),
        QStringLiteral("Telefon"),         QStringLiteral("e-Mail"),
        QStringLiteral("Bemerkung"),       QStringLiteral("Alter")};
    return liste;
}

// Indexed the same way by the cases 1 to 9 of VereinZelle; entry 0 is the unprinted slot.
const QStringList& VereinInhalte() {
    static const QStringList liste = {QStringLiteral("(nicht drucken)"),
                                      QStringLiteral("Ort"),
                                      QStringLiteral("V-Nr."),
                                      QStringLiteral("Vereinsname"),
                                      QStringLiteral("Vereinsabk."),
                                      QStringLiteral("Vorsitzender"),
                                      QStringLiteral("Geschäftsadresse"),
                                      QStringLiteral("Telefon"),
                                      QStringLiteral("e-Mail"),
                                      QStringLiteral("Homepage")};
    return liste;
}

namespace {

// The content number of the age column, the last entry of SchuetzenInhalte; it is the only column
// drawn right-aligned.
constexpr int Alter = 11;
// A sample text whose width becomes the width of the date columns, whose cells are never measured.
const QString DatumMuster = QStringLiteral("22.12.2345");

// The registration with its class name, or empty when the value does not sort above "0": "0" or an
// empty field gives "", and "3" gives "3 - " followed by that class's name.
QString hochmeldung(const QString& h) {
    // Greater than "0" character by character, as text.
    return QString::compare(h, QStringLiteral("0"), Qt::CaseSensitive) > 0
               ? h + QStringLiteral(" - ") + ZelModul::KlassenName(h)
               : QString();
}

// KlasseErmitteln fills the class number and name through its out-parameters from birth date, sex
// and the year jahr; they are joined as "nr - name".
QString spaltenKlasse(const QDate& geb, bool weiblich, int jahr) {
    QString nr, name;
    ZelModul::KlasseErmitteln(geb, weiblich, nr, name, jahr);
    return nr + QStringLiteral(" - ") + name;
}

// The age reached within jahr, counted from the years alone whether the birthday has passed or
// not; it has two leading spaces, and is empty for an invalid date.
QString alter(const QDate& geb, int jahr) {
    return geb.isValid() ? QStringLiteral("  ") + QString::number(jahr - geb.year()) : QString();
}

// Postal code and town, then ", " and the street only when both sides hold text; trimming makes a
// missing code and town count as empty. For example, "12345", "Ort" and "Weg 1" give "12345 Ort,
// Weg 1".
QString anschrift(const QString& plz, const QString& ort, const QString& strasse) {
    QString t = plz + u' ' + ort;
    if (!t.trimmed().isEmpty() && !strasse.isEmpty()) t += QStringLiteral(", ");
    return t + strasse;
}

// The same parts as anschrift, without the comma and without the space after an empty part; the
// address column is measured by this text.
QString anschriftMass(const QString& plz, const QString& ort, const QString& strasse) {
    QString t;
    if (!plz.isEmpty()) t += plz + u' ';
    if (!ort.isEmpty()) t += ort + u' ';
    return t + strasse;
}

// The widths and the head row of a table of slots.
struct Tabelle {
    // The caller's slots: the widths set here stay in them after the run.
    Spalten& sp;
    // The gap between columns, set by koepfe to the width of "--" and handed back to the caller.
    qint16& abstand;
    // Chooses the head texts, and also switches on the date widths and the right-aligned age.
    bool schuetzen;

    // Counts slots from 1 up to the first empty one, so a slot after a gap is never printed; the
    // result is at most 11.
    int benutzt() const {
        int n = 0;
        while (n + 1 < 12 && sp[n + 1].Inhalt != 0) ++n;
        return n;
    }
    // The used widths with one gap between neighbours: widths 300 and 500 with a gap of 40 give
    // 840.
    qint32 breite() const {
        qint32 w = 0;
        for (int i = 1; i <= benutzt(); ++i) w += sp[i].Breite + abstand;
        return w - abstand;
    }
    const QString& kopf(int inhalt) const {
        return (schuetzen ? SchuetzenInhalte() : VereinInhalte())[inhalt];
    }
    // Widths from the heads at the printer's size; the line height.
    void koepfe(print::PrinterSurface& p) {
        // Heads are printed bold, so they are measured bold; the line height is taken afterwards
        // in the regular font.
        p.setFontBold(true);
        abstand = vb::CInt(p.TextWidth(QStringLiteral("--")));
        for (int i = 1; i <= benutzt(); ++i)
            sp[i].Breite = vb::CInt(p.TextWidth(kopf(sp[i].Inhalt)));
        p.setFontBold(false);
        ZelModul::DruckOptZeilenHoehe = vb::CInt(p.TextHeight(QStringLiteral("Hq")));
        // The date columns take the sample date's width in place of the head's, because messen
        // adds nothing to them.
        if (schuetzen)
            for (int i = 1; i <= benutzt(); ++i)
                if (sp[i].Inhalt == 3 || sp[i].Inhalt == 6)
                    sp[i].Breite = vb::CInt(p.TextWidth(DatumMuster));
    }
    // Widens the columns to the measured texts of the rows. The sizes are
    // tried from the largest down, and a text is never wider at a smaller
    // size: one that was no wider than its column at a larger size cannot
    // widen it now and is not measured again.
    void messen(print::PrinterSurface& p, const std::vector<std::vector<Zelle>>& zeilen) {
        const int n = benutzt();
        obergrenzen.resize(size_t(n) + 1);
        for (int i = 1; i <= n; ++i) {
            std::vector<double>& grenze = obergrenzen[size_t(i)];
            // At the first size tried every limit is infinite, so each text is measured at least
            // once.
            if (grenze.empty())
                grenze.assign(zeilen.size(), std::numeric_limits<double>::infinity());
            for (size_t j = 0; j < zeilen.size(); ++j) {
                const auto& mass = zeilen[j][size_t(i)].mass;
                // Skips cells with no measuring text, and those whose last measured width already
                // fits the current column.
                if (!mass || grenze[j] <= sp[i].Breite) continue;
                const double w = p.TextWidth(*mass);
                // Kept as the limit for the next, smaller size, and as the width zellenVon passes
                // on for drawing.
                grenze[j] = w;
                if (w > sp[i].Breite) sp[i].Breite = vb::CInt(w);
            }
        }
    }
    // Per column and row: the text's width at the last size it was measured.
    std::vector<std::vector<double>> obergrenzen;
    // A column's room ends in the middle of the gap before the next one
    // (half of "--": one "-", as in the main window's lists), so neighbouring
    // texts never touch. The address is measured without its comma, which
    // then still fits on the line.
    double bis(int i, qint32 x) const { return x + sp[i].Breite + abstand / 2.0; }
    // Draws the bold heads, each with its column's room as the right limit, then moves y down two
    // line heights, which leaves an empty line under the head.
    void kopfZeile(Seitenlauf& s, qint32 x, qint32& y) {
        s.Ziel().setFontBold(true);
        for (int i = 1; i <= benutzt(); ++i) {
            s.Text(x, y, kopf(sp[i].Inhalt), bis(i, x));
            x += sp[i].Breite + abstand;
        }
        y += 2 * ZelModul::DruckOptZeilenHoehe;
        s.Ziel().setFontBold(false);
    }
    // "Alter" stands right-aligned at four fifths of its column, a number
    // on one line.
    bool rechts(int i) const { return schuetzen && sp[i].Inhalt == Alter; }
    // The row's left-aligned cells, which may take further lines. A text
    // measured for its column's width is no wider at the fitted size.
    std::vector<Seitenlauf::Zelle> zellenVon(qint32 x, const std::vector<Zelle>& zellen,
                                             size_t j) const {
        const int n = benutzt();
        std::vector<Seitenlauf::Zelle> z;
        z.reserve(size_t(n));
        for (int i = 1; i <= n; ++i) {
            if (!rechts(i)) {
                const Zelle& c = zellen[size_t(i)];
                // x is the cell's left edge, and bis gives its right limit.
                Seitenlauf::Zelle zelle{double(x), c.text, bis(i, x)};
                // The measured width is used only when the measuring text equals the printed one
                // and that column and row were measured; a width taken at a larger size is an
                // upper bound at this one.
                if (c.mass && *c.mass == c.text && size_t(i) < obergrenzen.size() &&
                    j < obergrenzen[size_t(i)].size())
                    zelle.breite = obergrenzen[size_t(i)][j];
                z.push_back(std::move(zelle));
            }
            // Right-aligned columns still move x, so the cells after them keep their places.
            x += sp[i].Breite + abstand;
        }
        return z;
    }
    // The number of lines row j takes, counted without drawing; the page loops use it to test for
    // room before drawing.
    int hoehe(const Seitenlauf& s, qint32 x, const std::vector<Zelle>& zellen, size_t j) const {
        return s.Zeilen(zellenVon(x, zellen, j));
    }
    // Draws row j; returns its lines.
    int zeile(Seitenlauf& s, qint32 x, qint32 y, const std::vector<Zelle>& zellen, size_t j) {
        // The left-aligned cells are drawn first and may wrap; the age is then drawn on the row's
        // first line.
        const int n = s.Zeile(y, zellenVon(x, zellen, j), ZelModul::DruckOptZeilenHoehe);
        for (int i = 1; i <= benutzt(); ++i) {
            const QString& t = zellen[size_t(i)].text;
            const qint16 b = sp[i].Breite;
            if (rechts(i))
                s.Text(qint16(vb::CInt(x + b - s.Ziel().TextWidth(t) - b / 5.0)), y, t, x,
                       bis(i, x), print::Anchor::Right);
            x += b + abstand;
        }
        return n;
    }
    // Fits the size from 13.0 (or the chosen size alone); the rows are
    // measured only when the heads alone leave room.
    bool anpassen(Seitenlauf& s, qint16 groesse, const std::vector<std::vector<Zelle>>& zeilen) {
        // Sizes are set on the printer's surface, so every width is measured there.
        print::PrinterSurface& p = print::Printer();
        // A chosen size of 10 starts at 10.2; with no size chosen, the search starts at 13.2.
        const float start = groesse > 0 ? float(groesse + 0.2) : 13.2f;
        return s.Anpassen(start, groesse > 0, [&](float g) {
            p.setFontSize(g);
            koepfe(p);
            // The rows are measured only when the heads' total plus 1000 fits the sheet width;
            // otherwise the heads' total alone is returned.
            if (qint64(breite()) + 1000 <= ZelModul::BlattBreite) messen(p, zeilen);
            return breite();
        });
    }
};

// The hourglass is taken off first so the message does not appear under it; Sanduhr's destructor
// restores only a cursor that is still set.
void zuBreit() {
    QApplication::restoreOverrideCursor();
    ui::msgBox(QStringLiteral("Die Blattbreite ist für den Druck zu klein!\r\nReduzieren Sie die "
                              "auszugebenden Spalten oder stellen Sie eine kleinere "
                              "Schriftgröße ein."),
               ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Hinweis"));
}

// The hourglass over the run; gone again however it ends.
struct Sanduhr {
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Restores the cursor only while an override cursor is set, because the runs restore it
    // themselves before finishing, and zuBreit does too.
    ~Sanduhr() {
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
};

Seitenlauf::Einstellung einstellung(const SpaltenlisteAuftrag& a) {
    return {a.fenster, a.drucker, a.quer, a.schrift, false, true};
}

}  // namespace

// Looks a field's column index up on its first use and keeps it in platz_, where -1 means not
// looked up yet.
int SchuetzenFelder::platz(Feld f) {
    static const QString namen[Anzahl] = {
        QStringLiteral("Mgl_MglNr"),  QStringLiteral("M_Titel"),      QStringLiteral("M_Name"),
        QStringLiteral("M_Vorname"),  QStringLiteral("M_GebDat"),     QStringLiteral("M_Weiblich"),
        QStringLiteral("M_Hochmeld"), QStringLiteral("Mgl_Eintritt"), QStringLiteral("M_Plz"),
        QStringLiteral("M_Ort"),      QStringLiteral("M_Straße"),     QStringLiteral("M_Tel"),
        QStringLiteral("M_Mail"),     QStringLiteral("M_Bemerk")};
    // A missing field fails at its first use, as a look-up by name does.
    if (platz_[f] < 0) platz_[f] = r_.columnIndex(namen[f]);
    return platz_[f];
}

QString SchuetzenFelder::text(Feld f) { return r_.text(platz(f)); }

const QVariant& SchuetzenFelder::value(Feld f) { return r_.value(platz(f)); }

// Builds the cell for content number inhalt from the current record; gleich measures the printed
// text itself.
Zelle SchuetzenZelle(int inhalt, SchuetzenFelder& r, int jahr) {
    using F = SchuetzenFelder;
    auto gleich = [](const QString& t) { return Zelle{t, t}; };
    switch (inhalt) {
        case 1:
            return gleich(r.text(F::MglNr));
        // The title comes first. The printed text has a comma only between a name and a first name
        // that both exist, but the measuring text always has it: name "N" with no first name
        // prints "N" and is measured as "N, ".
        case 2: {
            const QString titel = r.text(F::Titel), name = r.text(F::Name),
                          vorname = r.text(F::Vorname);
            const QString anfang = titel.isEmpty() ? QString() : titel + u' ';
            const QString komma =
                !name.isEmpty() && !vorname.isEmpty() ? QStringLiteral(", ") : QString();
            return {anfang + name + komma + vorname,
                    anfang + name + QStringLiteral(", ") + vorname};
        }
        // Dates are not measured; their width comes from the sample date in koepfe.
        case 3:
            return {DatumText(r.value(F::GebDat)), std::nullopt};
        case 4:
            return gleich(
                spaltenKlasse(r.value(F::GebDat).toDate(), r.value(F::Weiblich).toBool(), jahr));
        // A registration of "0" prints nothing and is not measured.
        case 5: {
            const QString h = r.text(F::Hochmeld);
            const QString t = hochmeldung(h);
            return {t, h != QStringLiteral("0") ? std::optional<QString>(t) : std::nullopt};
        }
        case 6:
            return {DatumText(r.value(F::Eintritt)), std::nullopt};
        // Printed with its comma and measured without it, through anschriftMass.
        case 7: {
            const QString plz = r.text(F::Plz), ort = r.text(F::Ort), strasse = r.text(F::Strasse);
            return {anschrift(plz, ort, strasse), anschriftMass(plz, ort, strasse)};
        }
        case 8:
            return gleich(r.text(F::Tel));
        // An empty e-mail gives nothing to measure.
        case 9: {
            const QString t = r.text(F::Mail);
            return {t, t.isEmpty() ? std::nullopt : std::optional<QString>(t)};
        }
        case 10:
            return gleich(r.text(F::Bemerk));
        // The age is drawn right-aligned and is not measured.
        case Alter:
            return {alter(r.value(F::GebDat).toDate(), jahr), std::nullopt};
    }
    // Any other content number gives an empty cell with nothing to measure.
    return {};
}

// Club cells by content number from the current club record; the fields are looked up by name on
// every call.
Zelle VereinZelle(int inhalt, db::Recordset& r) {
    auto gleich = [](const QString& t) { return Zelle{t, t}; };
    switch (inhalt) {
        case 1:
            return gleich(r.text("Ort"));
        case 2:
            return gleich(r.text("VNummer"));
        case 3:
            return gleich(r.text("Vereinsname"));
        case 4:
            return gleich(r.text("VereinsAbk"));
        case 5:
            return gleich(r.text("Vorsitzender"));
        // The business address leaves out an empty name or street together with its comma, but is
        // measured with both commas; it is not measured at all when GName is null.
        case 6: {
            const QString name = r.text("GName"), strasse = r.text("GStraße"), plz = r.text("GPlz"),
                          ort = r.text("GOrt");
            QString t;
            if (!name.isEmpty()) t += name + QStringLiteral(", ");
            if (!strasse.isEmpty()) t += strasse + QStringLiteral(", ");
            t += plz + u' ' + ort;
            const QString mass =
                name + QStringLiteral(", ") + strasse + QStringLiteral(", ") + plz + u' ' + ort;
            return {t, r.isNull("GName") ? std::nullopt : std::optional<QString>(mass)};
        }
        case 7:
            return gleich(r.text("GTel"));
        case 8:
            return gleich(r.text("GeMail"));
        case 9:
            return gleich(r.text("GHomePage"));
    }
    return {};
}

// Fits and prints the list for the current record set; the slot widths and the gap are written
// back through spalten and abstand.
void SpaltenlisteDrucken(const SpaltenlisteAuftrag& a, Spalten& spalten, qint16& abstand) {
    Ausfuehren([&] {
        Sanduhr sanduhr;
        Seitenlauf s(einstellung(a));
        Tabelle tab{spalten, abstand, a.schuetzen, {}};
        // The query behind the main window's list, read from its first record on.
        db::Recordset& r = a.schuetzen ? *ZelModul::SchuetzenAbfrage : *ZelModul::VereinAbfrage;
        // The texts do not depend on the size: built once, measured at each.
        std::vector<std::vector<Zelle>> zeilen;
        zeilen.reserve(size_t(r.recordCount()));
        // Only slots up to the first empty one get cells; index 0 of each row stays unused, so
        // cell indices match slot numbers.
        const int n = tab.benutzt();
        // One year for the whole list, also for a run that crosses midnight.
        const int jahr = ZelModul::Heute().year();
        SchuetzenFelder felder(r);
        for (r.moveFirst(); !r.eof(); r.moveNext()) {
            std::vector<Zelle> zeile(size_t(n) + 1);
            for (int i = 1; i <= n; ++i)
                zeile[size_t(i)] = a.schuetzen ? SchuetzenZelle(spalten[i].Inhalt, felder, jahr)
                                               : VereinZelle(spalten[i].Inhalt, r);
            zeilen.push_back(std::move(zeile));
        }
        // When no size fits the sheet, a message is shown and the page run is never opened.
        if (!tab.anpassen(s, a.groesse, zeilen)) {
            zuBreit();
            return;
        }
        s.Oeffnen();
        const qint32 lh = ZelModul::DruckOptZeilenHoehe;
        // The first page starts with the head, so row 0 needs no room test.
        tab.kopfZeile(s, s.x, s.y);
        for (size_t j = 0; j < zeilen.size(); ++j) {
            // A grown row that would pass the page end goes to the next page whole.
            if (j > 0) {
                const int hoehe = tab.hoehe(s, s.x, zeilen[j], j);
                // Single-line rows need no test here, because the test after the previous row
                // already left room for one line.
                if (hoehe > 1 && s.VollVor(5, lh, hoehe)) {
                    s.NeueSeite();
                    tab.kopfZeile(s, s.x, s.y);
                }
            }
            s.y += tab.zeile(s, s.x, s.y, zeilen[j], j) * lh;
            // There is no new page after the last row, so a list never ends on a page holding only
            // a head.
            if (j + 1 < zeilen.size() && s.Voll(5, lh)) {
                s.NeueSeite();
                tab.kopfZeile(s, s.x, s.y);
            }
        }
        // The hourglass comes off before the run is finished.
        QApplication::restoreOverrideCursor();
        s.Abschliessen();
    });
}

void EintraegeTauschen(GebuEintrag& a, GebuEintrag& b) { std::swap(a, b); }

// Each record with a valid birth date goes into its month's bucket, with index 0 unused; the
// months are then joined from January on.
std::vector<GebuEintrag> GeburtstagsEintraege(db::Recordset& r, int jahr) {
    std::vector<GebuEintrag> monate[13];
    for (r.moveFirst(); !r.eof(); r.moveNext()) {
        const QDate geb = r.value("M_GebDat").toDate();
        if (!geb.isValid()) continue;  // no month to list it under
        GebuEintrag e;
        e.MglNr = r.text("Mgl_MglNr");
        const QString titel = r.text("M_Titel"), vorname = r.text("M_Vorname"),
                      name = r.text("M_Name");
        // The name reads title, first name, then name, with a space only between a first name and
        // a name that both exist.
        e.Name = titel.isEmpty() ? QString() : titel + u' ';
        e.Name += vorname;
        if (!name.isEmpty() && !vorname.isEmpty()) e.Name += u' ';
        e.Name += name;
        e.GebDat = geb;
        e.Wettkampfklasse = spaltenKlasse(geb, r.value("M_Weiblich").toBool(), jahr);
        e.Hochmeldung = hochmeldung(r.text("M_Hochmeld"));
        e.Eintritt = r.value("Mgl_Eintritt").toDate();
        e.Anschrift = anschrift(r.text("M_Plz"), r.text("M_Ort"), r.text("M_Straße"));
        e.Telefon = r.text("M_Tel");
        e.eMail = r.text("M_Mail");
        e.Bemerkung = r.text("M_Bemerk");
        monate[geb.month()].push_back(std::move(e));
    }
    std::vector<GebuEintrag> alle;
    for (int m = 1; m <= 12; ++m) {
        auto& liste = monate[m];
        // Bubble sort by day: equal days keep the order of the list.
        for (bool getauscht = true; getauscht;) {
            getauscht = false;
            // Days 15, 3, 3 become 3, 3, 15 with the two 3s still in list order, since only a
            // strictly greater day causes a swap.
            for (size_t i = 0; i + 1 < liste.size(); ++i)
                if (liste[i].GebDat.day() > liste[i + 1].GebDat.day()) {
                    EintraegeTauschen(liste[i], liste[i + 1]);
                    getauscht = true;
                }
        }
        // The entries are moved, not copied, into the joined list.
        for (auto& e : liste) alle.push_back(std::move(e));
    }
    return alle;
}

namespace {

// Birthday cells from the collected entries; their texts are already built, so most are measured
// exactly as printed.
Zelle gebuZelle(int inhalt, const GebuEintrag& e, int jahr) {
    auto gleich = [](const QString& t) { return Zelle{t, t}; };
    switch (inhalt) {
        case 1:
            return gleich(e.MglNr);
        case 2:
            return gleich(e.Name);
        case 3:
            return {DatumText(e.GebDat), std::nullopt};
        case 4:
            return gleich(e.Wettkampfklasse);
        case 5:
            return gleich(e.Hochmeldung);
        case 6:
            return {DatumText(e.Eintritt), std::nullopt};
        case 7:
            return gleich(e.Anschrift);
        case 8:
            return gleich(e.Telefon);
        case 9:
            return gleich(e.eMail);
        case 10:
            return gleich(e.Bemerkung);
        case Alter:
            return {alter(e.GebDat, jahr), std::nullopt};
    }
    return {};
}

// Index 0 is empty, so a month number indexes its name directly.
const QString Monate[] = {QString(),
                          QStringLiteral("Januar"),
                          QStringLiteral("Februar"),
                          QStringLiteral("März"),
                          QStringLiteral("April"),
                          QStringLiteral("Mai"),
                          QStringLiteral("Juni"),
                          QStringLiteral("Juli"),
                          QStringLiteral("August"),
                          QStringLiteral("September"),
                          QStringLiteral("Oktober"),
                          QStringLiteral("November"),
                          QStringLiteral("Dezember")};

}  // namespace

// Prints the entries in the order GeburtstagsEintraege gives, each month under a bold title and
// its own head row; the slots are read as shooter contents.
void GeburtstagslisteDrucken(const SpaltenlisteAuftrag& a, Spalten& spalten, qint16& abstand) {
    Ausfuehren([&] {
        Sanduhr sanduhr;
        Seitenlauf s(einstellung(a));
        Tabelle tab{spalten, abstand, true, {}};
        const int jahr = ZelModul::Heute().year();
        const std::vector<GebuEintrag> eintraege =
            GeburtstagsEintraege(*ZelModul::SchuetzenAbfrage, jahr);
        const int n = tab.benutzt();
        std::vector<std::vector<Zelle>> zeilen;
        zeilen.reserve(eintraege.size());
        for (const GebuEintrag& e : eintraege) {
            std::vector<Zelle> zeile(size_t(n) + 1);
            for (int i = 1; i <= n; ++i) zeile[size_t(i)] = gebuZelle(spalten[i].Inhalt, e, jahr);
            zeilen.push_back(std::move(zeile));
        }
        if (!tab.anpassen(s, a.groesse, zeilen)) {
            zuBreit();
            return;
        }
        s.Oeffnen();
        const qint32 lh = ZelModul::DruckOptZeilenHoehe;
        // 0 matches no month, so the first entry always starts a month block.
        int monat = 0;
        for (size_t j = 0; j < eintraege.size(); ++j) {
            const int m = eintraege[j].GebDat.month();
            // A grown row that would pass the page end goes to the next page
            // whole, with the month's title and head when it is the month's first.
            const int hoehe = tab.hoehe(s, s.x, zeilen[j], j);
            if (m != monat) {
                monat = m;
                // Month title, head row and first line follow without a test.
                if (s.VollVor(8, lh, hoehe, 5)) s.NeueSeite();
                // An empty line, the bold title, and the head row with its own empty line come
                // before the month's first row.
                s.y += lh;
                s.Ziel().setFontBold(true);
                s.Text(s.x, s.y, QStringLiteral("Geburtstage im ") + Monate[m]);
                s.Ziel().setFontBold(false);
                s.y += lh;
                tab.kopfZeile(s, s.x, s.y);
            } else if (hoehe > 1 && s.VollVor(3, lh, hoehe)) {
                s.NeueSeite();
                tab.kopfZeile(s, s.x, s.y);
            }
            s.y += tab.zeile(s, s.x, s.y, zeilen[j], j) * lh;
            // A page break after a row happens only when the next row is in the same month; a new
            // month makes its own test.
            if (j + 1 < eintraege.size() && eintraege[j + 1].GebDat.month() == m && s.Voll(3, lh)) {
                s.NeueSeite();
                tab.kopfZeile(s, s.x, s.y);
            }
        }
        QApplication::restoreOverrideCursor();
        s.Abschliessen();
    });
}

}  // namespace druck
