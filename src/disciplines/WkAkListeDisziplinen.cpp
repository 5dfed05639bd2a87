// The disciplines page: one discipline of the shared table at a time, its
// fields edited in place through one input box and three choice lists.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

#include "disciplines/DisziplinRegeln.h"
#include "disciplines/FensterHilfen.h"
#include "disciplines/WkAkListe.h"
#include "disciplines/Zelle.h"
#include "lists/ListenHilfen.h"
#include "lists/SuchFensterHilfen.h"
#include "platform/print/Printers.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/FocusFrame.h"
#include "platform/widgets/ListKeys.h"
#include "platform/widgets/ProgramStyle.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "store/Klassen.h"

using namespace kol::wkak;
using ZelModul::Disziplinen;
using ZelModul::DisziplinenAnzahl;

namespace {

// Left edge, in twips, of the value cells.
constexpr int kWertLinks = 2040;
// Top of the first series row, in twips. The column headers sit one row (360) above it.
constexpr int kSerOben = 3720;
constexpr int kBezSerLinks = 1080, kBezBreite = 2655;

// Field rows are 360 twips apart from 360: row 0 at 360, row 3 at 1440.
int zeilenOben(int zeile) { return 360 + 360 * zeile; }

DisziplinSatz& aktuelle(int index) { return Disziplinen[size_t(index)]; }

// The list entry reads the number, " - ", then the name, and follows both as they are typed.
QString eintragText(const DisziplinSatz& d) { return d.SpoNr + QStringLiteral(" - ") + d.Name; }

}  // namespace

