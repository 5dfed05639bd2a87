// The classes page: a grid of 19 rows over the shared class table, edited
// one cell at a time through the input box laid over it.
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "disciplines/FensterHilfen.h"
#include "disciplines/WkAkListe.h"
#include "disciplines/Zelle.h"
#include "lists/ListenHilfen.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "store/Klassen.h"

using namespace kol::wkak;
using ZelModul::Klassen;
using ZelModul::KlassenAnzahl;

namespace {

// Runs the classes page: a grid of Zelle cells in six columns with a checkbox in each row, showing
// a window of the shared Klassen table that starts at AkBsStart. A click or key picks a cell
// through KlassenFeldAktivieren, which lays the single EinAk line edit over that cell. Each
// keystroke in EinAk is written straight into Klassen, and a snapshot taken on activation lets
// Escape restore the table. AktZeile, AktSpalte and AktKlasse hold the cursor, and the scroll bar
// follows AktKlasse. AkScrollEn, scrollLäuft_ and einAkLäuft_ stop value changes made in code from
// re-entering the handlers.
constexpr int kLinks[6] = {120, 720, 3960, 4560, 5160, 5760};
// Left edges and widths are in twips, in column order Nummer, Name, Von, Bis, weibl., Rang. This
// order must match the spalten arrays and the Sp* indices.
constexpr int kBreiten[6] = {615, 3255, 615, 615, 615, 615};
// The length limit for EinAk in each column. The 0 for weibl. is never used, because
// KlassenFeldAktivieren hides EinAk for that column before it calls setMaxLength.
constexpr int kMaxLänge[6] = {5, 25, 3, 3, 0, 4};

// Rows are 360 twips apart, starting at 840 below the header; for example, row 2 starts at 840 +
// 720 = 1560.
int klassenZeileOben(int zeile) { return 840 + 360 * zeile; }

// Setting both Window and Base colours both the checkboxes and the line edit.
// setAutoFillBackground is needed for the Window colour to be painted at all.
void hintergrund(QWidget* w, qint32 farbe) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::vbColor(farbe));
    p.setColor(QPalette::Base, ui::vbColor(farbe));
    w->setPalette(p);
}

}  // namespace

// Builds the page's widgets once on RahmenAltersklasse: header labels, the grid rows, the scroll
// bar, the sort buttons and the hidden editor. Every cell and checkbox signal carries its row, and
// for cells its column too, into the handlers through lambda capture.
void WkAkListe::KlassenSeiteAufbauen() {
    QWidget* r = RahmenAltersklasse;
    const char* köpfe[6][2] = {{"KopfNum", "Nr."},    {"KopfNamen", "Bezeichnung der Klasse"},
                               {"KopfVon", "von"},    {"KopfBis", "bis"},
                               {"KopfWbl", "weibl."}, {"KopfRang", "Rang"}};
    for (int s = 0; s < 6; ++s) {
        auto* k = new QLabel(QString::fromUtf8(köpfe[s][1]), r);
        k->setObjectName(köpfe[s][0]);
        k->setFrameShape(QFrame::Box);
        k->setAlignment(Qt::AlignCenter);
        k->setGeometry(twips(kLinks[s], 480, kBreiten[s], 375));
        KlassenKopf << k;
    }
    const char* namen[6] = {"AnzNummer", "AnzName", "AnzVon", "AnzBis", "HgWbl", "AnzRang"};
    QList<Zelle*>* spalten[6] = {&AnzNummer, &AnzName, &AnzVon, &AnzBis, &HgWbl, &AnzRang};
    for (int z = 0; z < kGitterZeilen; ++z) {
        for (int s = 0; s < 6; ++s) {
            auto* zelle = new Zelle(r, QStringLiteral("%1_%2").arg(namen[s]).arg(z),
                                    s == SpName ? Qt::AlignLeft : Qt::AlignHCenter);
            zelle->setGeometry(twips(kLinks[s], klassenZeileOben(z), kBreiten[s], 375));
            connect(zelle, &Zelle::Click, this, [this, z, s] { KlassenFeldAktivieren(z, s); });
            *spalten[s] << zelle;
        }
        auto* box = new QCheckBox(r);
        box->setObjectName(QStringLiteral("ChkWbl_%1").arg(z));
        box->setGeometry(twips(5400, klassenZeileOben(z) + 120, 255, 225));
        // The box shares its place with the row's HgWbl cell, which was created earlier; raise
        // keeps the box on top so it can be clicked.
        box->raise();
        connect(box, &QCheckBox::clicked, this, [this, z] { ChkWbl_Click(z); });
        tastenLeiten(box, [this, z](int& code, int shift) { ChkWbl_KeyDown(z, code, shift); });
        ChkWbl << box;
    }
    VScroll = new QScrollBar(Qt::Vertical, r);
    VScroll->setObjectName("VScroll");
    VScroll->setGeometry(twips(6360, 480, 255, 7215));
    connect(VScroll, &QScrollBar::valueChanged, this, [this] { VScroll_Change(); });

    auto* sortieren = new QLabel(QStringLiteral("Liste sortieren nach"), r);
    sortieren->setObjectName("BezSortAltersklasse");
    sortieren->setGeometry(twips(240, 8040 + 45, 2000, 285));
    const auto knopf = [&](const char* name, const QString& text, int links) {
        auto* k = new QPushButton(text, r);
        k->setObjectName(name);
        k->setGeometry(twips(links, 8040, 1095, 375));
        return k;
    };
    connect(knopf("CmdSortAkNummer", QStringLiteral("Nummer"), 2280), &QPushButton::clicked, this,
            &WkAkListe::CmdSortAkNummer_Click);
    connect(knopf("CmdSortAkNamen", QStringLiteral("Namen"), 3720), &QPushButton::clicked, this,
            &WkAkListe::CmdSortAkNamen_Click);
    connect(knopf("CmdSortAKRang", QStringLiteral("Rang"), 5160), &QPushButton::clicked, this,
            &WkAkListe::CmdSortAKRang_Click);

    EinAk = new QLineEdit(r);
    EinAk->setObjectName("EinAk");
    EinAk->setFrame(false);
    // Stays hidden until KlassenFeldAktivieren opens it on a cell.
    EinAk->hide();
    connect(EinAk, &QLineEdit::textChanged, this, [this] { EinAk_Change(); });
    tastenLeiten(EinAk, [this](int& code, int shift) { EinAk_KeyDown(code, shift); });
    // Escape in the open cell gives back what it held, not the window.
    ui::escapeDrops(EinAk, [this] { EinAk_Escape(); });
}

