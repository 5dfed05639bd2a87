// Moving the marks of the two lists: one-row moves, scroll bars, clicks,
// double clicks, keys and the mouse wheel.
#include <QCoreApplication>
#include <QGroupBox>
#include <QScrollBar>
#include <QTimer>

#include "app/Kolvadin.h"
#include "app/ZelModulDaten.h"
#include "app/ZelModulFarben.h"
#include "app/ZelModulZustand.h"
#include "lists/ListenHilfen.h"
#include "lists/ZelModulListen.h"
#include "platform/ui/KeyCodes.h"

using namespace kol::listen;

namespace {

// Daten is the number of record rows per list (0..Daten-1). The connection loop also wires index
// Daten, which equals Kopf. Clicks and double clicks at index Kopf are ignored.
constexpr int Daten = 20;
constexpr int Kopf = 20;

// Sets a busy flag for the length of a handler.
struct Belegt {
    bool& flag;
    // The flag is set to false on destruction, not to its earlier value. A nested call returns at
    // its guard only while the outer handler runs.
    explicit Belegt(bool& f) : flag(f) { flag = true; }
    ~Belegt() { flag = false; }
};

// Keys that extend the type-ahead search chain.
bool tippTaste(int code) {
    return code == 32 || (code >= 48 && code <= 105) || code == 186 || code == 192 || code == 219 ||
           code == 222;
}

// Sets a scroll bar's value without its handlers moving the mark.
void scrollSetzen(QScrollBar* s, bool& en, qint32 wert) {
    // en is the enable flag the scroll handlers test. With it cleared, the valueChanged raised by
    // setValue returns at that test and moves no mark.
    en = false;
    s->setValue(wert);
    en = true;
}

}  // namespace

// Wires the rows 0..Daten of both lists, their scroll bars and the search timer. Each row handler
// runs inside still.
void Kolvadin::ListenVerbinden() {
    for (int i = 0; i <= Daten; ++i) {
        const auto index = qint16(i);
        ::Vl_Zeile* v = Vl_Zeile[i];
        connect(v, &ZeilenSteuerung::Click, this, [this, index] {
            // A copy is passed because the handlers take the index by reference and may clamp it.
            qint16 k = index;
            still([&] { Vl_Zeile_Click(k); });
        });
        connect(v, &ZeilenSteuerung::DblClick, this, [this, index] {
            qint16 k = index;
            still([&] { Vl_Zeile_DblClick(k); });
        });
        connect(v, &SpaltenZeile::KeyDown, this, [this, index](qint16 code, qint16 shift) {
            qint16 k = index;
            still([&] { Vl_Zeile_KeyDown(k, code, shift); });
        });
        connect(v, &ZeilenSteuerung::MouseDown, this,
                [this, index](qint16 b, qint16 s, float x, float y) {
                    qint16 k = index;
                    still([&] { Vl_Zeile_MouseDown(k, b, s, x, y); });
                });
        // Moving the mouse over a row picks the scroll bar that Msg_Before moves with the wheel.
        connect(v, &SpaltenZeile::MouseMove, this, [this] { RadScroll = VScroll; });

        ::Sl_Zeile* s = Sl_Zeile[i];
        connect(s, &ZeilenSteuerung::Click, this, [this, index] {
            qint16 k = index;
            still([&] { Sl_Zeile_Click(k); });
        });
        connect(s, &ZeilenSteuerung::DblClick, this, [this, index] {
            qint16 k = index;
            still([&] { Sl_Zeile_DblClick(k); });
        });
        connect(s, &SpaltenZeile::KeyDown, this, [this, index](qint16 code, qint16 shift) {
            qint16 k = index;
            still([&] { Sl_Zeile_KeyDown(k, code, shift); });
        });
        connect(s, &ZeilenSteuerung::MouseDown, this,
                [this, index](qint16 b, qint16 sh, float x, float y) {
                    qint16 k = index;
                    still([&] { Sl_Zeile_MouseDown(k, b, sh, x, y); });
                });
        connect(s, &SpaltenZeile::MouseMove, this, [this] { RadScroll = SchScroll; });
    }

    // The frames switch the wheel too; the scroll bars leave the wheel to
    // Msg_Before, which already moved them.
    new EreignisFilter(VL_Rahmen, [this](QEvent* e) {
        if (e->type() == QEvent::MouseMove) RadScroll = VScroll;
        return false;
    });
    new EreignisFilter(SL_Rahmen, [this](QEvent* e) {
        if (e->type() == QEvent::MouseMove) RadScroll = SchScroll;
        return false;
    });
    // The filter returns true for wheel events, so the bars never scroll themselves. Only
    // Msg_Before moves them, one step per notch.
    for (QScrollBar* s : {VScroll, SchScroll})
        new EreignisFilter(s, [](QEvent* e) { return e->type() == QEvent::Wheel; });

    // A thumb drag raises Scroll at every step and Change once at its end.
    connect(VScroll, &QScrollBar::valueChanged, this, [this] {
        // During a thumb drag each value change walks the mark through Scroll. A change outside a
        // drag goes through Change.
        still([this] { VScroll->isSliderDown() ? VScroll_Scroll() : VScroll_Change(); });
    });
    connect(VScroll, &QScrollBar::sliderPressed, this, [this] { vZugStart_ = VScroll->value(); });
    connect(VScroll, &QScrollBar::sliderReleased, this, [this] {
        // Releasing the thumb raises Change only when the value differs from where the drag began.
        if (VScroll->value() != vZugStart_) still([this] { VScroll_Change(); });
    });
    connect(SchScroll, &QScrollBar::valueChanged, this, [this] {
        still([this] { SchScroll->isSliderDown() ? SchScroll_Scroll() : SchScroll_Change(); });
    });
    connect(SchScroll, &QScrollBar::sliderPressed, this,
            [this] { sZugStart_ = SchScroll->value(); });
    connect(SchScroll, &QScrollBar::sliderReleased, this, [this] {
        if (SchScroll->value() != sZugStart_) still([this] { SchScroll_Change(); });
    });

    connect(SuchKettenTimer, &QTimer::timeout, this, &Kolvadin::SuchKettenTimer_Timer);
}