void WkAkListe::DisziplinSeiteAufbauen() {
    QWidget* r = RahmenDisziplin;
    const auto bezeichner = [&](const QString& text, int links, int oben, int breite) {
        auto* l = new QLabel(text, r);
        // Labels are numbered in creation order: Bezeichner_0 is "Disziplin:".
        l->setObjectName(QStringLiteral("Bezeichner_%1").arg(Bezeichner.size()));
        // A 285-high label 45 twips below the row top sits centred beside a 375-high cell.
        l->setGeometry(twips(links, oben + 45, breite, 285));
        Bezeichner << l;
    };
    const auto zelle = [&](const char* name, int links, int oben, int breite,
                           Qt::Alignment a = Qt::AlignHCenter) {
        auto* z = new Zelle(r, QString::fromUtf8(name), a);
        z->setGeometry(twips(links, oben, breite, 375));
        return z;
    };

    bezeichner(QStringLiteral("Disziplin:"), 120, zeilenOben(0), 1860);
    AnzWkName = zelle("AnzWkName", kWertLinks, zeilenOben(0), 4455, Qt::AlignLeft);
    WkListe = new QComboBox(r);
    WkListe->setObjectName("WkListe");
    // The combo box lies over the name cell and hides it while shown.
    WkListe->setGeometry(AnzWkName->geometry());
    connect(WkListe, &QComboBox::activated, this, [this](int i) { WkListe_Click(i); });
    new kol::listen::EreignisFilter(WkListe, [this](QEvent* e) {
        // A focus loss while the combo box's own list is open does not count as leaving it.
        if (e->type() == QEvent::FocusOut && !WkListe->view()->isVisible()) WkListe_LostFocus();
        return false;
    });

    bezeichner(QStringLiteral("Nummer lt. Sportordnung:"), 120, zeilenOben(1), 1920);
    AnzSpoNr = zelle("AnzSpoNr", kWertLinks, zeilenOben(1), 1695, Qt::AlignLeft);
    bezeichner(QStringLiteral("Serien:"), 120, zeilenOben(2), 1860);
    AnzSerAnz = zelle("AnzSerAnz", kWertLinks, zeilenOben(2), 615);
    bezeichner(QStringLiteral("Schüsse pro Serie:"), 2760, zeilenOben(2), 1455);
    AnzSchußAnz = zelle("AnzSchußAnz", 4260, zeilenOben(2), 615);
    ChkZehntel = new QCheckBox(QStringLiteral("Zehntelwertung"), r);
    ChkZehntel->setObjectName("ChkZehntel");
    ChkZehntel->setGeometry(twips(5040, zeilenOben(2) + 45, 1575, 285));
    connect(ChkZehntel, &QCheckBox::clicked, this, [this] { ChkZehntel_Click(); });
    bezeichner(QStringLiteral("Scheibe 1:"), 120, zeilenOben(3), 1860);
    AnzScheibe1 = zelle("AnzScheibe1", kWertLinks, zeilenOben(3), 1695, Qt::AlignLeft);
    bezeichner(QStringLiteral("Scheibe 2:"), 3840, zeilenOben(3), 915);
    AnzScheibe2 = zelle("AnzScheibe2", 4800, zeilenOben(3), 1695, Qt::AlignLeft);
    bezeichner(QStringLiteral("Kaliber:"), 120, zeilenOben(4), 1860);
    EinKaliber = new QLineEdit(r);
    EinKaliber->setObjectName("EinKaliber");
    EinKaliber->setGeometry(twips(kWertLinks, zeilenOben(4), 735, 375));
    connect(EinKaliber, &QLineEdit::textChanged, this, [this] { EinKaliber_Change(); });
    // Escape after typing gives back the calibre the box had when it took
    // the focus; only a second Escape is the window's.
    new kol::listen::EreignisFilter(EinKaliber, [this](QEvent* e) {
        if (e->type() == QEvent::FocusIn)
            kaliberVorher_ = {EinKaliber->text(), aktuelle(AktDisziplin).Kaliber, Geändert};
        return false;
    });
    ui::escapeDrops(
        EinKaliber,
        [this] {
            // The blocker keeps EinKaliber_Change from running on the restore, so the restored
            // change flag stands.
            const QSignalBlocker still(EinKaliber);
            EinKaliber->setText(kaliberVorher_.text);
            aktuelle(AktDisziplin).Kaliber = kaliberVorher_.wert;
            Geändert = kaliberVorher_.geaendert;
            EinKaliber->selectAll();
        },
        [this] { return EinKaliber->hasFocus() && EinKaliber->text() != kaliberVorher_.text; });
    bezeichner(QStringLiteral("mm"), 2880, zeilenOben(4), 495);
    bezeichner(QStringLiteral("Wertungsoption:"), 120, zeilenOben(5), 1860);
    AnzWertOpt = zelle("AnzWertOpt", kWertLinks, zeilenOben(5), 2895, Qt::AlignLeft);
    bezeichner(QStringLiteral("Finalteilnehmer:"), 120, zeilenOben(6), 1860);
    AnzFinTeilnehmer = zelle("AnzFinTeilnehmer", kWertLinks, zeilenOben(6), 615);
    bezeichner(QStringLiteral("Finalschüsse:"), 2760, zeilenOben(6), 1455);
    AnzFinalschüsse = zelle("AnzFinalschüsse", 4260, zeilenOben(6), 615);
    bezeichner(QStringLiteral("Zwischensumme aller"), 120, zeilenOben(7), 1860);
    SelZwSu = new QComboBox(r);
    SelZwSu->setObjectName("SelZwSu");
    SelZwSu->setGeometry(twips(kWertLinks, zeilenOben(7), 735, 375));
    connect(SelZwSu, &QComboBox::activated, this, [this] { SelZwSu_Click(); });
    tastenLeiten(SelZwSu, [this](int& code, int shift) { SelZwSu_KeyDown(code, shift); });
    // Reached by Enter, the interval is a field of the walk: Escape leaves it.
    ui::escapeDrops(SelZwSu, [this] { setFocus(); });
    bezeichner(QStringLiteral("Serien"), 2880, zeilenOben(7), 735);

    const char* köpfe[3][2] = {{"KopfSerNr", "Serie"},
                               {"KopfBezSer", "Beschriftung Serie"},
                               {"KopfBezZwSu", "Beschriftung Zwischensumme"}};
    const int kopfLinks[3] = {120, kBezSerLinks, kBezSerLinks + kBezBreite};
    const int kopfBreiten[3] = {975, kBezBreite, kBezBreite};
    for (int k = 0; k < 3; ++k) {
        auto* kopf = new QLabel(QString::fromUtf8(köpfe[k][1]), r);
        kopf->setObjectName(köpfe[k][0]);
        kopf->setFrameShape(QFrame::Box);
        kopf->setAlignment(Qt::AlignCenter);
        // The headers sit one row above the first series row.
        kopf->setGeometry(twips(kopfLinks[k], kSerOben - 360, kopfBreiten[k], 375));
        DisziplinKopf << kopf;
    }
    // The series rows keep the system's colours and Arial.
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    // Twelve series rows exist, the most DisziplinFehlerhaft allows.
    for (int i = 0; i < 12; ++i) {
        Zelle* nr = zelle("", 120, kSerOben + 360 * i, 975);
        nr->setObjectName(QStringLiteral("AnzSerNr_%1").arg(i));
        Zelle* bez = zelle("", kBezSerLinks, kSerOben + 360 * i, kBezBreite, Qt::AlignLeft);
        bez->setObjectName(QStringLiteral("AnzBezSer_%1").arg(i));
        connect(bez, &Zelle::Click, this,
                [this, i] { DisziplinFeldAktivieren(0, i + FdBezeichnung); });
        AnzSerNr << nr;
        AnzBezSer << bez;
    }
    for (int i = 0; i < 6; ++i) {
        // All six subtotal cells start at the first series row. DisziplinZeigen moves each beside
        // the series it follows.
        Zelle* bez = zelle("", kBezSerLinks + kBezBreite, kSerOben, kBezBreite, Qt::AlignLeft);
        bez->setObjectName(QStringLiteral("AnzBezZwSu_%1").arg(i));
        connect(bez, &Zelle::Click, this,
                [this, i] { DisziplinFeldAktivieren(1, i + FdBezeichnung); });
        AnzBezZwSu << bez;
    }
    for (QList<Zelle*>* reihe : {&AnzSerNr, &AnzBezSer, &AnzBezZwSu})
        for (Zelle* z : *reihe) {
            z->setBackColor(qint32(0x80000005));  // system window colour
            z->setFont(arial);
        }

    connect(AnzWkName, &Zelle::Click, this, [this] { AnzWkName_Click(); });
    connect(AnzSpoNr, &Zelle::Click, this, [this] { DisziplinFeldAktivieren(0, FdSpoNr); });
    connect(AnzSerAnz, &Zelle::Click, this, [this] { DisziplinFeldAktivieren(0, FdSerien); });
    connect(AnzSchußAnz, &Zelle::Click, this, [this] { DisziplinFeldAktivieren(1, FdSerien); });
    connect(AnzFinTeilnehmer, &Zelle::Click, this,
            [this] { DisziplinFeldAktivieren(0, FdFinale); });
    connect(AnzFinalschüsse, &Zelle::Click, this, [this] { DisziplinFeldAktivieren(1, FdFinale); });
    connect(AnzWertOpt, &Zelle::Click, this, [this] { AnzWertOpt_Click(); });
    connect(AnzScheibe1, &Zelle::Click, this, [this] { AnzScheibe_Click(1); });
    connect(AnzScheibe2, &Zelle::Click, this, [this] { AnzScheibe_Click(2); });
    // Controls whose own focus look a colour scheme makes faint show the
    // frame the cells show.
    for (QWidget* w : std::initializer_list<QWidget*>{WkListe, ChkZehntel, SelZwSu})
        ui::showFocusFrame(w);
    // The targets are Tab stops in their line's place, and so is the
    // discipline's name while its list is hidden; Enter, F2 or the keys of
    // a drop-down list open their list.
    const auto tabStopp = [this](Zelle* z, std::function<void()> oeffnen) {
        z->setFocusPolicy(Qt::TabFocus);
        ui::showFocusFrame(z);
        new kol::listen::EreignisFilter(z, [oeffnen = std::move(oeffnen)](QEvent* e) {
            if (e->type() != QEvent::KeyPress) return false;
            const auto* taste = static_cast<QKeyEvent*>(e);
            // A key counts as plain when it carries no modifier other than the keypad flag.
            const bool ohne = !(taste->modifiers() & ~Qt::KeypadModifier);
            const int k = taste->key();
            const bool auf =
                ui::opensList(*taste) ||
                (ohne && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F2));
            if (auf) oeffnen();
            // The key is consumed only when it opened the list.
            return auf;
        });
    };
    tabStopp(AnzScheibe1, [this] { AnzScheibe_Click(1); });
    tabStopp(AnzScheibe2, [this] { AnzScheibe_Click(2); });
    tabStopp(AnzWkName, [this] { AnzWkName_Click(); });
    // While the discipline list is shown the name cell is not a Tab stop. The filter below
    // switches this as the list shows or hides.
    AnzWkName->setFocusPolicy(Qt::NoFocus);
    new kol::listen::EreignisFilter(WkListe, [this](QEvent* e) {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
            AnzWkName->setFocusPolicy(WkListe->isHidden() ? Qt::TabFocus : Qt::NoFocus);
        return false;
    });

    WertOptBox = new QListWidget(r);
    WertOptBox->setObjectName("WertOptBox");
    WertOptBox->setGeometry(twips(kWertLinks, zeilenOben(5), 2895, 1935));
    WertOptBox->hide();
    connect(WertOptBox, &QListWidget::itemClicked, this, [this] { WertOptBox_Click(); });
    // Both a click and a change of the current row take the option. WertOptBox_Click returns while
    // the box is disabled or hidden, so rows set by code are not taken.
    connect(WertOptBox, &QListWidget::currentRowChanged, this, [this] { WertOptBox_Click(); });
    AuswahlTasten(
        WertOptBox,
        [this] {
            // Enter in the list is handed to WertOptBox_KeyDown as a Return.
            int taste = ui::vk::Return;
            WertOptBox_KeyDown(taste, 0);
        },
        [this] { WertOptBox->hide(); });
    ScheibenBox = new QListWidget(r);
    ScheibenBox->setObjectName("ScheibenBox");
    ScheibenBox->addItems(ScheibenTexte());
    ScheibenBox->setGeometry(twips(kWertLinks, zeilenOben(3), 1695, 1935));
    ScheibenBox->hide();
    connect(ScheibenBox, &QListWidget::itemClicked, this, [this] { ScheibenBox_Click(); });
    connect(ScheibenBox, &QListWidget::currentRowChanged, this, [this] { ScheibenBox_Click(); });
    AuswahlTasten(
        ScheibenBox, [this] { ScheibenBox_Enter(); },
        [this] {
            ScheibenBox->hide();
            // Escape ends the Enter walk and returns the focus to the target's cell.
            scheibenGang_ = false;
            (ScheibeWahl == 1 ? AnzScheibe1 : AnzScheibe2)->setFocus();
        });
    // No nehmen is given, so the combo box's list keeps its own choosing; Escape only closes it.
    AuswahlTasten(SelZwSu->view(), {}, [this] { SelZwSu->hidePopup(); });

    Eingabe = new QLineEdit(r);
    Eingabe->setObjectName("Eingabe");
    // Frameless, so the input looks like the cell it covers.
    Eingabe->setFrame(false);
    Eingabe->hide();
    connect(Eingabe, &QLineEdit::textChanged, this, [this] { Eingabe_Change(); });
    new kol::listen::EreignisFilter(Eingabe, [this](QEvent* e) {
        if (e->type() == QEvent::FocusOut) Eingabe_LostFocus();
        if (e->type() == QEvent::MouseButtonDblClick) Eingabe_DblClick();
        if (e->type() != QEvent::KeyPress) return false;
        int code = ui::vbKeyCode(*static_cast<QKeyEvent*>(e));
        if (code != ui::vk::Return) return false;
        Eingabe_KeyPress(code);
        // Return is swallowed only when Eingabe_KeyPress cleared the code.
        return code == 0;
    });
    // Escape in the open input drops what was typed in it, not the window.
    ui::escapeDrops(Eingabe, [this] { Eingabe_Escape(); });
    // A disabled cell takes no input; a click on it ends the open one, and
    // nothing typed next lands in a field the user has left.
    QList<QWidget*> sperrbar{EinKaliber};
    // Every cell on the disciplines page, plus the calibre box, gets the filter below.
    for (Zelle* z : r->findChildren<Zelle*>()) sperrbar << z;
    for (QWidget* w : sperrbar)
        new kol::listen::EreignisFilter(w, [this, w](QEvent* e) {
            // A press on a disabled cell while the input is open takes the focus to the page and
            // closes the input. Later keys then do not land in the field just left.
            if (e->type() == QEvent::MouseButtonPress && !w->isEnabled() && Eingabe->isVisible()) {
                setFocus();
                Eingabe_LostFocus();
            }
            return false;
        });

    auto* sortieren = new QLabel(QStringLiteral("Liste sortieren nach"), r);
    sortieren->setObjectName("BezSortDisziplin");
    sortieren->setGeometry(twips(600, 8880 + 45, 2055, 285));
    Bezeichner << sortieren;
    const auto knopf = [&](const char* name, const QString& text, int links) {
        auto* k = new QPushButton(text, r);
        k->setObjectName(name);
        k->setGeometry(twips(links, 8880, 1095, 375));
        return k;
    };
    connect(knopf("CmdSortSPO", QStringLiteral("Nummer"), 2760), &QPushButton::clicked, this,
            &WkAkListe::CmdSortSPO_Click);
    connect(knopf("CmdSortName", QStringLiteral("Namen"), 4320), &QPushButton::clicked, this,
            &WkAkListe::CmdSortName_Click);
}

