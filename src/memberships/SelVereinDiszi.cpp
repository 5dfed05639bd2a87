/*
 * A fixed-size tool window for picking one club from the database or one discipline from the
 * loaded discipline table, shown as eleven rows beside a scrollbar. Form_Activate fills the sort
 * choice once and loads the list. ListeLaden rebuilds liste_ and resets topPos_ (first entry
 * shown) and cursorPos_ (marked entry). Clicks, keys, the wheel and the bar move the cursor
 * through cursorNach, ZeileHoch or ZeileRunter, which redraw only the rows that change. OK or a
 * double click writes the marked entry into the caller's answer, Cancel clears it, and closing
 * hands control back to AufrufForm.
 */
#include "memberships/SelVereinDiszi.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "common/ZelModulHilfe.h"
#include "lists/ListenHilfen.h"
#include "lists/SuchFensterHilfen.h"
#include "memberships/Meldungen.h"
#include "platform/db/Connection.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulZustand.h"
#include "store/Klassen.h"

namespace {

// The number of rows shown at once. The cursor moves keep cursorPos_ within topPos_ .. topPos_ +
// Zeilen - 1.
constexpr int Zeilen = 11;

// The club orders of the sort choices.
const char* const vereinOrdnung[] = {"VNummer", "VereinsAbk", "Ort"};

const QString hilfeSeite = QStringLiteral("Mitgliedschaften_Startberecht.html");

}  // namespace

using kol::suche::farbenSetzen;
using kol::suche::Farbteil;

SelVereinDiszi::SelVereinDiszi()
    : QWidget(nullptr, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("SelVereinDiszi");
    setAttribute(Qt::WA_DeleteOnClose);
    // Font and colours first: the controls take them on as they are made,
    // instead of every change passing through all of them.
    setFont(QFont(QStringLiteral("Arial"), 9.75));
    farbenSetzen(this, Farbteil::Hintergrund);
    BezSort = new QLabel(QStringLiteral("Sortieren nach:"), this);
    SelSort = new QComboBox(this);
    TabKopf = new QLabel(QStringLiteral("Kopf"), this);
    VScroll = new QScrollBar(Qt::Vertical, this);
    CmdHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    BezSort->setObjectName("BezSort");
    SelSort->setObjectName("SelSort");
    TabKopf->setObjectName("TabKopf");
    VScroll->setObjectName("VScroll");
    CmdHelp->setObjectName("CmdHelp");
    OKButton->setObjectName("OKButton");
    CancelButton->setObjectName("CancelButton");
    SelSort->setEditable(false);

    // Positions and sizes are given in twips and converted to pixels.
    const auto platz = [](QWidget* w, int links, int oben, int breite, int hoehe) {
        w->setGeometry(ui::twipsToPixels(QRect(links, oben, breite, hoehe)));
    };
    platz(BezSort, 120, 120, 1695, 375);
    platz(SelSort, 1800, 120, 3495, 360);
    platz(TabKopf, 120, 600, 4215, 255);
    platz(VScroll, 4320, 600, 255, 2895);
    platz(CmdHelp, 4680, 600, 1215, 375);
    platz(OKButton, 4680, 2640, 1215, 375);
    platz(CancelButton, 4680, 3120, 1215, 375);
    TabKopf->setFrameShape(QFrame::Box);
    TabKopf->setTextFormat(Qt::PlainText);
    for (int r = 0; r < Zeilen; ++r) {
        auto* z = new QLabel(this);
        z->setObjectName(QStringLiteral("TZeile_%1").arg(r));
        z->setFrameShape(QFrame::Box);
        z->setTextFormat(Qt::PlainText);
        platz(z, 120, 840 + 240 * r, 4215, 255);
        // A left-button release is a click on row r, and a left double click chooses it. Both are
        // consumed; any other event passes on.
        new kol::listen::EreignisFilter(z, [this, r](QEvent* e) {
            if (e->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                TZeile_Click(r);
                return true;
            }
            if (e->type() == QEvent::MouseButtonDblClick &&
                static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                TZeile_DblClick(r);
                return true;
            }
            return false;
        });
        TZeile[r] = z;
    }
    setFixedSize(ui::twipsToPixels(QSize(6015, 3750)));

    VScroll->setFocusPolicy(Qt::StrongFocus);
    // Range 0..0 until ListeLaden sets it from the entry count.
    VScroll->setRange(0, 0);
    VScroll->setPageStep(1);
    VScroll->setSingleStep(1);
    // The wheel reaches the list through Msg_Before only.
    new kol::listen::EreignisFilter(VScroll, [](QEvent* e) { return e->type() == QEvent::Wheel; });
    // While the thumb is dragged the value goes to VScroll_Scroll, otherwise to VScroll_Change;
    // both only move the cursor.
    connect(VScroll, &QScrollBar::valueChanged, this,
            [this] { VScroll->isSliderDown() ? VScroll_Scroll() : VScroll_Change(); });
    connect(SelSort, &QComboBox::currentIndexChanged, this, &SelVereinDiszi::SelSort_Click);
    connect(OKButton, &QPushButton::clicked, this, &SelVereinDiszi::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &SelVereinDiszi::CancelButton_Click);
    ui::escapeActsAs(this, CancelButton);
    connect(CmdHelp, &QPushButton::clicked, this, [] { ZelModul::HilfeZeigen(hilfeSeite); });
    // No button becomes the default just by having focus.
    for (QPushButton* b : {CmdHelp, OKButton, CancelButton}) b->setAutoDefault(false);
    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };

    // Load: colours and fonts of the scheme; the rows take their back
    // colours at every filling.
    for (QPushButton* b : {CmdHelp, OKButton, CancelButton}) {
        QFont f = b->font();
        f.setFamily(ZelModul::SchriftName);
        b->setFont(f);
    }
    farbenSetzen(BezSort, Farbteil::Hintergrund);
    BezSort->setAutoFillBackground(false);
    farbenSetzen(SelSort, Farbteil::Tabelle);
    farbenSetzen(TabKopf, Farbteil::Kopf);
    for (QLabel* z : TZeile) farbenSetzen(z, Farbteil::Tabelle);
    // The wheel hook is set only when ZelModul::MausradAktiv is on. Without it the wheel does
    // nothing in the list, since the filter above eats wheel events on the bar.
    if (ZelModul::MausradAktiv) {
        Msg = std::make_unique<MsgHook>();
        connect(Msg.get(), &MsgHook::Before, this, &SelVereinDiszi::Msg_Before);
        Msg->Hook(this, {MsgHook::MouseWheel});
    }
}

