/*
 * Times the printed lists on a club database and measures the preview's memory. `druckMessungen`
 * runs first: it sets up a temporary home, the PDF system printer, the global connection and
 * recordsets, and a parent widget. It records the multiple-memberships and column lists once on a
 * recording printer, for page counts and as the drawing that `direktPdf` replays. It then returns
 * timed pairs of our printing against a raw counterpart. These lambdas, and then `druckSpeicher`,
 * rely on the globals it leaves set, and `druckEnde` releases them. On large files, `zeigen`
 * narrows both database handles to every nth shooter or club through temporary views.
 */
#include "Druck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>

#include "Speicher.h"
#include "platform/db/Recordset.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/print/SystemPrinter.h"
#include "platform/ui/SilentDialogs.h"
#include "printing/HauptListen.h"
#include "printing/Spaltenliste.h"
#include "printing/ZelVorschau.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulVerzeichnisse.h"

namespace {

// The first PDF job tells where the files go; the benchmark says OK.
ui::SilentDialogs bestaetigen;
// Temporary directory used as HOME and XDG folders for the whole run.
std::unique_ptr<QTemporaryDir> heim;
// The PDF system printer, the default printer between recordings.
std::unique_ptr<print::SystemPrinter> pdf;
// Parent widget passed to the list routines.
std::unique_ptr<QWidget> haupt;
// Output file of the raw `direktPdf` runs, overwritten each time.
QString pdfDatei;

// Closes a loaded preview and flushes deferred deletes, so its window and memory are really gone
// before the next step.
void vorschauWeg() {
    if (ZelVorschau* v = ZelVorschau::geladen()) v->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The texts and lines of a recorded job drawn at their places straight
// into a PDF.
void direktPdf(const print::RecordingPrinter::Job& job) {
    QPdfWriter w(pdfDatei);
    // At 1440 dots per inch one device unit is one twip, so the recorded coordinates and pen
    // widths are used unchanged.
    w.setResolution(1440);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Orientation is taken from the first page's setup: 2 gives landscape and anything else
    // portrait. An empty job keeps the default.
    if (!job.isEmpty())
        w.setPageOrientation(job.first().setup.orientation == 2 ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
    QPainter p(&w);
    bool erste = true;
    for (const auto& seite : job) {
        // A new page before every page except the first.
        if (!erste) w.newPage();
        erste = false;
        for (const auto& op : seite.ops) {
            if (op.kind == print::DrawOp::Kind::Line) {
                p.setPen(QPen(op.color, op.penTwips));
                p.drawLine(op.from, op.to);
                continue;
            }
            QFont f(op.font.name);
            f.setPointSizeF(op.font.size);
            f.setBold(op.font.bold);
            p.setFont(f);
            p.setPen(op.color);
            // The recorded point is the text's top, while QPainter::drawText places the baseline
            // there, so the font's ascent is added.
            p.drawText(QPointF(op.from.x(), op.from.y() + QFontMetricsF(f, &w).ascent()), op.text);
        }
    }
}

// At n times the region the lists of all clubs cover every nth shooter (the
// multiple memberships) or club (the statistics), through a temporary view
// in place of the table on both handles: their pages stay those of one
// region, and the run ends in minutes.
enum class Sicht { Alles, Schuetzen, Vereine };
// Rows kept per shooter or club; 1 means no narrowing.
int teiler = 1;
// The temporary view currently in place on both handles.
Sicht sicht = Sicht::Alles;
// The raw sqlite3 handle, which gets the same views as the global connection.
sqlite3* rohGriff = nullptr;

void zeigen(Sicht neu) {
    // Nothing to do without narrowing or when the wanted view is already in place.
    if (teiler <= 1 || neu == sicht) return;
    auto beide = [](const QString& sql) {
        ZelModul::Verbindung->execute(sql);
        sqlite3_exec(rohGriff, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    };
    // The old view is dropped first, since only one narrowed table is shown at a time. An
    // unqualified name resolves to temp before main, so the view shadows the table.
    if (sicht == Sicht::Schuetzen) beide(QStringLiteral("DROP VIEW temp.Schuetzendaten"));
    if (sicht == Sicht::Vereine) beide(QStringLiteral("DROP VIEW temp.Vereinsliste"));
    if (neu == Sicht::Schuetzen)
        beide(QStringLiteral("CREATE TEMP VIEW Schuetzendaten AS SELECT * FROM main.Schuetzendaten "
                             "WHERE M_ID % %1 = 0")
                  .arg(teiler));
    if (neu == Sicht::Vereine)
        beide(QStringLiteral("CREATE TEMP VIEW Vereinsliste AS SELECT * FROM main.Vereinsliste "
                             "WHERE VereinsID % %1 = 1")
                  .arg(teiler));
    sicht = neu;
}

void spaltenlisteDrucken() {
    druck::Spalten sp;
    // Columns 1 to 10 get contents 1 to 10.
    for (int i = 1; i <= 10; ++i) sp[i].Inhalt = qint16(i);
    qint16 abstand = 0;
    druck::SpaltenlisteAuftrag a;
    a.drucker = true;
    a.schrift = QStringLiteral("Arial");
    a.quer = true;
    druck::SpaltenlisteDrucken(a, sp, abstand);
}

// The statistics' queries, one per club, membership and other membership.
void rohStatistik(sqlite3* h) {
    // Runs `sql`, binds `param` as ?1 unless it is negative, and returns the first `spalten`
    // integer columns of every row.
    auto ids = [h](const char* sql, int param, int spalten) {
        std::vector<std::vector<int>> zeilen;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        if (param >= 0) sqlite3_bind_int(st, 1, param);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<int> z;
            for (int c = 0; c < spalten; ++c) z.push_back(sqlite3_column_int(st, c));
            zeilen.push_back(z);
        }
        sqlite3_finalize(st);
        return zeilen;
    };
    // Per club: its number and abbreviation, then its members. For each member it fetches all
    // their memberships; single memberships are skipped. Among the other clubs' memberships the
    // loop stops at the first one that has Mgl_Stamm set or a start right.
    for (const auto& v : ids("SELECT VereinsID FROM Vereinsliste", -1, 1)) {
        ids("SELECT VNummer, VereinsAbk FROM Vereinsliste WHERE VereinsID = ?", v[0], 2);
        for (const auto& m :
             ids("SELECT Mgl_Schütze_ID FROM Mitgliedschaft WHERE Mgl_Verein_ID = ?", v[0], 1)) {
            const auto alle =
                ids("SELECT Mgl_ID, Mgl_Verein_ID, Mgl_Stamm FROM Mitgliedschaft WHERE "
                    "Mgl_Schütze_ID = ?",
                    m[0], 3);
            if (alle.size() <= 1) continue;
            for (const auto& a : alle) {
                if (a[1] == v[0]) continue;
                if (a[2] ||
                    !ids("SELECT StB_ID FROM StartBerecht WHERE StB_Mgl_ID = ?", a[0], 1).empty())
                    break;
            }
        }
    }
}

}  // namespace

std::vector<ListenMessung> druckMessungen(const QString& datei, sqlite3* roh) {
    heim = std::make_unique<QTemporaryDir>();
    // A fresh home, so that whatever the PDF printer and its confirmation write lands in the
    // temporary directory.
    qputenv("HOME", QFile::encodeName(heim->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(heim->filePath(".config")));
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(heim->filePath("Dokumente")));
    ui::setDialogs(&bestaetigen);
    pdfDatei = heim->filePath("direkt.pdf");
    // Opens the same file as `roh`, so both sides read the same data.
    ZelModul::Verbindung = db::Connection::open(datei, db::FileKind::ClubDatabase);
    ZelModul::VereinAbfrage = std::make_unique<db::Recordset>(
        *ZelModul::Verbindung, "SELECT * FROM Vereinsliste ORDER BY Ort COLLATE JET");
    // The club with the most memberships. For a tie, LIMIT 1 keeps one of them.
    const int groesster = ZelModul::Verbindung
                              ->scalar(
                                  "SELECT Mgl_Verein_ID FROM Mitgliedschaft GROUP BY Mgl_Verein_ID "
                                  "ORDER BY count(*) DESC LIMIT 1")
                              .toInt();
    // Members of that club by name, which the column list prints.
    ZelModul::SchuetzenAbfrage = std::make_unique<db::Recordset>(
        *ZelModul::Verbindung,
        "SELECT * FROM Mitgliedschaft INNER JOIN Schuetzendaten ON Mgl_Schütze_ID = M_ID WHERE "
        "Mgl_Verein_ID = ? ORDER BY M_Name COLLATE JET, M_Vorname COLLATE JET",
        db::Params{groesster});
    pdf = std::make_unique<print::SystemPrinter>(print::PdfPrinterName);
    print::setPrinter(pdf.get());
    // Printer settings are read again after every `setPrinter`.
    ZelModul::DruckerLesen();
    ZelModul::DruckSchrift = QStringLiteral("Arial");
    haupt = std::make_unique<QWidget>();
    // One kept row per 100,000 shooters, at least 1. For example, 340,000 shooters give 3, and
    // 40,000 give 0, which becomes 1.
    teiler = std::max(
        1, qRound(ZelModul::Verbindung->scalar("SELECT count(*) FROM Schuetzendaten").toDouble() /
                  100000));
    sicht = Sicht::Alles;
    rohGriff = roh;

    // Each list once on the recording printer: its pages and their texts.
    auto aufnehmen = [](const std::function<void()>& drucken) {
        // Shared, because the raw lambdas in `m` keep the recording alive after this function
        // returns.
        auto aufnahme = std::make_shared<print::RecordingPrinter>();
        print::setPrinter(aufnahme.get());
        ZelModul::DruckerLesen();
        drucken();
        // Restores the PDF printer for the timed runs.
        print::setPrinter(pdf.get());
        ZelModul::DruckerLesen();
        return aufnahme;
    };
    // Recorded under the same view the timed runs use, so the replayed pages match.
    zeigen(Sicht::Schuetzen);
    auto mehrfach = aufnehmen([] { druck::ListeMehrfachMgl(haupt.get(), true, true); });
    zeigen(Sicht::Alles);
    auto spalten = aufnehmen(spaltenlisteDrucken);
    const auto seiten = [](const print::RecordingPrinter& r) {
        // Pages of the first job; 0 when nothing was printed.
        return r.jobs().isEmpty() ? 0 : int(r.jobs()[0].size());
    };
    std::printf("multiple-memberships list: %d pages%s\n", seiten(*mehrfach),
                teiler > 1 ? qPrintable(QStringLiteral(" (every %1th shooter)").arg(teiler)) : "");
    std::printf("column list of the largest club: %d pages\n", seiten(*spalten));

    std::vector<ListenMessung> m;
    m.push_back({"print: multiple memberships, all clubs, to PDF (vs QPdfWriter)",
                 [] {
                     // Each run sets its own view, since the previous entry may have left another
                     // one in place.
                     zeigen(Sicht::Schuetzen);
                     druck::ListeMehrfachMgl(haupt.get(), true, true);
                 },
                 [mehrfach] { direktPdf(mehrfach->jobs()[0]); }});
    m.push_back({"print: multiple memberships, all clubs, into the preview (vs QPdfWriter)",
                 [] {
                     zeigen(Sicht::Schuetzen);
                     druck::ListeMehrfachMgl(haupt.get(), false, true);
                     // Closing the preview is part of the timed run.
                     vorschauWeg();
                 },
                 [mehrfach] { direktPdf(mehrfach->jobs()[0]); }});
    m.push_back({"print: statistics of all clubs (vs its SELECTs through sqlite3)",
                 [] {
                     zeigen(Sicht::Vereine);
                     druck::StatistikDrucken(haupt.get(), true, 3);
                 },
                 [roh] {
                     zeigen(Sicht::Vereine);
                     rohStatistik(roh);
                 }});
    m.push_back(
        {"print: shooter column list of the largest club, 10 columns, auto, landscape (vs "
         "QPdfWriter)",
         [] {
             zeigen(Sicht::Alles);
             spaltenlisteDrucken();
         },
         [spalten] { direktPdf(spalten->jobs()[0]); }});
    return m;
}

std::vector<SpeicherZeile> druckSpeicher() {
    zeigen(Sicht::Schuetzen);
    vorschauWeg();
    // The peak is reset and the resident size is taken as the baseline just before the preview is
    // made, so both figures are growth.
    spitzeZuruecksetzen();
    const double vorher = residentMiB();
    druck::ListeMehrfachMgl(haupt.get(), false, true);
    // Lets the preview window show and paint before the resident size is read.
    QApplication::processEvents();
    const double gehalten = residentMiB() - vorher, spitze = spitzeMiB() - vorher;
    vorschauWeg();
    return {{"preview of the multiple-memberships list: held while open (growth)", gehalten},
            {"preview of the multiple-memberships list: peak while made (growth)", spitze}};
}

// Order matters: the preview is closed and the views dropped while the connection is still open.
// The printer is unset before the PDF printer is destroyed, and the recordsets go before the
// connection they use.
void druckEnde() {
    vorschauWeg();
    zeigen(Sicht::Alles);
    print::setPrinter(nullptr);
    pdf.reset();
    haupt.reset();
    ZelModul::SchuetzenAbfrage.reset();
    ZelModul::VereinAbfrage.reset();
    ZelModul::Verbindung.reset();
}
