#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <span>

// The fixed tables of the layout model: layout kinds, binding codes,
// anchors and horizontal placements.

// The binding menu a text field of a kind is offered (picture fields: Foto).
enum class BindungsMenue { Urkunde, UrkundeReduziert, Schuetze, Verein, Protokoll, Foto };

struct LayoutArt {
    qint16 nummer;        // 1..12
    QString tabelle;      // table in the layout file
    QString name;         // kind name in the page record
    QString titel;        // title in the designer caption
    QString zusatz;       // suffix after the path in the caption (kinds 1 to 3)
    QStringList gruppe;   // the tables a new file of this kind gets, in order
    BindungsMenue menue;  // binding menu for text fields
};

// The kind 1..12, or nullptr.
const LayoutArt* layoutArt(int nummer);

struct BindungsCode {
    qint32 code;
    QString titel;  // menu caption; the bound field shows it in brackets
    BindungsMenue menue;
};

// Every binding code in ascending order, each in its own menu. 0 "keine"
// belongs to every menu but the protocol-sheet one.
std::span<const BindungsCode> bindungsCodes();
// The code's entry, or nullptr for an unused code.
const BindungsCode* bindungsCode(qint32 code);
// The entries of one menu in menu order ("keine" first). In the reduced
// certificate menu, `ausgegraut` tells which entries are greyed.
QList<BindungsCode> bindungsMenue(BindungsMenue menue);
bool bindungAusgegraut(BindungsMenue menue, qint32 code);

// Anchor 1..6: menu caption, and the point of the box it names.
struct AnkerArt {
    qint16 anker;
    QString titel;
    bool mitteX;  // x at the centre (3, 4)
    bool rechts;  // x at the right edge (5, 6)
    bool unten;   // y at the bottom edge (2, 4, 6)
};
std::span<const AnkerArt> ankerArten();
// The anchor's entry; one outside 1..6 counts as anchor 1.
const AnkerArt& ankerArt(int anker);

// The top-left corner of a box whose anchor point is (x, y). A text box
// (w, h measured in twips) rounds its half width and the corner to whole
// twips, halves to even; a picture box halves its whole width by truncation.
QPoint TextEcke(int anker, qint32 x, qint32 y, double w, double h);
QPoint BildEcke(int anker, qint32 x, qint32 y, qint32 w, qint32 h);

// Horizontal placement 0..3: "frei", "links", "rechts", "zentriert".
QString ausrichtungTitel(int ausrichtung);

// Binding codes the renderer treats apart.
constexpr qint32 BindungStartrechtListe = 38;
constexpr qint32 BindungStartrechtTabelle = 39;
constexpr qint32 BindungPassbild = 61;

// The caption of the designer window for a file (empty: "(unbenannt)") and
// a kind: title, one blank, the name, then the suffix of kinds 1 to 3; for
// a kind outside 1 to 12 the name alone.
QString KopfText(const QString& Name, int Layout);