// Maps a grid row and column to its cell, in the same column order as KlassenSeiteAufbauen. Both
// indices must already be in range.
Zelle* WkAkListe::KlassenZelle(int zeile, int spalte) const {
    const QList<Zelle*>* spalten[6] = {&AnzNummer, &AnzName, &AnzVon, &AnzBis, &HgWbl, &AnzRang};
    return (*spalten[spalte])[zeile];
}

// Rows outside the grid are ignored, so callers may pass AktKlasse - AkBsStart even when the
// current class has scrolled out of view. A rank cell already marked FarbeProblem keeps that
// colour.
void WkAkListe::KlassenZeileFärben(int zeile, qint32 farbe) {
    if (zeile < 0 || zeile >= kGitterZeilen) return;
    for (int s = 0; s < 6; ++s) {
        Zelle* z = KlassenZelle(zeile, s);
        if (s == SpRang && z->BackColor() == ZelModul::FarbeProblem) continue;
        z->setBackColor(farbe);
    }
    hintergrund(ChkWbl[zeile], farbe);
}

// First blanks and disables every row. Then it fills rows from AkBsStart until the grid or the
// table ends. For example, with AkBsStart 10 and KlassenAnzahl 15, only rows 0 to 4 get text and
// enabled boxes. Problem ranks are coloured before the current row is highlighted, so the warning
// survives the highlight.
void WkAkListe::KlassenZeigen() {
    for (int z = 0; z < kGitterZeilen; ++z) {
        for (int s = 0; s < 6; ++s) {
            KlassenZelle(z, s)->setText(QString());
            KlassenZelle(z, s)->setBackColor(ZelModul::FarbeTabelle);
        }
        hintergrund(ChkWbl[z], ZelModul::FarbeTabelle);
        ChkWbl[z]->setEnabled(false);
        ChkWbl[z]->setChecked(false);
    }
    for (int z = 0; z < kGitterZeilen && AkBsStart + z < KlassenAnzahl; ++z) {
        const KlassenSatz& k = Klassen[size_t(AkBsStart + z)];
        for (int s : {SpNummer, SpName, SpVon, SpBis, SpRang})
            KlassenZelle(z, s)->setText(KlassenZellenText(k, s));
        ChkWbl[z]->setChecked(k.KlasseWeibl);
        ChkWbl[z]->setEnabled(true);
        if (ProblemRangAngezeigt(k.KlassenRang)) AnzRang[z]->setBackColor(ZelModul::FarbeProblem);
    }
    KlassenZeileFärben(AktKlasse - AkBsStart, ZelModul::FarbeMarkiert);
}

