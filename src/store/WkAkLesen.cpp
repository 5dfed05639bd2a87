/*
 * Loads the disciplines and classes file into the module tables and turns any failure into
 * dialogs, not exceptions. WkAkLesen first empties the tables and picks a file. It then either
 * copies a cached earlier read whose file stamp still matches, or converts an old program's file,
 * opens it and reads both tables row by row. Each cell goes through narrowing helpers that throw
 * DbError on Null, wrong type, overflow or overlong text. Two pieces of state outlive a call:
 * `ungelesen` marks a file whose load failed, so WkAkUngelesen and WkAkErsetzen know it must not
 * be silently written over, and `gelesen` caches the last clean read. A file found to be in an
 * older form is handed to WkAkUmwandeln after loading.
 */
#include "store/WkAkLesen.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/Ending.h"
#include "platform/db/Connection.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WriteProtection.h"
#include "platform/jet/JetFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"
#include "platform/vb/VbError.h"
#include "store/JetUmwandeln.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"
#include "store/WkAkUmwandeln.h"

using db::DbError;

namespace ZelModul {
namespace {

// Row counts are kept in std::int16_t counters, so a table with more rows than this cannot be
// counted; zeilenZählen stops the read with an overflow error instead.
constexpr int kMaxZeilen = 32767;
// "The field is too small for the data."
constexpr long kFeldZuKlein = 3163;

// What the load found out about an older file.
struct Befund {
    bool ältereForm = false;   // no targets or no age columns: substitutes
    bool umschreiben = false;  // current columns, older form in one point
};

// Values are narrowed to their members as the old runtime assigned them:
// numbers rounded half to even, Null and values out of range refused.
double zahl(const QVariant& v, const QString& spalte) {
    // An invalid or Null value throws error 94 before any conversion, so an empty cell never
    // becomes 0.
    if (!v.isValid() || v.isNull())
        throw DbError(94,
                      QStringLiteral("Unzulässige Verwendung von Null (Spalte %1)").arg(spalte));
    switch (v.typeId()) {
        case QMetaType::Bool:
            // True becomes -1 and false 0, and jaNein treats any nonzero value as true.
            return v.toBool() ? -1.0 : 0.0;
        case QMetaType::QString: {
            bool ok = false;
            // Text is parsed in the C locale after trimming: " 1.5 " gives 1.5 on every system,
            // while "1,5" fails and ends in the type-mismatch error 13 below.
            const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
            if (ok) return d;
            break;
        }
        default: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok) return d;
        }
    }
    // Reached for text that is no number and for any other type QVariant cannot turn into a
    // double.
    throw DbError(13, QStringLiteral("Typen unverträglich (Spalte %1)").arg(spalte));
}

int ganzzahl(const QVariant& v, const QString& spalte, int min, int max) {
    // nearbyint under the default rounding mode rounds half to even, so 2.5 gives 2 and 3.5 gives
    // 4. The negated range test also refuses NaN, because every comparison with NaN is false. For
    // a byte, 255.4 gives 255, while 255.5 gives 256 and overflows.
    const double d = std::nearbyint(zahl(v, spalte));
    if (!(d >= min && d <= max))
        throw DbError(6, QStringLiteral("Überlauf (Spalte %1)").arg(spalte));
    return int(d);
}

std::uint8_t byteWert(const QVariant& v, const QString& spalte) {
    return std::uint8_t(ganzzahl(v, spalte, 0, 255));
}

std::int16_t integerWert(const QVariant& v, const QString& spalte) {
    return std::int16_t(ganzzahl(v, spalte, -32768, 32767));
}

bool jaNein(const QVariant& v, const QString& spalte) { return zahl(v, spalte) != 0; }

float gelesenerSingle(const QVariant& v, const QString& spalte) {
    const double d = zahl(v, spalte);
    // The negated test throws for NaN and infinities as well as for magnitudes beyond FLT_MAX,
    // which the float conversion could not hold.
    if (!(std::fabs(d) <= FLT_MAX))
        throw DbError(6, QStringLiteral("Überlauf (Spalte %1)").arg(spalte));
    return float(d);
}

