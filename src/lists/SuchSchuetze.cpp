/*
 * Builds the shooter search window: two fields for name and first name, a search button, a hit
 * count and a page of ten result rows driven by a vertical scroll bar. A search trims the texts,
 * opens the query and hands the recordset to the shared list state `erg_`, whose helpers fill the
 * rows and follow the scroll bar. Clicks, keys and the mouse wheel move the mark through that bar,
 * and ListenFokus frames the marked row. A double click or Enter reads the current record and
 * passes filters and ids to the opener's callback, then closes.
 */
#include "lists/SuchSchuetze.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "common/ZelModulHilfe.h"
#include "lists/ListenAbfragen.h"
#include "lists/ListenBewegung.h"
#include "lists/ListenFokus.h"
#include "lists/ListenHilfen.h"
#include "lists/Su_Zeile.h"
#include "lists/SuchFensterHilfen.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulZustand.h"

using namespace kol::listen;
using kol::suche::Farbteil;

namespace {

// Rows per page; also the step of Page Up and Page Down.
constexpr int Zeilen = 10;

// Positions are given in twips and converted to pixels; 1440 twips make one inch.
void platz(QWidget* w, int links, int oben, int breite, int hoehe) {
    w->setGeometry(ui::twipsToPixels(QRect(links, oben, breite, hoehe)));
}

// Same pattern as the list fills: a failing read leaves all three texts as a single blank.
void ergebnisFuellen(Su_Zeile* z, db::Recordset& rs) {
    if (!still([&] {
            z->setS_Verein(feldText(rs, "VereinsAbk"));
            z->setS_Name(feldText(rs, "M_Name"));
            z->setS_Vorname(feldText(rs, "M_Vorname"));
        })) {
        z->setS_Verein(QStringLiteral(" "));
        z->setS_Name(QStringLiteral(" "));
        z->setS_Vorname(QStringLiteral(" "));
    }
}

}  // namespace

