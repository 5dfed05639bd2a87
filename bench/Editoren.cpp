/*
 * Builds the editor lines of the list benchmark. Each ListenMessung pairs a description, a step
 * that drives the club or shooter editor through its buttons and, where reading rows has a
 * counterpart, a step that reads the same rows through the raw sqlite3 handle. The keys each raw
 * step needs are gathered once, before any step runs, and the lambdas capture them by value. Open
 * editors are kept in two file-scope QPointers and reused across runs; each shooter step deletes
 * the club editor before it opens its own.
 */
#include "Editoren.h"

#include <QApplication>
#include <QPushButton>

#include "app/Kolvadin.h"
#include "editors/SEdit.h"
#include "editors/VereinEdit.h"
#include "platform/db/Recordset.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulZustand.h"

namespace {

// Reads rows by key as a display does: every column of each.
void nachSchluessel(sqlite3* h, const char* sql, const std::vector<int>& ids) {
    // One statement serves every key: it is prepared once, bound for each key, stepped to its end,
    // reset, and finalized after the last key. Each column is read by its type, so every value is
    // taken. Text is decoded to QString, as a display needs it, and n adds up text lengths and
    // integer values.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    long n = 0;
    for (int id : ids) {
        sqlite3_bind_int(st, 1, id);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c)
                n += sqlite3_column_type(st, c) == SQLITE_TEXT
                         ? QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(st, c)))
                               .size()
                         : sqlite3_column_int(st, c);
        // Reset lets the next key be bound to the same statement; binding a statement that has
        // been stepped and not reset fails in sqlite3.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

const char* const vereinNachID = "SELECT * FROM Vereinsliste WHERE VereinsID = ?";

// The editors kept open for the moves; a window that closes itself (the
// other became active) is made anew.
QPointer<VereinEdit> vereinEditor;
// A QPointer reads null once its widget is deleted, so a closed editor shows as null and the next
// step opens a new one.
QPointer<SEdit> schuetzenEditor;

}  // namespace

std::vector<ListenMessung> vereinEditorMessungen(Kolvadin* k, sqlite3* roh) {
    std::vector<int> ids;
    {
        // The club keys, in Ort order under the JET collation. The block ends the Recordset before
        // any measurement runs.
        db::Recordset alle(*ZelModul::Verbindung,
                           "SELECT VereinsID FROM Vereinsliste ORDER BY Ort COLLATE JET");
        for (alle.moveFirst(); !alle.eof(); alle.moveNext()) ids.push_back(alle.value(0).toInt());
    }
    // Reuses the open club editor across runs and opens one only when the pointer has become null.
    auto editor = [k] {
        if (!vereinEditor) vereinEditor = VereinEdit::öffnen(k, false);
        return vereinEditor.data();
    };
    std::vector<ListenMessung> m;
    // Building a window has no counterpart in reading its row: time alone.
    m.push_back({"club editor: open on the first club (load, first display)",
                 [k] {
                     // A fresh editor on every run, unlike the other steps. processEvents lets the
                     // pending events of its first display run inside the timing before it is
                     // deleted.
                     QPointer<VereinEdit> e = VereinEdit::öffnen(k, false);
                     QApplication::processEvents();
                     delete e.data();
                 },
                 {}});
    m.push_back({"club editor: \">\" through all clubs, cells filled",
                 [editor] {
                     VereinEdit* e = editor();
                     // From the first club, VereinAnzahl - 1 presses of ">" show VereinAnzahl
                     // clubs, as many as the raw side reads when ids holds them all.
                     e->CmdAnfang->click();
                     for (int i = 1; i < ZelModul::VereinAnzahl; ++i) e->CmdNext->click();
                 },
                 [roh, ids] { nachSchluessel(roh, vereinNachID, ids); }});
    m.push_back({"club editor: \">|\" and \"|<\", as many moves as clubs",
                 [editor] {
                     VereinEdit* e = editor();
                     // Two moves per pass. With VereinAnzahl 5, i runs 0, 2 and 4, which gives 3
                     // passes and 6 moves.
                     for (int i = 0; i < ZelModul::VereinAnzahl; i += 2) {
                         e->CmdLetzter->click();
                         e->CmdAnfang->click();
                     }
                 },
                 [roh, ids] {
                     // The keys follow the button order, last club then first, with one pair per
                     // pass. With 5 ids that makes 3 pairs, as on the editor side.
                     std::vector<int> wechsel;
                     for (size_t i = 0; i < ids.size(); i += 2) {
                         wechsel.push_back(ids.back());
                         wechsel.push_back(ids.front());
                     }
                     nachSchluessel(roh, vereinNachID, wechsel);
                 }});
    return m;
}