// AkScrollEn is cleared while the range and value change, so VScroll_Change does not move the grid
// in reply. The max with 0 keeps the range valid for an empty table. With fewer than two classes
// the bar stays disabled.
void WkAkListe::KlassenScrollSetzen() {
    AkScrollEn = false;
    VScroll->setEnabled(false);
    VScroll->setRange(0, std::max(KlassenAnzahl - 1, 0));
    VScroll->setValue(AktKlasse);
    AkScrollEn = true;
    VScroll->setEnabled(KlassenAnzahl > 1);
}

// ZeileBegrenzen first limits the row to the filled part of the grid, and the highlight moves only
// when the row actually changes. The row's checkbox column needs no editor.
void WkAkListe::KlassenFeldAktivieren(int Zeile, int Spalte) {
    const GitterPosition p{AkBsStart, AktZeile, AktKlasse};
    Zeile = ZeileBegrenzen(p, Zeile, KlassenAnzahl);
    if (Zeile != AktZeile) {
        KlassenZeileFärben(AktZeile, ZelModul::FarbeTabelle);
        KlassenZeileFärben(Zeile, ZelModul::FarbeMarkiert);
    }
    AktZeile = Zeile;
    AktSpalte = Spalte;
    AktKlasse = AkBsStart + Zeile;
    // The earlier AkScrollEn value is restored rather than set to true, so a caller that had
    // cleared it keeps it cleared.
    const bool scrollEn = AkScrollEn;
    AkScrollEn = false;
    VScroll->setValue(AktKlasse);
    AkScrollEn = scrollEn;

    // Disabled so the setText below does not run EinAk_Change, which returns while EinAk is
    // disabled.
    EinAk->setEnabled(false);
    hintergrund(EinAk, ZelModul::FarbeMarkiert);
    if (Spalte == SpWeibl) {
        EinAk->hide();
        return;
    }
    Zelle* zelle = KlassenZelle(Zeile, Spalte);
    EinAk->setGeometry(zelle->geometry());
    EinAk->setAlignment(zelle->alignment());
    EinAk->setMaxLength(kMaxLänge[Spalte]);
    EinAk->setText(KlassenZellenText(Klassen[size_t(AktKlasse)], Spalte));
    // The rank editor takes the cell's current colour, so a problem rank keeps its warning while
    // it is being edited.
    if (Spalte == SpRang) hintergrund(EinAk, zelle->BackColor());
    // What Escape gives back: every keystroke is taken over at once.
    einAkVorher_ = {Klassen, KlassenAnzahl, Geändert};
    EinAk->show();
    EinAk->raise();
    EinAk->setEnabled(true);
    EinAk->selectAll();
    EinAk->setFocus();
}

// Puts back the table, count and changed flag saved on activation. It then redraws, resets the
// scroll bar and returns focus to the window.
void WkAkListe::EinAk_Escape() {
    EinAk->setEnabled(false);
    EinAk->hide();
    Klassen = std::move(einAkVorher_.klassen);
    KlassenAnzahl = einAkVorher_.anzahl;
    Geändert = einAkVorher_.geaendert;
    KlassenZeigen();
    KlassenScrollSetzen();
    setFocus();
}

// The disabled check skips text set by code, and einAkLäuft_ blocks re-entry while the grid is
// redrawn below.
void WkAkListe::EinAk_Change() {
    if (!EinAk->isEnabled() || einAkLäuft_) return;
    einAkLäuft_ = true;
    Geändert = true;
    // Editing the placeholder makes it a class: the next placeholder comes
    // first, whether the value is taken or not.
    if (AktKlasse == KlassenAnzahl - 1) {
        KlassenPlatzhalterAnhängen(QStringLiteral("10"));
        KlassenZeigen();
        KlassenScrollSetzen();
    }
    KlassenSatz& k = Klassen[size_t(AktKlasse)];
    // The cell is updated only when KlasseÜbernehmen accepts the text; otherwise the cell keeps
    // its old value while EinAk shows the text as typed.
    if (KlasseÜbernehmen(k, AktSpalte, EinAk->text())) {
        Zelle* zelle = KlassenZelle(AktZeile, AktSpalte);
        zelle->setText(KlassenZellenText(k, AktSpalte));
        if (AktSpalte == SpRang) {
            // ProblemRangGetippt decides the colour of both the cell and the open editor.
            const qint32 farbe = ProblemRangGetippt(k.KlassenRang) ? ZelModul::FarbeProblem
                                                                   : ZelModul::FarbeMarkiert;
            zelle->setBackColor(farbe);
            hintergrund(EinAk, farbe);
        }
    }
    einAkLäuft_ = false;
}

