// The two context popups over the lists: entries, placement over the marked
// row, hover colours and clicks.
#include <QGroupBox>

#include "app/Kolvadin.h"
#include "lists/Sl_Zeile.h"
#include "lists/Vl_Zeile.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/KontextBox.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulZustand.h"

namespace {

// Builds the two context popups over the club and shooter lists, each entry given an index,
// caption and top offset in twips. The popups are placed over the marked row, and their entries
// are coloured on hover. Clicks are routed by entry index to the matching menu command.
// KontextAnlegen must run before any show, hover or click, since those use KontextVerein and
// KontextSchütze unchecked. Any request to show a popup first hides both. Invalid or unmarked rows
// then return with nothing shown.
struct Eintrag {
    qint16 index;
    const char* text;
    int top;
};

KontextBox* boxAnlegen(Kolvadin* k, QWidget* rahmen, const char* name, const char* eintragName,
                       int breite, int hoehe, std::initializer_list<Eintrag> eintraege) {
    // Without a frame the popup is parented to the window itself.
    auto* box = new KontextBox(QString::fromUtf8(name), QString::fromUtf8(eintragName), breite,
                               hoehe, rahmen ? rahmen : static_cast<QWidget*>(k));
    // The entries keep the window's design font; the scheme's font is not theirs.
    const QFont schrift = k->font();
    for (const Eintrag& e : eintraege)
        box->eintragAnlegen(e.index, QString::fromUtf8(e.text), e.top)->setFont(schrift);
    return box;
}

void hover(KontextBox* box, qint16 Index) {
    // The first colour pair is for unmarked entries and the second for the entry under the
    // pointer.
    box->markieren(Index, {ZelModul::FarbeMenue, ZelModul::FarbeSchrift},
                   {ZelModul::FarbeMenueMarkiert, ZelModul::FarbeTabelle});
}

// Opens the popup over a row of the list in `rahmen`, its left edge by the
// cell X under the pointer: `zelle1` gives it for the middle cell, `rechts`
// is the gap to the frame's right edge for the last cell. Near the frame's
// bottom the popup ends with the row's lower edge.
void oeffnen(KontextBox* box, QWidget* rahmen, const ZeilenSteuerung* zeile, float X,
             qint64 (*zelle1)(double breite), int rechts) {
    if (!rahmen || !zeile) return;
    const double breite = ui::pixelsToTwipsX(rahmen->width());
    const double hoehe = ui::pixelsToTwipsY(rahmen->height());

    qint64 links = 0;
    // X selects the cell: 0 gives a fixed 220 twips, and any value other than 0, 1 or 2 leaves the
    // edge at 0. For example, a club frame 8055 twips wide puts cell 1 at 1080 and cell 2 at 8055
    // - 1575 - 800 = 5680.
    if (X == 0)
        links = 220;
    else if (X == 1)
        links = zelle1(breite);
    else if (X == 2)
        links = qRound64(breite - box->Width() - rechts);

    qint64 oben = qRound64(zeile->Top());
    // A popup that would run past the frame's bottom is raised to end at the row's lower edge. For
    // example, with row top 4000, row height 300, popup height 1275 and frame height 4800, 5275 >
    // 4800, so the top becomes 4300 - 1275 = 3025.
    if (oben + box->Height() > hoehe)
        oben = qRound64(zeile->Top() + zeile->Height() - box->Height());

    box->Move(int(links), int(oben));
    box->show();
    // raise keeps the popup above the list rows that share its frame.
    box->raise();
}

}  // namespace

