#pragma once
#include <QString>
#include <QtGlobal>
#include <vector>

// One field of a layout, or, as element 0 of the field array, the page
// record. The page record uses the members for: Typ paper size code, YPos
// page height, XPos page width, Font background picture, FontSize right
// margin, ForeColor left margin, Text kind name, Bindung top margin, Anker
// bottom margin, Ausrichtung orientation (0 portrait, 1 landscape).
struct LayoutFeld {
    qint16 Typ = 0;        // 0 text field, else picture field
    qint16 FeldIndex = 0;  // index of the designer control; never stored
    qint32 YPos = 0;
    qint32 XPos = 0;
    QString Font;             // font name, or picture path
    qint32 FontSize = 0;      // points, or box width
    bool FontBold = false;    // bold, or keep the picture's proportions
    bool FontItalic = false;  // italic, or draw the picture transparent
    qint32 ForeColor = 0;     // &HBBGGRR, or box height
    QString Text;
    qint32 Bindung = 0;      // binding code
    qint16 Anker = 0;        // 1..6
    qint16 Ausrichtung = 0;  // 0..3

    bool operator==(const LayoutFeld&) const = default;
};

// The field array: element 0 the page record (always there), then the
// fields in stacking order, field 1 at the back.
using LayoutFeldListe = std::vector<LayoutFeld>;

// The index of the last field: the array's upper bound.
inline qint16 FeldAnzahlVon(const LayoutFeldListe& felder) {
    return qint16(qsizetype(felder.size()) - 1);
}

// One start right of the shooter whose sheet is drawn next.
struct StartrechtZeile {
    QString Nummer;
    QString Bezeichnung;
    QString VereinsAbk;
};

// Start-right lines, element 0 unused: the lines are 1 to the upper bound.
using StartrechtListe = std::vector<StartrechtZeile>;

// The start-right lines of one sheet, kept apart for the list (binding 38)
// and the table (binding 39), so a sheet with both never prints one's lines
// in the other.
struct StartrechtZeilenSatz {
    StartrechtListe Liste = StartrechtListe(1);    // 38: Nummer only
    StartrechtListe Tabelle = StartrechtListe(1);  // 39: all three
    // The lines of a binding code (38 or 39; any other gives none).
    const StartrechtListe& zu(qint32 bindung) const;
    StartrechtListe& zu(qint32 bindung);
    // Back to no lines for both.
    void leeren();
};

namespace ZelModul {

// The one layout in memory, shared by the designer and the print runs.
inline LayoutFeldListe LayoutFelder = LayoutFeldListe(1);
// Its field count, the upper bound of LayoutFelder.
inline qint16 FeldAnzahl() { return FeldAnzahlVon(LayoutFelder); }
// Highest index of the designer's text and picture field controls.
inline qint16 TextFeldAnzahl = 0;
inline qint16 BildFeldAnzahl = 0;
// The print-run handshake of the page view.
inline bool SeiteWeiter = false;
inline bool AusgabeBeendet = false;
// The start-right lines of the sheet drawn next; the print runs fill them.
inline StartrechtZeilenSatz StartrechtZeilen;

}  // namespace ZelModul
