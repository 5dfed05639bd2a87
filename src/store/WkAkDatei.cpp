/*
 * Defines the two tables of the disciplines-and-classes file, creates that file, and rewrites both
 * tables from the in-memory Disziplinen and Klassen arrays. WkAkTabellenSchreiben deletes all rows
 * and inserts every entry with a name, in one transaction, with parameters in the exact column
 * order of each TableDef, since insertSql lists all columns in that order. SpeicherRegelnAnwenden
 * applies to memory the ZwSuNachSer and KlassenNr rules that the writer also applies on its own,
 * plus WertungsOptionRegel, which the writer does not.
 */
#include "store/WkAkDatei.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <charconv>

#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"
#include "store/Klassen.h"
#include "text/TextHelfer.h"

using db::FieldType;

namespace ZelModul {

const db::TableDef& DisziplinenTabelle() {
    // Column order here fixes parameter order: eight fixed columns at indexes 0 to 7, BezSer1 to
    // 12 at 8 to 19, BezZwSu1 to 6 at 20 to 25, then SpoNr at 26, and 31 columns in all.
    static const db::TableDef t = [] {
        db::TableDef d{QStringLiteral("Disziplinen"),
                       {{"Name", FieldType::Text, 40},
                        {"Serienanzahl", FieldType::Integer},
                        {"SchußProSerie", FieldType::Integer},
                        {"WertungsOption", FieldType::Byte},
                        {"Finale", FieldType::YesNo},
                        {"FinalTeilnehmer", FieldType::Byte},
                        {"FinalSchüsse", FieldType::Byte},
                        {"ZwSuNachSer", FieldType::Byte}},
                       {}};
        for (int n = 1; n <= 12; ++n)
            d.columns.push_back({QStringLiteral("BezSer%1").arg(n), FieldType::Text, 30});
        for (int n = 1; n <= 6; ++n)
            d.columns.push_back({QStringLiteral("BezZwSu%1").arg(n), FieldType::Text, 30});
        d.columns.push_back({"SpoNr", FieldType::Text, 20});
        d.columns.push_back({"ScheibeNr1", FieldType::Byte});
        d.columns.push_back({"ScheibeNr2", FieldType::Byte});
        d.columns.push_back({"Kaliber", FieldType::Single});
        d.columns.push_back({"Zehntel", FieldType::YesNo});
        return d;
    }();
    return t;
}

const db::TableDef& AltersklassenTabelle() {
    // Six columns, matching the six parameters of the class insert in WkAkTabellenSchreiben.
    static const db::TableDef t{QStringLiteral("Altersklassen"),
                                {{"Name", FieldType::Text, 30},
                                 {"KlassenNr", FieldType::Text, 22},
                                 {"KlasseVon", FieldType::Integer},
                                 {"KlasseBis", FieldType::Integer},
                                 {"KlasseWeibl", FieldType::YesNo},
                                 {"KlassenRang", FieldType::Integer}},
                                {}};
    return t;
}

namespace {

// Locked or refused access, as opposed to a missing folder or a name in use.
bool zugriffVerweigert(long nummer) {
    if (nummer == db::err::FileLocked) return true;
    // Numbers above 0xffff are never read as SQLite codes; below that, the low byte is the primary
    // result code, so SQLITE_BUSY_SNAPSHOT (517, which is 5 plus 2 shifted left by 8) counts as
    // SQLITE_BUSY.
    if (nummer > 0xffff) return false;
    const int basis = int(nummer & 0xff);
    return basis == SQLITE_BUSY || basis == SQLITE_LOCKED || basis == SQLITE_PERM;
}

void anlegen(const QString& pfad) {
    // Both tables go into one file of the Disciplines kind.
    db::createFile(pfad, db::FileKind::Disciplines, {DisziplinenTabelle(), AltersklassenTabelle()});
}

QString insertSql(const db::TableDef& t) {
    QStringList namen, marken;
    for (const db::ColumnDef& s : t.columns) {
        // Every name is double-quoted; for Altersklassen this gives INSERT INTO "Altersklassen"
        // ("Name", …, "KlassenRang") VALUES with six markers.
        namen << u'"' + s.name + u'"';
        marken << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
        .arg(t.name, namen.join(", "), marken.join(", "));
}

// The double nearest to the float's shortest decimal text, so that 4.65f is
// stored as 4.65 and reads back as the same float.
double singleWert(float wert) {
    char puffer[32];
    // to_chars without a precision writes the shortest text that reads back as the same float;
    // 4.65f widened directly would be about 4.6500000954. If parsing fails, d keeps that widened
    // value.
    const auto ende = std::to_chars(puffer, puffer + sizeof puffer, wert).ptr;
    double d = wert;
    std::from_chars(puffer, ende, d);
    return d;
}

// The stored form of a text in the column `spalte` of `t`; a text that
// fills its column is written as it is.
QString gespeichert(const QString& text, const db::TableDef& t, int spalte) {
    // The size comes from the column at index spalte of t, so the index must name the column the
    // text is written to.
    const QString wert = text.trimmed();
    return ZelModul::gespeichert(wert, wert, t.columns[size_t(spalte)].size);
}

}  // namespace

bool WkAkAnlegen(QString& pfad, const QString& datenPfad, const ui::Ask& melden) {
    // A blank path becomes the default file in datenPfad and is handed back through the reference.
    if (pfad.trimmed().isEmpty()) pfad = datenPfad + QStringLiteral("/WkAk.pro");
    try {
        anlegen(pfad);
        return true;
    } catch (const db::DbError& e) {
        // Locked or refused access gets a message about folder rights; any other DbError gets the
        // path and its error text. Either way the result is false, and exceptions of other types
        // pass to the caller.
        if (zugriffVerweigert(e.number()))
            melden(QStringLiteral("Die Voreinstellung für Disziplinen und Klassen konnte nicht "
                                  "geöffnet werden.\r\n"
                                  "Bitte stellen sie sicher, dass das Verzeichnis und die Datei ") +
                       pfad + QStringLiteral(" für den Vollzugriff freigegeben sind!"),
                   ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Zugriffsfehler"),
                   std::nullopt);
        else
            melden(QStringLiteral("Fehler beim Überprüfen / Anlegen der Datei ") + pfad +
                       ui::errorSuffix(e),
                   ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Fehler"),
                   std::nullopt);
    }
    return false;
}

std::uint8_t ZwSuNachSerRegel(std::uint8_t serienAnzahl, std::uint8_t zwSuNachSer) {
    // A nonzero value is kept only when it divides the number of series: with 6 series, 3 stays,
    // while 4 leaves a remainder of 2 and becomes 0.
    if (zwSuNachSer != 0 && serienAnzahl % zwSuNachSer != 0) return 0;
    return zwSuNachSer;
}

std::uint8_t WertungsOptionRegel(std::uint8_t serienAnzahl, std::uint8_t wertungsOption) {
    // Options up to 4 always stay; above 4, option minus 4 may not exceed the series count. With 3
    // series, option 9 gives 5 > 3 and becomes 7.
    if (wertungsOption > 4 && wertungsOption - 4 > serienAnzahl)
        return std::uint8_t(std::min(serienAnzahl + 4, 255));
    return wertungsOption;
}

void SpeicherRegelnAnwenden() {
    // The count is capped at the array size, so a count above the loaded entries never indexes
    // past the end.
    const int dAnzahl = std::min<int>(DisziplinenAnzahl, int(Disziplinen.size()));
    for (int i = 0; i < dAnzahl; ++i) {
        DisziplinSatz& d = Disziplinen[size_t(i)];
        // Entries without a name are skipped here, just as the writer leaves them out of the file.
        if (d.Name.trimmed().isEmpty()) continue;
        d.WertungsOption = WertungsOptionRegel(d.SerienAnzahl, d.WertungsOption);
        d.ZwSuNachSer = ZwSuNachSerRegel(d.SerienAnzahl, d.ZwSuNachSer);
    }
    const int kAnzahl = std::min<int>(KlassenAnzahl, int(Klassen.size()));
    for (int i = 0; i < kAnzahl; ++i) {
        KlassenSatz& k = Klassen[size_t(i)];
        // The same trim and cut to kKlassenNrLänge that the writer applies to the class number.
        if (!k.Name.trimmed().isEmpty()) k.KlassenNr = k.KlassenNr.trimmed().left(kKlassenNrLänge);
    }
}

void WkAkTabellenSchreiben(db::Connection& c) {
    // Both deletions and all inserts belong to this one transaction, committed only at the end.
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM \"%1\"").arg(DisziplinenTabelle().name));
    c.execute(QStringLiteral("DELETE FROM \"%1\"").arg(AltersklassenTabelle().name));
    const db::TableDef& dt = DisziplinenTabelle();
    // The statement text is built once and reused for every row.
    const QString disziplinSql = insertSql(dt);
    const int dAnzahl = std::min<int>(DisziplinenAnzahl, int(Disziplinen.size()));
    for (int i = 0; i < dAnzahl; ++i) {
        const DisziplinSatz& d = Disziplinen[size_t(i)];
        if (d.Name.trimmed().isEmpty()) continue;
        // Byte fields are widened to int explicitly; the values follow DisziplinenTabelle's column
        // order, name first.
        db::Params p{gespeichert(d.Name, dt, 0),
                     int(d.SerienAnzahl),
                     int(d.SchußProSerie),
                     int(d.WertungsOption),
                     d.Finale,
                     int(d.FinalTeilnehmer),
                     int(d.FinalSchüsse),
                     int(ZwSuNachSerRegel(d.SerienAnzahl, d.ZwSuNachSer))};
        for (int n = 0; n < 12; ++n)
            p.push_back(gespeichert(d.BezSer[size_t(n)], dt, kErsteBezSerSpalte + n));
        for (int n = 0; n < 6; ++n)
            p.push_back(gespeichert(d.BezZwSu[size_t(n)], dt, kErsteBezZwSuSpalte + n));
        // SpoNr sits directly after the six BezZwSu columns, hence the offset of 6.
        p.push_back(gespeichert(d.SpoNr, dt, kErsteBezZwSuSpalte + 6));
        p.push_back(int(d.ScheibeNr1));
        p.push_back(int(d.ScheibeNr2));
        // Kaliber goes through singleWert so that the stored double matches the float's shortest
        // decimal text.
        p.push_back(singleWert(d.Kaliber));
        p.push_back(d.Zehntel);
        c.execute(disziplinSql, p);
    }
    const QString klassenSql = insertSql(AltersklassenTabelle());
    const int kAnzahl = std::min<int>(KlassenAnzahl, int(Klassen.size()));
    for (int i = 0; i < kAnzahl; ++i) {
        const KlassenSatz& k = Klassen[size_t(i)];
        // Unnamed classes are skipped, as in SpeicherRegelnAnwenden.
        if (k.Name.trimmed().isEmpty()) continue;
        c.execute(klassenSql,
                  {gespeichert(k.Name, AltersklassenTabelle(), 0),
                   Gespeichert(k.KlassenNr.trimmed().left(kKlassenNrLänge)), int(k.KlasseVon),
                   int(k.KlasseBis), k.KlasseWeibl, int(k.KlassenRang)});
    }
    // Only here do the deletions and the new rows take effect together.
    t.commit();
}

}  // namespace ZelModul