// A text is kept trimmed; a save writes it back trimmed plus one blank where
// that fits its column (of `länge` characters), else as it is. Only a text
// longer than its column cannot be written back: the file counts as damaged.
QString text(QVariant v, const QString& spalte, int länge) {
    if (!v.isValid() || v.isNull())
        throw DbError(94,
                      QStringLiteral("Unzulässige Verwendung von Null (Spalte %1)").arg(spalte));
    // A text taken out of its value is trimmed in place, without a copy.
    QString t = v.typeId() == QMetaType::QString
                    ? std::move(*static_cast<QString*>(v.data())).trimmed()
                    : v.toString().trimmed();
    // The length is checked after trimming. For a 21-character column, "  abc  " is kept as "abc"
    // of size 3, and only text that is still longer than 21 raises kFeldZuKlein.
    if (t.size() > länge)
        throw DbError(kFeldZuKlein, QStringLiteral("Der Text der Spalte %1 ist %2 Zeichen lang; "
                                                   "gespeichert werden können höchstens %3.")
                                        .arg(spalte)
                                        .arg(t.size())
                                        .arg(länge));
    return t;
}

// The size of a Text column of the file's tables.
int länge(const db::TableDef& t, const QString& spalte) {
    // Names match without regard to case, and columns with size 0 are passed over. When no sized
    // column matches, INT_MAX is returned, so the length check in text can never fire.
    for (const db::ColumnDef& c : t.columns)
        if (c.name.compare(spalte, Qt::CaseInsensitive) == 0 && c.size > 0) return c.size;
    return std::numeric_limits<int>::max();
}

void zeilenZählen(int& anzahl, const QString& tabelle) {
    // The counter is raised before the test, so it counts the current row: the 32768th row throws.
    if (++anzahl > kMaxZeilen)
        throw DbError(
            6,
            QStringLiteral("Die Tabelle %1 hat mehr als %2 Zeilen.").arg(tabelle).arg(kMaxZeilen));
}

template <typename Satz>
void übernehmen(std::vector<Satz>& tabelle, std::int16_t& anzahl, std::vector<Satz>&& zeilen) {
    // The count is the real number of rows, and the cast cannot overflow because zeilenZählen
    // capped it at 32767. The table itself always keeps at least one element, a default one when
    // nothing was read, so element 0 exists while the count says 0.
    anzahl = std::int16_t(zeilen.size());
    if (zeilen.empty()) zeilen.resize(1);
    tabelle = std::move(zeilen);
}

