/*
 * Shows and edits the options of a printed shooter or club list: 10 (shooters) or 9 (clubs) column
 * cells, each filled from one shared drop-down list, plus page orientation, font size and, for
 * shooters, a birthday-list switch. Each kind has at most one window at a time, built by Laden and
 * deleted when closed. Form_Load copies the column choices, size and orientation from module-wide
 * variables; size and orientation are written back as soon as they change, the columns only in
 * closeEvent. A click or an opening key on a cell shows the list over that cell, AktSpalte
 * remembers which cell it is for, and each choice re-packs the columns through SpaltenAnzeigen.
 * DruckOptOeffnen opens the window for the main window and waits until the main window is enabled
 * again.
 */
#include "printing/DruckOpt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "common/ZelModulHilfe.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/FocusFrame.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/ListKeys.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "printing/ZelModulDruckOpt.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"

namespace {

// Index 0 is the shooter window, 1 the club window; the QPointer turns null when the window is
// deleted on close, so the next Laden builds a new one.
QPointer<DruckOpt> instanzen[2];

// Row 0, "auto", stands for size 0; every other row is the point size as text.
const QStringList Groessen = {
    QStringLiteral("auto"), "6", "7", "8", "9", "10", "11", "12", "14", "16", "20", "24"};

// Where the two windows differ in their places (twips).
struct Masse {
    int hoehe, kopfY, slotY, ausrichtungY, groesseY, knopfY;
};
// Club rows start lower (480 instead of 360) and the club window has no birthday-list row, so its
// lower controls sit higher and the window is shorter.
constexpr Masse SchuetzenMasse{5940, 0, 360, 4440, 4800, 5400};
constexpr Masse VereinMasse{5310, 120, 480, 3840, 4200, 4800};

// With fuellen false only the colours change and the parent's background shows through, as the
// labels on the window use it.
void farben(QWidget* w, qint32 hinten, qint32 schrift, bool fuellen = true) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::vbColor(hinten));
    p.setColor(QPalette::Base, ui::vbColor(hinten));
    p.setColor(QPalette::Button, ui::vbColor(hinten));
    p.setColor(QPalette::WindowText, ui::vbColor(schrift));
    p.setColor(QPalette::Text, ui::vbColor(schrift));
    p.setColor(QPalette::ButtonText, ui::vbColor(schrift));
    w->setPalette(p);
    w->setAutoFillBackground(fuellen);
}

