#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "printing/Seitenlauf.h"

class QWidget;

// The page frame of the main window's three lists: portrait, the font of
// the printed lists fitted from 11.0 points, the busy notice, the target
// the main window's menu chose, and a head that every page shares.
namespace druck {

struct HauptListe {
    // The table width at the size SpaltenBreiten has just measured.
    std::function<qint32()> breite;
    // The body, on the opened pager.
    std::function<void(Seitenlauf&)> rumpf;
};

// Runs a list of the main window: the window is disabled meanwhile and
// enabled again at the end, beside the preview when that is the target.
void RahmenDrucken(QWidget* hauptfenster, bool zielDrucker, const HauptListe& liste);

// The start of every page head: the white credit line at y = 100, then the
// title line; y then moves on by 1.2 line heights.
void KopfAnfang(Seitenlauf& s, const QString& titel, std::optional<qint32> seiteX);
// The bold title at y and "Seite n" on its line, at `seiteX` or right-aligned
// to the table's right edge; the title's room ends where the number begins.
void TitelZeile(Seitenlauf& s, const QString& titel, qint32 y, std::optional<qint32> seiteX);

// Where the room of a cell ends whose next column begins `naechste` twips
// right of the table's left edge (the last column's: W): one column gap
// before it, so that neighbouring texts never touch.
double ZellenEnde(const Seitenlauf& s, qint32 naechste);

// The credit line's text.
QString Hinweiszeile();

// The name column of the lists: title and a blank when there is a title,
// surname, ", ", first name (all trimmed).
QString NameText(const QString& titel, const QString& name, const QString& vorname);

// A date as "dd.mm.yyyy"; empty for a missing one.
QString DatumText(const QVariant& datum);

// The VereinsID of the main window's current club.
qint32 AktuellerVerein();

}  // namespace druck
