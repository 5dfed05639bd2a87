// The main window's two lists: their controls and layout, their recordsets,
// and the pages of twenty rows over them.
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "app/Kolvadin.h"
#include "lists/ListenAbfragen.h"
#include "lists/ListenBewegung.h"
#include "lists/ListenHilfen.h"
#include "lists/Sl_Zeile.h"
#include "lists/Vl_Zeile.h"
#include "platform/ui/Twips.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulZustand.h"
#include "store/KolDatei.h"

using namespace kol::listen;

namespace {

// Builds the club and shooter lists inside the main window and lays them out in twips from the
// window size. It opens their recordsets with the current filter and sort key, and fills the
// twenty visible rows of each from them. ListenAnlegen creates the frames, labels, bars, rows and
// search timer, and only then wires them. ListenAnordnen places them. DateiÖffnen opens the club
// recordset. Ausblatt fills its page and, through STabÖffnen, opens the shooter recordset for the
// current club. AusSBlatt fills that list. VSuchID and SSuchID move the mark to a record found by
// its ID.
constexpr int Daten = 20;  // data rows; the head row is row 20
// These three sizes are in twips.
constexpr double ScrollBreite = 275;
constexpr double BezBreite = 1575;
constexpr double LabelHoehe = 255;

// Nearest whole number, halves to even, as the layout rules round.
double ganz(double wert) { return std::nearbyint(wert); }

void twipsGeometrie(QWidget* w, double links, double oben, double breite, double hoehe) {
    // Both edges are converted and the size taken between them, so widgets that touch in twips
    // also touch in pixels. A negative span is clamped to 0.
    const int x0 = ui::twipsToPixelsX(links), y0 = ui::twipsToPixelsY(oben);
    w->setGeometry(x0, y0, std::max(0, ui::twipsToPixelsX(links + breite) - x0),
                   std::max(0, ui::twipsToPixelsY(oben + hoehe) - y0));
}

}  // namespace