// ---------------------------------------------------------------- one-row moves

// The rows are painted when the handler ends, not after every move: a page
// click walks forty rows, and painting each shifted page at once made it
// take a third of a second.
void Kolvadin::VZeileHoch() {
    db::Recordset& rs = *ZelModul::VereinAbfrage;
    Vl_Zeile[MarkZeile - 1]->setBackColor(ZelModul::FarbeTabelle);
    // The mark is on the top row, so the page itself has to move one record up. At the first
    // record the recordset is put back on it, and position and page start are both reset to 1.
    if (MarkZeile == 1) {
        rs.movePrevious();
        if (rs.bof()) {
            rs.moveFirst();
            ZelModul::VereinPos = 1;
            BsStart = 1;
        } else {
            // Rows are copied from the bottom up, so each row is read before it is overwritten.
            // The last row's old text drops out. For example, BsStart 5 at VereinPos 5 becomes 4
            // and 4.
            for (int n = Daten - 2; n >= 0; --n) texteKopieren(Vl_Zeile[n], Vl_Zeile[n + 1]);
            vereinFuellen(Vl_Zeile[0], rs, false);
            --BsStart;
            --ZelModul::VereinPos;
        }
    } else {
        rs.movePrevious();
        --MarkZeile;
        --ZelModul::VereinPos;
    }
    Vl_Zeile[MarkZeile - 1]->setBackColor(ZelModul::FarbeMarkiert);
}

void Kolvadin::VZeileRunter() {
    db::Recordset& rs = *ZelModul::VereinAbfrage;
    Vl_Zeile[MarkZeile - 1]->setBackColor(ZelModul::FarbeTabelle);
    if (MarkZeile == Daten) {
        rs.moveNext();
        // At the end the record goes back to the last one and no position changes. Callers detect
        // this as a move that got nowhere.
        if (rs.eof()) {
            rs.moveLast();
        } else {
            // Rows are copied from the top down, each taking its lower neighbour's text before
            // that one changes.
            for (int i = 0; i < Daten - 1; ++i) texteKopieren(Vl_Zeile[i + 1], Vl_Zeile[i]);
            vereinFuellen(Vl_Zeile[Daten - 1], rs, false);
            ++BsStart;
            ++ZelModul::VereinPos;
        }
    } else {
        rs.moveNext();
        ++MarkZeile;
        ++ZelModul::VereinPos;
    }
    Vl_Zeile[MarkZeile - 1]->setBackColor(ZelModul::FarbeMarkiert);
}

