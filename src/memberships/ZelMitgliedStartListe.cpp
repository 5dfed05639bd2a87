// The steps the membership list and the start-right list share: opening,
// filling, moving the cursor one row (only the new edge row is read), and
// keeping the scroll bar on the cursor.
#include "memberships/ZelMitgliedStartListe.h"

#include <QScrollBar>
#include <algorithm>

#include "lists/ListenHilfen.h"
#include "lists/ZeilenSteuerung.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"

using kol::listen::still;

// Any earlier set is closed first, and the cursor restarts at position 1, top 1, row 1, so top +
// row - 1 = position holds from the start.
bool ZelMitgliedStart::listeÖffnen(Liste& l, const QString& sql, const QVariant& id) {
    listeSchließen(l);
    l.anzahl = 0;
    l.pos = l.top = l.zeile = 1;
    // A null id or a missing connection queries nothing: the count stays 0, the scroll bar is
    // disabled and false is returned.
    if (!id.isNull() && ZelModul::Verbindung) {
        l.rs = std::make_unique<db::Recordset>(*ZelModul::Verbindung, sql, db::Params{id});
        l.offen = true;
        l.anzahl = l.rs->recordCount();
    }
    // The scroll bar is set up while live is false, so setValue(1) does not move the cursor; only
    // a list with records turns live on again.
    l.live = false;
    if (l.anzahl == 0) {
        l.scroll->setEnabled(false);
        return false;
    }
    l.rs->moveFirst();
    l.scroll->setMinimum(1);
    l.scroll->setMaximum(l.anzahl);
    // A page is a tenth of the records, at least one: 25 records page by 2, 5 records by 1.
    l.scroll->setPageStep(std::max(1, l.anzahl / 10));
    l.scroll->setSingleStep(1);
    l.scroll->setValue(1);
    l.scroll->setEnabled(true);
    l.live = true;
    return true;
}

void ZelMitgliedStart::listeSchließen(Liste& l) {
    // The close runs under still, as the row reads do, so the set is released and counted zero
    // even when closing fails.
    if (l.rs) still([&] { l.rs->close(); });
    l.rs.reset();
    l.offen = false;
    l.anzahl = 0;
}

void ZelMitgliedStart::zeilenFuellen(Liste& l) {
    // All ten rows are first blanked and uncoloured, so the rows past the end of a short list stay
    // empty.
    for (int r = 1; r <= 10; ++r) {
        l.zeilen[r]->setEnabled(true);
        (this->*l.setzen)(r, true);
        l.zeilen[r]->setBackColor(ZelModul::FarbeTabelle);
    }
    if (l.offen && l.anzahl > 0) {
        // A row that cannot be read stays blank; the others are shown.
        still([&] {
            db::Recordset& rs = *l.rs;
            // Row 1 takes the current record and the rows below take those after it; the bookmark
            // puts the record set back, so the cursor's record stays current.
            const auto hier = rs.bookmark();
            for (int r = 1; r <= 10 && !rs.eof(); ++r) {
                still([&] { (this->*l.setzen)(r, false); });
                rs.moveNext();
            }
            rs.setBookmark(hier);
        });
    }
    // Filling reset every row's colour, so the cursor row is coloured again here.
    markieren(l);
}

void ZelMitgliedStart::markieren(Liste& l) {
    l.zeilen[l.zeile]->setBackColor(ZelModul::FarbeMarkiert);
    if (l.fokus) l.fokus->zeigen();
}

namespace {

void texteKopieren(ZeilenSteuerung* von, ZeilenSteuerung* nach) {
    for (int i = 0; i < nach->zellenAnzahl(); ++i) {
        nach->zelle(i)->setText(von->zelle(i)->text());
        nach->zelle(i)->setToolTip(von->zelle(i)->toolTip());
    }
}

}  // namespace