SuchSchütze::SuchSchütze(QWidget* aufruf, SchützenSucheAufruf rückruf)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      AufrufKOl(aufruf),
      BezSuName(new QLabel(QStringLiteral("Name:"), this)),
      EinSuName(new QLineEdit(this)),
      BezSuVorname(new QLabel(QStringLiteral("Vorname:"), this)),
      EinSuVorname(new QLineEdit(this)),
      CmdSuch(new QPushButton(QStringLiteral("Suchen"), this)),
      AnzSuAnz(new QLabel(this)),
      BezSuAnz(new QLabel(QStringLiteral("Einträge gefunden"), this)),
      TabKoVerein(new QLabel(QStringLiteral("Verein"), this)),
      TabKoName(new QLabel(QStringLiteral("Name"), this)),
      TabKoVorname(new QLabel(QStringLiteral("Vorname"), this)),
      VScroll(new QScrollBar(Qt::Vertical, this)) {
    rückruf_ = std::move(rückruf);
    setObjectName("SuchSchütze");
    // Closing destroys the window, which runs the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Suche nach Schützen"));
    // The opener's font is taken over; without an opener Qt's default stays.
    if (aufruf) setFont(aufruf->font());
    const std::pair<QWidget*, const char*> namen[] = {{BezSuName, "BezSuName"},
                                                      {EinSuName, "EinSuName"},
                                                      {BezSuVorname, "BezSuVorname"},
                                                      {EinSuVorname, "EinSuVorname"},
                                                      {CmdSuch, "CmdSuch"},
                                                      {AnzSuAnz, "AnzSuAnz"},
                                                      {BezSuAnz, "BezSuAnz"},
                                                      {TabKoVerein, "TabKoVerein"},
                                                      {TabKoName, "TabKoName"},
                                                      {TabKoVorname, "TabKoVorname"},
                                                      {VScroll, "VScroll"}};
    // Each control's object name equals its member name, so it can be found by name.
    for (const auto& [w, name] : namen) w->setObjectName(QString::fromLatin1(name));

    platz(BezSuName, 240, 120, 615, 255);
    platz(EinSuName, 960, 120, 2655, 330);
    platz(BezSuVorname, 4080, 120, 975, 255);
    platz(EinSuVorname, 5160, 120, 2895, 345);
    platz(CmdSuch, 8400, 120, 975, 375);
    platz(AnzSuAnz, 240, 720, 615, 255);
    platz(BezSuAnz, 960, 720, 1575, 255);
    platz(TabKoVerein, 120, 1080, 4815, 375);
    platz(TabKoName, 4920, 1080, 3015, 375);
    platz(TabKoVorname, 7920, 1080, 2535, 375);
    platz(VScroll, 10440, 1080, 300, 3975);
    for (QLabel* kopf : {TabKoVerein, TabKoName, TabKoVorname}) {
        kopf->setFrameShape(QFrame::Box);
        kopf->setAlignment(Qt::AlignCenter);
    }
    // Row i lies at 1440 + 360·i twips: row 0 at 1440, row 9 at 4680; the height of 375 overlaps
    // the next row by 15 twips.
    for (int i = 0; i < Zeilen; ++i) {
        auto* z = new Su_Zeile(this);
        z->setObjectName(QStringLiteral("ErgZeile_%1").arg(i));
        z->setFont(QFont(QStringLiteral("Times New Roman"), 12));
        z->Move(120, 1440 + 360 * i, 10335, 375);
        // Handlers get the 0-based row index, while the mark row kept in `erg_` counts from 1.
        const auto index = qint16(i);
        connect(z, &ZeilenSteuerung::Click, this,
                [this, index] { still([&] { ErgZeile_Click(index); }); });
        connect(z, &ZeilenSteuerung::DblClick, this,
                [this, index] { still([&] { ErgZeile_DblClick(index); }); });
        // Enter in the result takes the marked row, as its double click
        // does; the arrow and page keys, Home and End move the mark.
        new EreignisFilter(z, [this](QEvent* e) {
            if (e->type() != QEvent::KeyPress) return false;
            const auto* taste = static_cast<QKeyEvent*>(e);
            const int code = ui::vbKeyCode(*taste);
            if (code == ui::vk::Return) {
                // The mark counts from 1, so mark row 3 opens index 2, just as a double click on
                // the third row would.
                still([this] { ErgZeile_DblClick(qint16(ErgMarkZeile - 1)); });
                return true;
            }
            // Only keys without modifiers, the keypad flag aside, move the mark, so Shift+Down
            // reaches the row unchanged; the key is swallowed only when ErgZeile_KeyDown took it.
            return !(taste->modifiers() & ~Qt::KeypadModifier) && ErgZeile_KeyDown(code);
        });
        ErgZeile[i] = z;
    }
    // Only the first row is a Tab stop for the whole list.
    fokus_ =
        new ListenFokus(std::vector<ZeilenSteuerung*>(ErgZeile, ErgZeile + Zeilen), ErgZeile[0],
                        [this]() -> QWidget* {
                            // The frame goes around the marked row (mark 1..10 gives
                            // ErgZeile[0..9]) while a result is open and not empty; otherwise it
                            // hides.
                            return ErgOffen && ErgAnzahl > 0 ? ErgZeile[ErgMarkZeile - 1] : nullptr;
                        });
    setFixedSize(ui::twipsToPixels(QSize(10830, 5160)));

    VScroll->setFocusPolicy(Qt::NoFocus);
    // The bar never takes the focus, so keys stay with the rows; it starts disabled.
    VScroll->setEnabled(false);
    // The wheel reaches the list through Msg_Before only.
    new EreignisFilter(VScroll, [](QEvent* e) { return e->type() == QEvent::Wheel; });
    erg_.scroll = VScroll;
    erg_.zeilen.assign(ErgZeile, ErgZeile + Zeilen);
    // The third argument, the short-place flag of club rows, has no meaning for result rows and is
    // ignored.
    erg_.füllen = [](ZeilenSteuerung* z, db::Recordset& rs, bool) {
        ergebnisFuellen(static_cast<Su_Zeile*>(z), rs);
    };
    // After each step of the list the frame moves to the new mark.
    erg_.nachSchritt = [this] { fokus_->zeigen(); };
    scrollVerbinden(
        this, erg_, [this] { VScroll_Change(); }, [this] { VScroll_Scroll(); });
    connect(CmdSuch, &QPushButton::clicked, this, [this] { still([this] { CmdSuch_Click(); }); });
    // Without auto default, Enter in a field does not click the button; the field filters below
    // take Enter instead.
    CmdSuch->setAutoDefault(false);

    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    ui::escapeCloses(this);
    // Enter walks from the name to the first name to "Suchen".
    const std::pair<QLineEdit*, QWidget*> weiter[] = {{EinSuName, EinSuVorname},
                                                      {EinSuVorname, CmdSuch}};
    for (const auto& [feld, naechstes] : weiter)
        new EreignisFilter(feld, [naechstes = naechstes](QEvent* e) {
            if (e->type() != QEvent::KeyPress ||
                ui::vbKeyCode(*static_cast<QKeyEvent*>(e)) != ui::vk::Return)
                return false;
            naechstes->setFocus();
            return true;
        });
    // Runs last, when every control and row exists.
    Form_Load();
}

