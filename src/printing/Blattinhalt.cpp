/*
 * Fills the fields of a layout sheet in place with the data of one record before the sheet is
 * drawn, one function for a shooter sheet and one for a club sheet. Both walk the fields from
 * index 1 and leave field 0 alone. Picture fields (Typ not 0) only get their file path checked,
 * apart from the shooter photo. Text fields get their text by binding code, read through a
 * Datenzeile, so a recordset row (zeileVon) or any other source can feed them. The shooter sheet's
 * database queries share one transaction, which is opened here only when the connection has none.
 */
#include "printing/Blattinhalt.h"

#include <QDate>
#include <optional>

#include "layout/engine/LayoutArten.h"
#include "platform/db/Recordset.h"
#include "printing/StartrechtTexte.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulUhr.h"
#include "state/ZelModulZustand.h"
#include "store/KlasseErmitteln.h"

namespace druck {

namespace {

// A Null value turns into an empty string, so a missing column value prints nothing.
QString text(const Datenzeile& zeile, const char* spalte) {
    return zeile(QString::fromUtf8(spalte)).toString().trimmed();
}

// "dd.mm.yyyy"; a row without a date prints nothing.
QString datum(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString datum(const Datenzeile& zeile, const char* spalte) {
    return datum(zeile(QString::fromUtf8(spalte)).toDate());
}

// A picture whose file is not there draws nothing.
void bildPruefen(LayoutFeld& f) {
    // For picture fields Font holds the file path; an empty path is left as it is, and only a path
    // naming a file that is not there is cleared.
    const QString pfad = f.Font.trimmed();
    if (!pfad.isEmpty() && !ZelModul::Dateisystem.FileExists(pfad)) f.Font.clear();
}

QString klasse(const Datenzeile& satz) {
    // A class registered by hand; a row without one (Null) has none.
    const QString hochmeld = text(satz, "M_Hochmeld");
    // "0" counts as no class, the same as empty; for example "3" gives "3 - " followed by
    // KlassenName("3").
    if (!hochmeld.isEmpty() && hochmeld != QStringLiteral("0"))
        return hochmeld + QStringLiteral(" - ") + ZelModul::KlassenName(hochmeld);
    QString nr, name;
    // Without a registered class, the class is worked out from birth date and sex for the year
    // ZelModul::AktJahr and written into nr and name.
    ZelModul::KlasseErmitteln(satz(QStringLiteral("M_GebDat")).toDate(),
                              satz(QStringLiteral("M_Weiblich")).toBool(), nr, name,
                              ZelModul::AktJahr);
    return nr + QStringLiteral(" - ") + name;
}

}  // namespace

Datenzeile zeileVon(db::Recordset& rs) {
    // The lambda keeps a reference to rs, so it reads the row rs stands on when it is called, not
    // when it was made; rs must outlive the returned Datenzeile.
    return [&rs](const QString& spalte) { return rs.value(spalte); };
}

void SchuetzenBlattFuellen(LayoutFeldListe& felder, StartrechtZeilenSatz& zeilen,
                           const Datenzeile& satz, const Datenzeile& verein, db::Connection& c) {
    const qint32 schütze = satz(QStringLiteral("Mgl_Schütze_ID")).toInt();
    const qint32 mitglied = satz(QStringLiteral("Mgl_ID")).toInt();
    const bool stamm = satz(QStringLiteral("Mgl_Stamm")).toBool();
    // The sheet's queries read under one lock of the file, not one each.
    std::optional<db::Transaction> lesen;
    // A transaction the caller already holds is joined, not nested; only one opened here is
    // committed at the end.
    if (!c.inTransaction()) lesen.emplace(c);
    for (size_t i = 1; i < felder.size(); ++i) {
        LayoutFeld& f = felder[i];
        if (f.Typ != 0) {
            if (f.Bindung == BindungPassbild) {
                const QString bild = text(satz, "M_Bild");
                // Case matters: only the program's own placeholder means no photo.
                f.Font = bild.contains(QStringLiteral("NoPassBild")) ? QString() : bild;
            }
            bildPruefen(f);
            continue;
        }
        switch (f.Bindung) {
            case 0:
                // Binding 0 is fixed text from the layout; it only loses surrounding blanks.
                f.Text = f.Text.trimmed();
                break;
            case 21:
                f.Text = text(satz, "M_Titel");
                break;
            case 22:
                f.Text = text(satz, "M_Name");
                break;
            case 23:
                f.Text = text(satz, "M_Vorname");
                break;
            case 24: {
                const QString titel = text(satz, "M_Titel");
                // Title "Dr.", name "Meier", first name "Anna" gives "Dr. Meier, Anna"; without a
                // title it is "Meier, Anna".
                f.Text = (titel.isEmpty() ? QString() : titel + u' ') + text(satz, "M_Name") +
                         QStringLiteral(", ") + text(satz, "M_Vorname");
                break;
            }
            case 25:
                f.Text = text(satz, "M_Vorname") + u' ' + text(satz, "M_Name");
                break;
            case 26:
                f.Text = text(satz, "Mgl_MglNr");
                break;
            case 27:
                f.Text = datum(satz, "M_GebDat");
                break;
            case 28:
                f.Text = text(satz, "M_Plz");
                break;
            case 29:
                f.Text = text(satz, "M_Ort");
                break;
            case 30:
                f.Text = text(satz, "M_Straße");
                break;
            case 31:
                f.Text = klasse(satz);
                break;
            case 32:
                f.Text = text(verein, "Vereinsname");
                break;
            case 33:
                f.Text = text(verein, "VereinsAbk");
                break;
            case 34:
                f.Text = datum(satz, "Mgl_Eintritt");
                break;
            case 35:
                f.Text = text(satz, "M_Bemerk");
                break;
            case 36:
                f.Text = datum(ZelModul::Heute());
                break;
            case 37:
                f.Text = StammvereinText(c, schütze, stamm);
                break;
            case BindungStartrechtListe:
                f.Text = StartrechtText(c, schütze, mitglied, stamm, zeilen.Liste);
                break;
            case BindungStartrechtTabelle:
                f.Text = StartrechtTabelle(c, schütze, zeilen.Tabelle);
                break;
            // Any other code keeps the text the layout gave it.
            default:
                break;
        }
    }
    if (lesen) lesen->commit();
}

void VereinsBlattFuellen(LayoutFeldListe& felder, const Datenzeile& verein) {
    // Entry Bindung - 41 is the column: 41 reads "Vereinsname", 47 reads spalten[6] = "GOrt", 52
    // reads "AStraße".
    static const char* const spalten[] = {"Vereinsname", "VereinsAbk", "VNummer", "Vorsitzender",
                                          "GName",       "GPlz",       "GOrt",    "GStraße",
                                          "AName",       "APlz",       "AOrt",    "AStraße"};
    for (size_t i = 1; i < felder.size(); ++i) {
        LayoutFeld& f = felder[i];
        // Club sheets have no photo binding; every picture field only has its file checked.
        if (f.Typ != 0)
            bildPruefen(f);
        else if (f.Bindung == 0)
            f.Text = f.Text.trimmed();
        else if (f.Bindung >= 41 && f.Bindung <= 52)
            f.Text = text(verein, spalten[f.Bindung - 41]);
        else if (f.Bindung == 53)
            f.Text = datum(ZelModul::Heute());
    }
}

}  // namespace druck
