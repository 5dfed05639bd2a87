/*
 * Builds one benchmark measurement: filling the shooter sheet for every member of a club, through
 * the program's print code and through equivalent queries run directly with sqlite3. The program's
 * side opens one transaction and two recordsets and calls `druck::SchuetzenBlattFuellen` for each
 * member row. The direct side prepares six statements, steps through the members and adds up the
 * bytes it reads, so no read result goes unused. Both are returned as a single `ListenMessung`,
 * together with its label.
 */
#include "Blattinhalt.h"

#include <QFileInfo>

#include "platform/db/Recordset.h"
#include "printing/Blattinhalt.h"

namespace {

// Shared by both sides: the club's memberships joined with their shooters, sorted by surname and
// then first name under JET, with the club id as the only parameter.
const char* const MitgliederSql =
    "SELECT * FROM Mitgliedschaft INNER JOIN Schuetzendaten ON Mgl_Schütze_ID = M_ID "
    "WHERE Mgl_Verein_ID = ? ORDER BY M_Name COLLATE JET, M_Vorname COLLATE JET";

LayoutFeldListe ausweis() {
    LayoutFeldListe felder(1);
    // The five layout codes in order, followed by a field with Typ 1 bound to 61 for the photo.
    for (qint32 code : {24, 31, 37, 38, 39}) {
        LayoutFeld f;
        f.Bindung = code;
        felder.push_back(f);
    }
    LayoutFeld foto;
    foto.Typ = 1;
    foto.Bindung = 61;
    felder.push_back(foto);
    return felder;
}

// Steps a prepared statement with one or two int parameters, counting the
// text it reads.
long schritte(sqlite3_stmt* st, std::initializer_list<int> werte) {
    // Reset before rebinding. Bindings are not cleared, but every parameter is bound again. Two
    // rows holding 3-byte texts add 6.
    sqlite3_reset(st);
    int i = 1;
    for (int w : werte) sqlite3_bind_int(st, i++, w);
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int k = 0; k < sqlite3_column_count(st); ++k) n += sqlite3_column_bytes(st, k);
    return n;
}

bool stammDa(sqlite3_stmt* st, int schuetze) {
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, schuetze);
    int anzahl = 0;
    bool stamm = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++anzahl;
        stamm = stamm || sqlite3_column_int(st, 0) != 0;
    }
    // True only for a shooter with more than one membership, at least one of which is flagged. A
    // single flagged membership gives false.
    return anzahl > 1 && stamm;
}

}  // namespace

std::vector<ListenMessung> blattinhaltMessungen(db::Connection& c, sqlite3* roh, int verein) {
    // `c` is captured by reference, so the connection must outlive every call of the returned
    // measurement.
    auto unser = [&c, verein] {
        LayoutFeldListe felder = ausweis();
        StartrechtZeilenSatz zeilen;
        // A straight print run reads all its sheets under its one transaction,
        // as the sqlite3 side reads under its open outer statement.
        db::Transaction lauf(c);
        db::Recordset mitglieder(c, QString::fromUtf8(MitgliederSql), {verein});
        db::Recordset v(c, QStringLiteral("SELECT * FROM Vereinsliste WHERE VereinsID = ?"),
                        {verein});
        // `v` stays on the one club, so the same club row goes with every member.
        for (mitglieder.moveFirst(); !mitglieder.eof(); mitglieder.moveNext())
            druck::SchuetzenBlattFuellen(felder, zeilen, druck::zeileVon(mitglieder),
                                         druck::zeileVon(v), c);
        lauf.commit();
    };
    // Prepares its statements on every call and finalizes them at the end, so each timed run pays
    // for the preparation.
    auto direkt = [roh, verein] {
        auto vorbereiten = [roh](const char* sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(roh, sql, -1, &st, nullptr);
            return st;
        };
        sqlite3_stmt* liste = vorbereiten(MitgliederSql);
        sqlite3_stmt* stammverein = vorbereiten(
            "SELECT Mgl_Stamm, VereinsAbk FROM Mitgliedschaft INNER JOIN Vereinsliste ON "
            "Mgl_Verein_ID = VereinsID WHERE Mgl_Schütze_ID = ? ORDER BY Mgl_ID");
        sqlite3_stmt* alleRechte = vorbereiten(
            "SELECT StB_SpO_Nr FROM Mitgliedschaft INNER JOIN StartBerecht ON Mgl_ID = StB_Mgl_ID "
            "WHERE Mgl_Schütze_ID = ? ORDER BY StB_ID");
        sqlite3_stmt* stammFlags =
            vorbereiten("SELECT Mgl_Stamm FROM Mitgliedschaft WHERE Mgl_Schütze_ID = ?");
        sqlite3_stmt* eigeneRechte =
            vorbereiten("SELECT StB_SpO_Nr FROM StartBerecht WHERE StB_Mgl_ID = ? ORDER BY StB_ID");
        sqlite3_stmt* tabelle = vorbereiten(
            "SELECT StB_SpO_Nr, StB_SpO_Bez, VereinsAbk FROM (Mitgliedschaft INNER JOIN "
            "StartBerecht ON Mgl_ID = StB_Mgl_ID) LEFT JOIN Vereinsliste ON Mgl_Verein_ID = "
            "VereinsID WHERE Mgl_Schütze_ID = ? ORDER BY StB_SpO_Nr COLLATE JET, Mgl_Verein_ID, "
            "StB_ID");
        sqlite3_bind_int(liste, 1, verein);
        const int spalten = sqlite3_column_count(liste);
        // Unlike `Anweisung::spalte`, the name must match exactly, case included.
        auto spalte = [&](const char* name) {
            for (int k = 0; k < spalten; ++k)
                if (qstrcmp(sqlite3_column_name(liste, k), name) == 0) return k;
            return -1;
        };
        const int mglId = spalte("Mgl_ID"), schuetzeId = spalte("Mgl_Schütze_ID"),
                  stammSp = spalte("Mgl_Stamm"), bildSp = spalte("M_Bild");
        long n = 0;
        while (sqlite3_step(liste) == SQLITE_ROW) {
            for (int k = 0; k < spalten; ++k) n += sqlite3_column_bytes(liste, k);
            const int schuetze = sqlite3_column_int(liste, schuetzeId);
            const bool stamm = sqlite3_column_int(liste, stammSp) != 0;
            // A member whose own membership is not the home one also reads its home club.
            if (!stamm) n += schritte(stammverein, {schuetze});
            // A home member reads all of the shooter's rights; any other member reads its own
            // membership's rights only when `stammDa` finds a home membership among several.
            if (stamm)
                n += schritte(alleRechte, {schuetze});
            else if (stammDa(stammFlags, schuetze))
                n += schritte(eigeneRechte, {sqlite3_column_int(liste, mglId)});
            n += schritte(tabelle, {schuetze});
            const QString bild =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(liste, bildSp)))
                    .trimmed();
            // Photo paths containing "NoPassBild" are not checked; an existing file adds 1 to the
            // count.
            if (!bild.isEmpty() && !bild.contains(QStringLiteral("NoPassBild")))
                n += QFileInfo::exists(bild);
        }
        for (sqlite3_stmt* st : {liste, stammverein, alleRechte, stammFlags, eigeneRechte, tabelle})
            sqlite3_finalize(st);
        return n;
    };
    // The wrapper drops the byte count, so the direct side fits the same callable type as the
    // program's side.
    return {{"sheet fill of every member of the largest club (24, 31, 37, 38, 39, photo)", unser,
             [direkt] { direkt(); }}};
}
