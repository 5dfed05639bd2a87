// The club questionnaire: one page straight on the printer, blank or filled
// with the current club.
#include <algorithm>
#include <limits>

#include "platform/db/Recordset.h"
#include "platform/print/Printers.h"
#include "platform/print/TextRoom.h"
#include "platform/vb/Conversion.h"
#include "printing/HauptListen.h"
#include "printing/ListenRahmen.h"
#include "state/ZelModulDaten.h"

namespace druck {

namespace {

const QString Breitestes = QStringLiteral("vollständiger Vereinsname:");

// Labels of rows 0 .. 13; the second address rows have none.
const QStringList Beschriftungen = {QStringLiteral("vollständiger Vereinsname:"),
                                    QStringLiteral("Name des Vorsitzenden:"),
                                    QStringLiteral("Geschäftsadresse:"),
                                    QString(),
                                    QStringLiteral("Telefon:"),
                                    QStringLiteral("e-Mail:"),
                                    QStringLiteral("Homepage:"),
                                    QStringLiteral("Ansprechpartner für Wettkämpfe:"),
                                    QStringLiteral("Name:"),
                                    QStringLiteral("Funktion:"),
                                    QStringLiteral("Adresse:"),
                                    QString(),
                                    QStringLiteral("Telefon:"),
                                    QStringLiteral("e-Mail:")};

// The row with a heading and no cell of its own.
constexpr int Ueberschrift = 7;

// The printer's drawing area from `von` to `bis`.
QRectF raum(const print::PrinterSurface& p, double von = 0,
            double bis = std::numeric_limits<double>::max()) {
    return QRectF(QPointF(von, 0), QPointF(std::min(bis, p.ScaleWidth()), p.ScaleHeight()));
}

// Running text; returns how much further down what follows goes.
qint16 lauftext(print::PrinterSurface& p, qint16 x, qint16 y, qint16 r, const QString& t) {
    return qint16((print::printWrapped(p, t, x, y, r, raum(p, x)) - 1) * r);
}

// The common start: the given font at 14 pt bold; returns the row height.
qint16 beginnen(print::PrinterSurface& p, const QString& schrift) {
    p.setFontName(schrift);
    p.setFontSize(14);
    p.setFontBold(true);
    return vb::CInt(p.TextHeight(QStringLiteral("Hq")) + 20);
}

// A half-done page is discarded, not printed, and the failure reported.
void drucken(const std::function<void(print::PrinterSurface&)>& seite) {
    Ausfuehren([&] {
        print::PrinterSurface& p = print::Printer();
        // Measured on the printer it is printed on.
        print::settlePrinter();
        try {
            seite(p);
            p.EndDoc();
        } catch (...) {
            p.KillDoc();
            throw;
        }
    });
}

}  // namespace

void FragebogenDrucken(qint16& y, qint16 r, qint16 x) {
    print::PrinterSurface& p = print::Printer();
    const qint32 a = x + vb::CInt(p.TextWidth(Breitestes));
    const qint32 rechts = vb::CLng(p.ScaleWidth()) - 200;
    // A label's room ends at the cells; the heading's row has none.
    for (int i = 0; i < Beschriftungen.size(); ++i)
        print::printInRoom(p, Beschriftungen[i], x, y + i * r,
                           raum(p, x, i == Ueberschrift ? p.ScaleWidth() : a));
    for (int i = 0; i <= 14; ++i) p.Line(a, y + i * r, rechts, y + i * r, 0);
    for (qint32 kante : {a, rechts}) {
        p.Line(kante, y, kante, y + 7 * r, 0);
        p.Line(kante, y + 8 * r, kante, y + 14 * r, 0);
    }
    y = qint16(y + 13 * r);
}

void FragebogenLeer(const QString& schrift) {
    drucken([&](print::PrinterSurface& p) {
        const qint16 r = beginnen(p, schrift);
        qint16 y = 500;
        y += lauftext(p, 1000, y, r,
                      QStringLiteral("Um die Wettkampfprotokolle richtig erstellen und "
                                     "Ausschreibungen und Protokolle"));
        y += r;
        y += lauftext(p, 1000, y, r,
                      QStringLiteral("an die richtige Adresse versenden zu können, bitten wir "
                                     "Dich um folgende Angaben."));
        p.setFontBold(false);
        y += r;
        y += lauftext(p, 1000, y, r,
                      QStringLiteral("(Diese Daten werden nur für die Sportarbeit verwendet "
                                     "und nicht weitergegeben!)"));
        y += 2 * r;
        FragebogenDrucken(y, r, 1000);
    });
}

void FragebogenVerein(const QString& schrift) {
    drucken([&](print::PrinterSurface& p) {
        AktuellerVerein();  // fails without a current club
        db::Recordset& v = *ZelModul::VereinAbfrage;
        const qint16 r = beginnen(p, schrift);
        qint16 y = 1000;
        y += lauftext(p, 1000, y, r, QStringLiteral("Gespeicherte Vereinsangaben:"));
        y += 2 * r;
        p.setFontBold(false);
        const qint16 t = y;
        FragebogenDrucken(y, r, 1000);
        const qint32 spalte = vb::CInt(1000 + p.TextWidth(Breitestes) + 100);
        p.setFontSize(12);
        p.setFontBold(false);
        // Stored texts as they are: their trailing blank keeps postcode and
        // town two blanks apart.
        auto wert = [&](const char* name) { return v.value(QString::fromUtf8(name)).toString(); };
        const std::pair<int, QString> werte[] = {{0, wert("Vereinsname")},
                                                 {1, wert("Vorsitzender")},
                                                 {2, wert("GStraße")},
                                                 {3, wert("GPlz") + u' ' + wert("GOrt")},
                                                 {4, wert("GTel")},
                                                 {5, wert("GeMail")},
                                                 {6, wert("GHomePage")},
                                                 {8, wert("AName")},
                                                 {9, wert("AFunktion")},
                                                 {10, wert("AStraße")},
                                                 {11, wert("APlz") + u' ' + wert("AOrt")},
                                                 {12, wert("ATel")},
                                                 {13, wert("AeMail")}};
        // A value's room ends at the cell's right edge.
        const double rechts = vb::CLng(p.ScaleWidth()) - 200;
        for (const auto& [zeile, inhalt] : werte)
            print::printInRoom(p, inhalt, spalte, t + 20 + zeile * r, raum(p, spalte, rechts));
    });
}

}  // namespace druck