// KlasseRunter may move AkBsStart to scroll the window; when it returns false nothing changes.
// After the redraw the same column is opened again, so the editor follows the cursor.
void WkAkListe::KlasseRunterGehen() {
    GitterPosition p{AkBsStart, AktZeile, AktKlasse};
    if (!KlasseRunter(p, KlassenAnzahl)) return;
    AkBsStart = p.AkBsStart;
    AktZeile = p.AktZeile;
    AktKlasse = p.AktKlasse;
    KlassenZeigen();
    KlassenFeldAktivieren(AktZeile, AktSpalte);
}

// The same as KlasseRunterGehen, going upward through KlasseHoch.
void WkAkListe::KlasseHochGehen() {
    GitterPosition p{AkBsStart, AktZeile, AktKlasse};
    if (!KlasseHoch(p)) return;
    AkBsStart = p.AkBsStart;
    AktZeile = p.AktZeile;
    AktKlasse = p.AktKlasse;
    KlassenZeigen();
    KlassenFeldAktivieren(AktZeile, AktSpalte);
}

// Handled keys set KeyCode to 0 so they go no further. The scroll bar is re-synced after every
// key.
void WkAkListe::EinAk_KeyDown(int& KeyCode, int) {
    switch (KeyCode) {
        case ui::vk::Return:
            KeyCode = 0;
            // Nummer, Name and Von step one column to the right. Bis moves focus to the row's
            // checkbox. Rang goes to the next class's Nummer, except on the last class.
            if (AktSpalte <= SpVon) {
                KlassenFeldAktivieren(AktZeile, AktSpalte + 1);
            } else if (AktSpalte == SpBis) {
                EinAk->hide();
                AktSpalte = SpWeibl;
                ChkWbl[AktZeile]->setFocus();
            } else if (AktSpalte == SpRang && AktKlasse < KlassenAnzahl - 1) {
                AktSpalte = SpNummer;
                KlasseRunterGehen();
            }
            break;
        case ui::vk::Up:
            KeyCode = 0;
            KlasseHochGehen();
            break;
        case ui::vk::Down:
            KeyCode = 0;
            KlasseRunterGehen();
            break;
        default:
            break;
    }
    KlassenScrollSetzen();
}

// A click in another row's box first moves the cursor to that row. Then the box's new state is
// written into the record.
void WkAkListe::ChkWbl_Click(int Index) {
    if (Index != AktZeile) KlassenFeldAktivieren(Index, SpWeibl);
    Klassen[size_t(AktKlasse)].KlasseWeibl = ChkWbl[AktZeile]->isChecked();
    Geändert = true;
    ChkWbl[AktZeile]->setFocus();
}

void WkAkListe::ChkWbl_KeyDown(int Index, int& KeyCode, int) {
    if (KeyCode == ui::vk::Return || KeyCode == ui::vk::Space) {
        // A key in another row's box (reached with Tab) is meant for that row.
        if (Index != AktZeile) KlassenFeldAktivieren(Index, SpWeibl);
    }
    if (KeyCode == ui::vk::Return) {
        KeyCode = 0;
        // From the female column, or from a rank still open, the rank.
        KlassenFeldAktivieren(AktZeile, std::min(AktSpalte + 1, int(SpRang)));
    } else if (KeyCode == ui::vk::Space) {
        KeyCode = 0;
        QCheckBox* box = ChkWbl[AktZeile];
        box->setEnabled(false);
        box->setChecked(!box->isChecked());
        box->setEnabled(true);
        Klassen[size_t(AktKlasse)].KlasseWeibl = box->isChecked();
        Geändert = true;
        box->setFocus();
    }
    KlassenScrollSetzen();
}

// Walks the cursor toward the slider value one class at a time. For example, with AktKlasse 3 and
// the slider at 6, it makes three KlasseRunterGehen calls. It stops early if a step makes no
// progress.
void WkAkListe::VScroll_Change() {
    if (!AkScrollEn || scrollLäuft_) return;
    scrollLäuft_ = true;
    const int ziel = VScroll->value();
    while (AktKlasse != ziel) {
        const int vorher = AktKlasse;
        if (ziel < AktKlasse)
            KlasseHochGehen();
        else
            KlasseRunterGehen();
        if (AktKlasse == vorher) break;
    }
    // Focus goes back to the open editor, or to the row's checkbox when the editor is hidden.
    if (!EinAk->isHidden())
        EinAk->setFocus();
    else
        ChkWbl[AktZeile]->setFocus();
    scrollLäuft_ = false;
}