void WkAkListe::DisziplinSeiteFärben() {
    using kol::suche::Farbteil;
    for (QLabel* k : DisziplinKopf) kol::suche::farbenSetzen(k, Farbteil::Kopf);
    for (QWidget* w : std::initializer_list<QWidget*>{
             SelZwSu, ScheibenBox, EinKaliber, AnzWkName, AnzSpoNr, AnzSerAnz, AnzSchußAnz,
             AnzWertOpt, AnzFinTeilnehmer, AnzFinalschüsse, AnzScheibe1, AnzScheibe2})
        kol::suche::farbenSetzen(w, Farbteil::Tabelle);
    for (Zelle* z : {AnzWkName, AnzSpoNr, AnzSerAnz, AnzSchußAnz, AnzWertOpt, AnzFinTeilnehmer,
                     AnzFinalschüsse, AnzScheibe1, AnzScheibe2})
        z->setBackColor(ZelModul::FarbeTabelle);
    kol::suche::farbenSetzen(ChkZehntel, Farbteil::Hintergrund);
    for (Zelle* z : RahmenDisziplin->findChildren<Zelle*>()) ui::dimWhenDisabled(z);
    ui::dimWhenDisabled(EinKaliber);
    // The labels draw no background of their own, so the frame's colour shows through.
    for (QLabel* b : Bezeichner) b->setAutoFillBackground(false);
}

