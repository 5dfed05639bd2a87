#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include "layout/designer/Designer.h"

// The picture properties of a picture field without widgets: the values the
// dialog edits, its measures per unit, the size entry and the preview box,
// and the picture switches of the menu "&Bild".

// The preview box, twips a side.
constexpr qint32 VorschauSeite = 2295;
// The bound of the side that follows the ratio, twips (35 cm).
constexpr qint32 BildHoechstSeite = 19845;

struct BildEinstellung {
    QString BildDatei;
    qint32 BildBreite = 0;
    qint32 BildHoehe = 0;
    bool Proportional = false;
    bool Transparent = false;
    qint32 FeldBindung = 0;
    qint16 Einheit = 0;  // 0 "cm", 1 "Pixel", 2 "Twix"
    QImage Lader;        // the loaded picture; null when none
    double TwipsProPixelX = 0;
    double TwipsProPixelY = 0;

    BildEinstellung();
    // The loaded picture's size in twips (0 without one).
    qint32 LaderBreite() const;
    qint32 LaderHoehe() const;
};

// The unit names of the unit list.
extern const char* const Einheiten[3];

// The values of a field; its picture loaded when the file exists.
void BildEinstellungLesen(BildEinstellung& e, const LayoutFeld& f);

// What the measure labels and boxes show, in the current unit.
struct BildMasse {
    QString OrgBreite, OrgHoehe, Breite, Hoehe;
    bool EingabeAn = false;  // EinBreite and EinHöhe enabled
};
BildMasse MasseAnzeigen(const BildEinstellung& e);

// A size typed into the width (Breite) or height box: ignored unless a
// number above 0; with the ratio kept, the other side follows up to
// BildHoechstSeite. True when the size was taken.
bool GroesseEingeben(BildEinstellung& e, const QString& text, bool Breite);

// The preview's size in twips (the picture stretched to it); empty without
// a picture.
QSize VorschauGroesse(const BildEinstellung& e);

// Loads a newly chosen file into the loader; false with `fehler` when it
// cannot be read (the loader is then empty, the path kept).
bool BildDateiLaden(BildEinstellung& e, const QString& datei, QString& fehler);

// "OK": writes the values into field `feld`, shows its picture again and
// marks the layout changed. A picture failure reaches the caller.
void BildEinstellungSchreiben(Designer& d, qint16 feld, const BildEinstellung& e);

// "&proportional" and "&transparent": invert the flag of each selected
// picture field (a selection of pictures only) or of the current picture
// field; the layout counts as changed either way.
void BildPropUmschalten(Designer& d);
// "&laden": the picture file of the current field.
void AktBildLaden(Designer& d);
void BildTranspUmschalten(Designer& d);
// Inverts keep-proportions (the picture shown again) or print-transparent
// of one picture field; nothing for any other field.
void BildSchalterUmkehren(Designer& d, qint16 feld, bool proportional);
