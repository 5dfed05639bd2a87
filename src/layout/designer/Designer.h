#pragma once
#include <QHash>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <vector>

#include "layout/engine/LayoutFeld.h"

// The designer window's state without widgets: the design page as records
// (one per field control), the scroll bars, margin lines and anchor marker,
// the selection, the menu state and the flags of the window. The window
// ZelUrkunde shows it; every rule works on it and is tested without one.

// One field control on the canvas: a label (TextFeld) or an image
// (BildFeld). Positions in canvas twips (page twips times the zoom).
struct FeldSteuerung {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool Visible = false;
    QString ToolTipText;
    bool markiert = false;  // shown as the current or a selected field
    // Label only: caption shown literally, its font at the zoom.
    QString Caption;
    QString FontName;
    double FontSize = 0;
    bool FontBold = false;
    bool FontItalic = false;
    qint32 ForeColor = 0;
    qint32 BackColor = 0;  // the highlight when marked
    // Image only: the picture stretched to the box (null: an empty box).
    QImage Picture;
};

// A margin line on the canvas, canvas twips.
struct Linie {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// A scroll bar's values, in canvas twips.
struct Rollbalken {
    qint32 Min = 0;
    qint32 Max = 0;
    qint32 Value = 0;
    qint32 SmallChange = 1;
    qint32 LargeChange = 1;
    bool Enabled = true;
    double Laenge = 0;  // its length along the canvas (window height or width minus 255)
};

// The state of one menu or context-menu entry, by the entry's objectName
// (arrays as "Name_index", e.g. "KontFeld_13"). The window applies it to the
// entries it has.
struct MenueEintrag {
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    bool operator==(const MenueEintrag&) const = default;
};
using MenueZustand = QHash<QString, MenueEintrag>;

// A context panel's place in the window's client area, twips.
struct Tafel {
    double Left = 0;
    double Top = 0;
};

// The anchor marker's size, twips.
constexpr double AnkerMarkerGroesse = 195;
// The scroll bars' thickness and the smallest window edge, twips.
constexpr double RollbalkenDicke = 255;
constexpr double FensterMindestmass = 4000;

struct Designer {
    // Public members set by callers.
    qint16 LayoutNummer = 1;
    QString LayoutName;
    QString Titel = QStringLiteral("Urkundenlayout");  // the window's caption

    // Form state.
    qint16 AktFeld = 0;
    bool Geaendert = false;
    float Zoom = 1;
    int ZoomIndex = 2;  // the zoom entry carrying the check mark
    bool SeitenansichtAktiv = false;
    // The window serves a print run (VorbereitenSeitenansicht): it shows
    // members' data and never offers to save.
    bool DruckLauf = false;
    // In a print run: the sheets "D&rucken" printed, and the printer's
    // failure that stopped the run (its error part), for the run to report.
    int GedruckteBlaetter = 0;
    QString DruckFehler;
    // A print from this window is under way (a straight run's job, or
    // "D&rucken" itself): "D&rucken" stays disabled, so that no sheet joins
    // that job or is printed twice.
    bool DruckAktiv = false;
    qint16 AuswahlAnzahl = 0;
    std::vector<qint16> AuswahlFelder = std::vector<qint16>(1);  // entries 1..AuswahlAnzahl
    bool MehrfachAuswahl = false;
    bool AuswahlGemischt = false;
    bool AuswahlNurBilder = false;
    bool AuswahlNurTexte = false;
    bool StrgGedrueckt = false;
    qint32 MausX = 0;
    qint32 MausY = 0;
    LayoutFeldListe Ablage = LayoutFeldListe(1);
    qint16 AblageAnzahl = 0;
    bool VScrollAktiv = false;
    bool FeldZiehen = false;
    bool RahmenZiehen = false;
    bool GroesseZiehen = false;
    bool RandZiehen = false;
    qint16 RandLinie = 5;
    // The drag's start point (a field move: the press inside the control;
    // a rubber band: the press on the canvas; a resize: the picture's corner).
    float ZiehStartX = 0;
    float ZiehStartY = 0;
    // The window's mouse pointer: 0 default, 7 size north-south, 8 size
    // north-west/south-east, 9 size west-east.
    int MousePointer = 0;

    // The design page.
    double UrkundeWidth = 0;  // canvas size, twips
    double UrkundeHeight = 0;
    double UrkundeLeft = 0;  // canvas position in its frame (scrolling)
    double UrkundeTop = 0;
    QImage Hintergrund;  // background picture painted stretched on the canvas
    std::vector<FeldSteuerung> TextFeld = std::vector<FeldSteuerung>(1);  // 0 the template
    std::vector<FeldSteuerung> BildFeld = std::vector<FeldSteuerung>(1);
    FeldSteuerung Anker;       // the anchor marker (Left, Top, Visible)
    FeldSteuerung ZiehRahmen;  // the rubber band and resize frame (box, Visible)
    Linie RandLi, RandRe, RandO, RandU;
    bool RaenderSichtbar = true;  // the margin lines are shown (design mode)
    Rollbalken HScroll, VScroll;

    // Visible context menus and the in-place editor; the keyboard and
    // KontextMenuesSchliessen read and hide them.
    bool KontextUrkunde = false;
    bool KontextFeld = false;
    bool EingabeFeld = false;
    bool KontextBindung = false;
    bool KontextSDb = false;
    bool KontextKOl = false;
    bool KontextEbene = false;
    bool KontextPassbild = false;
    bool KontextProtBlatt = false;
    Tafel KontextUrkundeOrt, KontextFeldOrt, KontextEbeneOrt;
    Tafel BindungsOrt;  // the binding menu shown (one at a time)
    // The in-place editor over a label: box, font, back colour; its text
    // in Caption.
    FeldSteuerung Eingabe;

    // The menus, as MenueStatusSetzen and the page view leave them.
    MenueZustand Menue;

    Designer();
};

// The layout in memory (element 0 the page record).
inline LayoutFeldListe& Felder() { return ZelModul::LayoutFelder; }