void WkAkListe::DisziplinListeFüllen() {
    // WkListe_Click returns while the list is disabled, so refilling it is not taken as a choice.
    WkListe->setEnabled(false);
    WkListe->clear();
    for (int i = 0; i < DisziplinenAnzahl; ++i) WkListe->addItem(eintragText(aktuelle(i)));
    // The last entry, at index DisziplinenAnzahl, is "neu"; WkListe_Click treats it as a new
    // discipline.
    WkListe->addItem(QStringLiteral("neu"));
    WkListe->setCurrentIndex(0);
    WkListe->show();
    WkListe->setEnabled(true);
}

void WkAkListe::WertOptBoxFüllen(int serien, int option) {
    WertOptBox->setEnabled(false);
    WertOptBox->clear();
    WertOptBox->addItems(WertungsOptionen(serien));
    // An option beyond the list falls back to row 0. For example, option 5 with 3 options marks
    // row 0.
    WertOptBox->setCurrentRow(option < WertOptBox->count() ? option : 0);
    WertOptBox->setEnabled(true);
}

// Maps a column and field to its cell. For example, column 1 at FdBezeichnung + 2 gives
// AnzBezZwSu[2]. Any other field below FdBezeichnung gives the name cell.
Zelle* WkAkListe::DisziplinZelle(int Spalte, int Feld) const {
    switch (Feld) {
        case FdSpoNr:
            return AnzSpoNr;
        case FdSerien:
            return Spalte == 0 ? AnzSerAnz : AnzSchußAnz;
        case FdFinale:
            return Spalte == 0 ? AnzFinTeilnehmer : AnzFinalschüsse;
        default:
            if (Feld >= FdBezeichnung)
                return Spalte == 0 ? AnzBezSer[Feld - FdBezeichnung]
                                   : AnzBezZwSu[Feld - FdBezeichnung];
            return AnzWkName;
    }
}