void Kolvadin::ListenAnlegen() {
    auto* flaeche = new QWidget(this);
    flaeche->setObjectName("ListenFlaeche");
    setCentralWidget(flaeche);

    auto rahmen = [flaeche](const QString& name, const QString& titel) {
        auto* r = new QGroupBox(titel, flaeche);
        r->setObjectName(name);
        // Mouse tracking sends moves without a pressed button, so the wheel target follows the
        // pointer.
        r->setMouseTracking(true);
        return r;
    };
    VL_Rahmen = rahmen("VL_Rahmen", QStringLiteral("Vereine"));
    SL_Rahmen = rahmen("SL_Rahmen", QStringLiteral("Schützen"));

    auto label = [](QWidget* eltern, const QString& name, const QString& text) {
        auto* l = new QLabel(text, eltern);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    BezVAnz = label(VL_Rahmen, "BezVAnz", QStringLiteral("Anzahl Vereine:"));
    AnzVAnz = label(VL_Rahmen, "AnzVAnz", QString());
    BezSAnz = label(SL_Rahmen, "BezSAnz", QStringLiteral("Anzahl Schützen:"));
    AnzSAnz = label(SL_Rahmen, "AnzSAnz", QString());
    for (QLabel* anzahl : {AnzVAnz, AnzSAnz}) {
        anzahl->setAutoFillBackground(true);
        anzahl->setFrameShape(QFrame::Panel);
        anzahl->setFrameShadow(QFrame::Sunken);
    }

    auto scroll = [](QWidget* eltern, const QString& name) {
        auto* s = new QScrollBar(Qt::Vertical, eltern);
        s->setObjectName(name);
        // The bars take no focus, so keys stay with the rows. They start disabled on the range
        // 1..1 until a list fills them.
        s->setFocusPolicy(Qt::NoFocus);
        s->setRange(1, 1);
        s->setEnabled(false);
        return s;
    };
    VScroll = scroll(VL_Rahmen, "VScroll");
    SchScroll = scroll(SL_Rahmen, "SchScroll");

    // The rows' stored settings of this window.
    const auto weiss = qint32(0x80000005u), schwarz = qint32(0x80000008u);
    for (int i = 0; i <= Daten; ++i) {
        auto* v = new ::Vl_Zeile(VL_Rahmen);
        v->setObjectName(QStringLiteral("Vl_Zeile_%1").arg(i));
        auto* s = new ::Sl_Zeile(SL_Rahmen);
        s->setObjectName(QStringLiteral("Sl_Zeile_%1").arg(i));
        for (ZeilenSteuerung* z :
             {static_cast<ZeilenSteuerung*>(v), static_cast<ZeilenSteuerung*>(s)}) {
            z->setBackColor(weiss);
            z->setForeColor(schwarz);
        }
        Vl_Zeile[i] = v;
        Sl_Zeile[i] = s;
    }

    vListe.scroll = VScroll;
    // The lists page over the 20 data rows only; the head row is kept out.
    vListe.zeilen.assign(Vl_Zeile, Vl_Zeile + Daten);
    vListe.füllen = [](ZeilenSteuerung* z, db::Recordset& rs, bool blatt) {
        vereinFuellen(static_cast<::Vl_Zeile*>(z), rs, blatt);
    };
    sListe.scroll = SchScroll;
    sListe.zeilen.assign(Sl_Zeile, Sl_Zeile + Daten);
    // The shooter fill ignores the page flag that the club fill passes on.
    sListe.füllen = [](ZeilenSteuerung* z, db::Recordset& rs, bool) {
        schuetzeFuellen(static_cast<::Sl_Zeile*>(z), rs);
    };
    sListe.nachSchritt = [this] { still([this] { WkPassSchützeAktualisieren(); }); };

    SuchKettenTimer = new QTimer(this);
    SuchKettenTimer->setObjectName("SuchKettenTimer");
    SuchKettenTimer->setInterval(500);
    // The wheel has a target before the pointer has moved over either list.
    RadScroll = VScroll;

    // Wired last: nothing above may reach a handler while the window's
    // other members are still being built.
    ListenVerbinden();
    SuchKettenTimer->start();
}

void Kolvadin::ListenKoepfeSetzen() {
    SortNach = QStringLiteral("Ort");
    // Each head row gets the sort column of its list's default key ("Ort" and "M_Name").
    Vl_Zeile[Daten]->Sp_Aktiv(1);
    sSortNach = QStringLiteral("M_Name");
    Sl_Zeile[Daten]->Sp_Aktiv(1);
    Vl_Zeile[Daten]->setVL_Nummer(QStringLiteral("V-Nr."));
    Vl_Zeile[Daten]->setVl_Ort(QStringLiteral("Ort"));
    Vl_Zeile[Daten]->setVl_Verein(QStringLiteral("Vereinsabkürzung"));
    Sl_Zeile[Daten]->setSl_Gebu(QStringLiteral("Geb.-Dat."));
    Sl_Zeile[Daten]->setSl_MglNr(QStringLiteral("Mgl.-Nr."));
    Sl_Zeile[Daten]->setSl_Name(QStringLiteral("Name, Vorname"));
}

void Kolvadin::ListenAnordnen() {
    QWidget* flaeche = centralWidget();
    if (!flaeche) return;
    // The value is clamped to at least 1, so the row arithmetic below never divides by zero.
    const double tjp = std::max(1, ZelModul::TwipsJePixel);
    const double innenBreite = ui::pixelsToTwipsX(flaeche->width());
    const double innenHoehe = ui::pixelsToTwipsY(flaeche->height());
    const double hoehe = innenHoehe - 40;
    // The two frames split the width 8355 : 6555 of 14910. For example, a width of 10000 gives
    // 5603 and 4396.
    const double vBreite = std::floor(ganz(innenBreite * 8355) / 14910);
    const double sBreite = std::floor(ganz(innenBreite * 6555) / 14910);
    twipsGeometrie(VL_Rahmen, 0, 0, vBreite, hoehe);
    twipsGeometrie(SL_Rahmen, vBreite, 0, sBreite, hoehe);

    auto rahmen = [&](double breite, QLabel* bez, QLabel* anz, QScrollBar* scroll, auto& zeilen) {
        const double labelOben = hoehe - 285;
        twipsGeometrie(bez, 30, labelOben, BezBreite, LabelHoehe);
        twipsGeometrie(anz, BezBreite + 60, labelOben, breite - BezBreite - 90, LabelHoehe);
        // Whole pixels per row, the rows centred between the caption and the label.
        const double p = tjp * std::floor(std::floor(ganz(labelOben - 240) / tjp) / 21);
        // Continuing the example, the 80 twips left over are split, so t = 40 + 240 = 280.
        const double t = std::trunc(ganz(labelOben - 240 - 21 * p) / 2) + 240;
        const double scrollLinks = breite - ScrollBreite - 30;
        twipsGeometrie(scroll, scrollLinks, t, ScrollBreite, 21 * p + tjp);
        const double w = ganz(scrollLinks - 30);
        // Each row is one pixel taller than its step p, so neighbouring rows overlap by one pixel.
        // The head row sits at t and data row k at t + (k + 1)p.
        zeilen[Daten]->Move(30, t, w, p + tjp);
        for (int k = 0; k < Daten; ++k) zeilen[k]->Move(30, t + (k + 1) * p, w, p + tjp);
    };
    rahmen(vBreite, BezVAnz, AnzVAnz, VScroll, Vl_Zeile);
    rahmen(sBreite, BezSAnz, AnzSAnz, SchScroll, Sl_Zeile);
}

void Kolvadin::SuchFilterLeeren() {
    SuchKette.leeren();
    sSuchKette.leeren();
}

void Kolvadin::DateiÖffnen() {
    if (DateiName.isEmpty()) {
        ZelModul::DatenbankOffen = false;
    } else {
        still([] {
            // Closing runs inside `still`, so a failed close does not stop the reopen.
            if (ZelModul::VereinAbfrage) ZelModul::VereinAbfrage->close();
        });
        ZelModul::VereinAbfrage.reset();
        ZelModul::VereinAnzahl = 0;
        still([this] {
            if (!ZelModul::Verbindung) return;
            // The recordset follows the club search filter and SortNach. If opening fails, `still`
            // swallows the error, and DatenbankOffen is left unset by this step.
            ZelModul::VereinAbfrage = kol::vereinListeÖffnen(
                *ZelModul::Verbindung, SuchKette.bedingung, SuchKette.werte, SortNach);
            ZelModul::DatenbankOffen = true;
        });
        einrichten(vListe);
    }
    Ausblatt();
    if (isVisible() && isEnabled()) {
        // The club row takes focus only with more than one club; otherwise a shooter row takes it
        // if there are shooters.
        if (ZelModul::VereinAnzahl > 1)
            Vl_Zeile[0]->setFocus();
        else if (ZelModul::SchuetzenAnzahl > 0)
            Sl_Zeile[0]->setFocus();
    }
    // The lists are read: the backup of the opening may go to the disk.
    kol::sicherungFreigeben();
}

void Kolvadin::DateiSchließen() {
    if (sListeOffen) STabSchließen();
    still([] {
        if (ZelModul::VereinAbfrage) ZelModul::VereinAbfrage->close();
    });
    ZelModul::VereinAbfrage.reset();
    ZelModul::VereinAnzahl = 0;
}

void Kolvadin::STabÖffnen() {
    if (DateiName.isEmpty() || !ZelModul::DatenbankOffen) {
        STabSchließen();
    } else {
        if (sListeOffen) STabSchließen();
        qint32 vereinsID = 0;
        const bool aktuell = still([&] {
            if (!hatAktuelle(ZelModul::VereinAbfrage) || !ZelModul::Verbindung)
                throw std::runtime_error("");
            vereinsID = ZelModul::VereinAbfrage->value("VereinsID").toInt();
        });
        if (aktuell) {
            still([&] {
                ZelModul::SchuetzenAbfrage =
                    kol::schuetzenListeÖffnen(*ZelModul::Verbindung, vereinsID,
                                              sSuchKette.bedingung, sSuchKette.werte, sSortNach);
                sListeOffen = true;
            });
            einrichten(sListe);
        }
    }
    // The shooter page is refilled even when no list was opened, which shows it empty.
    AusSBlatt();
}

void Kolvadin::STabSchließen() {
    if (!sListeOffen) return;
    still([] {
        if (ZelModul::SchuetzenAbfrage) ZelModul::SchuetzenAbfrage->close();
    });
    ZelModul::SchuetzenAbfrage.reset();
    ZelModul::SchuetzenAnzahl = 0;
    sListeOffen = false;
}

void Kolvadin::Ausblatt() {
    blattFüllen(vListe, ZelModul::DatenbankOffen);
    // A filled club page with an open database always reopens the shooter list for the current
    // club.
    if (ZelModul::DatenbankOffen) STabÖffnen();
    AnzVAnz->setText(QString::number(ZelModul::VereinAnzahl));
}

void Kolvadin::AusSBlatt() {
    blattFüllen(sListe, ZelModul::DatenbankOffen && sListeOffen);
    AnzSAnz->setText(QString::number(ZelModul::SchuetzenAnzahl));
    still([this] { MenuesAktualisieren(); });
}

void Kolvadin::VSuchID(qint32 ID) {
    DateiÖffnen();
    qint32 n = 1;
    if (hatZeilen(ZelModul::VereinAbfrage)) {
        db::Recordset& rs = *ZelModul::VereinAbfrage;
        bool gefunden = false;
        qint32 nr = 1;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++nr)
            if (still([&] { gefunden = rs.value("VereinsID").toInt() == ID; }) && gefunden) break;
        if (gefunden)
            n = nr;
        else
            rs.moveFirst();
    }
    springen(vListe, n, false);
    Ausblatt();
}

