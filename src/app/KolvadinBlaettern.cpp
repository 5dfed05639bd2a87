// Moving the marks of the two lists: one-row moves, scroll bars, clicks,
// double clicks, keys and the mouse wheel.
#include <QCoreApplication>
#include <QGroupBox>
#include <QScrollBar>
#include <QTimer>

#include "app/Kolvadin.h"
#include "lists/ListenBewegung.h"
#include "lists/ListenHilfen.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Waits.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulZustand.h"

using namespace kol::listen;

namespace {

// Moves the marked row of the club list and the shooter list in response to row clicks, double
// clicks, keys, scroll bar changes and the mouse wheel. ListenVerbinden wires every row's signals
// into one handler per list, wrapping each call in `still`. The handlers share the busy flags in
// vListe and sListe and go through zurZeile, zeileHoch, zeileRunter, zumScrollWert and
// scrollSetzen. After a move the scroll bar is set back to VereinPos or SchuetzenPos. RadScroll
// holds whichever bar the pointer last moved over, and Msg_Before turns wheel input into steps on
// that bar. A new club mark reopens the shooter list through STabÖffnen.
constexpr int Kopf = 20;

// Only the codes listed here count as typing keys that feed the incremental search; every other
// unhandled key is ignored.
bool tippTaste(int code) {
    return code == 32 || (code >= 48 && code <= 105) || code == 186 || code == 192 || code == 219 ||
           code == 222;
}

}  // namespace

void Kolvadin::ListenVerbinden() {
    // The rows of both lists raise the same events into their list's handlers.
    auto zeilenVerbinden = [this](auto& zeilen, QScrollBar* rad, auto klick, auto doppel,
                                  auto taste, auto maus) {
        // Rows 0 to 19 are data rows and row Kopf (20) is the head row, so 21 rows per list are
        // wired.
        for (int i = 0; i <= Kopf; ++i) {
            const auto index = qint16(i);
            SpaltenZeile* z = zeilen[i];
            connect(z, &ZeilenSteuerung::Click, this, [this, index, klick] {
                // The handlers take the row index by reference and may rewrite it (the click
                // handlers store zurZeile's result in it), so the captured const index is copied
                // into a mutable local first.
                qint16 k = index;
                still([&] { (this->*klick)(k); });
            });
            connect(z, &ZeilenSteuerung::DblClick, this, [this, index, doppel] {
                qint16 k = index;
                still([&] { (this->*doppel)(k); });
            });
            connect(z, &SpaltenZeile::KeyDown, this,
                    [this, index, taste](qint16 code, qint16 shift) {
                        qint16 k = index;
                        still([&] { (this->*taste)(k, code, shift); });
                    });
            connect(z, &ZeilenSteuerung::MouseDown, this,
                    [this, index, maus](qint16 b, qint16 sh, float x, float y) {
                        qint16 k = index;
                        still([&] { (this->*maus)(k, b, sh, x, y); });
                    });
            // Moving over a row makes that list's bar the wheel target, so the wheel always
            // scrolls the list under the pointer.
            connect(z, &SpaltenZeile::MouseMove, this, [this, rad] { RadScroll = rad; });
        }
    };
    zeilenVerbinden(Vl_Zeile, VScroll, &Kolvadin::Vl_Zeile_Click, &Kolvadin::Vl_Zeile_DblClick,
                    &Kolvadin::Vl_Zeile_KeyDown, &Kolvadin::Vl_Zeile_MouseDown);
    zeilenVerbinden(Sl_Zeile, SchScroll, &Kolvadin::Sl_Zeile_Click, &Kolvadin::Sl_Zeile_DblClick,
                    &Kolvadin::Sl_Zeile_KeyDown, &Kolvadin::Sl_Zeile_MouseDown);

    // The frames switch the wheel too; the scroll bars leave the wheel to
    // Msg_Before, which already moved them.
    for (auto [rahmen, rad] : {std::pair{VL_Rahmen, VScroll}, std::pair{SL_Rahmen, SchScroll}}) {
        new EreignisFilter(rahmen, [this, rad = rad](QEvent* e) {
            if (e->type() == QEvent::MouseMove) RadScroll = rad;
            // Returning false lets the frame handle the move as usual; the filter only records the
            // target.
            return false;
        });
        // Returning true for Wheel events keeps the bar from scrolling itself; all other events
        // pass through.
        new EreignisFilter(rad, [](QEvent* e) { return e->type() == QEvent::Wheel; });
    }

    scrollVerbinden(
        this, vListe, [this] { VScroll_Change(); }, [this] { VScroll_Scroll(); });
    scrollVerbinden(
        this, sListe, [this] { SchScroll_Change(); }, [this] { SchScroll_Scroll(); });

    connect(SuchKettenTimer, &QTimer::timeout, this, &Kolvadin::SuchKettenTimer_Timer);
}