void WkAkListe::DisziplinZeigen() {
    DisziplinSatz& d = aktuelle(AktDisziplin);
    // The series count decides how many of the twelve rows show. With 4, rows 0 to 3 show.
    const int serien = d.SerienAnzahl;
    for (int i = 0; i < 12; ++i) {
        const bool da = i < serien;
        AnzSerNr[i]->setText(QStringLiteral("Serie %1").arg(i + 1));
        AnzBezSer[i]->setText(d.BezSer[size_t(i)]);
        // Hidden rows are also disabled, so a click cannot reach them.
        AnzSerNr[i]->setVisible(da);
        AnzSerNr[i]->setEnabled(da);
        AnzBezSer[i]->setVisible(da);
        AnzBezSer[i]->setEnabled(da);
    }
    for (Zelle* z : AnzBezZwSu) {
        z->hide();
        z->setEnabled(false);
    }
    AnzWkName->setText(d.Name);
    AnzSpoNr->setText(d.SpoNr);
    AnzSerAnz->setText(QString::number(d.SerienAnzahl));
    AnzSchußAnz->setText(QString::number(d.SchußProSerie));
    ChkZehntel->setEnabled(false);
    ChkZehntel->setChecked(d.Zehntel);
    ChkZehntel->setEnabled(true);
    AnzFinTeilnehmer->setText(QString::number(d.FinalTeilnehmer));
    AnzFinalschüsse->setText(QString::number(d.FinalSchüsse));

    WertOptBox->hide();
    WertOptBoxFüllen(serien, d.WertungsOption);
    WertOptBox->hide();
    // The cell shows the marked option's text, or nothing when the list is empty.
    AnzWertOpt->setText(WertOptBox->currentItem() ? WertOptBox->currentItem()->text() : QString());

    SelZwSu->setEnabled(false);
    SelZwSu->clear();
    const QList<int> auswahl = ZwSuAuswahl(serien);
    for (int t : auswahl) SelZwSu->addItem(QString::number(t));
    // A stored interval not offered for this series count is reset to 0 in the record, and the
    // first choice is shown.
    const int gewählt = int(auswahl.indexOf(d.ZwSuNachSer));
    if (gewählt < 0) d.ZwSuNachSer = 0;
    SelZwSu->setCurrentIndex(std::max(gewählt, 0));
    SelZwSu->setEnabled(true);

    ZwSuAnzahl = kol::wkak::ZwSuAnzahl(d);
    // At most six subtotal cells are placed. With ZwSuNachSer 3, cell 1 sits beside series row
    // index 2 (series 3) and cell 2 beside index 5.
    for (int k = 1; k <= std::min(ZwSuAnzahl, 6); ++k) {
        Zelle* z = AnzBezZwSu[k - 1];
        z->setText(d.BezZwSu[size_t(k - 1)]);
        const QRect serie = AnzBezSer[k * d.ZwSuNachSer - 1]->geometry();
        z->move(serie.right() + 1, serie.top());
        z->show();
        z->setEnabled(true);
    }
    // Without subtotals, ZwSuBreite keeps its previous value.
    if (ZwSuAnzahl > 0) ZwSuBreite = kol::wkak::ZwSuBreite(ZwSuAnzahl);
    // These widths bound the captions that Eingabe_Change shortens.
    SerBreite = kol::wkak::SerBreite(serien);

    ScheibenBox->hide();
    // QList::value gives an empty text for a number outside the list.
    AnzScheibe1->setText(ScheibenTexte().value(d.ScheibeNr1));
    AnzScheibe2->setText(ScheibenTexte().value(d.ScheibeNr2));
    // Disabled while set, so EinKaliber_Change ignores the loaded text.
    EinKaliber->setEnabled(false);
    EinKaliber->setText(QLocale().toString(double(d.Kaliber)));
    // Target 2 and the calibre are offered only while target 1 is not 0. Scheibe2Pruefen then
    // decides target 2 by its rule.
    AnzScheibe2->setEnabled(d.ScheibeNr1 != 0);
    EinKaliber->setEnabled(d.ScheibeNr1 != 0);
    Scheibe2Pruefen();
}

void WkAkListe::Scheibe2Pruefen() {
    DisziplinSatz& d = aktuelle(AktDisziplin);
    AnzScheibe2->setEnabled(kol::wkak::Scheibe2Pruefen(d));
}

void WkAkListe::DisziplinFeldAktivieren(int Spalte, int Feld) {
    // Moving off the scoring-option row closes its list.
    if (AktZeile == FdWertOpt) WertOptBox->hide();
    // A click on a cell takes no focus: the open input ends here as leaving
    // the box ends it, before the box moves over the clicked cell.
    if (Eingabe->isVisible()) Eingabe_LostFocus();
    AktSpalte = Spalte;
    AktZeile = Feld;
    // Disabled while being set up, so Eingabe_Change ignores the setText below.
    Eingabe->setEnabled(false);
    Eingabe->show();
    const DisziplinSatz& d = aktuelle(AktDisziplin);
    QString text;
    // Maximum lengths: 3 for numbers, 35 for the name, 19 for the number, 29 for captions.
    int länge = 3;
    QRect platz;
    // The name input takes the place of the discipline list, which hides.
    if (Feld == FdName) {
        WkListe->setEnabled(false);
        WkListe->hide();
        platz = WkListe->geometry();
        text = d.Name;
        länge = 35;
    } else {
        platz = DisziplinZelle(Spalte, Feld)->geometry();
        if (Feld == FdSpoNr) {
            text = d.SpoNr.trimmed();
            länge = 19;
        } else if (Feld == FdSerien) {
            text = QString::number(Spalte == 0 ? d.SerienAnzahl : d.SchußProSerie);
        } else if (Feld == FdFinale) {
            text = QString::number(Spalte == 0 ? d.FinalTeilnehmer : d.FinalSchüsse);
        } else {
            const int i = Feld - FdBezeichnung;
            text = Spalte == 0 ? d.BezSer[size_t(i)] : d.BezZwSu[size_t(i)];
            länge = 29;
        }
    }
    // What Escape gives back: every keystroke is taken over at once.
    eingabeVorher_ = d;
    geändertVorher_ = Geändert;
    Eingabe->setGeometry(platz);
    Eingabe->setMaxLength(länge);
    // The text comes straight from the record, so opening the input changes nothing.
    Eingabe->setText(text);
    Eingabe->raise();
    Eingabe->setEnabled(true);
    Eingabe->selectAll();
    Eingabe->setFocus();
}

