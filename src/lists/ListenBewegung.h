#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Recordset.h"

class QObject;
class QScrollBar;
class ZeilenSteuerung;

// How a list of rows over a recordset moves: one row, to a clicked row, to
// the scroll bar's value, to a found record, and how its page is filled. The
// club list, the shooter list and the shooter search's results all move this
// way, each with its own state.
namespace kol::listen {

// Sets a busy flag for the length of a handler.
struct Belegt {
    bool& flag;
    explicit Belegt(bool& f) : flag(f) { flag = true; }
    ~Belegt() { flag = false; }
    Belegt(const Belegt&) = delete;
    Belegt& operator=(const Belegt&) = delete;
};

// One list's state. The recordset, the count and the position live where the
// rest of the program reads them; the list refers to them.
struct Liste {
    Liste(std::unique_ptr<db::Recordset>& a, qint32& n, qint32& p)
        : abfrage(a), anzahl(n), pos(p) {}
    Liste(const Liste&) = delete;
    Liste& operator=(const Liste&) = delete;

    std::unique_ptr<db::Recordset>& abfrage;
    qint32& anzahl;         // records of the recordset
    qint32& pos;            // 1-based record number of the marked row
    qint32 markZeile = 1;   // 1-based data row of the mark
    qint32 bsStart = 1;     // record number shown in data row 0
    bool scrollEn = false;  // the scroll bar's handlers act only while true
    bool changeAktiv = false, scrollAktiv = false, klickAktiv = false;
    int zugStart = 0;  // the scroll bar's value when a thumb drag began

    QScrollBar* scroll = nullptr;
    std::vector<ZeilenSteuerung*> zeilen;  // the data rows, top to bottom
    // Fills a row from the current record; `blatt`: as a whole page fills it.
    void (*füllen)(ZeilenSteuerung* zeile, db::Recordset& rs, bool blatt) = nullptr;
    std::function<void()> nachSchritt;  // after every one-row move, if set
};

// One row up or down; at the page's edge the page shifts by a row, at the
// list's end nothing moves.
void zeileHoch(Liste& l);
void zeileRunter(Liste& l);

// Sets the scroll bar's value without its handlers moving the mark.
void scrollSetzen(Liste& l, qint32 wert);

// Moves the mark row by row to the scroll bar's value. A move that gets
// nowhere (a list shorter than its count) ends the walk. `kappen` first cuts
// a position past the scroll bar's end to its end.
void zumScrollWert(Liste& l, bool kappen);

// Moves the mark row by row to data row `index` of the page, or to the last
// record when the page ends above it. Returns the row reached.
qint16 zurZeile(Liste& l, qint16 index);

// After the recordset was opened: the count, the first record current and
// marked on the top row, the scroll bar over the count. Without rows the
// count is 0 and the scroll bar is off.
void einrichten(Liste& l);

// Blanks the rows; with `zeigen` and a current record, fills the page from it
// and marks the mark's row. The current record stays.
void blattFüllen(Liste& l, bool zeigen);

// Record `n` shown on the top row and the scroll bar at it; `markOben` also
// puts the mark on the top row.
void springen(Liste& l, qint32 n, bool markOben);

// Type-ahead: jumps to the first record whose `spalte` begins with `kette`
// (true: the caller repaints the page). When the walk passed every value that
// could have matched, the chain loses its last character.
bool tippSprung(Liste& l, const QString& spalte, QString& kette);

// Wires the scroll bar: a thumb drag raises `scroll` at every step and
// `change` once at its end; any other change raises `change`. Each runs as a
// step that goes on past failures.
void scrollVerbinden(QObject* kontext, Liste& l, std::function<void()> change,
                     std::function<void()> scroll);

// One wheel step (message 522's wParam) on a scroll bar, kept in its range.
void radSchritt(QScrollBar* s, int wParam);

}  // namespace kol::listen
