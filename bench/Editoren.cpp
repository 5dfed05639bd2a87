#include "Editoren.h"

#include <QApplication>
#include <QPushButton>

#include "app/Kolvadin.h"
#include "app/ZelModulDaten.h"
#include "app/ZelModulZustand.h"
#include "editors/VereinEdit.h"
#include "lists/ZelModulListen.h"
#include "platform/db/Recordset.h"

namespace {

// Reads rows by key as a display does: every column of each.
void nachSchluessel(sqlite3* h, const char* sql, const std::vector<int>& ids) {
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
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

const char* const vereinNachID = "SELECT * FROM Vereinsliste WHERE VereinsID = ?";

}  // namespace

std::vector<ListenMessung> vereinEditorMessungen(Kolvadin* k, sqlite3* roh) {
    std::vector<int> ids;
    {
        db::Recordset alle(*ZelModul::Verbindung,
                           "SELECT VereinsID FROM Vereinsliste ORDER BY Ort COLLATE JET");
        for (alle.moveFirst(); !alle.eof(); alle.moveNext()) ids.push_back(alle.value(0).toInt());
    }
    // One editor for the moves; the opening makes and drops its own.
    static VereinEdit* editor = nullptr;
    std::vector<ListenMessung> m;
    m.push_back({"club editor: open on the first club (load, first display)",
                 [k] {
                     VereinEdit* e = VereinEdit::öffnen(k, false);
                     QApplication::processEvents();
                     delete e;
                 },
                 [roh, ids] { nachSchluessel(roh, vereinNachID, {ids.front()}); }});
    m.push_back({"club editor: \">\" through all clubs, cells filled",
                 [k] {
                     if (!editor) editor = VereinEdit::öffnen(k, false);
                     editor->CmdAnfang->click();
                     for (int i = 1; i < ZelModul::VereinAnzahl; ++i) editor->CmdNext->click();
                 },
                 [roh, ids] { nachSchluessel(roh, vereinNachID, ids); }});
    m.push_back({"club editor: \">|\" and \"|<\", as many moves as clubs",
                 [k] {
                     if (!editor) editor = VereinEdit::öffnen(k, false);
                     for (int i = 0; i < ZelModul::VereinAnzahl; i += 2) {
                         editor->CmdLetzter->click();
                         editor->CmdAnfang->click();
                     }
                 },
                 [roh, ids] {
                     std::vector<int> wechsel;
                     for (size_t i = 0; i < ids.size(); i += 2) {
                         wechsel.push_back(ids.back());
                         wechsel.push_back(ids.front());
                     }
                     nachSchluessel(roh, vereinNachID, wechsel);
                 }});
    return m;
}