void WkAkListe::Eingabe_Change() {
    // Guards against re-entry, from the setText inside or while the input is being set up.
    if (!Eingabe->isEnabled() || eingabeLäuft_) return;
    eingabeLäuft_ = true;
    // Any keystroke marks the page changed, even one whose value is refused.
    Geändert = true;
    DisziplinSatz& d = aktuelle(AktDisziplin);
    const QString text = Eingabe->text();
    try {
        if (AktZeile == FdName) {
            d.Name = text;
            // The list entry and the cell follow the record on every keystroke.
            WkListe->setItemText(AktDisziplin, eintragText(d));
            AnzWkName->setText(eintragText(d));
        } else if (AktZeile == FdSpoNr) {
            d.SpoNr = text;
            WkListe->setItemText(AktDisziplin, eintragText(d));
            AnzSpoNr->setText(text);
        } else if (AktZeile == FdSerien || AktZeile == FdFinale) {
            // A number is taken only when the rule accepts it, and the cell shows it rounded.
            // "4.5" shows 4, since halves round to even. A new series count redraws the page,
            // because the rows and subtotals depend on it.
            if (DisziplinZahlÜbernehmen(d, AktZeile, AktSpalte, text)) {
                DisziplinZelle(AktSpalte, AktZeile)
                    ->setText(QString::number(EingabeZahl(text).value()));
                if (AktZeile == FdSerien && AktSpalte == 0) DisziplinZeigen();
            }
            // The warning repeats on each keystroke for as long as the total shot count is too
            // high.
            if (AktZeile == FdSerien && GesamtSchusszahlZuHoch(d))
                ui::msgBox(
                    QStringLiteral("Die von Ihnen eingestellte Schußzahl ist nicht möglich!\r\n"
                                   "Die Gesamtschußzahl darf maximal 125 betragen."),
                    ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Fehler"));
        } else if (AktZeile >= FdBezeichnung) {
            const int i = AktZeile - FdBezeichnung;
            QString& bez = AktSpalte == 0 ? d.BezSer[size_t(i)] : d.BezZwSu[size_t(i)];
            // An empty caption falls back to the default for its field and column.
            if (text.trimmed().isEmpty()) {
                bez = BeschriftungStandard(AktZeile, AktSpalte);
            } else {
                // A caption is cut to what fits its column's width as measured with the printer's
                // font. When cut, the input shows the shorter text with the cursor at its end.
                const QString kurz = BeschriftungKürzen(
                    text, AktSpalte == 0 ? SerBreite : ZwSuBreite,
                    [](const QString& t) { return print::Printer().TextWidth(t); });
                if (kurz != text) {
                    Eingabe->setText(kurz);
                    Eingabe->setCursorPosition(int(kurz.size()));
                }
                bez = kurz;
            }
            DisziplinZelle(AktSpalte, AktZeile)->setText(bez);
        }
    } catch (const std::exception&) {
        // A step that fails is passed over; the page stays usable.
    }
    eingabeLäuft_ = false;
}

void WkAkListe::Eingabe_KeyPress(int& KeyAscii) {
    if (KeyAscii != ui::vk::Return) return;
    // A code of 0 tells the input's filter the key was used.
    KeyAscii = 0;
    Eingabe->setEnabled(false);
    Eingabe->hide();
    const DisziplinSatz& d = aktuelle(AktDisziplin);
    // Copied because DisziplinFeldAktivieren changes AktZeile and AktSpalte.
    const int feld = AktZeile, spalte = AktSpalte;
    // The Enter walk runs: name, number, series, shots, targets, scoring option, finalists, final
    // shots, interval, then the series captions and the subtotal captions. From the last caption
    // it goes back to the first series caption.
    if (feld == FdName) {
        DisziplinFeldAktivieren(0, FdSpoNr);
    } else if (feld == FdSpoNr) {
        DisziplinFeldAktivieren(0, FdSerien);
    } else if (feld == FdSerien && spalte == 0) {
        // The page is redrawn first, so the new series count shows before the shots field opens.
        DisziplinZeigen();
        DisziplinFeldAktivieren(1, FdSerien);
    } else if (feld == FdSerien) {
        // On to the targets, in their line's place.
        AnzScheibe_Click(1);
        // Set after AnzScheibe_Click, which clears it.
        scheibenGang_ = true;
    } else if (feld == FdFinale && spalte == 0) {
        DisziplinFeldAktivieren(1, FdFinale);
    } else if (feld == FdFinale) {
        AktZeile = FdZwSu;
        AktSpalte = 0;
        SelZwSu->setFocus();
    } else if (feld >= FdBezeichnung && spalte == 0) {
        // With 4 series, Enter on caption index 3 finds 3 + 1 < 4 false. It goes to the first
        // subtotal caption, or to the first series caption when there are none.
        if (feld - FdBezeichnung + 1 < d.SerienAnzahl)
            DisziplinFeldAktivieren(0, feld + 1);
        else
            DisziplinFeldAktivieren(ZwSuAnzahl > 0 ? 1 : 0, FdBezeichnung);
    } else if (feld >= FdBezeichnung) {
        if (feld - FdBezeichnung + 1 < ZwSuAnzahl)
            DisziplinFeldAktivieren(1, feld + 1);
        else
            DisziplinFeldAktivieren(0, FdBezeichnung);
    }
}

void WkAkListe::Eingabe_Escape() {
    // With no input open, Escape here does nothing.
    if (!Eingabe->isVisible()) return;
    Eingabe->setEnabled(false);
    Eingabe->hide();
    DisziplinSatz& d = aktuelle(AktDisziplin);
    // The whole record is restored, including values the typing changed, such as a series count
    // and what followed from it.
    d = eingabeVorher_;
    Geändert = geändertVorher_;
    WkListe->setEnabled(false);
    WkListe->setItemText(AktDisziplin, eintragText(d));
    WkListe->setEnabled(true);
    DisziplinZeigen();
    // The page keeps the focus, and the window stays.
    setFocus();
}

void WkAkListe::Eingabe_LostFocus() {
    // Hiding the input can raise another focus loss, and the flag keeps that from re-entering.
    if (eingabeVerlassen_ || eingabeLäuft_) return;
    eingabeVerlassen_ = true;
    Eingabe->hide();
    Eingabe->setEnabled(false);
    eingabeVerlassen_ = false;
}

void WkAkListe::Eingabe_DblClick() {
    // A double-click in the name input reopens the discipline list.
    if (AktZeile != FdName || AktSpalte != 0) return;
    Eingabe->hide();
    WkListe->show();
    WkListe->setEnabled(false);
    WkListe->setCurrentIndex(AktDisziplin);
    WkListe->setEnabled(true);
}

void WkAkListe::AnzWkName_Click() {
    AktZeile = AktSpalte = 0;
    Eingabe->hide();
    WkListe->show();
    WkListe->setEnabled(false);
    WkListe->setCurrentIndex(AktDisziplin);
    WkListe->setEnabled(true);
    WkListe->setFocus();
}

void WkAkListe::WkListe_Click(int Index) {
    // Returns while the list is disabled, as during changes made by code, and for no selection.
    if (!WkListe->isEnabled() || Index < 0) return;
    // For example, with 5 disciplines, index 5 appends record 5 and adds a fresh "neu" entry at 6.
    // Typing the name then renames entry 5.
    if (Index >= DisziplinenAnzahl) {
        // "neu": a new discipline at the end, named when the user types.
        ZelModul::Disziplinen.resize(size_t(DisziplinenAnzahl) + 1);
        ZelModul::Disziplinen[size_t(DisziplinenAnzahl)] = NeueDisziplin();
        WkListe->setEnabled(false);
        WkListe->addItem(QStringLiteral("neu"));
        ++DisziplinenAnzahl;
        WertOptBox->setEnabled(false);
        // The row is marked while the box is disabled, so WertOptBox_Click does not take it.
        WertOptBox->setCurrentRow(1);
        WertOptBox->setEnabled(true);
    }
    AktDisziplin = Index;
    WkListe->setEnabled(false);
    WkListe->hide();
    DisziplinZeigen();
    // A chosen or new discipline opens straight into its name input.
    DisziplinFeldAktivieren(0, FdName);
}

void WkAkListe::WkListe_LostFocus() {
    if (!WkListe->isEnabled() || WkListe->isHidden()) return;
    // The "neu" index (equal to the count) is clamped to the last discipline, and to 0 when there
    // is none.
    AktDisziplin =
        std::min(std::max(WkListe->currentIndex(), 0), std::max(DisziplinenAnzahl - 1, 0));
    WkListe->hide();
}

void WkAkListe::AnzWertOpt_Click() {
    const DisziplinSatz& d = aktuelle(AktDisziplin);
    WertOptBox->setEnabled(false);
    // The same fallback to row 0 as when the box is filled.
    WertOptBox->setCurrentRow(d.WertungsOption < WertOptBox->count() ? d.WertungsOption : 0);
    WertOptBox->show();
    WertOptBox->raise();
    WertOptBox->setEnabled(true);
    WertOptBox->setFocus();
}

void WkAkListe::WertOptBox_Click() {
    // Ignores row changes made by code, as well as a hidden box or no current row.
    if (!WertOptBox->isEnabled() || WertOptBox->isHidden() || WertOptBox->currentRow() < 0) return;
    Geändert = true;
    // The row number is stored as the scoring option.
    aktuelle(AktDisziplin).WertungsOption = std::uint8_t(WertOptBox->currentRow());
    AnzWertOpt->setText(WertOptBox->currentItem()->text());
    WertOptBox->setEnabled(false);
    WertOptBox->hide();
    WertOptBox->setEnabled(true);
}

// Enter takes the marked option, which the arrows moved without choosing,
// and the walk goes on to the finalists.
void WkAkListe::WertOptBox_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::Return || !WertOptBox->isEnabled() || WertOptBox->count() == 0) return;
    KeyCode = 0;
    WertOptBox->setEnabled(false);
    // With nothing marked, the first option is taken.
    if (WertOptBox->currentRow() < 0) WertOptBox->setCurrentRow(0);
    const auto code = std::uint8_t(WertOptBox->currentRow());
    std::uint8_t& option = aktuelle(AktDisziplin).WertungsOption;
    // Enter marks a change only when the option differs; a click always marks one.
    if (code != option) Geändert = true;
    option = code;
    AnzWertOpt->setText(WertOptBox->currentItem()->text());
    WertOptBox->hide();
    // The walk goes on to the finalists.
    DisziplinFeldAktivieren(0, FdFinale);
    WertOptBox->setEnabled(true);
}

