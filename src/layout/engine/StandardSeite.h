#pragma once
#include "layout/engine/LayoutFeld.h"

// The page record built from the program's printer when no page is known.
enum class SeitenVariante {
    Neu,             // paper set to A4 first; Typ 9
    WieEingestellt,  // the printer as it is set; Typ 0
    Quer,            // A4 with width and height exchanged; Typ 9, landscape
};

// Page size and margins (half the unprintable border) from the printer.
// The printer gets its paper and orientation back afterwards
// (ZelModul::DruckerEinstellen). Never fails: without answers from the
// printer the page is A4 without margins.
LayoutFeld StandardSeite(SeitenVariante variante);

// Empties the layout: element 0 alone, all zeros and empty texts.
void LayoutLeeren(LayoutFeldListe& felder);

// A new empty unnamed layout with the default page (what "&Neu" does to
// the layout in memory, without its save question).
void NeuesLayout(LayoutFeldListe& felder);

// The printer's page width and height, whole twips, in its orientation.
void DruckerSeite(qint32& breite, qint32& hoehe);
