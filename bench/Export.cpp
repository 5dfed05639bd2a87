/*
 * Times the member report export of a whole region against the queries it needs, run straight
 * through sqlite3. rohExport steps the club list, then the membership list with a club look-up at
 * each change of club, then the start rights of shooters who hold two or more memberships.
 * exportMessung returns a run that writes into a new numbered subfolder of one temporary folder
 * each time.
 */
#include "Export.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "Listen.h"
#include "exchange/KolExportLauf.h"
#include "exchange/Meldedatei.h"
#include "state/ZelModulUhr.h"

namespace {

// The statement is left null when the SQL fails to prepare.
sqlite3_stmt* vorbereiten(sqlite3* h, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    return st;
}

}  // namespace

void rohExport(sqlite3* h) {
    sqlite3_stmt* st = vorbereiten(h,
                                   "SELECT * FROM Vereinsliste ORDER BY VNummer COLLATE JET, "
                                   "VereinsID");
    rohSchritte(st);
    sqlite3_finalize(st);
    sqlite3_stmt* verein =
        vorbereiten(h, "SELECT VNummer, VereinsAbk FROM Vereinsliste WHERE VereinsID = ?");
    st = vorbereiten(h,
                     "SELECT * FROM Schuetzendaten INNER JOIN Mitgliedschaft ON "
                     "Schuetzendaten.M_ID = Mitgliedschaft.Mgl_Schütze_ID "
                     "ORDER BY Mgl_MglNr COLLATE JET, Mgl_ID");
    // Finds Mgl_Verein_ID by name, since SELECT * places it after every Schuetzendaten column. If
    // no such column is found, column 0 is used.
    const int spalte = [&] {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (QByteArray(sqlite3_column_name(st, c)) == "Mgl_Verein_ID") return c;
        return 0;
    }();
    int letzter = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Text columns are decoded to QString and dropped, so the raw side pays the decoding cost
        // the export pays.
        for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        const int id = sqlite3_column_int(st, spalte);
        // One club look-up per run of equal club ids: ids 3, 3, 5, 3 give three look-ups. letzter
        // starts at 0, so a first row with club id 0 gets none.
        if (id != letzter) {
            sqlite3_reset(verein);
            sqlite3_bind_int(verein, 1, id);
            rohSchritte(verein);
            letzter = id;
        }
    }
    sqlite3_finalize(st);
    sqlite3_finalize(verein);
    sqlite3_stmt* personen =
        vorbereiten(h, "SELECT M_ID, M_Name, M_Vorname FROM Schuetzendaten ORDER BY M_ID");
    sqlite3_stmt* mgl =
        vorbereiten(h,
                    "SELECT Mgl_ID, Mgl_Stamm, Mgl_MglNr, VNummer FROM Mitgliedschaft INNER JOIN "
                    "Vereinsliste ON Mitgliedschaft.Mgl_Verein_ID = Vereinsliste.VereinsID WHERE "
                    "Mgl_Schütze_ID = ? ORDER BY Mgl_ID");
    sqlite3_stmt* rechte = vorbereiten(
        h, "SELECT StB_SpO_Nr, StB_SpO_Bez FROM StartBerecht WHERE StB_Mgl_ID = ? ORDER BY StB_ID");
    std::vector<std::pair<int, bool>> zweite;
    while (sqlite3_step(personen) == SQLITE_ROW) {
        sqlite3_reset(mgl);
        sqlite3_bind_int(mgl, 1, sqlite3_column_int(personen, 0));
        zweite.clear();
        while (sqlite3_step(mgl) == SQLITE_ROW) {
            // The member number is decoded and dropped, and each membership's id and Stamm flag
            // are kept for the start-rights pass.
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(mgl, 2)));
            zweite.push_back({sqlite3_column_int(mgl, 0), sqlite3_column_int(mgl, 1) != 0});
        }
        // Shooters with fewer than two memberships are skipped. For the others, the start rights
        // of each membership not marked Stamm are stepped.
        if (zweite.size() < 2) continue;
        for (auto [id, stamm] : zweite) {
            if (stamm) continue;
            sqlite3_reset(rechte);
            sqlite3_bind_int(rechte, 1, id);
            rohSchritte(rechte);
        }
    }
    for (sqlite3_stmt* s : {personen, mgl, rechte}) sqlite3_finalize(s);
}

ExportMessung exportMessung(db::Connection& c, sqlite3* roh) {
    // The measurement runs after this returns: the folder lives with it.
    auto ordner = std::make_shared<QTemporaryDir>();
    // Counts runs across calls. It is shared through a pointer, so every copy of the lambda sees
    // the same count.
    auto lauf = std::make_shared<int>(0);
    // c is captured by reference and must outlive the returned measurement.
    auto unser = [&c, ordner, lauf] {
        // A folder per run: every run finds its file numbers from 0.
        const QString o = ordner->filePath(QString::number(++*lauf)) + u'/';
        QDir().mkpath(o);
        kol::meldung::Lauf l;
        l.verbindung = &c;
        l.ordner = o;
        l.einstellung = {QStringLiteral("SND"), QStringLiteral("21")};
        l.datum = ZelModul::Heute().toString(QStringLiteral("yyyy.MM.dd"));
        // As the export window: pending events every few milliseconds.
        QElapsedTimer uhr;
        uhr.start();
        // Called after each record. Pending events run at most once per 10 ms, timed on uhr, which
        // lives as long as ExportLaufen runs inside this lambda.
        l.nachDatensatz = [&uhr] {
            if (uhr.elapsed() < 10) return;
            QApplication::processEvents();
            uhr.restart();
        };
        // The run as the export window starts it: log, three parts, names.
        kol::meldung::ExportLaufen(
            l, [](int) { return true; }, [](int, const kol::meldung::Zaehler&) {});
    };
    return {"export: clubs, members and start rights into report files (vs the SELECTs)",
            [unser] { unser(); }, [roh] { rohExport(roh); }};
}
