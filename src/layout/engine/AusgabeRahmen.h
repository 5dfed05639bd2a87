#pragma once
#include <QRectF>
#include <QSet>
#include <QString>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <vector>

#include "layout/engine/LayoutFeld.h"
#include "platform/print/PrintErrors.h"
#include "platform/print/Surface.h"
#include "platform/print/TextRoom.h"

// What one call of the renderer shares between its steps; nothing of it
// outlives the call.
struct AusgabeRahmen {
    print::Surface& ziel;
    qint32 versatzX = 0;  // paper position minus this is the drawing position
    qint32 versatzY = 0;
    qint32 nutzbreite = 0;  // page width minus both margins
    qint32 randLinks = 0;
    const StartrechtZeilenSatz& startrechte;
    QSet<QString>& gemeldeteSchriften;
    bool druckerFehler = false;  // the printer could not start or write the job
    // The printable part of the page, in paper coordinates.
    QRectF druckbereich{};
    // The box of every field as its Part places it, in paper coordinates
    // (none for a field that draws nothing), and the size of every text
    // field; index = field number.
    std::vector<QRectF> boxen{};
    std::vector<float> groessen{};

    // Runs one step; a failure skips it. False when it failed.
    template <class Schritt>
    bool schritt(Schritt&& s) {
        try {
            s();
            return true;
        } catch (const vb::VbError& e) {
            if (e.number() == print::err::PrinterError) druckerFehler = true;
        } catch (const std::exception&) {
        }
        return false;
    }

    // Measurements of the current font; 0 when the surface fails.
    double textBreite(const QString& text) {
        double w = 0;
        schritt([&] { w = ziel.TextWidth(text); });
        return w;
    }
    double textHoehe(const QString& text) {
        double h = 0;
        schritt([&] { h = ziel.TextHeight(text); });
        return h;
    }

    // The room of a line of field `feld` that starts at x and spans oben to
    // unten on the paper: the printable area up to the nearest other field
    // on that line on either side, and up to `bis` at most.
    QRectF raum(double x, double oben, double unten, qint32 feld,
                double bis = std::numeric_limits<double>::max()) const;

    // False when another field's box stands at x on the line from oben to
    // unten: a start-right block ends above the field it would run into.
    bool frei(double x, double oben, double unten, qint32 feld) const;

    // A text of field `feld` whose box has its top-left corner at a paper
    // point, kept inside its room (print::printInRoom).
    void textAn(const QString& text, double x, double y, qint32 feld,
                print::Anchor anker = print::Anchor::Left, bool unten = false,
                double bis = std::numeric_limits<double>::max());
};

// The size a text is set in: stepping down from `start` by 0.2 points (in
// single precision, as a size is held) to the first size whose width is at
// most `raum`, no step going below `kleinste`; when none fits, the last
// size tried. `breite` sets a size and measures the text in it. Widths grow
// in proportion to the size: the size is found from the width at `start`
// and checked around it, a few measurements in place of one a step, with
// the same result.
struct Schriftstufe {
    float groesse;
    bool passt;
};
Schriftstufe SchriftstufeSuchen(float start, float kleinste, double raum,
                                const std::function<double(float)>& breite);

// Whole twips, halves to the even neighbour, kept inside 32 bits.
inline qint32 ganzeTwips(double wert) {
    if (!(wert == wert)) return 0;
    const double r = std::nearbyint(wert);
    if (r <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
    if (r >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    return qint32(r);
}

// The picture-field step and the start-right step of the renderer.
void Bildausgabe(AusgabeRahmen& rahmen, const LayoutFeld& feld);
// The start-right block of text field `nummer`, from the top-left corner
// of its lead-in's box.
void StartrechtAusgabe(AusgabeRahmen& rahmen, const LayoutFeld& feld, qint32 nummer,
                       const QRectF& box);