std::vector<DisziplinSatz> disziplinenLesen(db::Connection& c, Befund& befund) {
    std::vector<DisziplinSatz> zeilen;
    db::Query q(c, QStringLiteral("SELECT * FROM \"Disziplinen\" ORDER BY rowid"));
    // The labels are read by position 8 to 25, so fewer than 26 columns means they cannot be found
    // at all.
    if (q.columnCount() < kErsteBezZwSuSpalte + 6)
        throw DbError(db::err::FieldNotFound,
                      QStringLiteral("Der Tabelle Disziplinen fehlen Spalten der Beschriftungen."));
    // Columns are looked up once; a missing one fails where it is read.
    const auto spalte = [&q](const QString& name) {
        // columnIndex throws for an unknown name; -1 postpones the failure to wert. A column is
        // therefore required only if it is actually read, so ScheibeNr2 and Kaliber may be missing
        // from a file in the older form.
        try {
            return q.columnIndex(name);
        } catch (const DbError&) {
            return -1;
        }
    };
    const auto wert = [&q](int i, const QString& name) {
        if (i < 0)
            throw DbError(db::err::FieldNotFound,
                          QStringLiteral("Das Feld '%1' ist nicht vorhanden.").arg(name));
        return q.value(i);
    };
    const QString nName = QStringLiteral("Name"), nSerien = QStringLiteral("SerienAnzahl"),
                  nSchüsse = QStringLiteral("SchußProSerie"), nZehntel = QStringLiteral("Zehntel"),
                  nOption = QStringLiteral("WertungsOption"), nFinale = QStringLiteral("Finale"),
                  nTeilnehmer = QStringLiteral("FinalTeilnehmer"),
                  nFinalschüsse = QStringLiteral("FinalSchüsse"),
                  nZwSu = QStringLiteral("ZwSuNachSer"), nSpoNr = QStringLiteral("SpoNr"),
                  nScheibe1 = QStringLiteral("ScheibeNr1"),
                  nScheibe2 = QStringLiteral("ScheibeNr2"), nKaliber = QStringLiteral("Kaliber");
    const int sName = spalte(nName), sSerien = spalte(nSerien), sSchüsse = spalte(nSchüsse),
              sZehntel = spalte(nZehntel), sOption = spalte(nOption), sFinale = spalte(nFinale),
              sTeilnehmer = spalte(nTeilnehmer), sFinalschüsse = spalte(nFinalschüsse),
              sZwSu = spalte(nZwSu), sSpoNr = spalte(nSpoNr), sScheibe1 = spalte(nScheibe1),
              sScheibe2 = spalte(nScheibe2), sKaliber = spalte(nKaliber);
    QStringList bezNamen;
    // These are the file's own names of the 18 label columns, used only in error messages.
    for (int n = 0; n < 18; ++n) bezNamen << q.columnName(kErsteBezSerSpalte + n);
    // The labels are read by position: their sizes are those of the
    // columns at those positions.
    const db::TableDef& tabelle = DisziplinenTabelle();
    const int lName = länge(tabelle, nName), lSpoNr = länge(tabelle, nSpoNr);
    int lBez[18];
    // The sizes are taken from DisziplinenTabelle at the same positions, so the file's column
    // order must match that definition.
    for (int n = 0; n < 18; ++n) lBez[n] = tabelle.columns[size_t(kErsteBezSerSpalte + n)].size;
    int anzahl = 0;
    while (q.next()) {
        zeilenZählen(anzahl, QStringLiteral("Disziplinen"));
        // Only the first row probes ScheibeNr1. If it is missing, Null or outside the 16-bit
        // range, the whole file counts as the older form: every row gets substitute targets, and
        // klassenLesen, which receives the same Befund, gives every class default values.
        if (anzahl == 1) {
            try {
                integerWert(wert(sScheibe1, nScheibe1), nScheibe1);
            } catch (const DbError&) {
                befund.ältereForm = true;
            }
        }
        DisziplinSatz d;
        d.Name = text(wert(sName, nName), nName, lName);
        d.SerienAnzahl = byteWert(wert(sSerien, nSerien), nSerien);
        d.SchußProSerie = byteWert(wert(sSchüsse, nSchüsse), nSchüsse);
        // An unreadable Zehntel does not reject the row. It becomes false and the file is marked
        // to be rewritten.
        try {
            d.Zehntel = jaNein(wert(sZehntel, nZehntel), nZehntel);
        } catch (const DbError&) {
            d.Zehntel = false;
            befund.umschreiben = true;
        }
        d.WertungsOption = byteWert(wert(sOption, nOption), nOption);
        d.Finale = jaNein(wert(sFinale, nFinale), nFinale);
        d.FinalTeilnehmer = byteWert(wert(sTeilnehmer, nTeilnehmer), nTeilnehmer);
        d.FinalSchüsse = byteWert(wert(sFinalschüsse, nFinalschüsse), nFinalschüsse);
        // SerienAnzahl is read first because the rule that adjusts the interval depends on it.
        d.ZwSuNachSer = ZwSuNachSerRegel(d.SerienAnzahl, byteWert(wert(sZwSu, nZwSu), nZwSu));
        for (int n = 0; n < 12; ++n)
            d.BezSer[size_t(n)] = text(q.value(kErsteBezSerSpalte + n), bezNamen[n], lBez[n]);
        for (int n = 0; n < 6; ++n)
            d.BezZwSu[size_t(n)] =
                text(q.value(kErsteBezZwSuSpalte + n), bezNamen[12 + n], lBez[12 + n]);
        d.SpoNr = text(wert(sSpoNr, nSpoNr), nSpoNr, lSpoNr);
        // The flag is set on the first row and then applies to every row. The substitutes come
        // from the key that the discipline number yields.
        if (befund.ältereForm) {
            ScheibenErsatz(SpoNrSchlüssel(d.SpoNr), d);
        } else {
            d.ScheibeNr1 = byteWert(wert(sScheibe1, nScheibe1), nScheibe1);
            d.ScheibeNr2 = byteWert(wert(sScheibe2, nScheibe2), nScheibe2);
            d.Kaliber = gelesenerSingle(wert(sKaliber, nKaliber), nKaliber);
        }
        zeilen.push_back(std::move(d));
    }
    return zeilen;
}

