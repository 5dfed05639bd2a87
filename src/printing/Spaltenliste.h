#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

class QWidget;
namespace db {
class Recordset;
}

// The column lists of the shooter and the club list and the birthday list:
// the columns the print options windows chose, one row per record of the
// main window's list, fitted to the sheet width.
namespace druck {

// One column slot: the chosen content (0: not printed) and its printed width.
struct DruckSpalte {
    qint16 Inhalt = 0;
    qint16 Breite = 0;
};

// Slots 0..11; 1..10 (shooters) or 1..9 (clubs) are used, the rest stay empty.
using Spalten = DruckSpalte[12];

// The column contents, index = `Inhalt`; the texts are the column heads.
const QStringList& SchuetzenInhalte();
const QStringList& VereinInhalte();

// A column of a record: the printed text, and the text its width is
// measured by (none: the record is not measured for it).
struct Zelle {
    QString text;
    std::optional<QString> mass;
};
// The shooter fields of a record, each found by its name once: a list reads
// thousands of rows.
class SchuetzenFelder {
  public:
    enum Feld {
        MglNr,
        Titel,
        Name,
        Vorname,
        GebDat,
        Weiblich,
        Hochmeld,
        Eintritt,
        Plz,
        Ort,
        Strasse,
        Tel,
        Mail,
        Bemerk,
        Anzahl
    };
    explicit SchuetzenFelder(db::Recordset& r) : r_(r) { platz_.fill(-1); }
    QString text(Feld f);
    const QVariant& value(Feld f);

  private:
    int platz(Feld f);
    db::Recordset& r_;
    std::array<int, Anzahl> platz_;
};
// `jahr`: the year the class and the age count from, one for a whole run.
Zelle SchuetzenZelle(int inhalt, SchuetzenFelder& r, int jahr);
Zelle VereinZelle(int inhalt, db::Recordset& r);

// What a column-list run needs besides its slots.
struct SpaltenlisteAuftrag {
    bool schuetzen = true;
    QWidget* fenster = nullptr;  // the options window: the preview's caller
    bool drucker = false;        // true: the printer, false: the preview
    QString schrift;             // font of the first slot-number label
    qint16 groesse = 0;          // 0: automatic
    bool quer = false;
};

// The plain column list of the main window's list as shown.
void SpaltenlisteDrucken(const SpaltenlisteAuftrag& a, Spalten& spalten, qint16& abstand);

// One line of the birthday list.
struct GebuEintrag {
    QString MglNr, Name;
    QDate GebDat;
    QString Wettkampfklasse, Hochmeldung;
    QDate Eintritt;
    QString Anschrift, Telefon, eMail, Bemerkung;
};
void EintraegeTauschen(GebuEintrag& a, GebuEintrag& b);
// The shooter list's entries by month of birth, by day within a month and
// in list order on the same day; rows without a birth date are left out.
// The classes count from `jahr`.
std::vector<GebuEintrag> GeburtstagsEintraege(db::Recordset& schuetzen, int jahr);
// The birthday list of the main window's shooter list.
void GeburtstagslisteDrucken(const SpaltenlisteAuftrag& a, Spalten& spalten, qint16& abstand);

}  // namespace druck