void Kolvadin::KontextAnlegen() {
    KontextVerein = boxAnlegen(this, VL_Rahmen, "KontextVerein", "KontVerein", 1575, 1275,
                               {{0, "öffnen", 0},
                                {1, "Adresse drucken", 240},
                                {2, "Liste drucken", 480},
                                {3, "übernehmen", 720},
                                {4, "löschen", 960}});
    // Entry indices need not follow screen order: index 6 sits third, and the click handler
    // dispatches by index.
    KontextSchütze = boxAnlegen(this, SL_Rahmen, "KontextSchütze", "KontSchütze", 1815, 1725,
                                {{0, "öffnen", 0},
                                 {1, "Ausweis drucken", 240},
                                 {6, "WK-Pass drucken", 480},
                                 {2, "Adresse drucken", 720},
                                 {3, "Liste drucken", 960},
                                 {4, "übernehmen", 1200},
                                 {5, "löschen", 1440}});
    // The "übernehmen" entries are disabled, and their indices have no case in the click handlers.
    KontextVerein->Eintrag(3)->setEnabled(false);
    KontextSchütze->Eintrag(4)->setEnabled(false);
    for (KontextEintrag* e : KontextVerein->Eintraege()) {
        connect(e, &KontextEintrag::Click, this, &Kolvadin::KontVerein_Click);
        connect(e, &KontextEintrag::MouseMove, this, &Kolvadin::KontVerein_MouseMove);
    }
    for (KontextEintrag* e : KontextSchütze->Eintraege()) {
        connect(e, &KontextEintrag::Click, this, &Kolvadin::KontSchütze_Click);
        connect(e, &KontextEintrag::MouseMove, this, &Kolvadin::KontSchütze_MouseMove);
    }
}

void Kolvadin::KontextmenuesAusblenden() {
    if (KontextSchütze && KontextSchütze->isVisible()) KontextSchütze->hide();
    if (KontextVerein && KontextVerein->isVisible()) KontextVerein->hide();
}

void Kolvadin::KontextVereinZeigen(int Index, float X) {
    KontextmenuesAusblenden();
    // The row must be a data row (0 to 19) and the marked one. MarkZeile counts from 1, so row 4
    // opens only when MarkZeile is 5.
    if (Index < 0 || Index > 19 || Index + 1 != MarkZeile || ZelModul::VereinAnzahl <= 0) return;
    oeffnen(
        KontextVerein, VL_Rahmen, Vl_Zeile[Index], X,
        [](double breite) { return qRound64(breite * 1080) / 8055; }, 800);
}

void Kolvadin::KontextSchützeZeigen(int Index, float X) {
    KontextmenuesAusblenden();
    if (Index < 0 || Index > 19 || Index + 1 != SMarkzeile || ZelModul::SchuetzenAnzahl <= 0)
        return;
    oeffnen(
        KontextSchütze, SL_Rahmen, Sl_Zeile[Index], X,
        [](double breite) { return qRound64(breite * 2040) / 6225; }, 255);
}

void Kolvadin::KontVerein_MouseMove(qint16 Index) { hover(KontextVerein, Index); }
void Kolvadin::KontSchütze_MouseMove(qint16 Index) { hover(KontextSchütze, Index); }

void Kolvadin::KontVerein_Click(qint16 Index) {
    // The popup is hidden before the command runs, so a dialog the command opens is not covered by
    // it.
    KontextVerein->hide();
    switch (Index) {
        case 0:
            MnuBearbVAktuell_Click();
            break;
        case 1:
            MnuDruckAdrVerein_Click();
            break;
        case 2:
            MnuDruckVListe_Click();
            break;
        case 4:
            VereinLoeschen();
            break;
        default:
            break;
    }
}

void Kolvadin::KontSchütze_Click(qint16 Index) {
    KontextSchütze->hide();
    switch (Index) {
        case 0:
            MnuBearbSchAktuell_Click();
            break;
        case 1:
            MnuDruckAusweis_Click();
            break;
        case 2:
            MnuDruckAdrSchuetze_Click();
            break;
        case 3:
            MnuDruckSListe_Click();
            break;
        case 5:
            SchuetzeLoeschen();
            break;
        case 6:
            MnuDruckWkPassSchütze_Click();
            break;
        default:
            break;
    }
}