// True when the class number column holds numbers (an older form).
bool klassenNrNumerisch(db::Connection& c) {
    db::Query q(c, QStringLiteral("SELECT name, type FROM pragma_table_info('Altersklassen')"));
    while (q.next())
        if (q.value(0).toString().compare(QStringLiteral("KlassenNr"), Qt::CaseInsensitive) == 0)
            return db::fieldTypeFromDecl(q.value(1).toString().toUtf8().constData()) ==
                   db::FieldType::Integer;
    throw DbError(db::err::FieldNotFound,
                  QStringLiteral("Das Feld 'KlassenNr' ist nicht vorhanden."));
}

std::vector<KlassenSatz> klassenLesen(db::Connection& c, Befund& befund) {
    std::vector<KlassenSatz> zeilen;
    db::Query q(c, QStringLiteral("SELECT * FROM \"Altersklassen\" ORDER BY rowid"));
    // The first row is fetched here to probe KlasseVon, and the loop below starts from it, so no
    // row is skipped.
    bool zeile = q.next();
    if (zeile) {
        try {
            integerWert(q.value(QStringLiteral("KlasseVon")), QStringLiteral("KlasseVon"));
        } catch (const DbError&) {
            befund.ältereForm = true;
        }
    }
    const bool numerisch = klassenNrNumerisch(c);
    const int lName = länge(AltersklassenTabelle(), QStringLiteral("Name")),
              lNr = länge(AltersklassenTabelle(), QStringLiteral("KlassenNr"));
    // A numeric class number in an otherwise current layout still calls for a rewrite into the
    // text column. In the older form a rewrite is due anyway.
    if (numerisch && !befund.ältereForm) befund.umschreiben = true;
    int anzahl = 0;
    for (; zeile; zeile = q.next()) {
        zeilenZählen(anzahl, QStringLiteral("Altersklassen"));
        KlassenSatz k;
        k.Name = text(q.value(QStringLiteral("Name")), QStringLiteral("Name"), lName);
        const QVariant nr = q.value(QStringLiteral("KlassenNr"));
        // A numeric number such as 7 becomes "7"; a text number is trimmed and limited to lNr
        // characters.
        k.KlassenNr = numerisch ? QString::number(integerWert(nr, QStringLiteral("KlassenNr")))
                                : text(nr, QStringLiteral("KlassenNr"), lNr);
        // No loaded class carries the number "0": it means "no class".
        if (k.KlassenNr == QLatin1String("0")) k.KlassenNr = QStringLiteral("10");
        if (befund.ältereForm) {
            k.KlasseVon = 10;
            k.KlasseBis = 99;
            k.KlasseWeibl = false;
            // The rank comes from the file position: the first row gets 0, the second 1, since
            // anzahl has already been raised for the current row.
            k.KlassenRang = std::int16_t(anzahl - 1);
        } else {
            k.KlasseVon =
                integerWert(q.value(QStringLiteral("KlasseVon")), QStringLiteral("KlasseVon"));
            k.KlasseBis =
                integerWert(q.value(QStringLiteral("KlasseBis")), QStringLiteral("KlasseBis"));
            k.KlasseWeibl =
                jaNein(q.value(QStringLiteral("KlasseWeibl")), QStringLiteral("KlasseWeibl"));
            k.KlassenRang =
                integerWert(q.value(QStringLiteral("KlassenRang")), QStringLiteral("KlassenRang"));
        }
        zeilen.push_back(std::move(k));
    }
    return zeilen;
}