SelVereinDiszi::~SelVereinDiszi() = default;

void SelVereinDiszi::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Offscreen and some window managers never activate the window.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void SelVereinDiszi::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void SelVereinDiszi::Form_Activate() {
    // aktiviert_ makes this run once, whether reached from the show timer or an activation change.
    // The sort choice is preset from the last one kept in ZelModul.
    if (aktiviert_) return;
    aktiviert_ = true;
    // Disabled, so that the preset choice is not taken as the user's.
    SelSort->setEnabled(false);
    SelSort->clear();
    if (VListe) {
        SelSort->addItems({QStringLiteral("Vereinsnummer"), QStringLiteral("Vereinsabkürzung"),
                           QStringLiteral("Ort")});
        SelSort->setCurrentIndex(ZelModul::SelSortVerein);
    } else {
        SelSort->addItems(
            {QStringLiteral("Disziplin- Nummer"), QStringLiteral("Disziplin- Bezeichnung")});
        SelSort->setCurrentIndex(ZelModul::SelSortDiszi);
    }
    SelSort->setEnabled(true);
    ListeLaden();
    // The keys move in the list from the start, not in the sort choice.
    VScroll->setFocus();
}

void SelVereinDiszi::SelSort_Click() {
    // The choice is kept in ZelModul for the next opening. The reload then puts the cursor back on
    // the first entry.
    if (!SelSort->isEnabled() || SelSort->currentIndex() < 0) return;
    if (VListe)
        ZelModul::SelSortVerein = qint16(SelSort->currentIndex());
    else
        ZelModul::SelSortDiszi = qint16(SelSort->currentIndex());
    ListeLaden();
}

