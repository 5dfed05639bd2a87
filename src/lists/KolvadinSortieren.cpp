// Sorting the lists by a click on a head cell, the type-ahead search and the
// right-button press that opens a list's popup.
#include <QScrollBar>

#include "app/Kolvadin.h"
#include "app/ZelModulDaten.h"
#include "app/ZelModulZustand.h"
#include "lists/ListenAbfragen.h"
#include "lists/ListenHilfen.h"
#include "lists/ZelModulListen.h"

using namespace kol::listen;

namespace {

constexpr int Kopf = 20;
constexpr qint16 RechteTaste = 2;

// The cell of a head-row press; -1 for the row's background.
int kopfZelle(float X) { return (X == 0 || X == 1 || X == 2) ? int(X) : -1; }

// Walks the list from its first record to the first value that begins with
// the chain. Found: the record is current and its number is returned.
// Otherwise the list returns to where it was; `vorbei` tells whether the
// walk passed every value that could have matched.
qint32 tippSuche(db::Recordset& rs, const QString& spalte, const QString& kette, bool& vorbei) {
    // The walk starts false, so a search that ends at the list's end without passing a larger
    // first letter leaves the chain as it is.
    vorbei = false;
    // The bookmark is taken before moving so that a failed search can put the list back on the
    // record it was on.
    const auto hier = rs.bookmark();
    // The counter matches the 1-based record numbers the list keeps in its position and scroll
    // bar, so the first record is 1.
    qint32 n = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++n) {
        kol::TippTreffer t = kol::TippTreffer::Weiter;
        still([&] { t = kol::tippVergleich(rs.value(spalte), kette); });
        if (t == kol::TippTreffer::Gefunden) return n;
        if (t == kol::TippTreffer::Vorbei) {
            vorbei = true;
            break;
        }
    }
    // Only the failed search restores the bookmark; a hit leaves the found record current for the
    // caller.
    rs.setBookmark(hier);
    return 0;
}

}  // namespace

void Kolvadin::Vl_Zeile_MouseDown(qint16& Index, qint16& Button, qint16&, float& X, float&) {
    // Indices below Kopf are the data rows and take the row popup; only the head row at Kopf
    // sorts.
    if (Index < Kopf) {
        if (Button == RechteTaste)
            KontextVereinZeigen(Index, X);
        else
            KontextmenuesAusblenden();
        return;
    }
    KontextmenuesAusblenden();
    const int zelle = kopfZelle(X);
    if (zelle < 0) return;
    const QString spalte = kol::vereinSortSpalte(zelle);
    // A second click on the column already sorted by reopens nothing and only moves the focus: to
    // the shooter list when the number column is clicked and fewer than two clubs exist.
    if (SortNach == spalte) {
        if (zelle == 0 && ZelModul::VereinAnzahl < 2)
            Sl_Zeile[0]->setFocus();
        else
            Vl_Zeile[0]->setFocus();
        return;
    }
    SortNach = spalte;
    // The head cell is marked active before the database check, so the chosen order shows even
    // with no database open.
    Vl_Zeile[Kopf]->Sp_Aktiv(qint16(zelle));
    if (!ZelModul::DatenbankOffen) return;
    // The list is closed and reopened so the new ORDER BY takes effect; the focus then goes to
    // whichever list can be used.
    DateiSchließen();
    DateiÖffnen();
    if (ZelModul::VereinAnzahl >= 2)
        Vl_Zeile[0]->setFocus();
    else if (ZelModul::VereinAnzahl == 1)
        Sl_Zeile[0]->setFocus();
}

void Kolvadin::Sl_Zeile_MouseDown(qint16& Index, qint16& Button, qint16&, float& X, float&) {
    if (Index < Kopf) {
        if (Button == RechteTaste)
            KontextSchützeZeigen(Index, X);
        else
            KontextmenuesAusblenden();
        return;
    }
    KontextmenuesAusblenden();
    const int zelle = kopfZelle(X);
    if (zelle < 0) return;
    const QString spalte = kol::schuetzenSortSpalte(zelle);
    if (sSortNach != spalte) {
        sSortNach = spalte;
        Sl_Zeile[Kopf]->Sp_Aktiv(qint16(zelle));
        // Unlike the club list, the shooter list is reopened only while it is open; otherwise the
        // new column waits for its next opening.
        if (ZelModul::DatenbankOffen && sListeOffen) {
            STabSchließen();
            STabÖffnen();
        }
    }
    Sl_Zeile[0]->setFocus();
}

void Kolvadin::TippZeichenAnhängen(QString& Kette, int KeyCode) {
    switch (KeyCode) {
        case 186:
            Kette += QStringLiteral("Ü");
            return;
        case 192:
            Kette += QStringLiteral("Ö");
            return;
        case 219:
            Kette += QStringLiteral("ß");
            return;
        case 222:
            Kette += QStringLiteral("Ä");
            return;
        default:
            break;
    }
    // Keys 96 to 105 become the digits 0 to 9, for example 99 gives '3'; space and keys 48 to 95
    // are added as that character, and any other key is dropped.
    if (KeyCode >= 96 && KeyCode <= 105)
        Kette += QChar(u'0' + (KeyCode - 96));
    else if (KeyCode == 32 || (KeyCode >= 48 && KeyCode <= 95))
        Kette += QChar(char16_t(KeyCode));
}

void Kolvadin::VSuchEintrag(QString& Zeichen) {
    const QString spalte = kol::tippSpalte(SortNach);
    // An empty spalte means the sort column has no type-ahead (the birth date), so typing does
    // nothing.
    if (spalte.isEmpty() || Zeichen.isEmpty() || !hatAktuelle(ZelModul::VereinAbfrage)) return;
    bool vorbei = false;
    const qint32 n = tippSuche(*ZelModul::VereinAbfrage, spalte, Zeichen, vorbei);
    if (n > 0) {
        // A hit puts the mark on the top row and the found record on top; ScrollEn is off while
        // the scroll bar is set so its handler does not move the mark again.
        MarkZeile = 1;
        ZelModul::VereinPos = n;
        BsStart = n;
        ScrollEn = false;
        VScroll->setValue(n);
        ScrollEn = true;
        Ausblatt();
    } else if (vorbei) {
        Zeichen.chop(1);
    }
}

void Kolvadin::sSuchEintrag(QString& Zeichen) {
    const QString spalte = kol::tippSpalte(sSortNach);
    if (spalte.isEmpty() || Zeichen.isEmpty() || !sListeOffen ||
        !hatAktuelle(ZelModul::SchuetzenAbfrage))
        return;
    bool vorbei = false;
    const qint32 n = tippSuche(*ZelModul::SchuetzenAbfrage, spalte, Zeichen, vorbei);
    if (n > 0) {
        SMarkzeile = 1;
        ZelModul::SchuetzenPos = n;
        sBsStart = n;
        sScrollEn = false;
        SchScroll->setValue(n);
        sScrollEn = true;
        AusSBlatt();
    } else if (vorbei) {
        Zeichen.chop(1);
    }
}

void Kolvadin::SuchKettenTimer_Timer() {
    // Each counter counts down one per tick and clears its chain when it reaches zero; a counter
    // already at zero is left alone.
    if (vTippZeit > 0 && --vTippZeit == 0) vTippKette.clear();
    if (sTippZeit > 0 && --sTippZeit == 0) sTippKette.clear();
}