namespace {

const char* const zeileNachID =
    "SELECT * FROM Schuetzendaten INNER JOIN Mitgliedschaft ON Schuetzendaten.M_ID = "
    "Mitgliedschaft.Mgl_Schütze_ID WHERE Mgl_ID = ?";
const char* const mitgliederSql =
    "SELECT * FROM Schuetzendaten INNER JOIN Mitgliedschaft ON Schuetzendaten.M_ID = "
    "Mitgliedschaft.Mgl_Schütze_ID WHERE Mitgliedschaft.Mgl_Verein_ID = ? ORDER BY M_Name "
    "COLLATE JET, M_Vorname COLLATE JET";

// The raw side of reopening the list: every row stepped (a keyset needs every key).
void rohListe(sqlite3* h, int verein) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, mitgliederSql, -1, &st, nullptr);
    sqlite3_bind_int(st, 1, verein);
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) n += sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
}

void rohSuche(sqlite3* h, const QString& name) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT * FROM Schuetzendaten WHERE M_Name LIKE ? ESCAPE '\\' ORDER BY "
                       "M_Name COLLATE JET, M_Vorname COLLATE JET",
                       -1, &st, nullptr);
    // The prefix pattern: "Mü" becomes "Mü%". It is bound as UTF-8 with SQLITE_TRANSIENT, so
    // sqlite3 copies it and muster need not outlive the bind.
    const QByteArray muster = (name + u'%').toUtf8();
    sqlite3_bind_text(st, 1, muster.constData(), -1, SQLITE_TRANSIENT);
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) n += sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
}

}  // namespace