// ---------------------------------------------------------------- scroll bars

// A bar the user moves closes the popups; the program setting a bar (its
// flag off) does not: a right click on the marked club reopens the shooter
// list, and its popup stays open.

void Kolvadin::VScroll_Change() {
    if (ScrollEn) KontextmenuesAusblenden();
    // The busy flag stops re-entry: Belegt holds it while zumScrollWert moves the list, so a
    // change this causes on the same bar returns here.
    if (!ScrollEn || vListe.changeAktiv || !hatZeilen(ZelModul::VereinAbfrage)) return;
    Belegt belegt(vListe.changeAktiv);
    // Only VScroll_Scroll passes true to zumScrollWert; every other bar handler passes false.
    zumScrollWert(vListe, false);
    // The new club mark needs its own shooters, so the shooter list is reopened for it.
    STabÖffnen();
    Vl_Zeile[0]->setFocus();
}

void Kolvadin::VScroll_Scroll() {
    if (ScrollEn) KontextmenuesAusblenden();
    if (!ScrollEn || vListe.scrollAktiv || !hatZeilen(ZelModul::VereinAbfrage)) return;
    Belegt belegt(vListe.scrollAktiv);
    zumScrollWert(vListe, true);
}

// The shooter list's two handlers differ only in their busy flags.
void Kolvadin::SchScroll_Change() {
    if (sScrollEn) KontextmenuesAusblenden();
    if (!sScrollEn || sListe.changeAktiv || !sListeOffen || !hatZeilen(ZelModul::SchuetzenAbfrage))
        return;
    Belegt belegt(sListe.changeAktiv);
    zumScrollWert(sListe, false);
    // SMarkzeile counts rows from 1. For example, SMarkzeile 5 focuses row 4, while a value of
    // Kopf or more focuses row 0.
    Sl_Zeile[SMarkzeile < Kopf ? SMarkzeile - 1 : 0]->setFocus();
}

void Kolvadin::SchScroll_Scroll() {
    if (sScrollEn) KontextmenuesAusblenden();
    if (!sScrollEn || sListe.scrollAktiv || !sListeOffen || !hatZeilen(ZelModul::SchuetzenAbfrage))
        return;
    Belegt belegt(sListe.scrollAktiv);
    zumScrollWert(sListe, false);
    Sl_Zeile[SMarkzeile < Kopf ? SMarkzeile - 1 : 0]->setFocus();
}

void Kolvadin::Msg_Before(int&, int& wParam, int&, int&) {
    // wParam goes to radSchritt unchanged, applied to the bar the pointer last passed over;
    // ListenAnlegen starts it at VScroll.
    if (RadScroll) radSchritt(RadScroll, wParam);
}

// ---------------------------------------------------------------- clicks and keys

void Kolvadin::Vl_Zeile_Click(qint16& Index) {
    // BsStart + Index is the record position of the clicked row. Clicking the row already marked
    // keeps an open popup, and any other row closes it.
    if (BsStart + Index != ZelModul::VereinPos) KontextmenuesAusblenden();
    if (vListe.klickAktiv || ZelModul::VereinAnzahl == 0 || Index == Kopf ||
        !hatZeilen(ZelModul::VereinAbfrage))
        return;
    Belegt belegt(vListe.klickAktiv);
    // The row that zurZeile returns is written back, so the caller's copy holds the row actually
    // marked.
    Index = zurZeile(vListe, Index);
    STabÖffnen();
    if (isEnabled()) Vl_Zeile[0]->setFocus();
    scrollSetzen(vListe, ZelModul::VereinPos);
}

void Kolvadin::Sl_Zeile_Click(qint16& Index) {
    if (sBsStart + Index != ZelModul::SchuetzenPos) KontextmenuesAusblenden();
    if (sListe.klickAktiv || ZelModul::SchuetzenAnzahl == 0 || !sListeOffen ||
        !hatZeilen(ZelModul::SchuetzenAbfrage))
        return;
    Belegt belegt(sListe.klickAktiv);
    // Head-row clicks are rejected only after the busy flag is taken; the flag is released again
    // on return.
    if (Index >= Kopf) return;
    Index = zurZeile(sListe, Index);
    scrollSetzen(sListe, ZelModul::SchuetzenPos);
    Sl_Zeile[Index]->setFocus();
}

