/*
 * Builds the list measurements run against the main window. Each ListenMessung pairs a window
 * operation with the sqlite3 queries that return the same rows, on a handle the caller opened with
 * the JET collation. benchFenster makes one window under a temporary home on its first call and
 * keeps both in file-level pointers until listenEnde deletes them. listenMessungen opens the file
 * in that window once, looks up the largest club and the club one page down, and captures them in
 * closures. Those closures hold the window pointer and are valid only until listenEnde.
 */
#include "Listen.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include "app/Kolvadin.h"
#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "platform/ui/SilentDialogs.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulZustand.h"

namespace {

// %1 takes a column name. COLLATE JET needs the JET collation registered on the handle, or the
// statement does not prepare.
const char* const vereinSql = "SELECT * FROM Vereinsliste ORDER BY %1 COLLATE JET";
const char* const schuetzenSql =
    "SELECT * FROM Schuetzendaten INNER JOIN Mitgliedschaft ON Schuetzendaten.M_ID = "
    "Mitgliedschaft.Mgl_Schütze_ID "
    "WHERE Mitgliedschaft.Mgl_Verein_ID = ? ORDER BY M_Name COLLATE JET, M_Vorname COLLATE JET";

// Returns the first column of the first club in that order, or 0 when no row comes back.
int ersterVerein(sqlite3* h, const QString& spalte) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, QString(vereinSql).arg(spalte).toUtf8().constData(), -1, &st, nullptr);
    const int id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return id;
}

// The raw side of opening a list page: the club query and the first club's
// shooters, both stepped to their end (a keyset needs every key).
void rohListen(sqlite3* h, const QString& spalte, int erster) {
    rohAbfrage(h, QString(vereinSql).arg(spalte).toUtf8().constData());
    rohAbfrage(h, schuetzenSql, erster);
}

// Start-up asks about missing settings files; the benchmark declines.
ui::SilentDialogs ablehnen;
// Shared by benchFenster and listenEnde; null when no window exists.
QTemporaryDir* heim = nullptr;
Kolvadin* fenster = nullptr;

}  // namespace

Kolvadin* benchFenster() {
    // Every later call returns the same window.
    if (fenster) return fenster;
    // Start-up settles its settings and data folders under a home of its own.
    heim = new QTemporaryDir;
    // Both variables are set before the window is built, so its start-up settles its folders under
    // the temporary home.
    qputenv("HOME", QFile::encodeName(heim->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(heim->filePath(".config")));
    // Installed before construction, because start-up already asks its questions.
    ui::setDialogs(&ablehnen);
    fenster = new Kolvadin(QStringLiteral(" "));
    fenster->show();
    // Processes the events that show() queued before any operation is timed.
    QApplication::processEvents();
    return fenster;
}

int ersterVereinNachOrt(sqlite3* roh) { return ersterVerein(roh, "Ort"); }

void rohListenOeffnen(const QString& datei, int ersterOrt) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(datei).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    // Each raw open registers the collation anew, as the club and shooter queries sort with it.
    sqlite3_create_collation(h, "JET", SQLITE_UTF8, nullptr,
                             [](void*, int na, const void* a, int nb, const void* b) {
                                 return db::jetCompareUtf8(a, na, b, nb);
                             });
    // The handle is closed here, so the raw side's time includes opening, registering and closing.
    rohListen(h, "Ort", ersterOrt);
    sqlite3_close(h);
}

long rohAbfrage(sqlite3* h, const char* sql, int id) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    // A negative id means no parameter is bound.
    if (id >= 0) sqlite3_bind_int(st, 1, id);
    const long n = rohSchritte(st);
    sqlite3_finalize(st);
    return n;
}

long rohSchritte(sqlite3_stmt* st) {
    long n = 0;
    // Text columns add their decoded length and the others their integer value, so every value of
    // every row is converted.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c)
            n += sqlite3_column_type(st, c) == SQLITE_TEXT
                     ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)))
                           .size()
                     : sqlite3_column_int(st, c);
    return n;
}