void SelVereinDiszi::ListeLaden() {
    // liste_ always holds at least one entry: a blank one when nothing is read, so cursorPos_ 0
    // stays valid. OK on the blank entry gives an empty AntwortKette, the cancel answer.
    liste_.assign(1, Eintrag{});
    if (VListe) {
        setWindowTitle(QStringLiteral("Auswahl Verein"));
        TabKopf->setText(QStringLiteral("Verein"));
        const int wahl = std::clamp(int(ZelModul::SelSortVerein), 0, 2);
        try {
            if (!ZelModul::Verbindung)
                throw db::DbError(0, QStringLiteral("keine Datenbank offen"));
            db::Query q(*ZelModul::Verbindung,
                        QStringLiteral("SELECT VereinsID, VereinsAbk, VNummer FROM Vereinsliste "
                                       "ORDER BY %1 COLLATE JET")
                            .arg(QLatin1String(vereinOrdnung[wahl])));
            std::vector<Eintrag> gelesen;
            while (q.next())
                gelesen.push_back(
                    {q.value(0).toInt(), q.cell(1).toTrimmedText(), q.cell(2).toTrimmedText()});
            // An exception during the read leaves liste_ with only the blank entry, and the error
            // is shown.
            if (!gelesen.empty()) liste_ = std::move(gelesen);
        } catch (const std::exception& e) {
            kol::mitglieder::datenbankFehler(
                QStringLiteral("Die Vereine konnten nicht gelesen werden."), e);
        }
    } else {
        TabKopf->setText(QStringLiteral("Disziplin"));
        setWindowTitle(QStringLiteral("Auswahl Disziplin"));
        // Only the first DisziplinenAnzahl entries are used, and never more than the vector holds.
        const int anzahl =
            std::min<int>(ZelModul::DisziplinenAnzahl, int(ZelModul::Disziplinen.size()));
        if (anzahl > 0) {
            liste_.clear();
            for (int i = 0; i < anzahl; ++i) {
                const DisziplinSatz& d = ZelModul::Disziplinen[size_t(i)];
                liste_.push_back({0, d.Name, d.SpoNr});
            }
        }
        // Choice 1 sorts by name; otherwise the discipline table's order stays.
        if (ZelModul::SelSortDiszi == 1) NachBezeichnungSortieren(liste_);
    }

    // The bar runs from 0 to the last index. Above 10 the page step is a tenth of the maximum: 51
    // entries give maximum 50 and page step 5. scrollEn_ is false while the bar is reset, so its
    // valueChanged does not move the cursor, and it turns true only with two or more entries.
    const int oben = int(liste_.size()) - 1;
    scrollEn_ = false;
    VScroll->setMinimum(0);
    VScroll->setMaximum(oben);
    if (oben > 10) VScroll->setPageStep(oben / 10);
    VScroll->setValue(0);
    scrollEn_ = oben > 0;
    topPos_ = 0;
    cursorPos_ = 0;
    ZeilenFuellen();
}

// Bubble sort on text, case-sensitive by QString::compare, repeated until a pass swaps nothing.
// Only text and nummer are exchanged, so id stays in place; discipline entries hold 0 as id.
void SelVereinDiszi::NachBezeichnungSortieren(std::vector<Eintrag>& liste) {
    bool getauscht = true;
    while (getauscht) {
        getauscht = false;
        for (size_t i = 0; i + 1 < liste.size(); ++i)
            if (QString::compare(liste[i].text, liste[i + 1].text, Qt::CaseSensitive) > 0) {
                std::swap(liste[i].text, liste[i + 1].text);
                std::swap(liste[i].nummer, liste[i + 1].nummer);
                getauscht = true;
            }
    }
}

void SelVereinDiszi::zeileZeigen(int zeile, int eintrag) {
    const Eintrag& e = liste_[size_t(eintrag)];
    // Shows the number, two blanks and the text. For clubs the number is VNummer and the text the
    // abbreviation.
    TZeile[zeile]->setText(e.nummer + QStringLiteral("  ") + e.text);
}

void SelVereinDiszi::zeileFaerben(int zeile, bool markiert) {
    QPalette p = TZeile[zeile]->palette();
    // Only the background changes: the scheme's marked colour, or its table colour.
    p.setColor(QPalette::Window,
               ui::vbColor(markiert ? ZelModul::FarbeMarkiert : ZelModul::FarbeTabelle));
    TZeile[zeile]->setPalette(p);
}

void SelVereinDiszi::ZeilenFuellen() {
    // Each row set once: a row keeping its text and colour is not drawn again.
    for (int r = 0; r < Zeilen; ++r) {
        // Rows past the end are emptied. Only the row at cursorPos_ - topPos_ is marked.
        if (topPos_ + r < int(liste_.size()))
            zeileZeigen(r, topPos_ + r);
        else
            TZeile[r]->clear();
        zeileFaerben(r, r == cursorPos_ - topPos_);
    }
}

void SelVereinDiszi::ZeileHoch() {
    if (cursorPos_ == 0) return;
    const int zeile = cursorPos_ - topPos_;
    zeileFaerben(zeile, false);
    --cursorPos_;
    // On the top row the window scrolls by one. The texts move down a row and only row 0 is drawn
    // anew, from the new top entry.
    if (zeile == 0) {
        for (int r = Zeilen - 1; r >= 1; --r) TZeile[r]->setText(TZeile[r - 1]->text());
        zeileZeigen(0, cursorPos_);
        --topPos_;
    }
    zeileFaerben(cursorPos_ - topPos_, true);
    VScroll->setFocus();
}

void SelVereinDiszi::ZeileRunter() {
    if (cursorPos_ >= int(liste_.size()) - 1) return;
    const int zeile = cursorPos_ - topPos_;
    zeileFaerben(zeile, false);
    ++cursorPos_;
    // Mirror of ZeileHoch: on the bottom row the texts move up and the new entry is drawn in the
    // last row.
    if (zeile == Zeilen - 1) {
        for (int r = 0; r < Zeilen - 1; ++r) TZeile[r]->setText(TZeile[r + 1]->text());
        zeileZeigen(Zeilen - 1, cursorPos_);
        ++topPos_;
    }
    zeileFaerben(cursorPos_ - topPos_, true);
    VScroll->setFocus();
}

