#pragma once
#include <QString>

#include "layout/engine/LayoutFeld.h"

// Reading and saving an ID-card layout against the same done with sqlite3,
// and drawing its sheet to the recording printer and to "PDF-Datei".
// With `pdfZiel`, one sheet is also written to that PDF file to look at.
int layoutBenchmark(const QString& pdfZiel = QString());

// The 40-field ID-card layout (A6 crosswise) with its pictures in `ordner`.
LayoutFeldListe AusweisLayout(const QString& ordner);