void Kolvadin::SZeileHoch() {
    db::Recordset& rs = *ZelModul::SchuetzenAbfrage;
    Sl_Zeile[SMarkzeile - 1]->setBackColor(ZelModul::FarbeTabelle);
    if (SMarkzeile == 1) {
        rs.movePrevious();
        if (rs.bof()) {
            rs.moveFirst();
            ZelModul::SchuetzenPos = 1;
            sBsStart = 1;
        } else {
            for (int n = Daten - 2; n >= 0; --n) texteKopieren(Sl_Zeile[n], Sl_Zeile[n + 1]);
            schuetzeFuellen(Sl_Zeile[0], rs);
            --sBsStart;
            --ZelModul::SchuetzenPos;
        }
    } else {
        rs.movePrevious();
        --SMarkzeile;
        --ZelModul::SchuetzenPos;
    }
    Sl_Zeile[SMarkzeile - 1]->setBackColor(ZelModul::FarbeMarkiert);
    // Every shooter move also refreshes WkPassSchützeAktualisieren, inside still.
    still([this] { WkPassSchützeAktualisieren(); });
}

void Kolvadin::SZeileRunter() {
    db::Recordset& rs = *ZelModul::SchuetzenAbfrage;
    Sl_Zeile[SMarkzeile - 1]->setBackColor(ZelModul::FarbeTabelle);
    if (SMarkzeile == Daten) {
        rs.moveNext();
        if (rs.eof()) {
            rs.moveLast();
        } else {
            for (int i = 0; i < Daten - 1; ++i) texteKopieren(Sl_Zeile[i + 1], Sl_Zeile[i]);
            schuetzeFuellen(Sl_Zeile[Daten - 1], rs);
            ++sBsStart;
            ++ZelModul::SchuetzenPos;
        }
    } else {
        rs.moveNext();
        ++SMarkzeile;
        ++ZelModul::SchuetzenPos;
    }
    Sl_Zeile[SMarkzeile - 1]->setBackColor(ZelModul::FarbeMarkiert);
    still([this] { WkPassSchützeAktualisieren(); });
}

// ---------------------------------------------------------------- scroll bars

// Moves the club mark row by row to the scroll bar's value. A move that gets
// nowhere (a list shorter than its count) ends the walk.
static void vereinZiehen(Kolvadin* k, const std::function<void()>& hoch,
                         const std::function<void()>& runter, bool kappen) {
    // A bar value above VereinPos walks down and a lower one walks up. With kappen, VereinPos is
    // first clamped to the bar's maximum.
    while (k->VScroll->value() != ZelModul::VereinPos) {
        if (kappen && ZelModul::VereinPos > k->VScroll->maximum())
            ZelModul::VereinPos = k->VScroll->maximum();
        const qint32 vorher = ZelModul::VereinPos;
        if (k->VScroll->value() < ZelModul::VereinPos)
            hoch();
        else if (k->VScroll->value() > ZelModul::VereinPos)
            runter();
        // Stops when a step left VereinPos unchanged, such as at either end of the recordset.
        if (ZelModul::VereinPos == vorher) break;
    }
}

void Kolvadin::VScroll_Change() {
    KontextmenuesAusblenden();
    // ScrollEn is false while scrollSetzen moves the bar. The busy flag stops a Change raised from
    // inside the walk.
    if (!ScrollEn || vChangeAktiv_ || !hatZeilen(ZelModul::VereinAbfrage)) return;
    Belegt belegt(vChangeAktiv_);
    vereinZiehen(
        this, [this] { VZeileHoch(); }, [this] { VZeileRunter(); }, false);
    // Runs once after the walk, not after every row.
    STabÖffnen();
    Vl_Zeile[0]->setFocus();
}

