#pragma once
#include <QSet>
#include <QString>
#include <cmath>
#include <exception>
#include <limits>

#include "layout/engine/LayoutFeld.h"
#include "platform/print/PrintErrors.h"
#include "platform/print/Surface.h"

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

    // A text with its top-left corner at a paper point.
    void textAn(const QString& text, double x, double y) {
        schritt([&] {
            ziel.setCurrentX(x - versatzX);
            ziel.setCurrentY(y - versatzY);
            ziel.Print(text);
        });
    }
};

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
void StartrechtAusgabe(AusgabeRahmen& rahmen, const LayoutFeld& feld, qint32 x, qint32 y);