std::vector<ListenMessung> schuetzenEditorMessungen(Kolvadin* k, sqlite3* roh) {
    // The club with the most memberships; on a tie, LIMIT 1 keeps one of them.
    const int groesster = ZelModul::Verbindung
                              ->scalar(
                                  "SELECT Mgl_Verein_ID FROM Mitgliedschaft GROUP BY Mgl_Verein_ID "
                                  "ORDER BY count(*) DESC LIMIT 1")
                              .toInt();
    // After VSuchID(groesster), SchuetzenAbfrage is walked once to collect the Mgl_ID keys the raw
    // sides read by.
    k->VSuchID(groesster);
    std::vector<int> ids;
    for (ZelModul::SchuetzenAbfrage->moveFirst(); !ZelModul::SchuetzenAbfrage->eof();
         ZelModul::SchuetzenAbfrage->moveNext())
        ids.push_back(ZelModul::SchuetzenAbfrage->value("Mgl_ID").toInt());
    // The walk leaves the query at its end. It is rewound and SchuetzenPos is set to 1, so an
    // editor opened later starts on the first row.
    ZelModul::SchuetzenAbfrage->moveFirst();
    ZelModul::SchuetzenPos = 1;
    auto offen = [k] {
        // The club editor is deleted first, and its QPointer then reads null, so the club steps
        // open a new one.
        delete vereinEditor.data();
        if (!schuetzenEditor) schuetzenEditor = SEdit::öffnen(k, false);
        return schuetzenEditor.data();
    };
    // Each move line takes 100 steps, so ids must hold at least 100 keys: the raw side copies its
    // first 100.
    constexpr int schritte = 100;
    std::vector<ListenMessung> m;
    m.push_back({"shooter editor: open on the largest club's first row",
                 [k] {
                     delete vereinEditor.data();
                     QPointer<SEdit> e = SEdit::öffnen(k, false);
                     QApplication::processEvents();
                     delete e.data();
                 },
                 {}});
    m.push_back({"shooter editor: 100 x \">\" with the row shown",
                 [offen] {
                     SEdit* e = offen();
                     e->CmdAnfang->click();
                     // From the first row, 99 presses of ">" show 100 rows, matching the first 100
                     // keys of ids.
                     for (int i = 1; i < schritte; ++i) e->CmdNext->click();
                 },
                 [roh, ids] {
                     nachSchluessel(roh, zeileNachID,
                                    std::vector<int>(ids.begin(), ids.begin() + schritte));
                 }});
    m.push_back({"shooter editor: 100 x \">|\" / \"|<\" with the row shown",
                 [offen] {
                     SEdit* e = offen();
                     // 50 passes of last then first make 100 moves, read back as 50 pairs of
                     // ids.back() and ids.front().
                     for (int i = 0; i < schritte; i += 2) {
                         e->CmdLetzter->click();
                         e->CmdAnfang->click();
                     }
                 },
                 [roh, ids] {
                     std::vector<int> wechsel;
                     for (int i = 0; i < schritte; i += 2) {
                         wechsel.push_back(ids.back());
                         wechsel.push_back(ids.front());
                     }
                     nachSchluessel(roh, zeileNachID, wechsel);
                 }});
    m.push_back({"shooter editor: closing on the last row (list reopened and walked)",
                 [offen] {
                     SEdit* e = offen();
                     // Moving to the last row and positioning the list on its Mgl_ID is the
                     // closing step. The raw side steps the club's whole member list and reads
                     // that last row by key.
                     e->CmdLetzter->click();
                     e->ListePositionieren(e->AktMglID);
                 },
                 [roh, groesster, ids] {
                     rohListe(roh, groesster);
                     nachSchluessel(roh, zeileNachID, {ids.back()});
                 }});
    const std::pair<const char*, const char*> suchen[] = {
        {"M", "shooter editor: found names for \"M\""},
        {"Mü", "shooter editor: found names for \"Mü\""},
        {"Müller", "shooter editor: found names for \"Müller\""}};
    // name is copied into each lambda by an init-capture, because a structured binding cannot be
    // captured directly before C++20. It points to a string literal, which lives for the whole
    // program.
    for (const auto& [name, was] : suchen)
        m.push_back({was,
                     [offen, name = name] {
                         SEdit* e = offen();
                         e->Anz[2]->setText(QString::fromUtf8(name));
                         e->Anz[3]->clear();
                         e->NamenSuchen();
                     },
                     [roh, name = name] { rohSuche(roh, QString::fromUtf8(name)); }});
    // Shared by both sides and kept across calls, so each saved shooter gets a number not used
    // before in this process.
    static int nummer = 0;
    m.push_back(
        {"shooter editor: saving a new shooter into the largest club",
         [offen] {
             SEdit* e = offen();
             e->CmdNeu_Click();
             e->Anz[2]->setText(QStringLiteral("Zzneu%1").arg(++nummer));
             e->Anz[3]->setText(QStringLiteral("Bench"));
             e->Anz[4]->setText(QStringLiteral("01.01.1990"));
             e->CmdÜbernehmen->setEnabled(true);
             e->CmdÜbernehmen_Click();
         },
         [roh, groesster] {
             // The look-up binds the same name for both name slots and the first name with and
             // without a trailing space. Its rows are stepped and dropped: only the cost of the
             // check is matched.
             const QByteArray name = QStringLiteral("Zzroh%1 ").arg(++nummer).toUtf8();
             // The look-up and both inserts run in one transaction, committed before the list is
             // walked again.
             sqlite3_exec(roh, "BEGIN", nullptr, nullptr, nullptr);
             sqlite3_stmt* st = nullptr;
             sqlite3_prepare_v2(roh,
                                "SELECT M_ID, M_Name, M_Vorname FROM Schuetzendaten WHERE M_Name "
                                "IN (?, ?) AND M_Vorname IN (?, ?) AND M_GebDat IS ?",
                                -1, &st, nullptr);
             sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
             sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
             sqlite3_bind_text(st, 3, "Bench", -1, SQLITE_STATIC);
             sqlite3_bind_text(st, 4, "Bench ", -1, SQLITE_STATIC);
             sqlite3_bind_text(st, 5, "1990-01-01", -1, SQLITE_STATIC);
             while (sqlite3_step(st) == SQLITE_ROW) {
             }
             sqlite3_finalize(st);
             sqlite3_prepare_v2(roh,
                                "INSERT INTO Schuetzendaten (M_Name, M_Vorname, M_GebDat) VALUES "
                                "(?, 'Bench ', '1990-01-01')",
                                -1, &st, nullptr);
             sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
             sqlite3_step(st);
             sqlite3_finalize(st);
             // The rowid of the new shooter row, bound as Mgl_Schütze_ID of its membership in the
             // largest club.
             const qint64 id = sqlite3_last_insert_rowid(roh);
             sqlite3_prepare_v2(roh,
                                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, "
                                "Mgl_MglNr) VALUES (?, ?, ' ')",
                                -1, &st, nullptr);
             sqlite3_bind_int64(st, 1, id);
             sqlite3_bind_int(st, 2, groesster);
             sqlite3_step(st);
             sqlite3_finalize(st);
             sqlite3_exec(roh, "COMMIT", nullptr, nullptr, nullptr);
             rohListe(roh, groesster);
         }});
    return m;
}