SuchSchütze::~SuchSchütze() { ui::releaseFocus(this); }

void SuchSchütze::Form_Load() {
    kol::suche::farbenSetzen(this, Farbteil::Hintergrund);
    for (QWidget* w : {BezSuName, BezSuVorname, BezSuAnz})
        kol::suche::farbenSetzen(w, Farbteil::Hintergrund);
    for (QWidget* w : std::initializer_list<QWidget*>{EinSuName, EinSuVorname, AnzSuAnz})
        kol::suche::farbenSetzen(w, Farbteil::Tabelle);
    for (QWidget* w : {TabKoVerein, TabKoName, TabKoVorname})
        kol::suche::farbenSetzen(w, Farbteil::Kopf);
    kol::suche::farbenSetzen(CmdSuch, Farbteil::Knopf);
    // Rows get their colours and face directly instead of through farbenSetzen.
    for (Su_Zeile* z : ErgZeile) {
        z->setBackColor(ZelModul::FarbeTabelle);
        z->setFontName(ZelModul::SchriftName);
        z->setForeColor(ZelModul::FarbeSchrift);
    }
    // Before any search the bar does not scroll and the count is zero.
    erg_.scrollEn = false;
    ErgAnzahl = 0;
    SuchName.clear();
    SuchVorname.clear();
    // The wheel hook exists only when the setting is on; otherwise `Msg` stays null, which
    // closeEvent checks before unhooking.
    if (ZelModul::MausradAktiv) {
        Msg = std::make_unique<MsgHook>();
        connect(Msg.get(), &MsgHook::Before, this, &SuchSchütze::Msg_Before);
        Msg->Hook(this, {MsgHook::MouseWheel});
    }
}

void SuchSchütze::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    // A zeroed code marks F1 as handled.
    KeyCode = 0;
    ZelModul::HilfeZeigen(QStringLiteral("Suche_Verein_Schuetze.html"));
}

void SuchSchütze::CmdSuch_Click() {
    SuchName.clear();
    SuchVorname.clear();
    // The trimmed texts are written back, so "  Meier " shows as "Meier".
    const QString n = vb::Trim(EinSuName->text()), v = vb::Trim(EinSuVorname->text());
    EinSuName->setText(n);
    EinSuVorname->setText(v);
    // With both fields empty nothing is searched and the last result stays shown.
    if (n.isEmpty() && v.isEmpty()) return;
    SuchName = n;
    SuchVorname = v;
    SucheAusfuehren();
}

void SuchSchütze::ErgebnisSchliessen() {
    // A failing close is caught, so the result is still reset and marked closed.
    still([this] {
        if (ErgAbfrage) ErgAbfrage->close();
    });
    ErgAbfrage.reset();
    ErgAnzahl = 0;
    ErgOffen = false;
}

void SuchSchütze::SucheAusfuehren() {
    // A search needs an open database, a connection, a living opener and an open club file.
    if (ZelModul::DatenbankOffen && ZelModul::Verbindung && AufrufKOl && rückruf_.dateiOffen()) {
        if (ErgOffen) ErgebnisSchliessen();
        // A throwing open leaves ErgOffen false and the count zero, so the page below is filled as
        // empty.
        ErgOffen = still([this] {
            ErgAbfrage = kol::schuetzenSucheÖffnen(*ZelModul::Verbindung, SuchName, SuchVorname);
        });
        if (ErgOffen)
            einrichten(erg_);
        else
            ErgAnzahl = 0;
    } else {
        // If any precondition is missing, the previous result is dropped.
        ErgebnisSchliessen();
    }
    AnzSuAnz->setText(QString::number(ErgAnzahl));
    AusSuBlatt();
}