void Kolvadin::Vl_Zeile_DblClick(qint16& Index) {
    KontextmenuesAusblenden();
    // A row past the last record is empty. For example, with 7 clubs and BsStart 1, row 7 gives 8
    // > 7, so nothing opens.
    if (Index == Kopf || BsStart + Index > ZelModul::VereinAnzahl) return;
    MnuBearbVAktuell_Click();
}

void Kolvadin::Sl_Zeile_DblClick(qint16& Index) {
    KontextmenuesAusblenden();
    if (Index == Kopf || sBsStart + Index > ZelModul::SchuetzenAnzahl) return;
    MnuBearbSchAktuell_Click();
}

void Kolvadin::Vl_Zeile_KeyDown(qint16&, qint16& KeyCode, qint16&) {
    KontextmenuesAusblenden();
    if (ZelModul::VereinAnzahl == 0 || !hatZeilen(ZelModul::VereinAbfrage)) return;
    switch (KeyCode) {
        case ui::vk::Return: {
            // MarkZeile counts from 1, and the double-click handler takes a row index from 0.
            qint16 marke = qint16(MarkZeile - 1);
            Vl_Zeile_DblClick(marke);
            break;
        }
        case ui::vk::Left:
        case ui::vk::Right:
            // Left and Right hand focus to the other list; the final refocus below skips these
            // keys so the focus stays there.
            Sl_Zeile[0]->setFocus();
            break;
        case ui::vk::Up:
            // The mark moves up only from position 2 or more and down only while below the bar's
            // maximum, so neither key leaves the list.
            if (ZelModul::VereinPos > 1) {
                zeileHoch(vListe);
                STabÖffnen();
                // Events still waiting are handled before the key returns.
                ui::handlePending();
            }
            break;
        case ui::vk::Down:
            if (ZelModul::VereinPos < VScroll->maximum()) {
                zeileRunter(vListe);
                STabÖffnen();
                ui::handlePending();
            }
            break;
        case ui::vk::Delete:
            VereinLoeschen();
            break;
        default:
            if (tippTaste(KeyCode)) {
                if (SuchEintrag(vListe, SortNach, vTippKette, KeyCode)) Ausblatt();
                // Whatever the search did, the position is taken back from the bar. Resetting
                // vTippZeit to 5 keeps the typed string alive for the next key.
                ZelModul::VereinPos = VScroll->value();
                vTippZeit = 5;
            }
            break;
    }
    // After any key, a bar that disagrees with the marked position is set to it again.
    if (VScroll->value() != ZelModul::VereinPos) scrollSetzen(vListe, ZelModul::VereinPos);
    if (KeyCode != ui::vk::Left && KeyCode != ui::vk::Right) Vl_Zeile[0]->setFocus();
}

void Kolvadin::Sl_Zeile_KeyDown(qint16&, qint16& KeyCode, qint16&) {
    KontextmenuesAusblenden();
    if (ZelModul::SchuetzenAnzahl == 0 || !sListeOffen || !hatZeilen(ZelModul::SchuetzenAbfrage))
        return;
    switch (KeyCode) {
        case ui::vk::Return: {
            qint16 marke = qint16(SMarkzeile - 1);
            Sl_Zeile_DblClick(marke);
            break;
        }
        case ui::vk::Left:
        case ui::vk::Right:
            Vl_Zeile[0]->setFocus();
            break;
        case ui::vk::Up:
            if (ZelModul::SchuetzenPos > 1) zeileHoch(sListe);
            break;
        case ui::vk::Down:
            // Unlike the club list, a move here neither reopens another list nor moves the focus.
            if (ZelModul::SchuetzenPos < SchScroll->maximum()) zeileRunter(sListe);
            break;
        case ui::vk::Delete:
            SchuetzeLoeschen();
            break;
        default:
            if (tippTaste(KeyCode)) {
                if (SuchEintrag(sListe, sSortNach, sTippKette, KeyCode)) AusSBlatt();
                ZelModul::SchuetzenPos = SchScroll->value();
                sTippZeit = 5;
            }
            break;
    }
    if (SchScroll->value() != ZelModul::SchuetzenPos) scrollSetzen(sListe, ZelModul::SchuetzenPos);
}
