/*
 * Builds the timed cases for the club chooser and the memberships window, each pairing the
 * program's own calls with the same statements sent straight through the sqlite3 handle `roh`.
 * mitgliedschaftenMessungen first sets up the shared module state: the region connection, a
 * disciplines file of 20 entries in a temporary folder, and the shooter, club and membership ids
 * the cases use. The returned callables reach the file-scope chooser, the window kept open and the
 * scripted dialogs, so they may run only after that call and before mitgliedschaftenEnde deletes
 * them.
 */
#include "Mitgliedschaften.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include "memberships/MglZeile.h"
#include "memberships/SelVereinDiszi.h"
#include "memberships/ZelMitgliedStart.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"

namespace {

QTemporaryDir* ordner = nullptr;
ui::ScriptedDialogs* dialoge = nullptr;

// Prepares, binds and steps one statement without reading a row. The default b of -1 leaves
// parameter 2 unbound, so a negative b is never bound. A statement reusing ?1 needs only a and b;
// in the home-club update, ersteMgl fills both ?1 places.
void ausfuehren(sqlite3* h, const char* sql, int a, int b = -1) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    sqlite3_bind_int(st, 1, a);
    if (b >= 0) sqlite3_bind_int(st, 2, b);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

// Orders by club abbreviation under the JET collation, with Mgl_ID breaking ties. ersteMgl and
// letzteMgl are the first and last Mgl_ID in exactly this order, so a change here moves both.
const char* const mglSql =
    "SELECT Mgl_ID, Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, "
    "VereinsAbk FROM Mitgliedschaft INNER JOIN Vereinsliste ON Mitgliedschaft.Mgl_Verein_ID = "
    "Vereinsliste.VereinsID WHERE Mgl_Schütze_ID = ? ORDER BY VereinsAbk COLLATE JET, Mgl_ID";
const char* const stbSql =
    "SELECT StB_ID, StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez FROM StartBerecht WHERE StB_Mgl_ID = ? "
    "ORDER BY StB_SpO_Nr COLLATE JET, StB_ID";

// The raw side of (re)loading the window's lists: the memberships and the
// first one's start rights.
void rohLaden(sqlite3* h, int schuetze, int ersteMgl) {
    rohAbfrage(h, mglSql, schuetze);
    rohAbfrage(h, stbSql, ersteMgl);
}

// Opens a window on the shooter as a user would: ids and names are set before show(), then the
// memberships tab is loaded. The caller owns the returned window.
ZelMitgliedStart* fenster(int schuetze) {
    auto* w = new ZelMitgliedStart;
    w->SchützeID = schuetze;
    w->S_Name = QStringLiteral("Vielverein");
    w->S_Vorname = QStringLiteral("Max");
    w->show();
    w->MglTabÖffnen();
    return w;
}

// Opened once and shared by the last three cases, so each one inherits the scroll position and
// cursor the case before left.
ZelMitgliedStart* offen = nullptr;
std::vector<ZelMitgliedStart*> geoeffnet;
SelVereinDiszi* auswahl = nullptr;

}  // namespace

