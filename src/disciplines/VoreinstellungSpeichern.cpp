/*
 * Writes the edited disciplines and classes back to their file. DisziplinenPrüfen first clears the
 * names of "neu" disciplines and, with the user's consent, of faulty ones; if the user cancels on
 * any of them, every name is restored. VoreinstellungSchreiben then clears "neu" class names,
 * applies the save rules, writes both tables through one connection, compacts the file and reloads
 * it. Two further helpers prepare the in-memory tables for a window that closes without a written
 * save. UngespeichertesEntfernen filters out placeholders, and AufGeladeneKürzen cuts the tables
 * back to the loaded counts.
 */
#include "disciplines/VoreinstellungSpeichern.h"

#include <QStringList>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/ui/DialogService.h"
#include "platform/vb/Conversion.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"
#include "store/WkAkLesen.h"

using namespace ZelModul;

namespace kol::wkak {

namespace {

bool platzhalterDisziplin(const DisziplinSatz& d) {
    const QString n = d.Name.trimmed();
    return n.isEmpty() || n == QLatin1String("neu");
}

bool platzhalterKlasse(const KlassenSatz& k) {
    return k.Name == QLatin1String("neu") || k.Name.trimmed().isEmpty();
}

template <typename Satz, typename Weg>
void entfernen(std::vector<Satz>& tabelle, std::int16_t& anzahl, Weg weg) {
    // Spare records beyond the count are dropped first, and a negative count is taken as 0.
    tabelle.resize(size_t(std::max<int>(anzahl, 0)));
    std::erase_if(tabelle, weg);
    anzahl = std::int16_t(tabelle.size());
    // An emptied table keeps one default record, so index 0 stays valid while the count is 0.
    if (tabelle.empty()) tabelle.assign(1, Satz{});
}

}  // namespace

bool DisziplinFehlerhaft(int serien, int schüsse) {
    const int produkt = serien * schüsse;
    // For example, 10 series of 10 shots (product 100) pass. 13 series of 5 fail because series
    // exceed 12. 6 series of 25 fail because the product 150 exceeds 125. Any zero fails.
    return produkt == 0 || produkt > 125 || serien > 12 || schüsse > 25;
}

QString FehlerFrage(const QString& name, int serien, int schüsse) {
    return QStringLiteral("Der Eintrag \r\n<") + name + QStringLiteral("> ") + vb::Str(serien) +
           QStringLiteral(" Serien, ") + vb::Str(schüsse) +
           QStringLiteral(" Schuß\r\nist fehlerhaft und muss entfernt werden");
}

int DisziplinenPrüfen() {
    QStringList vorher;
    // The names are kept so that a Cancel can restore those already cleared earlier in this pass.
    for (int i = 0; i < DisziplinenAnzahl; ++i) vorher << Disziplinen[size_t(i)].Name;
    for (int i = 0; i < DisziplinenAnzahl; ++i) {
        DisziplinSatz& d = Disziplinen[size_t(i)];
        if (d.Name.trimmed() == QLatin1String("neu")) {
            d.Name.clear();
            continue;
        }
        if (!DisziplinFehlerhaft(d.SerienAnzahl, d.SchußProSerie)) continue;
        if (ui::msgBox(FehlerFrage(d.Name, d.SerienAnzahl, d.SchußProSerie), ui::Buttons::OkCancel,
                       ui::Icon::Critical, QStringLiteral("Zelvon - Fehler")) == ui::Answer::Ok) {
            // An agreed faulty entry loses its name, the same as a "neu" entry.
            d.Name.clear();
            continue;
        }
        // Keeping one faulty entry keeps them all: nothing is written.
        for (int j = 0; j < vorher.size(); ++j) Disziplinen[size_t(j)].Name = vorher[j];
        // The caller gets the index so it can show that discipline for mending.
        return i;
    }
    return -1;
}

SpeicherErgebnis VoreinstellungSchreiben(QString& datei, const QString& datenPfad) {
    const int behalten = DisziplinenPrüfen();
    // Only names were touched, and they have been restored, so the tables are as the user left
    // them.
    if (behalten >= 0) return {Gespeichert::Abgebrochen, behalten};
    for (int i = 0; i < KlassenAnzahl; ++i)
        if (Klassen[size_t(i)].Name == QLatin1String("neu")) Klassen[size_t(i)].Name.clear();
    SpeicherRegelnAnwenden();
    // The tables hold nothing of that file: writing them would lose it.
    if (WkAkUngelesen(datei) && !WkAkErsetzen(datei, datenPfad))
        return {Gespeichert::Verworfen, -1};

    try {
        // A DbError from opening, writing or closing lands in the one catch below.
        auto c = db::Connection::open(datei, db::FileKind::Disciplines);
        WkAkTabellenSchreiben(*c);
        c->close();
    } catch (const db::DbError& e) {
        ui::msgBox(QStringLiteral("Fehler beim Speichern der Voreinstellungen\r\n") +
                       QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                   ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Fehler"));
        // Compaction and reload are skipped, so memory keeps the edits.
        return {Gespeichert::Fehler, -1};
    }

    // The rows are saved; a compaction that fails leaves the file sound,
    // and one another program's lock keeps off leaves it as it is.
    try {
        db::compactFile(datei, db::sidePath(datei, QStringLiteral("KOM")));
    } catch (const db::DbError& e) {
        ui::msgBox(QStringLiteral("Fehler beim Komprimieren der Datenbank!\r\n") + e.description(),
                   ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - komprimieren"));
    }
    // The reload brings the tables in line with what was written and may correct datei.
    WkAkLesen(datei, datenPfad);
    return {Gespeichert::Ja, -1};
}

void UngespeichertesEntfernen() {
    entfernen(Disziplinen, DisziplinenAnzahl, platzhalterDisziplin);
    entfernen(Klassen, KlassenAnzahl, platzhalterKlasse);
}

void AufGeladeneKürzen(int klassen, int disziplinen) {
    // A table is cut only when it grew past the loaded count. At least one record is kept, reset
    // to default when the count is 0.
    if (klassen < KlassenAnzahl) {
        KlassenAnzahl = std::int16_t(klassen);
        Klassen.resize(size_t(std::max(klassen, 1)));
        if (klassen == 0) Klassen[0] = KlassenSatz{};
    }
    if (disziplinen < DisziplinenAnzahl) {
        DisziplinenAnzahl = std::int16_t(disziplinen);
        Disziplinen.resize(size_t(std::max(disziplinen, 1)));
        if (disziplinen == 0) Disziplinen[0] = DisziplinSatz{};
    }
}

}  // namespace kol::wkak