void SuchSchütze::AusSuBlatt() {
    blattFüllen(erg_, ErgOffen);
    // Focus goes to the first row, the list's only Tab stop, and the frame follows the new mark.
    ErgZeile[0]->setFocus();
    fokus_->zeigen();
}

bool SuchSchütze::ErgZeile_KeyDown(int KeyCode) {
    // Positions count from 1; at 5 of 23 hits, Page Down aims at 15, End at 23, Home at 1.
    int ziel = ErgPos;
    switch (KeyCode) {
        case ui::vk::Up:
            --ziel;
            break;
        case ui::vk::Down:
            ++ziel;
            break;
        case ui::vk::Prior:
            ziel -= Zeilen;
            break;
        case ui::vk::Next:
            ziel += Zeilen;
            break;
        case ui::vk::Home:
            ziel = 1;
            break;
        case ui::vk::End:
            ziel = ErgAnzahl;
            break;
        default:
            return false;
    }
    // The mark walks there as the scroll bar takes it, one result at a time.
    if (ErgOffen && ErgAnzahl > 0 && erg_.scrollEn)
        still([&] { VScroll->setValue(std::clamp(ziel, 1, ErgAnzahl)); });
    // A handled key is swallowed even when the mark cannot move.
    return true;
}

void SuchSchütze::ErgZeile_Click(qint16 Index) {
    // The busy flag blocks re-entry while the click moves the list and sets the bar.
    if (erg_.klickAktiv || ErgAnzahl == 0 || !ErgOffen) return;
    Belegt belegt(erg_.klickAktiv);
    zurZeile(erg_, Index);
    scrollSetzen(erg_, ErgPos);
}

void SuchSchütze::VScroll_Change() {
    // Change and Scroll each have their own busy flag, so each handler is guarded against re-entry
    // on its own.
    if (!erg_.scrollEn || erg_.changeAktiv || !ErgOffen) return;
    Belegt belegt(erg_.changeAktiv);
    zumScrollWert(erg_, false);
}

void SuchSchütze::VScroll_Scroll() {
    if (!erg_.scrollEn || erg_.scrollAktiv || !ErgOffen) return;
    Belegt belegt(erg_.scrollAktiv);
    zumScrollWert(erg_, false);
}

void SuchSchütze::Msg_Before(int&, int& wParam, int&, int&) {
    // The wheel moves the list only while the bar is enabled.
    if (VScroll->isEnabled()) radSchritt(VScroll, wParam);
}

void SuchSchütze::ErgZeile_DblClick(qint16 Index) {
    // A row below the last hit is ignored: with 4 hits and start 1, index 4 gives 5 > 4.
    if (!AufrufKOl || !ErgOffen || ErgStart + Index > ErgAnzahl) return;
    db::Recordset& rs = *ErgAbfrage;
    // Values come from the recordset's current record.
    const QString a = feldText(rs, "VereinsAbk"), n = feldText(rs, "M_Name"),
                  v = feldText(rs, "M_Vorname");
    const qint32 vereinsID = rs.value("VereinsID").toInt(), mglID = rs.value("Mgl_ID").toInt();

    // The found values are patterns of themselves; an empty one asks for nothing.
    const kol::Enthält verein = kol::enthältBedingung({{QStringLiteral("VereinsAbk"), a}});
    const kol::ListenFilter vereinFilter{verein.bedingung, verein.werte};
    const kol::Enthält schütze =
        kol::enthältBedingung({{QStringLiteral("M_Name"), n}, {QStringLiteral("M_Vorname"), v}});
    // The callback receives both filters and both ids, then the window closes.
    rückruf_.übernehmen(vereinFilter, {schütze.bedingung, schütze.werte}, vereinsID, mglID);
    close();
}

void SuchSchütze::closeEvent(QCloseEvent* event) {
    // Closing drops the result, removes the wheel hook and enables the opener again.
    if (ErgOffen) ErgebnisSchliessen();
    if (Msg) Msg->Unhook();
    if (AufrufKOl) AufrufKOl->setEnabled(true);
    event->accept();
}