std::vector<ListenMessung> mitgliedschaftenMessungen(const QString& datei, sqlite3* roh) {
    ordner = new QTemporaryDir;
    dialoge = new ui::ScriptedDialogs([](const QString& m) { qWarning("%s", qPrintable(m)); });
    // Kept in module state because the window and the chooser read the database through
    // ZelModul::Verbindung.
    ZelModul::Verbindung = db::Connection::open(datei, db::FileKind::ClubDatabase);
    db::Connection& c = *ZelModul::Verbindung;

    // A disciplines file, read by the window as it loads.
    ZelModul::Disziplinen.assign(20, DisziplinSatz{});
    for (int i = 0; i < 20; ++i) {
        ZelModul::Disziplinen[size_t(i)].SpoNr = QStringLiteral("1.%1").arg(10 + i);
        ZelModul::Disziplinen[size_t(i)].Name = QStringLiteral("Disziplin %1").arg(i);
    }
    ZelModul::DisziplinenAnzahl = 20;
    QString pro = ordner->filePath(QStringLiteral("bench.pro"));
    ZelModul::WkAkAnlegen(pro, ordner->path());
    ZelModul::WkAkTabellenSchreiben(*db::Connection::open(pro));
    ZelModul::DateiWkAk = pro;
    const QByteArray proPfad = QFile::encodeName(pro);

    // Picks the shooter with the most memberships. On a file from generateRegion that is the one
    // in 300 clubs, since every other shooter has one or two.
    const int schuetze = c.scalar(
                              "SELECT Mgl_Schütze_ID FROM Mitgliedschaft GROUP BY Mgl_Schütze_ID "
                              "ORDER BY count(*) DESC LIMIT 1")
                             .toInt();
    const int ersteMgl = [&] {
        db::Query q(c, mglSql, {schuetze});
        return q.next() ? q.value(0).toInt() : 0;
    }();
    // Walks the whole ordered list so it ends on the last row's id; it stays 0 for an empty list.
    int letzteMgl = 0;
    {
        db::Query q(c, mglSql, {schuetze});
        while (q.next()) letzteMgl = q.value(0).toInt();
    }
    // A club the shooter does not hold yet.
    const int frei = c.scalar(
                          "SELECT VereinsID FROM Vereinsliste WHERE VereinsID NOT IN (SELECT "
                          "Mgl_Verein_ID FROM Mitgliedschaft WHERE Mgl_Schütze_ID = ?) LIMIT 1",
                          {schuetze})
                         .toInt();
    // Trimmed of the blank that generateRegion appends to every stored text, so it can be matched
    // against the chooser's rows.
    const QString freiAbk =
        c.scalar("SELECT VereinsAbk FROM Vereinsliste WHERE VereinsID = ?", {frei})
            .toString()
            .trimmed();

    std::vector<ListenMessung> m;
    const char* const ordnung[] = {"VNummer", "VereinsAbk", "Ort"};
    const char* const namen[] = {"chooser: 400 clubs loaded by number",
                                 "chooser: 400 clubs loaded by abbreviation",
                                 "chooser: 400 clubs loaded by place"};
    // The list loaded into an open chooser, as a change of the order does;
    // building the dialog itself is timed on its own line.
    auswahl = new SelVereinDiszi;
    auswahl->VListe = true;
    // Index i serves both sides: SelSortVerein = i must sort as ordnung[i] does (0 by number, 1 by
    // abbreviation, 2 by place), or the two sides time different orders. The SQL is captured by
    // value, so constData stays valid after the loop.
    for (int i = 0; i < 3; ++i) {
        const QByteArray sql =
            QByteArray("SELECT VereinsID, VereinsAbk, VNummer FROM Vereinsliste ORDER BY ") +
            ordnung[i] + " COLLATE JET";
        m.push_back({namen[i],
                     [i] {
                         ZelModul::SelSortVerein = qint16(i);
                         auswahl->ListeLaden();
                     },
                     [roh, sql] { rohAbfrage(roh, sql.constData()); }});
    }
    // The chooser lives on the stack of the timed call, so both its construction and its
    // destruction fall into each run.
    m.push_back({"chooser: dialog built and 400 clubs loaded by number",
                 [] {
                     ZelModul::SelSortVerein = 0;
                     SelVereinDiszi s;
                     s.VListe = true;
                     s.ListeLaden();
                 },
                 [roh] {
                     rohAbfrage(roh,
                                "SELECT VereinsID, VereinsAbk, VNummer FROM Vereinsliste ORDER BY "
                                "VNummer COLLATE JET");
                 }});

    // Opens bench.pro read-only afresh on each run and reads both of its tables, the raw
    // counterpart of the window reading the disciplines file as it opens.
    auto rohWkAk = [proPfad] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(proPfad.constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        rohAbfrage(h, "SELECT * FROM Disziplinen");
        rohAbfrage(h, "SELECT * FROM Altersklassen");
        sqlite3_close(h);
    };
    m.push_back({"memberships window: opened on a shooter with 300 memberships",
                 [schuetze] { geoeffnet.push_back(fenster(schuetze)); },
                 [roh, schuetze, ersteMgl, rohWkAk] {
                     rohWkAk();
                     rohLaden(roh, schuetze, ersteMgl);
                 },
                 // Closing is not opening: the window closes untimed, and the
                 // program settles as it would before the next click.
                 [] {
                     // std::exchange empties the list before closing, so each window is closed and
                     // deleted exactly once, however many runs added it.
                     for (ZelMitgliedStart* g : std::exchange(geoeffnet, {})) {
                         g->close();
                         delete g;
                     }
                     QCoreApplication::sendPostedEvents();
                 }});

    offen = fenster(schuetze);
    ZelMitgliedStart* w = offen;
    // The thumb dragged to the last membership and back: one row read per step.
    m.push_back({"memberships window: MglScroll dragged to the last and back",
                 [w] {
                     // The slider is held down around setValue, as while dragging: first to the
                     // maximum, which is the last membership, then back to 1. The raw side matches
                     // this with one list read and the start rights of the last and then the first
                     // membership.
                     for (int ziel : {w->MglScroll->maximum(), 1}) {
                         w->MglScroll->setSliderDown(true);
                         w->MglScroll->setValue(ziel);
                         w->MglScroll->setSliderDown(false);
                     }
                 },
                 [roh, schuetze, letzteMgl, ersteMgl] {
                     rohAbfrage(roh, mglSql, schuetze);
                     rohAbfrage(roh, stbSql, letzteMgl);
                     rohAbfrage(roh, stbSql, ersteMgl);
                 }});
    // The club chosen in the chooser, the row written, the lists reloaded
    // with the cursor on it; the row is removed again after each run.
    m.push_back(
        {"memberships window: a membership added (chooser included)",
         [w, freiAbk, frei] {
             // Queued with zero delay before the click, since it can act only on a chooser that is
             // already visible. It finds the visible chooser among the top-level windows, sets its
             // scroll to the row whose text equals freiAbk and presses OK. Without a matching row,
             // the scroll stays where Form_Activate left it.
             QTimer::singleShot(0, [freiAbk] {
                 for (QWidget* t : QApplication::topLevelWidgets())
                     if (auto* s = qobject_cast<SelVereinDiszi*>(t); s && s->isVisible()) {
                         s->Form_Activate();
                         for (size_t i = 0; i < s->Liste().size(); ++i)
                             if (s->Liste()[i].text == freiAbk) s->VScroll->setValue(int(i));
                         s->OKButton_Click();
                     }
             });
             w->CmdMglNeu_Click();
             // Removes the added row so that every run starts from the same memberships and frei
             // stays free.
             ZelModul::Verbindung->execute(
                 "DELETE FROM Mitgliedschaft WHERE Mgl_Schütze_ID = ? AND Mgl_Verein_ID = ?",
                 {w->SchützeID, frei});
         },
         [roh, schuetze, frei, ersteMgl] {
             rohAbfrage(roh,
                        "SELECT VereinsID, VereinsAbk, VNummer FROM Vereinsliste ORDER BY "
                        "VNummer COLLATE JET");
             ausfuehren(roh,
                        "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, "
                        "Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, Mgl_Pass) VALUES "
                        "(?, ?, ' ', '2026-01-01 10:00:00', 0, 0)",
                        schuetze, frei);
             rohLaden(roh, schuetze, ersteMgl);
             rohAbfrage(roh, mglSql, schuetze);  // the cursor walks to the new row
             ausfuehren(roh,
                        "DELETE FROM Mitgliedschaft WHERE Mgl_Schütze_ID = ? AND "
                        "Mgl_Verein_ID = ?",
                        schuetze, frei);
         }});
    // "neuer Stammv." on the second or third membership, whichever is not home.
    m.push_back({"memberships window: \"neuer Stammv.\" (answered Yes)",
                 [w] {
                     // Scrolls row 1 to the top, then moves the cursor one row down. If the row at
                     // MglZeile[2] shows home ("J"), the cursor moves one further, so the command
                     // meets a membership that is not home.
                     w->MglScroll->setValue(1);
                     w->MglZeileRunter();
                     if (w->MglZeile[2]->Stamm() == QLatin1String("J")) w->MglZeileRunter();
                     // The Yes is queued before the click whose confirmation it answers.
                     dialoge->answerMessage(ui::Answer::Yes);
                     w->CmdMglStamm_Click();
                 },
                 [roh, schuetze, ersteMgl] {
                     // The delete and the update share one transaction, the same single write a
                     // save makes. ?1 reuses ersteMgl: Mgl_Stamm becomes 1 on that row and 0 on
                     // the shooter's other rows, and IS NOT skips rows that already hold their new
                     // value.
                     sqlite3_exec(roh, "BEGIN", nullptr, nullptr, nullptr);
                     ausfuehren(roh, "DELETE FROM StartBerecht WHERE StB_Mgl_ID = ?", ersteMgl);
                     ausfuehren(roh,
                                "UPDATE Mitgliedschaft SET Mgl_Stamm = (Mgl_ID = ?) WHERE "
                                "Mgl_Schütze_ID = ? AND Mgl_Stamm IS NOT (Mgl_ID = ?1)",
                                ersteMgl, schuetze);
                     sqlite3_exec(roh, "COMMIT", nullptr, nullptr, nullptr);
                     rohLaden(roh, schuetze, ersteMgl);
                 }});
    return m;
}

// Frees in reverse order of set-up: the chooser and the open window go before the connection they
// read through, then the scripted dialogs, then the folder, whose removal takes bench.pro with it.
// The pointers are nulled, so a second call finds nothing to free.
void mitgliedschaftenEnde() {
    delete auswahl;
    auswahl = nullptr;
    if (offen) {
        offen->close();
        delete offen;
        offen = nullptr;
    }
    ZelModul::Verbindung.reset();
    delete dialoge;
    dialoge = nullptr;
    delete ordner;
    ordner = nullptr;
}