void WkAkListe::AuswahlTasten(QAbstractItemView* liste, std::function<void()> nehmen,
                              std::function<void()> schliessen) {
    if (nehmen) ui::keysMoveMark(liste, std::move(nehmen));
    ui::escapeDrops(liste, [this, schliessen = std::move(schliessen)] {
        // The page keeps the focus, unless closing gives it to a control.
        setFocus();
        schliessen();
    });
}

void WkAkListe::SelZwSu_Click() {
    if (!SelZwSu->isEnabled()) return;
    DisziplinSatz& d = aktuelle(AktDisziplin);
    // The interval choices are numbers, so the text converts to the value.
    const int wert = SelZwSu->currentText().toInt();
    // Choosing the same interval again changes nothing.
    if (wert == d.ZwSuNachSer) return;
    Geändert = true;
    d.ZwSuNachSer = std::uint8_t(wert);
    Scheibe2Pruefen();
    // The redraw moves the subtotal cells to the new interval.
    DisziplinZeigen();
    // The redraw leaves the focus elsewhere, so it is set back on the interval box.
    SelZwSu->setFocus();
}

void WkAkListe::SelZwSu_KeyDown(int& KeyCode, int) {
    if (!SelZwSu->isEnabled() || KeyCode != ui::vk::Return) return;
    KeyCode = 0;
    // Enter in the interval box goes on to the first series caption.
    DisziplinFeldAktivieren(0, FdBezeichnung);
}

