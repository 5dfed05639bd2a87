/*
 * Describes the designer's three context panels as static tables and turns a click's entry index
 * into a designer command. Each entry carries its index, caption, top and height in twips, and
 * optionally a left edge, a width and an alignment. Each click handler first clears the panel's
 * flag in Designer, then dispatches on the index. Entries that need a dialog return the menu
 * entry's name for the caller to open. MenueStatus.cpp enables entries by the same prefix and
 * index, as in "KontFeld_15" for "Bindung".
 */
#include "layout/designer/KontextMenues.h"

#include "layout/designer/AnkerBefehle.h"
#include "layout/designer/BildEigenschaften.h"
#include "layout/designer/BindungsMenues.h"
#include "layout/designer/DesignHintergrund.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/Ebenen.h"
#include "layout/designer/FeldBefehle.h"
#include "layout/designer/TextEingabe.h"

namespace {

constexpr Qt::Alignment Rechts = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Mitte = Qt::AlignHCenter | Qt::AlignVCenter;

// Full-width entry with an optional height. The overload below places a partial-width entry with
// an alignment and a fixed height of 255.
TafelEintrag eintrag(qint16 index, const char* text, int top, int hoehe = 255) {
    return {index, QString::fromUtf8(text), top, hoehe};
}
TafelEintrag eintrag(qint16 index, const char* text, int top, Qt::Alignment a, int left = 0,
                     int breite = 0) {
    return {index, QString::fromUtf8(text), top, 255, left, breite, a};
}

}  // namespace

const TafelAufbau& KontextUrkundeAufbau() {
    // Built once on the first call; the returned reference stays valid for the program's run. The
    // entries are listed from top to bottom, so their indexes are not in order, for example "neues
    // Bild" is index 5 at top 240.
    static const TafelAufbau a{
        QStringLiteral("KontextUrkunde"),
        QStringLiteral("KontUrk"),
        1695,
        1695,
        {eintrag(0, "neues Textfeld", 0), eintrag(5, "neues Bild", 240),
         eintrag(1, "einfügen", 480), eintrag(6, "alles auswählen", 720),
         eintrag(2, "Hintergrundbild", 960), eintrag(3, "Hintergr. löschen", 1200),
         eintrag(4, "Seite einrichten", 1440)}};
    return a;
}

const TafelAufbau& KontextFeldAufbau() {
    // In the field panel, the rows at tops 1680 and 1920 each hold three anchor cells side by
    // side, at left 0, 480 and 1080. The two picture switches are 495 high.
    static const TafelAufbau a{QStringLiteral("KontextFeld"),
                               QStringLiteral("KontFeld"),
                               1575,
                               4575,
                               {eintrag(0, "kopieren", 0),
                                eintrag(1, "löschen", 240),
                                eintrag(2, "Position   links ", 480, Rechts),
                                eintrag(3, "rechts ", 720, Rechts),
                                eintrag(4, "zentriert ", 960, Rechts),
                                eintrag(5, "frei ", 1200, Rechts),
                                eintrag(KontFeldAnker, "Anker", 1440),
                                eintrag(7, "li o", 1680, Mitte, 0, 495),
                                eintrag(8, "mi o", 1680, Mitte, 480, 615),
                                eintrag(9, "re o", 1680, Mitte, 1080, 495),
                                eintrag(10, "li u", 1920, Mitte, 0, 495),
                                eintrag(11, "mi u", 1920, Mitte, 480, 615),
                                eintrag(12, "re u", 1920, Mitte, 1080, 495),
                                eintrag(13, "Schriftart", 2160),
                                eintrag(14, "Textfarbe", 2400),
                                eintrag(15, "Bindung", 2640),
                                eintrag(16, "Bild laden", 2880),
                                eintrag(18, "Bild      proportional", 3120, 495),
                                eintrag(19, "Bild      transparent", 3600, 495),
                                eintrag(20, "Bild Eigensch.", 4080),
                                eintrag(17, "anordnen", 4320)}};
    return a;
}

