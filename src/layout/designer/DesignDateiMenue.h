#pragma once
#include "layout/designer/Designer.h"

// The commands of the designer's "&Datei" menu over the model: new, open,
// save, save as, close and the switches between the kinds of one file.
// File dialogs and questions go through the dialog service.

// The filter of the layout file dialogs.
extern const QString LayoutFilter;

// How a save ended.
enum class Gespeichert {
    Ja,       // written; the layout is no longer changed
    Abbruch,  // the user chose not to (dialog cancelled, overwrite declined)
    Fehler,   // the write failed: the layout stays changed and as it was named
};

// A chosen file name with ".lay" in place of its last extension (or added).
QString NameNormalisieren(const QString& Pfad);

// "&Neu": a changed layout is saved first (asking "Layout speichern?" only
// for an unnamed one with fields), then a new empty unnamed layout. False
// when the save failed: the layout stays.
bool MenüUrkundeNeu_Click(Designer& d);
// "&Laden": saves a changed layout, then the open dialog; the chosen file
// read as the current kind (certificates as kind 1). Cancelled: a new
// empty layout.
void MenüUrkundeLaden_Click(Designer& d);
// "&Speichern": a named layout into its file, an unnamed one through the
// save dialog into a new file (an existing one is replaced only when the
// new one is complete).
Gespeichert MenüUrkundeSpeichern_Click(Designer& d);
// "Seichern &unter": the layout under a new name, with the other kinds of
// its group copied from the old file; the open file chosen again is written
// like "&Speichern".
Gespeichert MenüUrkundeSpeichernUnter_Click(Designer& d);
// The closing steps of "&Beenden" (Unload runs them too): "Änderungen
// speichern?" for a changed layout with fields, then the layout is emptied.
// False when the save failed: the window stays open with its layout. A
// print-run window asks nothing.
bool BeendenSchritte(Designer& d);
// The kind switches "&Einzel" ... "&Wertungsscheibe" (kinds 1 to 3, 8, 9,
// 11, 12).
void ArtWechseln(Designer& d, int neueArt);