void WkAkListe::ChkZehntel_Click() {
    // Returns while the box is disabled, as while DisziplinZeigen sets it.
    if (!ChkZehntel->isEnabled()) return;
    Geändert = true;
    aktuelle(AktDisziplin).Zehntel = ChkZehntel->isChecked();
}

void WkAkListe::AnzScheibe_Click(int Wahl) {
    // A click opens the list afresh, outside the Enter walk. Eingabe_KeyPress sets the flag again
    // after this call.
    scheibenGang_ = false;
    const DisziplinSatz& d = aktuelle(AktDisziplin);
    ScheibenBox->hide();
    ScheibenBox->setEnabled(false);
    const Zelle* zelle = Wahl == 1 ? AnzScheibe1 : AnzScheibe2;
    // The list drops over the chosen target's cell.
    ScheibenBox->move(zelle->pos());
    ScheibeWahl = Wahl;
    // Marked while the list is disabled, so ScheibenBox_Click does not take the stored target as a
    // choice.
    ScheibenBox->setCurrentRow(Wahl == 1 ? d.ScheibeNr1 : d.ScheibeNr2);
    ScheibenBox->show();
    ScheibenBox->raise();
    ScheibenBox->setEnabled(true);
    // The keys move in the open list; the open input ends as on leaving it.
    ScheibenBox->setFocus();
}

void WkAkListe::ScheibenBox_Click() {
    if (!ScheibenBox->isEnabled() || ScheibenBox->isHidden() || ScheibenBox->currentRow() < 0)
        return;
    DisziplinSatz& d = aktuelle(AktDisziplin);
    const auto code = std::uint8_t(ScheibenBox->currentRow());
    std::uint8_t& ziel = ScheibeWahl == 1 ? d.ScheibeNr1 : d.ScheibeNr2;
    // The change flag is set only when the target really changes.
    if (code != ziel) Geändert = true;
    ziel = code;
    (ScheibeWahl == 1 ? AnzScheibe1 : AnzScheibe2)->setText(ScheibenTexte().value(code));
    ScheibenBox->hide();
    // Target 2 is offered by the rule the display applies, so Tab and the
    // Enter walk agree with it and no target 2 is taken that the next
    // display would drop; one already set stays until then.
    AnzScheibe2->setEnabled(kol::wkak::Scheibe2Erlaubt(d));
    // The calibre is editable only while target 1 is not 0.
    EinKaliber->setEnabled(d.ScheibeNr1 != 0);
}

void WkAkListe::ScheibenBox_Enter() {
    // The flag is read before ScheibenBox_Click and the resets that follow.
    const bool gang = scheibenGang_;
    ScheibenBox_Click();
    scheibenGang_ = false;
    if (!gang) {
        // Chosen from the target's cell: the keys go on from there.
        (ScheibeWahl == 1 ? AnzScheibe1 : AnzScheibe2)->setFocus();
        return;
    }
    // In the walk, target 2 follows only when it may be set.
    if (ScheibeWahl == 1 && AnzScheibe2->isEnabled()) {
        AnzScheibe_Click(2);
        scheibenGang_ = true;
        return;
    }
    // Otherwise the walk goes on to the scoring option.
    AktZeile = FdWertOpt;
    AktSpalte = 0;
    AnzWertOpt_Click();
}

void WkAkListe::EinKaliber_Change() {
    // Returns while the box is disabled, so loading a discipline's calibre is not taken as a
    // change.
    if (!EinKaliber->isEnabled()) return;
    // Unreadable text leaves the stored calibre and the change flag as they were.
    if (const std::optional<float> k = KaliberLesen(EinKaliber->text())) {
        aktuelle(AktDisziplin).Kaliber = *k;
        Geändert = true;
    }
}