bool Kolvadin::SSuchID(qint32 MglID) {
    if (!sListeOffen || !hatZeilen(ZelModul::SchuetzenAbfrage)) return false;
    db::Recordset& rs = *ZelModul::SchuetzenAbfrage;
    const auto hier = rs.bookmark();
    bool gefunden = false;
    qint32 n = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++n)
        if (still([&] { gefunden = rs.value("Mgl_ID").toInt() == MglID; }) && gefunden) break;
    if (!gefunden) {
        // If the shooter is not found, the recordset goes back to the record it was on, and
        // nothing on screen changes.
        rs.setBookmark(hier);
        return false;
    }
    if (ZelModul::SchuetzenAnzahl <= Daten) {
        // A list that fits on one page is shown whole, the membership marked
        // in its row: the rows shown are the rows counted.
        rs.moveFirst();
        springen(sListe, 1, true);
        AusSBlatt();
        // The row index is the position minus one. For example, a match at 5 of 12 shooters shows
        // the page from 1 with row 4 marked.
        zurZeile(sListe, qint16(n - 1));
        scrollSetzen(sListe, ZelModul::SchuetzenPos);
        return true;
    }
    springen(sListe, n, true);
    AusSBlatt();
    return true;
}

void Kolvadin::ersteZeileFokussieren(bool schützenListe) {
    QWidget* zeile = schützenListe ? static_cast<QWidget*>(Sl_Zeile[0]) : Vl_Zeile[0];
    // The row may not exist yet, so it is checked before focusing.
    if (zeile) zeile->setFocus();
}