const TafelAufbau& KontextEbeneAufbau() {
    static const TafelAufbau a{
        QStringLiteral("KontextEbene"),
        QStringLiteral("KontOrd"),
        1815,
        1455,
        {eintrag(0, "in den Hintergrund", 0), eintrag(1, "eins nach hinten", 240),
         eintrag(2, "eins nach vorne", 480), eintrag(3, "in den Vordergrund", 720),
         eintrag(4, "alle Bilder nach hinten", 960, 495)}};
    return a;
}

QString KontUrk_Click(Designer& d, qint16 Index) {
    d.KontextUrkunde = false;
    switch (Index) {
        case 0:
            MenüNeuText_Click(d);
            break;
        case 1:
            MenüBearbEinfüg_Click(d);
            break;
        case 2:
            HintergrundWaehlen(d);
            break;
        case 3:
            HintergrundLoeschen(d);
            break;
        case 4:
            return QStringLiteral("MenüEinstSeite");
        case 5:
            MenüNeuBild_Click(d);
            break;
        case 6:
            MenüBearbAlles_Click(d);
            break;
        default:
            break;
    }
    return {};
}

QString KontFeld_Click(Designer& d, qint16 Index) {
    d.KontextFeld = false;
    // Anchors of the entries 7 to 12: the upper row, then the lower one.
    constexpr qint16 anker[] = {1, 3, 5, 2, 4, 6};
    // Placements of the entries 2 to 5: links, rechts, zentriert, frei.
    constexpr qint16 position[] = {1, 2, 3, 0};
    // Computed before the switch; only Typ exactly 1 counts as a picture.
    const bool bild = d.AktFeld >= 1 && d.AktFeld <= ZelModul::FeldAnzahl() &&
                      Felder()[size_t(d.AktFeld)].Typ == 1;
    switch (Index) {
        case 0:
            MenüBearbKopie_Click(d);
            break;
        case 1:
            FelderLoeschen(d);
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            // Only indexes 2 to 5 reach here, so Index - 2 stays within 0 to 3. The heading at
            // index 6 falls through to default and only hides the panel.
            PositionSetzen(d, position[Index - 2]);
            break;
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            AnkerSetzen(d, anker[Index - 7]);
            break;
        case 13:
            MenüTextSchriftart_Click(d);
            break;
        case 14:
            MenüTextFarbe_Click(d);
            break;
        case 15:
            // The binding menu opens where the field menu stood.
            BindungsMenueZeigen(d, gerundet(d.KontextFeldOrt.Left), gerundet(d.KontextFeldOrt.Top));
            break;
        case 16:
            AktBildLaden(d);
            break;
        case 17:
            // Only opens the stacking panel where the field panel stood; no command runs yet.
            d.KontextEbeneOrt = d.KontextFeldOrt;
            d.KontextEbene = true;
            break;
        case 18:
        case 19:
            // The current field alone, also while a group is selected.
            if (bild) {
                // Index 18 switches proportional and index 19 switches transparent.
                BildSchalterUmkehren(d, d.AktFeld, Index == 18);
                d.Geaendert = true;
            }
            break;
        case 20:
            return QStringLiteral("MenüBildEinst");
        default:
            break;
    }
    return {};
}

void KontOrd_Click(Designer& d, qint16 Index) {
    d.KontextEbene = false;
    // The table's order is the entry order of KontextEbeneAufbau, indexes 0 to 4.
    void (*const befehle[])(Designer&) = {
        MenüFeldEbeneHintergrund_Click, MenüFeldEbene1hinter_Click, MenüFeldEbene1vor_Click,
        MenüFeldEbeneVordergrund_Click, MenüFeldEbeneBilderHinter_Click};
    // Any other index does nothing beyond hiding the panel.
    if (Index >= 0 && Index < 5) befehle[Index](d);
}
