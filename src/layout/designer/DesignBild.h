#pragma once
#include "layout/designer/Designer.h"

// Picture fields of the design page.

// The picture filter of the field dialogs (WMF cannot be read here; PNG is
// offered in its place).
extern const QString BildFilter;

// Fits field UNr's box to its picture (when it keeps proportions) and shows
// the picture in BildFeld(BNr). Acts only on picture fields (Typ 1) with a
// path not naming the placeholder. A missing file gives "Bild ... nicht
// gefunden"; a file that cannot be read throws vb::VbError. Does not mark
// the layout changed.
void Bildausgabe(Designer& d, qint16 UNr, qint16 BNr);

// The file dialog for a field's picture, then Bildausgabe; marks the layout
// changed when a picture was shown. A cancelled dialog changes nothing; a
// failure shows "Beim Laden des Bildes ist ein Fehler aufgetreten!" and
// keeps the chosen path in the field.
void BildLaden(Designer& d, qint16 feld, qint16 index);

// Bildausgabe of field `feld` in its own control; a picture that cannot be
// read is reported and the field keeps its values.
void BildAnzeigen(Designer& d, qint16 feld);

// "Beim Laden des Bildes ist ein Fehler aufgetreten!" with the failure's
// description, under `titel`.
void BildFehlerMelden(const QString& beschreibung, const QString& titel);

// The placeholder of a passport-photo field while designing.
QString PlatzhalterBild();