// On the first record nothing moves and the cursor row is only marked again; at row 1 the top
// drops, e.g. top 5, row 1, position 5 becomes top 4, row 1, position 4.
void ZelMitgliedStart::zeileHoch(Liste& l) {
    if (!l.hatAktuelle()) return;
    l.zeilen[l.zeile]->setBackColor(ZelModul::FarbeTabelle);
    if (l.pos > 1) {
        l.rs->movePrevious();
        if (l.zeile == 1) {
            // Copying from the bottom up moves each row's text before it is overwritten; only the
            // new row 1 is read from the record set.
            for (int r = 10; r >= 2; --r) texteKopieren(l.zeilen[r - 1], l.zeilen[r]);
            still([&] { (this->*l.setzen)(1, false); });
            --l.top;
        } else {
            --l.zeile;
        }
        --l.pos;
    }
    markieren(l);
}

// At row 10 the top rises, e.g. top 6, row 10, position 15 becomes top 7, row 10, position 16.
void ZelMitgliedStart::zeileRunter(Liste& l) {
    if (!l.hatAktuelle()) return;
    l.zeilen[l.zeile]->setBackColor(ZelModul::FarbeTabelle);
    if (l.pos < l.anzahl) {
        l.rs->moveNext();
        if (l.zeile == 10) {
            for (int r = 1; r <= 9; ++r) texteKopieren(l.zeilen[r + 1], l.zeilen[r]);
            still([&] { (this->*l.setzen)(10, false); });
            ++l.top;
        } else {
            ++l.zeile;
        }
        ++l.pos;
    }
    markieren(l);
}

void ZelMitgliedStart::cursorNach(Liste& l, int ziel) {
    // A target of 0 becomes 1, and one past the end becomes the last record.
    ziel = std::clamp(ziel, 1, std::max(1, l.anzahl));
    if (!l.hatAktuelle() || ziel == l.pos) return;
    const int schritte = ziel - l.pos;
    if (schritte == 1) return zeileRunter(l);
    if (schritte == -1) return zeileHoch(l);
    // A jump ends where walking row by row would end, but reads and shows
    // only the rows visible then, not every row passed on the way.
    l.zeilen[l.zeile]->setBackColor(ZelModul::FarbeTabelle);
    const int top = l.top;
    if (schritte > 0) {
        // Row 4, top 1, 20 steps down: the top rises by 20 - 6 = 14 to 15, the row stops at 10,
        // and the position is 15 + 10 - 1 = 24.
        l.top += std::max(0, schritte - (10 - l.zeile));
        l.zeile = std::min(10, l.zeile + schritte);
    } else {
        // Row 3, 10 steps up: the top drops by 10 - 2 = 8 and the row stops at 1.
        l.top -= std::max(0, -schritte - (l.zeile - 1));
        l.zeile = std::max(1, l.zeile + schritte);
    }
    l.pos = ziel;
    if (l.top != top) {
        l.rs->setAbsolutePosition(l.top);
        for (int r = 1; r <= 10 && !l.rs->eof(); ++r) {
            still([&] { (this->*l.setzen)(r, false); });
            l.rs->moveNext();
        }
    }
    // The one-row moves step from the current record, so it must end on the cursor's record.
    l.rs->setAbsolutePosition(l.pos);
    markieren(l);
}

void ZelMitgliedStart::cursorAuf(Liste& l, const char* schluessel, int id) {
    if (!l.hatAktuelle()) return;
    // Positions are counted from the current record as 1, and cursorNach takes the match's count
    // as the list position.
    const QString spalte = QString::fromLatin1(schluessel);
    const auto start = l.rs->bookmark();
    int ziel = 0;
    for (int p = 1; ziel == 0 && !l.rs->eof(); ++p) {
        still([&] {
            // A value that cannot be read counts as no match.
            if (l.rs->value(spalte).toInt() == id) ziel = p;
        });
        l.rs->moveNext();
    }
    l.rs->setBookmark(start);
    // Without a match the cursor stays where it was.
    if (ziel > 0) cursorNach(l, ziel);
}

void ZelMitgliedStart::scrollNachCursor(Liste& l) {
    if (l.anzahl == 0) return;
    // With live off, setting the value does not move the cursor a second time; an empty list's
    // disabled bar is left alone.
    l.live = false;
    l.scroll->setValue(l.pos);
    l.live = true;
}
