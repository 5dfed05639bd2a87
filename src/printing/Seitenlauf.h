#pragma once
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <span>

#include "platform/print/TextRoom.h"

class QWidget;
class ZelHinweis;
class ZelVorschau;
namespace print {
class Surface;
class PrinterSurface;
}  // namespace print

namespace druck {

// The one pager of every printed list: font fitting, the target (printer or
// preview pages), page breaks, the busy notice and the end of a run. A list
// lays its rows through it; page heads are the list's own.
//
// Whatever way the run ends, the destructor leaves things as they were: an
// unfinished job is abandoned (no half printout, no preview), the notice is
// closed, the printer gets its paper, orientation and font size back, and a
// caller the run disabled is enabled.
class Seitenlauf {
  public:
    struct Einstellung {
        QWidget* aufrufer = nullptr;  // the calling window, the preview's caller
        bool drucker = false;         // true: the printer, false: the preview
        bool quer = false;            // landscape
        QString schrift;              // font name of the list
        // The caller is disabled for the run and enabled at its end (the
        // main window's lists); otherwise it is disabled only while the
        // preview it opened is shown.
        bool aufruferSperren = false;
        // The printer's font size comes back rounded to whole points.
        bool groesseGerundet = false;
    };

    explicit Seitenlauf(const Einstellung& e);
    ~Seitenlauf();
    Seitenlauf(const Seitenlauf&) = delete;
    Seitenlauf& operator=(const Seitenlauf&) = delete;

    // Steps the size down from `start` by 0.2 points (single precision) and
    // measures the table with `breite` at each size, until it fits (width +
    // 1000 twips within the sheet, width within the printable width) or 5.8
    // points were tried; with `einmal` only the first size. True when the
    // table fits at `Groesse`.
    bool Anpassen(float start, bool einmal, const std::function<qint32(float)>& breite);

    // The busy notice "Listen werden erstellt" / "Bitte warten".
    void HinweisZeigen();
    // Progress of the k-th of n records: up to 20 "X" on the notice.
    void Fortschritt(qint64 k, qint64 n);

    // Page 1 of the target with the list's font at the fitted size; x
    // centred for the table width (moved left as far as the table would
    // leave the printable area), y = 700.
    void Oeffnen();
    // The surface of the current page. A page break that is pending is
    // carried out first, so no list ends on an empty page.
    print::Surface& Ziel();
    // Begins a new page: page number + 1, y = 700, no head yet. The page
    // itself is made when something is drawn on it.
    void NeueSeite();
    // True when y is below the sheet height less `zeilen` line heights, or
    // when the `folgende` lines drawn before the next test would not end
    // inside the printable area.
    bool Voll(int zeilen, qint32 zeilenHoehe, int folgende = 1) const;

    // The printable part of a page in the target's drawing coordinates;
    // the preview's pages have the printer's.
    QRectF Druckbereich() const;
    // Text with its top-left corner at (x, y) in its room: from x to `bis`
    // (a column's right edge), never beyond the printable area. A text that
    // does not fit is set smaller and cut (print::printInRoom).
    void Text(double x, double y, const QString& text,
              double bis = std::numeric_limits<double>::max());
    // The same for a text whose right edge (or centre) stays in place, in
    // the room from `von` to `bis`; returns the box drawn.
    QRectF Text(double x, double y, const QString& text, double von, double bis,
                print::Anchor anker);
    // Running text at x up to the printable edge, wrapping where it does
    // not fit as a cell does, each line `zeilenHoehe` lower; the number of
    // lines.
    int Fliesstext(double x, double y, const QString& text, double zeilenHoehe);

    // A cell of a table row: its text left-aligned at x in the room up to
    // `bis` (a column's right edge), never beyond the printable area.
    // `breite`: the text's width at most, as the list measured it on the
    // printer while Anpassen fitted the size (at that size or a larger
    // one); it spares measuring the cell again when the row goes to the
    // printer in the fitted font.
    struct Zelle {
        double x;
        QString text;
        double bis = std::numeric_limits<double>::max();
        double breite = std::numeric_limits<double>::infinity();
    };
    // The lines of a row: those of its highest cell, in the target's current
    // font. A cell that does not fit on one line breaks onto further lines
    // of the row (print::cellLines).
    int Zeilen(std::span<const Zelle> zeile) const;
    // Draws the row with its top at y, its cells' further lines `zeilenHoehe`
    // apart, in the list's size; returns its lines.
    int Zeile(double y, std::span<const Zelle> zeile, qint32 zeilenHoehe);
    // Voll tested before a row `hoehe` lines high instead of after the one
    // before it: both reserves grow by the row's further lines, so a grown
    // row moves to the next page whole.
    bool VollVor(int zeilen, qint32 zeilenHoehe, int hoehe, int folgende = 1) const;

    // The printer ends its document; the preview is shown.
    void Abschliessen();

    float Groesse = 0;
    qint32 W = 0;       // table width
    qint32 x = 0;       // left edge of the table
    qint32 y = 0;       // top of the next line
    qint32 Seite = 0;   // page number
    bool Kopf = false;  // the current page has its head

  private:
    void seiteMachen();
    void schriftSetzen(print::Surface& s);
    QRectF raum(double von, double bis) const;
    // The row Zeilen measured last, where and in which font; Zeile draws
    // the same row with these measures.
    struct Gemessen {
        const print::Surface* flaeche = nullptr;
        print::TextFont schrift;
        std::vector<Zelle> zeile;
        std::vector<print::MeasuredCell> zellen;
    };
    std::vector<print::MeasuredCell> messen(const print::Surface& s,
                                            std::span<const Zelle> zeile) const;

    Einstellung e_;
    // The caller may be closed while the run waits for the print server.
    QPointer<QWidget> aufrufer_;
    print::PrinterSurface& drucker_;
    double alteGroesse_;
    // The printer's font after the last size Anpassen tried.
    print::TextFont angepasst_;
    bool angepasstGesetzt_ = false;
    std::unique_ptr<ZelHinweis> hinweis_;
    QPointer<ZelVorschau> vorschau_;
    print::Surface* ziel_ = nullptr;
    qint32 fortschritt_ = -1;
    bool umbruch_ = false;
    bool geoeffnet_ = false;
    bool fertig_ = false;
    qint32 druckBreite_ = 0;
    qint32 druckHoehe_ = 0;
    mutable Gemessen gemessen_;
};

// Runs a print and reports a database or printer failure in it with
// "Beim Drucken ist ein Fehler aufgetreten!" (the run's pager has cleaned
// up by then). False after a failure. The pager stops the run between
// pages and rows once the program is asked to end; that says nothing.
bool Ausfuehren(const std::function<void()>& lauf);

// Round half to even as whole twips.
qint32 Runden(double twips);

}  // namespace druck