void abgeleiteteListen() {
    std::vector<KlassenSatz> weibl, offen;
    for (int i = 0; i < KlassenAnzahl; ++i) {
        KlassenSatz k = Klassen[size_t(i)];
        // Classes ranked above 100 appear in neither derived list.
        if (k.KlassenRang > 100) continue;
        k.Name = k.Name.trimmed();
        k.KlassenNr = k.KlassenNr.trimmed();
        (k.KlasseWeibl ? weibl : offen).push_back(k);
    }
    // Stable: classes of equal rank keep their file order.
    auto höherRang = [](const KlassenSatz& a, const KlassenSatz& b) {
        // The sort is by falling rank: ranks 3, 5, 3 in file order become 5, 3, 3, with the two 3s
        // in their file order.
        return a.KlassenRang > b.KlassenRang;
    };
    std::stable_sort(weibl.begin(), weibl.end(), höherRang);
    std::stable_sort(offen.begin(), offen.end(), höherRang);
    // An empty list still keeps one default element, and its count stays 0.
    übernehmen(KlassenWeibl, KlassenWeiblAnzahl, std::move(weibl));
    übernehmen(KlassenOffen, KlassenOffenAnzahl, std::move(offen));
}

// First free name beside the file for keeping a damaged one.
QString aufbewahrungsName(const QString& datei) {
    const QFileInfo fi(datei);
    // For "/d/WkAk.pro" this tries "/d/WkAk_defekt.pro", then "/d/WkAk_defekt2.pro",
    // "/d/WkAk_defekt3.pro" and so on, until a name is free. Only the text after the last dot
    // counts as the ending.
    const QString endung = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    const QString stamm = fi.path() + u'/' + fi.completeBaseName() + QStringLiteral("_defekt");
    QString name = stamm + endung;
    for (int n = 2; QFileInfo::exists(name); ++n) name = stamm + QString::number(n) + endung;
    return name;
}

// The file the last load could not read, while it stands there unreplaced.
std::optional<QString> ungelesen;

// Comparing absolute paths lets two spellings of the same relative path match in WkAkUngelesen and
// WkAkErsetzen.
QString absolut(const QString& datei) { return QFileInfo(datei).absoluteFilePath(); }

void dateiBeschädigt(const QString& dateiWkAk, const QString& datenPfad, long nummer,
                     const QString& beschreibung, const ui::Ask& fragen) {
    // The error number and its description are shown first. A replacement follows only on Yes, and
    // WkAkErsetzen asks once more before writing over the file.
    fragen(QString::number(nummer) + QStringLiteral(" - ") + beschreibung, ui::Buttons::Ok,
           ui::Icon::Critical, QStringLiteral("Fehler WkAk-Öffnen"), std::nullopt);
    if (fragen(QStringLiteral("Datei ") + dateiWkAk +
                   QStringLiteral(" konnte nicht geöffnet werden oder ist beschädigt!\r\n"
                                  "Soll eine leere Datei angelegt werden?"),
               ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Zelvon - Verbindungsfehler"),
               std::nullopt) != ui::Answer::Yes)
        return;
    WkAkErsetzen(dateiWkAk, datenPfad, fragen);
}

// The tables of the last clean read, kept while the file is unchanged:
// the window that opens every time a shooter's memberships are shown reads
// it again each time.
struct Gelesen {
    // The stamp the cached tables belong to; the cache is used only while the file still has this
    // stamp.
    db::FileStamp stempel;
    std::vector<DisziplinSatz> disziplinen;
    std::int16_t disziplinenAnzahl = 0;
    std::vector<KlassenSatz> klassen;
    std::int16_t klassenAnzahl = 0;
};
std::optional<Gelesen> gelesen;

}  // namespace