void SelVereinDiszi::cursorNach(int ziel) {
    // Where row steps up or down to the bar's value would end: the window
    // scrolled just far enough to show the cursor. Only the end is shown.
    ziel = std::clamp(ziel, 0, std::max(0, int(liste_.size()) - 1));
    if (ziel == cursorPos_) return;
    zeileFaerben(cursorPos_ - topPos_, false);
    // topPos_ stays if the target is already visible, otherwise it moves just far enough. From top
    // 0, target 25 gives top 15, showing 15..25 with the cursor on the last row; from there,
    // target 5 gives top 5.
    const int top = std::clamp(topPos_, ziel - (Zeilen - 1), ziel);
    if (top != topPos_) {
        topPos_ = top;
        for (int r = 0; r < Zeilen && topPos_ + r < int(liste_.size()); ++r)
            zeileZeigen(r, topPos_ + r);
    }
    cursorPos_ = ziel;
    zeileFaerben(cursorPos_ - topPos_, true);
}

void SelVereinDiszi::VScroll_Change() {
    // changeAktiv_ blocks re-entry from value changes raised inside. A false scrollEn_ means the
    // code itself is setting the value.
    if (changeAktiv_ || !scrollEn_) return;
    changeAktiv_ = true;
    cursorNach(VScroll->value());
    VScroll->setFocus();
    changeAktiv_ = false;
}

void SelVereinDiszi::VScroll_Scroll() {
    if (scrollAktiv_ || !scrollEn_) return;
    scrollAktiv_ = true;
    cursorNach(VScroll->value());
    VScroll->setFocus();
    scrollAktiv_ = false;
}

void SelVereinDiszi::scrollSetzen(int wert) {
    scrollEn_ = false;
    VScroll->setValue(wert);
    scrollEn_ = true;
}

void SelVereinDiszi::TZeile_Click(int Index) {
    // A click below the last entry marks the last one: with 4 entries and top 0, row 8 becomes row
    // 3. scrollSetzen then moves the bar with scrollEn_ off, so the value change does not move the
    // cursor again.
    zeileFaerben(cursorPos_ - topPos_, false);
    const int oben = int(liste_.size()) - 1;
    if (topPos_ + Index > oben) Index = oben - topPos_;
    cursorPos_ = topPos_ + Index;
    zeileFaerben(Index, true);
    scrollSetzen(cursorPos_);
}

void SelVereinDiszi::TZeile_DblClick(int) { OKButton_Click(); }

void SelVereinDiszi::OKButton_Click() {
    // Fills the answer only when both a caller and an answer object are set; either way the window
    // closes.
    if (AufrufForm && Antwort) {
        const Eintrag& e = liste_[size_t(cursorPos_)];
        Antwort->AntwortID = e.id;
        Antwort->AntwortNummer = e.nummer;
        Antwort->AntwortKette = e.text;
    }
    close();
}

void SelVereinDiszi::CancelButton_Click() {
    if (AufrufForm && Antwort) {
        Antwort->AntwortID = 0;
        Antwort->AntwortNummer.clear();
        Antwort->AntwortKette.clear();
    }
    close();
}

void SelVereinDiszi::Form_KeyDown(int& KeyCode, int) {
    // Enter in the list takes the marked row; on a button it presses that.
    if (KeyCode == ui::vk::Return && focusWidget() == VScroll) {
        KeyCode = 0;
        OKButton_Click();
        return;
    }
    // F1 shows this window's help page; any other key passes on unchanged.
    if (KeyCode != ui::vk::F1) return;
    KeyCode = 0;
    ZelModul::HilfeZeigen(hilfeSeite);
}

void SelVereinDiszi::Msg_Before(int&, int& wParam, int&, int&) {
    // A negative wheel distance steps one entry down and a positive one steps up, clamped to the
    // bar's range. setValue then moves the cursor through VScroll_Change.
    const int schritt =
        MsgHook::wheelDistance(wParam) < 0 ? VScroll->singleStep() : -VScroll->singleStep();
    VScroll->setValue(
        std::clamp(VScroll->value() + schritt, VScroll->minimum(), VScroll->maximum()));
}

void SelVereinDiszi::closeEvent(QCloseEvent* event) {
    // The wheel hook is dropped before control goes back to the caller. WA_DeleteOnClose deletes
    // the window once the close is accepted.
    Msg.reset();
    ui::returnToCaller(AufrufForm);
    event->accept();
}