void Kolvadin::VScroll_Scroll() {
    KontextmenuesAusblenden();
    if (!ScrollEn || vScrollAktiv_ || !hatZeilen(ZelModul::VereinAbfrage)) return;
    Belegt belegt(vScrollAktiv_);
    vereinZiehen(
        this, [this] { VZeileHoch(); }, [this] { VZeileRunter(); }, true);
}

// The shooter list's two handlers differ only in their busy flags.
static void schuetzenZiehen(Kolvadin* k, const std::function<void()>& hoch,
                            const std::function<void()>& runter) {
    while (k->SchScroll->value() != ZelModul::SchuetzenPos) {
        const qint32 vorher = ZelModul::SchuetzenPos;
        if (k->SchScroll->value() < ZelModul::SchuetzenPos)
            hoch();
        else
            runter();
        if (ZelModul::SchuetzenPos == vorher) break;
    }
    // Focus goes to the marked row, but to row 0 when the mark is on the last row Daten.
    k->Sl_Zeile[k->SMarkzeile < Daten ? k->SMarkzeile - 1 : 0]->setFocus();
}

void Kolvadin::SchScroll_Change() {
    KontextmenuesAusblenden();
    // Also needs the shooter list to be open.
    if (!sScrollEn || sChangeAktiv_ || !sListeOffen || !hatZeilen(ZelModul::SchuetzenAbfrage))
        return;
    Belegt belegt(sChangeAktiv_);
    schuetzenZiehen(
        this, [this] { SZeileHoch(); }, [this] { SZeileRunter(); });
}

void Kolvadin::SchScroll_Scroll() {
    KontextmenuesAusblenden();
    if (!sScrollEn || sScrollAktiv_ || !sListeOffen || !hatZeilen(ZelModul::SchuetzenAbfrage))
        return;
    Belegt belegt(sScrollAktiv_);
    schuetzenZiehen(
        this, [this] { SZeileHoch(); }, [this] { SZeileRunter(); });
}

// A negative wheel distance adds one single step, a positive one subtracts it, clamped to the
// bar's range. Without a chosen bar, nothing moves.
void Kolvadin::Msg_Before(int&, int& wParam, int&, int&) {
    QScrollBar* s = RadScroll;
    if (!s) return;
    const int schritt = MsgHook::wheelDistance(wParam) < 0 ? s->singleStep() : -s->singleStep();
    s->setValue(std::clamp(s->value() + schritt, s->minimum(), s->maximum()));
}

// ---------------------------------------------------------------- clicks and keys

void Kolvadin::Vl_Zeile_Click(qint16& Index) {
    // Context menus close when another row is clicked, even if a guard then returns.
    if (BsStart + Index != ZelModul::VereinPos) KontextmenuesAusblenden();
    if (vKlickAktiv_ || ZelModul::VereinAnzahl == 0 || Index == Kopf ||
        !hatZeilen(ZelModul::VereinAbfrage))
        return;
    Belegt belegt(vKlickAktiv_);
    // A row past the last record targets the last record. For example, VereinAnzahl 25, BsStart 10
    // and Index 19 give Index 15, target 25.
    if (BsStart + Index > ZelModul::VereinAnzahl) Index = qint16(ZelModul::VereinAnzahl - BsStart);
    while (ZelModul::VereinPos != BsStart + Index) {
        const qint32 vorher = ZelModul::VereinPos;
        if (BsStart + Index < ZelModul::VereinPos)
            VZeileHoch();
        else
            VZeileRunter();
        if (ZelModul::VereinPos == vorher) break;
    }
    STabÖffnen();
    if (isEnabled()) Vl_Zeile[0]->setFocus();
    // The bar follows the mark without its Change walking again.
    scrollSetzen(VScroll, ScrollEn, ZelModul::VereinPos);
}

