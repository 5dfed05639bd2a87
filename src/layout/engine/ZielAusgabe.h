#pragma once
#include <QRectF>
#include <QSet>
#include <QString>
#include <optional>

#include "layout/engine/LayoutFeld.h"

namespace print {
class PrinterSurface;
class Surface;
}  // namespace print

// Draws one sheet of a layout onto a surface: the one renderer for the
// printer (an installed one or "PDF-Datei"), preview pages and the designer
// canvas.
//
// A print::PrinterSurface gets the page settings of the page record, the
// sheet, and EndDoc (one job per sheet; within a print::PrintRun the sheets
// are gathered into one job); afterwards, outside a run, the program's
// printer gets its paper and orientation back. Any other surface
// is a canvas: erased (print::Canvas), sized to the page at 1:1 and given
// the background picture, which the printer never gets.
//
// Every text stays inside the surface's drawing area and its room, which on
// its line ends at the nearest other field; one that does not fit is set
// smaller and cut (print::printInRoom), and a start-right block ends above
// the field it would run into. A start-right table is headed by its field's
// text, so a layout without lines shows its placeholder.
//
// Every step is guarded: a failing step is skipped, nothing reaches the
// caller. A font that is not installed is reported once per call ("Schrift-
// art ... nicht gefunden") and replaced by "Arial"; with `gemeldeteSchriften`
// a caller keeps that memory across calls, so a print run asks once per font.
//
// On a canvas, `druckbereich` (paper coordinates, twips) takes the place of
// the drawing area: the texts keep inside it as a printer with that
// printable area keeps them (see Druckbereich).
//
// Returns whether the surface took the sheet: false when the printer could
// not start or deliver the job, or when called while a sheet is being drawn.
bool ZielAusgabe(print::Surface& Ziel, const LayoutFeldListe& felder,
                 const StartrechtZeilenSatz& startrechte,
                 QSet<QString>* gemeldeteSchriften = nullptr,
                 const std::optional<QRectF>& druckbereich = std::nullopt);

// The part of the page record's sheet that `drucker` prints, in paper
// coordinates (twips), as ZielAusgabe sets the printer up for it; the
// printer gets its own paper and orientation back. Settings the printer
// refuses are skipped, as in ZielAusgabe.
QRectF Druckbereich(print::PrinterSurface& drucker, const LayoutFeld& seite);

// The same for the layout in memory and the start-right lines the print runs
// fill (ZelModul::LayoutFelder, ZelModul::StartrechtZeilen).
bool ZielAusgabe(print::Surface& Ziel, QSet<QString>* gemeldeteSchriften = nullptr);