bool WkAkUngelesen(const QString& datei) {
    // The mark counts only while a regular file still stands at that path.
    return ungelesen && *ungelesen == absolut(datei) && QFileInfo(datei).isFile();
}

bool WkAkErsetzen(const QString& datei, const QString& datenPfad, const ui::Ask& fragen) {
    if (QFileInfo(datei).isFile()) {
        // Through a link the file it points to is replaced, kept beside it.
        const QString selbst = db::fileItself(datei);
        // The old file may only be unreadable for now (locked, no rights):
        // it is kept under a name the user is told, never deleted.
        const QString aufbewahrt = aufbewahrungsName(selbst);
        // Cancel is passed as the default answer, so anything but an explicit OK leaves the file
        // alone.
        if (fragen(QStringLiteral("Achtung! Soll die vorhandene Datei ") + datei +
                       QStringLiteral(" überschrieben werden?\r\nSie wird vorher als ") +
                       aufbewahrt + QStringLiteral(" aufbewahrt."),
                   ui::Buttons::OkCancel, ui::Icon::Warning,
                   QStringLiteral("Zelvon - Sicherheitsabfrage"),
                   ui::Answer::Cancel) != ui::Answer::Ok)
            return false;
        try {
            // Refused before anything is made: a file this login may only
            // read, one another program has open, one whose rights a new
            // file of this login's could not keep.
            db::requireWritable(selbst);
            // The lock is held until the end of the try block, so it covers both creating the new
            // file and replacing the old one.
            const db::SoleLock allein(selbst);
            allein.require();
            // The empty file is built under a side name, and requireFreeName refuses to go on if a
            // file of that name is already there.
            const QString neu = selbst + QStringLiteral(".neu");
            db::requireFreeName(neu);
            db::TempFiles temp(QStringLiteral("Ersetzen"));
            temp.add(neu);
            QString kopie = neu;
            // WkAkAnlegen may rewrite its path argument, so it gets a copy and `neu` keeps its
            // value. On failure it has already reported to `fragen`, so no second message is
            // shown.
            if (!WkAkAnlegen(kopie, datenPfad, fragen)) return false;
            db::replaceDatabase(neu, selbst, aufbewahrt);
            // Reached only after replaceDatabase has returned without throwing.
            temp.done(neu);
        } catch (const DbError& e) {
            fragen(QStringLiteral("Die Datei ") + datei + QStringLiteral(" wurde nicht ersetzt.") +
                       ui::errorSuffix(e),
                   ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Fehler"),
                   std::nullopt);
            return false;
        }
        // After a successful replacement the file is no longer marked as unread, so later saves
        // may write it.
        if (ungelesen == absolut(datei)) ungelesen.reset();
        return true;
    }
    QString kopie = datei;
    // With no file at that path it is simply created; WkAkAnlegen never creates over an existing
    // file.
    return WkAkAnlegen(kopie, datenPfad, fragen);
}

