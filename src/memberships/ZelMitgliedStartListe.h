#pragma once
#include <memory>

#include "lists/ListenFokus.h"
#include "memberships/ZelMitgliedStart.h"
#include "platform/db/Recordset.h"

// One of the window's two lists: its result set, the cursor and the rows.
// Cursor position = top position + cursor row - 1 at all times.
struct ZelMitgliedStart::Liste {
    std::unique_ptr<db::Recordset> rs;
    bool offen = false;
    int anzahl = 0;
    int pos = 1, top = 1, zeile = 1;
    bool live = false;  // the scroll bar's changes move the cursor
    bool changeAktiv = false, scrollAktiv = false, klickAktiv = false;
    QScrollBar* scroll = nullptr;
    ZeilenSteuerung* zeilen[11] = {};
    ListenFokus* fokus = nullptr;  // the list as one Tab stop and its frame
    // Row `zeile` from the current record, or blank.
    void (ZelMitgliedStart::*setzen)(int zeile, bool leer) = nullptr;

    bool hatAktuelle() const { return offen && anzahl > 0 && rs && !rs->eof() && !rs->bof(); }
};