void Kolvadin::Sl_Zeile_Click(qint16& Index) {
    if (sBsStart + Index != ZelModul::SchuetzenPos) KontextmenuesAusblenden();
    if (sKlickAktiv_ || ZelModul::SchuetzenAnzahl == 0 || !sListeOffen ||
        !hatZeilen(ZelModul::SchuetzenAbfrage))
        return;
    Belegt belegt(sKlickAktiv_);
    // The busy flag is already set, so it is cleared when this early return leaves.
    if (Index >= Kopf) return;
    if (sBsStart + Index > ZelModul::SchuetzenAnzahl)
        Index = qint16(ZelModul::SchuetzenAnzahl - sBsStart);
    // The extra bound stops the walk if the target lies past the record count.
    while (ZelModul::SchuetzenPos != sBsStart + Index &&
           sBsStart + Index <= ZelModul::SchuetzenAnzahl) {
        const qint32 vorher = ZelModul::SchuetzenPos;
        if (sBsStart + Index < ZelModul::SchuetzenPos)
            SZeileHoch();
        else
            SZeileRunter();
        if (ZelModul::SchuetzenPos == vorher) break;
    }
    scrollSetzen(SchScroll, sScrollEn, ZelModul::SchuetzenPos);
    // Focuses the clicked row, using the index after clamping.
    Sl_Zeile[Index]->setFocus();
}

void Kolvadin::Vl_Zeile_DblClick(qint16& Index) {
    KontextmenuesAusblenden();
    // Double clicks at index Kopf or past the last record do nothing.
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
            // Return acts as a double click on the marked row, whose index is MarkZeile-1.
            qint16 marke = qint16(MarkZeile - 1);
            Vl_Zeile_DblClick(marke);
            break;
        }
        // Left and right move focus to the shooter list. The focus line at the end skips these
        // keys.
        case ui::vk::Left:
        case ui::vk::Right:
            Sl_Zeile[0]->setFocus();
            break;
        case ui::vk::Up:
            if (ZelModul::VereinPos > 1) {
                VZeileHoch();
                STabÖffnen();
                // processEvents lets the rows paint between repeated key presses.
                QCoreApplication::processEvents();
            }
            break;
        case ui::vk::Down:
            // Down stops at the bar's maximum.
            if (ZelModul::VereinPos < VScroll->maximum()) {
                VZeileRunter();
                STabÖffnen();
                QCoreApplication::processEvents();
            }
            break;
        case ui::vk::Delete:
            VereinLoeschen();
            break;
        default:
            if (tippTaste(KeyCode)) {
                // After the search, VereinPos is taken from the bar's value. vTippZeit is set back
                // to 5 with each typed key.
                TippZeichenAnhängen(vTippKette, KeyCode);
                VSuchEintrag(vTippKette);
                ZelModul::VereinPos = VScroll->value();
                vTippZeit = 5;
            }
            break;
    }
    // The bar is synced silently only when it differs from the mark.
    if (VScroll->value() != ZelModul::VereinPos)
        scrollSetzen(VScroll, ScrollEn, ZelModul::VereinPos);
    // Every other key returns focus to the club list's first row.
    if (KeyCode != ui::vk::Left && KeyCode != ui::vk::Right) Vl_Zeile[0]->setFocus();
}

void Kolvadin::Sl_Zeile_KeyDown(qint16&, qint16& KeyCode, qint16&) {
    KontextmenuesAusblenden();
    // Unlike the club list, shooter keys open no tab, pump no events and set no focus at the end.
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
            if (ZelModul::SchuetzenPos > 1) SZeileHoch();
            break;
        case ui::vk::Down:
            if (ZelModul::SchuetzenPos < SchScroll->maximum()) SZeileRunter();
            break;
        case ui::vk::Delete:
            SchuetzeLoeschen();
            break;
        default:
            if (tippTaste(KeyCode)) {
                TippZeichenAnhängen(sTippKette, KeyCode);
                sSuchEintrag(sTippKette);
                // As in the club list, the position is taken from the bar after the search, and
                // sTippZeit is set back to 5.
                ZelModul::SchuetzenPos = SchScroll->value();
                sTippZeit = 5;
            }
            break;
    }
    if (SchScroll->value() != ZelModul::SchuetzenPos)
        scrollSetzen(SchScroll, sScrollEn, ZelModul::SchuetzenPos);
}