void WkAkLesen(QString& dateiWkAk, const QString& datenPfad, const ui::Ask& fragen) {
    // Everything is cleared first, so each early return below leaves empty tables with counts of 0
    // and no stale mark.
    ungelesen.reset();
    Klassen.assign(1, KlassenSatz{});
    KlassenAnzahl = 0;
    Disziplinen.assign(1, DisziplinSatz{});
    DisziplinenAnzahl = 0;

    if (dateiWkAk.isEmpty()) {
        // The default is "wkak.pro", unless one of the two preset names exists; they are tried in
        // the order listed.
        dateiWkAk = datenPfad + QStringLiteral("/wkak.pro");
        for (const char* name : {"/wkak-gkr-qz.pro", "/wkakAllgem.pro"}) {
            if (QFileInfo(datenPfad + QLatin1String(name)).isFile()) {
                dateiWkAk = datenPfad + QLatin1String(name);
                break;
            }
        }
    }

    // The load goes on whether the user creates the file or not.
    if (!QFileInfo(dateiWkAk).isFile()) {
        if (fragen(QStringLiteral(
                       "Datei mit den Voreinstellungen der Klassen wurde nicht gefunden.\r\n"
                       "Soll eine leere Datei angelegt werden?"),
                   ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Zelvon - fehlende Datei"), std::nullopt) == ui::Answer::Yes) {
            QString kopie = dateiWkAk;
            WkAkAnlegen(kopie, datenPfad, fragen);
        }
    }

    // The clock is read before the stamp and before reading, so the caching test at the end can
    // compare the file's stamp against the start of the read.
    const qint64 beginn = db::fileClock();
    const std::optional<db::FileStamp> stempel = db::fileStamp(dateiWkAk);
    // A cache hit needs a stamp equal to the cached one. The derived class lists are rebuilt from
    // the copied tables.
    if (stempel && gelesen && gelesen->stempel == *stempel) {
        Disziplinen = gelesen->disziplinen;
        DisziplinenAnzahl = gelesen->disziplinenAnzahl;
        Klassen = gelesen->klassen;
        KlassenAnzahl = gelesen->klassenAnzahl;
        abgeleiteteListen();
        return;
    }
    // The cache is dropped before the read, so a failed read never leaves it in place.
    gelesen.reset();

    Befund befund;
    try {
        // An old program's file is converted before it is opened. This step can raise the
        // not-finished error handled below.
        JetVoreinstellungUmwandeln(dateiWkAk, fragen);
        auto c = db::Connection::open(dateiWkAk, db::FileKind::Disciplines);
        // Both readers share one Befund, so the older form found among the disciplines also
        // decides how the classes are read.
        übernehmen(Disziplinen, DisziplinenAnzahl, disziplinenLesen(*c, befund));
        Klassen.assign(1, KlassenSatz{});
        übernehmen(Klassen, KlassenAnzahl, klassenLesen(*c, befund));
        c->close();
    } catch (const platform::RunStopped&) {
        // The program ends: the file stays as it was, for the next start.
        ungelesen = absolut(dateiWkAk);
        return;
    } catch (const db::SideFileError& e) {
        // The file itself is sound: said, and no empty one offered for it.
        ungelesen = absolut(dateiWkAk);
        fragen(QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
               ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Fehler WkAk-Öffnen"),
               std::nullopt);
        return;
    } catch (const platform::NumberedError& e) {
        ungelesen = absolut(dateiWkAk);
        // A reading that did not finish says nothing of the file: it stays
        // as it is, and is read again at the next load.
        if (e.number() == jet::kNotFinished) {
            fragen(QStringLiteral("Die Datei ") + dateiWkAk +
                       QStringLiteral(" konnte jetzt nicht gelesen werden und bleibt unverändert. "
                                      "Disziplinen und Klassen sind nicht geladen.") +
                       ui::errorSuffix(e),
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Zelvon - Hinweis"),
                   std::nullopt);
            return;
        }
        // Every other numbered error treats the file as damaged and offers to replace it.
        dateiBeschädigt(dateiWkAk, datenPfad, e.number(), e.description(), fragen);
        return;
    } catch (const std::exception& e) {
        ungelesen = absolut(dateiWkAk);
        // Exceptions that carry no number are reported with number 0.
        dateiBeschädigt(dateiWkAk, datenPfad, 0, QString::fromLocal8Bit(e.what()), fragen);
        return;
    }

    // The derived lists are built only after both tables were read completely.
    abgeleiteteListen();
    if (befund.ältereForm || befund.umschreiben) {
        // A file in the older form is rewritten from the tables in memory and is not cached, since
        // it is about to change.
        WkAkUmwandeln(dateiWkAk);
        return;
    }
    // The read is cached only when the stamp passes settledBefore against the clock taken before
    // reading.
    if (stempel && stempel->settledBefore(beginn))
        gelesen = Gelesen{*stempel, Disziplinen, DisziplinenAnzahl, Klassen, KlassenAnzahl};
}

}  // namespace ZelModul