void hintergrund(QWidget* w, qint32 farbe) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::vbColor(farbe));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel* beschriftung(QWidget* eltern, const QString& text, const QRect& twips, bool fett = false) {
    auto* l = new QLabel(text, eltern);
    l->setGeometry(ui::twipsToPixels(twips));
    if (fett) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

DruckOpt& DruckOpt::Laden(Art art) {
    // An open window is returned as it stands; Form_Load runs only in the constructor, so a second
    // call keeps what the user set.
    QPointer<DruckOpt>& w = instanzen[art == Art::Schuetzen ? 0 : 1];
    if (!w) w = new DruckOpt(art);
    return *w;
}

// Unlike Laden, this never creates a window and gives nullptr when none is open.
DruckOpt* DruckOpt::geladen(Art art) { return instanzen[art == Art::Schuetzen ? 0 : 1].data(); }

DruckOpt::DruckOpt(Art a)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      art(a),
      anzahl(a == Art::Schuetzen ? 10 : 9),
      DrOptListe(new QListWidget(this)),
      DrFontGr(new QComboBox(this)),
      Hochformat{new QRadioButton(QStringLiteral("Hochformat"), this),
                 new QRadioButton(QStringLiteral("Querformat"), this)},
      CmdVorschau(new QPushButton(QStringLiteral("Vorschau"), this)),
      CmdDruck(new QPushButton(QStringLiteral("Drucken"), this)),
      CmdAbbruch(new QPushButton(QStringLiteral("Ende"), this)) {
    const bool s = art == Art::Schuetzen;
    const Masse& m = s ? SchuetzenMasse : VereinMasse;
    const QString kenn = s ? QStringLiteral("S") : QStringLiteral("V");
    setObjectName(kenn + QStringLiteral("DruckOpt"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s ? QStringLiteral("Druckoptionen Schützen")
                     : QStringLiteral("Druckoptionen Vereine"));
    // The places are those of the inner area; it is made as large as the
    // window's design size so the lowest row of buttons stays inside.
    setFixedSize(ui::twipsToPixels(QSize(4230, m.hoehe)));

    beschriftung(this, QStringLiteral("Spalte:"), QRect(240, m.kopfY, 800, 255), true)
        ->setObjectName("BezSpalte");
    beschriftung(this, QStringLiteral("Inhalt:"), QRect(1080, m.kopfY, 1200, 255), true)
        ->setObjectName("BezInhalt");
    // Cell rows lie 360 twips apart, from slotY down.
    for (int k = 0; k < anzahl; ++k) {
        const int y = m.slotY + 360 * k;
        AnzSpalte[k] = beschriftung(this, QString::number(k + 1), QRect(480, y, 255, 255));
        AnzSpalte[k]->setObjectName(QStringLiteral("AnzSpalte_%1").arg(k));
        AnzSpalte[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AnzDrOption[k] = beschriftung(this, QString(), QRect(1080, y, 2895, 255));
        AnzDrOption[k]->setObjectName(QStringLiteral("Anz%1DrOption_%2").arg(kenn).arg(k));
        AnzDrOption[k]->setFrameShape(QFrame::Box);
        // The filter turns a mouse press or an opening key on the cell into AnzDrOption_Click.
        AnzDrOption[k]->installEventFilter(this);
        // Tab reaches the column cells; Space, F4 or Alt+Down opens the list.
        AnzDrOption[k]->setFocusPolicy(Qt::TabFocus);
        ui::showFocusFrame(AnzDrOption[k]);
        if (!s) {
            // The club labels keep their own font: the club list prints in Arial.
            QFont arial(QStringLiteral("Arial"));
            arial.setPointSizeF(9.75);
            AnzSpalte[k]->setFont(arial);
            AnzDrOption[k]->setFont(arial);
        }
    }
    DrOptListe->setObjectName(kenn + QStringLiteral("DrOptListe"));
    DrOptListe->addItems(s ? druck::SchuetzenInhalte() : druck::VereinInhalte());
    DrOptListe->setGeometry(ui::twipsToPixels(QRect(1080, m.slotY, 2895, 2400)));
    DrOptListe->hide();
    // Enabled is the list's open state: ListeSchliessen, DrOptListe_Click, Escape and the Tab
    // filter all test isEnabled, not visibility.
    DrOptListe->setEnabled(false);

    if (s) {
        ChkGebuList = new QCheckBox(QStringLiteral("als Geburtstagsliste"), this);
        ChkGebuList->setObjectName("ChkGebuList");
        ChkGebuList->setGeometry(ui::twipsToPixels(QRect(720, 3960, 2500, 255)));
        ChkGebuList->setEnabled(false);
        connect(ChkGebuList, &QCheckBox::clicked, this, &DruckOpt::ChkGebuList_Click);
    }
    auto* ausrichtung =
        beschriftung(this, QStringLiteral("Ausrichtung:"), QRect(240, m.ausrichtungY, 1080, 255));
    ausrichtung->setObjectName("BezAusrichtung");
    for (int i = 0; i < 2; ++i) {
        Hochformat[i]->setObjectName(QStringLiteral("Hochformat_%1").arg(i));
        Hochformat[i]->setGeometry(
            ui::twipsToPixels(QRect(i == 0 ? 1320 : 2760, m.ausrichtungY, 1400, 255)));
        // A switch fires toggled on both buttons; Hochformat_Click reads button 1 either time, so
        // both calls write the same value.
        connect(Hochformat[i], &QRadioButton::toggled, this, &DruckOpt::Hochformat_Click);
    }
    auto* groesse =
        beschriftung(this, QStringLiteral("Schriftgröße:"), QRect(240, m.groesseY, 1800, 255));
    groesse->setObjectName("BezSchriftgroesse");
    DrFontGr->setObjectName(kenn + QStringLiteral("DrFontGr"));
    DrFontGr->addItems(Groessen);
    DrFontGr->setGeometry(ui::twipsToPixels(QRect(2160, m.groesseY - 30, 1095, 315)));
    connect(DrFontGr, &QComboBox::currentIndexChanged, this, &DruckOpt::DrFontGr_Click);
    connect(DrOptListe, &QListWidget::currentRowChanged, this, &DruckOpt::DrOptListe_Click);
    // itemClicked also takes a click on the entry already marked, which changes no row and so
    // fires no currentRowChanged.
    connect(DrOptListe, &QListWidget::itemClicked, this, &DruckOpt::DrOptListe_Click);
    ui::keysMoveMark(DrOptListe, [this] { DrOptListe_Click(); });
    // Escape in the open list closes the list, not the window; the focus
    // goes back to the cell it was opened from.
    ui::escapeDrops(DrOptListe, [this] {
        ListeSchliessen();
        zelleFokussieren();
    });
    // Tab out of the open list takes the marked entry, as Enter does, and
    // goes on from its cell.
    DrOptListe->installEventFilter(this);

    const char* namen[] = {"CmdVorschau", "CmdDruck", "CmdAbbruch"};
    QPushButton* knoepfe[] = {CmdVorschau, CmdDruck, CmdAbbruch};
    for (int i = 0; i < 3; ++i) {
        knoepfe[i]->setObjectName(namen[i]);
        knoepfe[i]->setGeometry(ui::twipsToPixels(QRect(240 + 1320 * i, m.knopfY, 1095, 375)));
    }
    connect(CmdVorschau, &QPushButton::clicked, this, &DruckOpt::CmdVorschau_Click);
    connect(CmdDruck, &QPushButton::clicked, this, &DruckOpt::CmdDruck_Click);
    connect(CmdAbbruch, &QPushButton::clicked, this, &DruckOpt::CmdAbbruch_Click);
    // Escape with the content list open closes the list, not the window,
    // also where the focus has left the list. Otherwise Escape is "Ende".
    ui::escapeRuns(this, [this] {
        if (DrOptListe->isEnabled()) {
            ListeSchliessen();
            zelleFokussieren();
        } else if (CmdAbbruch->isEnabled() && CmdAbbruch->isVisible()) {
            CmdAbbruch->click();
        }
    });
    // The print buttons stay off until SpaltenAnzeigen finds at least one column in use.
    CmdVorschau->setEnabled(false);
    CmdDruck->setEnabled(false);
    // Tab goes as the window reads: the columns, then the options below
    // them, then the buttons.
    QList<QWidget*> folge(AnzDrOption, AnzDrOption + anzahl);
    if (ChkGebuList) folge << ChkGebuList;
    folge << Hochformat[0] << Hochformat[1] << DrFontGr << CmdVorschau << CmdDruck << CmdAbbruch;
    // Each widget is chained to the next, which gives the order of the list built above.
    for (qsizetype i = 0; i + 1 < folge.size(); ++i) setTabOrder(folge[i], folge[i + 1]);

    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    Form_Load();
}

// The module arrays hold entries 0 to 10 for both kinds; the cells show entries 1 to anzahl.
qint16* DruckOpt::modulSpalten() const {
    return art == Art::Schuetzen ? ZelModul::SDruckSpalten : ZelModul::VDruckSpalten;
}
qint16& DruckOpt::modulGroesse() const {
    return art == Art::Schuetzen ? ZelModul::SDruckGroesse : ZelModul::VDruckGroesse;
}
bool& DruckOpt::modulQuer() const {
    return art == Art::Schuetzen ? ZelModul::SDruckQuer : ZelModul::VDruckQuer;
}

void DruckOpt::Form_Load() {
    using namespace ZelModul;
    farben(this, FarbeHintergrund, FarbeSchrift);
    // The scheme gives the font name; the size is the window's design size.
    QFont schrift(SchriftName);
    schrift.setPointSizeF(8.25);
    setFont(schrift);
    farben(DrOptListe, FarbeTabelle, FarbeSchrift);
    farben(DrFontGr, FarbeTabelle, FarbeSchrift);
    for (QWidget* w : findChildren<QLabel*>())
        if (!w->objectName().startsWith("Anz")) farben(w, FarbeHintergrund, FarbeSchrift, false);
    for (QWidget* w : {static_cast<QWidget*>(Hochformat[0]), static_cast<QWidget*>(Hochformat[1])})
        farben(w, FarbeHintergrund, FarbeSchrift, false);
    for (QPushButton* b : {CmdVorschau, CmdDruck, CmdAbbruch}) hintergrund(b, FarbeHintergrund);
    if (ChkGebuList) {
        farben(ChkGebuList, FarbeHintergrund, FarbeSchrift, false);
        ChkGebuList->setChecked(false);
        ChkGebuList->setEnabled(true);
    }
    Geburtstagsliste = false;

    // Disabled so the index set below is not written back as a user choice.
    DrFontGr->setEnabled(false);
    for (int i = 0; i <= 10; ++i) Spalten[i].Inhalt = modulSpalten()[i];
    Spalten[11].Inhalt = 0;
    const qint16 g = modulGroesse();
    // 0 shows "auto"; a stored size not in the list, say 13, gives indexOf -1, shows "auto", and
    // keeps 13 stored, since DrFontGr_Click ignores the change while disabled.
    DrFontGr->setCurrentIndex(g == 0 ? 0 : qMax(0, Groessen.indexOf(QString::number(g))));
    DrFontGr->setEnabled(true);

    // Disabled so the programmatic check is not taken by Hochformat_Click.
    Hochformat[0]->setEnabled(false);
    Hochformat[1]->setEnabled(false);
    Hochformat[modulQuer() ? 1 : 0]->setChecked(true);
    Hochformat[0]->setEnabled(true);
    Hochformat[1]->setEnabled(true);

    if (art == Art::Schuetzen)
        for (int k = 0; k < anzahl; ++k)
            for (QLabel* l : {AnzSpalte[k], AnzDrOption[k]}) {
                // These colours are overwritten by SpaltenAnzeigen at the end, which colours each
                // cell by whether it holds content.
                farben(l, FarbeInaktiv, FarbeSchrift);
                QFont f(SchriftName);
                l->setFont(f);
            }
    SpaltenAnzeigen();
}

void DruckOpt::ListeSchliessen() {
    // Closing a closed list does nothing.
    if (!DrOptListe->isEnabled()) return;
    DrOptListe->setEnabled(false);
    DrOptListe->hide();
}

void DruckOpt::SpaltenAnzeigen() {
    ListeSchliessen();
    bool benutzt = false;
    int i = 1;
    // Empty cells are squeezed out: each later cell moves up one and the last becomes 0, and i
    // stays on the cell to check it again. Cells 5,0,0,7 become 5,7,0,0; benutzt is true when any
    // cell holds content.
    for (int n = 0; n < anzahl; ++n) {
        if (Spalten[i].Inhalt != 0) {
            benutzt = true;
            ++i;
        } else {
            for (int j = i; j < anzahl; ++j) Spalten[j].Inhalt = Spalten[j + 1].Inhalt;
            Spalten[anzahl].Inhalt = 0;
        }
    }
    const QStringList& inhalte =
        art == Art::Schuetzen ? druck::SchuetzenInhalte() : druck::VereinInhalte();
    for (int j = 1; j <= anzahl; ++j) {
        const qint16 inhalt = Spalten[j].Inhalt;
        // Content 0 shows inactive; list row 0 is content 0, so picking it empties the cell and
        // the next packing closes the gap.
        const qint32 farbe = inhalt < 1 ? ZelModul::FarbeInaktiv : ZelModul::FarbeTabelle;
        hintergrund(AnzSpalte[j - 1], farbe);
        hintergrund(AnzDrOption[j - 1], farbe);
        AnzDrOption[j - 1]->setText(inhalte.value(inhalt));
    }
    CmdDruck->setEnabled(benutzt);
    CmdVorschau->setEnabled(benutzt);
}

void DruckOpt::AnzDrOption_Click(int k) {
    ListeSchliessen();
    // The list opens with its top-left corner on the cell and covers the cells below it.
    DrOptListe->move(AnzDrOption[k]->pos());
    DrOptListe->show();
    DrOptListe->raise();
    // The current row is marked before the list is enabled, so the currentRowChanged this fires is
    // ignored and does not count as a choice.
    DrOptListe->setCurrentRow(Spalten[k + 1].Inhalt);
    DrOptListe->setEnabled(true);
    AktSpalte = qint16(k + 1);
    // The keys move in the open list, not in a control behind it.
    DrOptListe->setFocus();
}

void DruckOpt::DrOptListe_Click() {
    // Only a choice made in the open list for a known cell is taken.
    if (!DrOptListe->isEnabled() || AktSpalte < 1 || DrOptListe->currentRow() < 0) return;
    Spalten[AktSpalte].Inhalt = qint16(DrOptListe->currentRow());
    // Read before SpaltenAnzeigen hides the list, which would take the focus away; only a list
    // that had the focus hands it to its cell.
    const bool fokus = DrOptListe->hasFocus();
    SpaltenAnzeigen();
    if (fokus) zelleFokussieren();
}

void DruckOpt::zelleFokussieren() {
    if (AktSpalte >= 1 && AktSpalte <= anzahl) AnzDrOption[AktSpalte - 1]->setFocus();
}

void DruckOpt::fokusZurueck() {
    // The opening button gets the focus back only when this window and the button are both enabled
    // and the button is still shown.
    if (oeffner_ && isEnabled() && oeffner_->isEnabled() && oeffner_->isVisible())
        oeffner_->setFocus();
}

void DruckOpt::DrFontGr_Click() {
    if (!DrFontGr->isEnabled()) return;
    const int i = DrFontGr->currentIndex();
    // Index 0 stores 0 ("auto"); index 5 stores Groessen[5] = "10" as 10.
    modulGroesse() = i <= 0 ? 0 : qint16(Groessen[i].toInt());
}

void DruckOpt::Hochformat_Click() {
    if (!Hochformat[0]->isEnabled()) return;
    // True means landscape (Querformat).
    modulQuer() = Hochformat[1]->isChecked();
}

void DruckOpt::ChkGebuList_Click() {
    if (ChkGebuList && ChkGebuList->isEnabled()) Geburtstagsliste = ChkGebuList->isChecked();
}

void DruckOpt::ListeDrucken(bool drucker) {
    druck::SpaltenlisteAuftrag a;
    a.schuetzen = art == Art::Schuetzen;
    a.fenster = this;
    a.drucker = drucker;
    // The printout uses the cells' font: Arial for clubs, the scheme font for shooters.
    a.schrift = AnzSpalte[0]->font().family();
    a.groesse = modulGroesse();
    a.quer = modulQuer();
    if (a.schuetzen && Geburtstagsliste)
        druck::GeburtstagslisteDrucken(a, Spalten, Abstand);
    else
        druck::SpaltenlisteDrucken(a, Spalten, Abstand);
}

void DruckOpt::CmdDruck_Click() {
    ListeSchliessen();
    oeffner_ = CmdDruck;
    ListeDrucken(true);
    // Printing leaves this window enabled, so changeEvent does not run and the focus goes back
    // here.
    fokusZurueck();
}

void DruckOpt::CmdVorschau_Click() {
    ListeSchliessen();
    // The page view disables this window, and with it the button's focus;
    // its closing gives both back (changeEvent).
    oeffner_ = CmdVorschau;
    ListeDrucken(false);
}

void DruckOpt::CmdAbbruch_Click() {
    // The calling window is enabled again before this one closes.
    if (AufrufKOl) AufrufKOl->setEnabled(true);
    close();
}

void DruckOpt::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    // Setting the code to 0 keeps F1 from going further once help is shown.
    KeyCode = 0;
    ZelModul::HilfeZeigen(QStringLiteral("Vereins-Schuetzenliste.html"));
}

void DruckOpt::closeEvent(QCloseEvent* event) {
    // The columns are saved back on every close, also through the title bar's close button.
    for (int i = 0; i <= 10; ++i) modulSpalten()[i] = Spalten[i].Inhalt;
    if (AufrufKOl) ui::returnToCaller(AufrufKOl);
    event->accept();
}

void DruckOpt::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only the change back to enabled returns the focus, as when the page view closes.
    if (event->type() == QEvent::EnabledChange && isEnabled()) fokusZurueck();
}

bool DruckOpt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DrOptListe) {
        // Keys in a closed list, and any key other than Tab or Backtab, are left to the list.
        if (event->type() != QEvent::KeyPress || !DrOptListe->isEnabled()) return false;
        const int tab = ui::tabStep(*static_cast<QKeyEvent*>(event));
        if (tab == 0) return false;
        // Tab takes the marked entry, closes the list, puts the focus on its cell and then moves
        // on from that cell in the Tab direction.
        DrOptListe_Click();
        ListeSchliessen();
        zelleFokussieren();
        focusNextPrevChild(tab > 0);
        return true;
    }
    // k equals anzahl when the watched object is none of the cells.
    const auto k = std::find(AnzDrOption, AnzDrOption + anzahl, watched) - AnzDrOption;
    if (k >= anzahl) return QWidget::eventFilter(watched, event);
    // A mouse press opens the list but is still passed on; an opening key is used up.
    if (event->type() == QEvent::MouseButtonPress) AnzDrOption_Click(int(k));
    if (event->type() == QEvent::KeyPress && ui::opensList(*static_cast<QKeyEvent*>(event))) {
        AnzDrOption_Click(int(k));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace druck {

void DruckOptOeffnen(QWidget* hauptfenster, DruckOpt::Art art) {
    DruckOpt& fenster = DruckOpt::Laden(art);
    // The calling window is set again on each open, also for a window that is already open.
    fenster.AufrufKOl = hauptfenster;
    ui::showChild(hauptfenster, &fenster);
    auto& liste =
        art == DruckOpt::Art::Schuetzen ? ZelModul::SchuetzenAbfrage : ZelModul::VereinAbfrage;
    db::Recordset* rs = liste.get();
    // Only a recordset standing on a real row gives a bookmark; an empty one, or one before its
    // first or after its last row, is not put back.
    const bool merken = rs && rs->isOpen() && !rs->eof() && !rs->bof();
    const db::Recordset::Bookmark stelle = merken ? rs->bookmark() : 0;
    ui::waitUntilEnabled(hauptfenster);
    // The runs walk the recordset; the list's current row comes back.
    if (merken && liste.get() == rs && rs->isOpen()) rs->setBookmark(stelle);
}

}  // namespace druck