std::vector<ListenMessung> listenMessungen(const QString& datei, sqlite3* roh) {
    Kolvadin* k = benchFenster();

    auto oeffnen = [k, datei] {
        k->DateiSchließen();
        ZelModul::Verbindung = db::Connection::open(datei, db::FileKind::ClubDatabase);
        k->DateiName = datei;
        k->DateiÖffnen();
    };
    oeffnen();
    // The club with the most memberships.
    const int groesster = ZelModul::Verbindung
                              ->scalar(
                                  "SELECT Mgl_Verein_ID FROM Mitgliedschaft GROUP BY Mgl_Verein_ID "
                                  "ORDER BY count(*) DESC LIMIT 1")
                              .toInt();
    // platz ends as the largest club's 1-based position in the by-place order. If that club is not
    // found, platz is the number of clubs.
    int platz = 0;
    {
        db::Recordset alle(*ZelModul::Verbindung,
                           "SELECT VereinsID FROM Vereinsliste ORDER BY Ort COLLATE JET");
        for (alle.moveFirst(); !alle.eof(); alle.moveNext()) {
            ++platz;
            if (alle.value(0).toInt() == groesster) break;
        }
    }
    const int ersterOrt = ersterVerein(roh, "Ort");

    std::vector<ListenMessung> m;
    m.push_back({"lists: open the connection, both lists and both first pages",
                 [oeffnen] { oeffnen(); },
                 [datei, ersterOrt] { rohListenOeffnen(datei, ersterOrt); }});
    // A page click walks LargeChange rows one by one and then opens the
    // shooter list of the club it reached; down and back up again.
    const int seite = int(ZelModul::VereinAnzahl / 10);
    int vierzigster = 0;
    {
        db::Recordset alle(*ZelModul::Verbindung,
                           "SELECT VereinsID FROM Vereinsliste ORDER BY Ort COLLATE JET");
        alle.setAbsolutePosition(1 + seite);
        vierzigster = alle.value(0).toInt();
    }
    m.push_back({"lists: two page clicks on the club scroll bar (down 40 rows, back)",
                 [k] {
                     k->VScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
                     k->VScroll->triggerAction(QAbstractSlider::SliderPageStepSub);
                 },
                 [roh, vierzigster, ersterOrt] {
                     rohAbfrage(roh, schuetzenSql, vierzigster);
                     rohAbfrage(roh, schuetzenSql, ersterOrt);
                 }});
    // As the type-ahead leaves it: the club at the top of the page, marked.
    auto zumGroessten = [k, platz] {
        ZelModul::VereinAbfrage->setAbsolutePosition(platz);
        ZelModul::VereinPos = platz;
        k->BsStart = platz;
        k->MarkZeile = 1;
        k->ScrollEn = false;
        k->VScroll->setValue(platz);
        k->ScrollEn = true;
        k->Ausblatt();
    };
    m.push_back({"lists: largest club made current (club page, its shooter list and page)",
                 zumGroessten, [roh, groesster] { rohAbfrage(roh, schuetzenSql, groesster); }});
    // The same with the window painted, as the user sees it.
    m.push_back({"lists: largest club made current, window painted",
                 [k, zumGroessten] {
                     zumGroessten();
                     k->repaint();
                 },
                 [roh, groesster] { rohAbfrage(roh, schuetzenSql, groesster); }});
    m.push_back({"lists: VSuchID on the largest club (club list reopened)",
                 [k, groesster] { k->VSuchID(groesster); },
                 [roh, groesster, ersterOrt] {
                     rohListen(roh, "Ort", ersterOrt);
                     rohAbfrage(roh, schuetzenSql, groesster);
                 }});
    // The first club is looked up per column before the closures capture it. Our side closes and
    // reopens the file under the new SortNach.
    for (const char* spalte : {"VNummer", "VereinsAbk", "Ort"}) {
        const int erster = ersterVerein(roh, spalte);
        m.push_back({spalte == QLatin1String("VNummer") ? "lists: club list re-sorted by number"
                     : spalte == QLatin1String("VereinsAbk")
                         ? "lists: club list re-sorted by abbreviation"
                         : "lists: club list re-sorted by place",
                     [k, spalte] {
                         k->SortNach = QString::fromLatin1(spalte);
                         k->DateiSchließen();
                         k->DateiÖffnen();
                     },
                     [roh, spalte, erster] { rohListen(roh, spalte, erster); }});
    }
    return m;
}

// The club query is released before the connection it reads from. The dialogs are cleared and the
// temporary home deleted only after the window is gone.
void listenEnde() {
    if (fenster) {
        fenster->DateiSchließen();
        ZelModul::VereinAbfrage.reset();
        ZelModul::Verbindung.reset();
        fenster->hide();
        delete fenster;
        fenster = nullptr;
    }
    ui::setDialogs(nullptr);
    delete heim;
    heim = nullptr;
}
