// Times the database layer against the same work done directly through the
// sqlite3 C API, on a region-sized club database.
//   kolbench generate [--scale n] <file.kol>   writes the region database (n times as large)
//   kolbench [--scale n] [file.kol] [op]       prints the table (a temporary database without a
//                                              file; op: only that operation)
//   kolbench layout [card.pdf]                 the layout engine's table
//   kolbench designer                          the layout designer's page build
//   kolbench jet [file.mdb] [--scale N]        copying a Jet file against libmdb alone
//   kolbench jet-region <file.kol> [runs]      the Jet copy of a region's tables, keys out of order
//   kolbench zwei-anmeldungen [rounds] [runs] [acl]  two logins on one file
//   kolbench rechte [folder] [saves]           what a file's ACL costs its saves and checks
//   kolbench druckerwahl [n]                   memory after opening the printer choice n times
//   kolbench druckerliste [runs]               the printer list of 500 queues from a stand-in
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "Austausch.h"
#include "Blattinhalt.h"
#include "Datei.h"
#include "Designer.h"
#include "Disziplinen.h"
#include "Druckerliste.h"
#include "Druckerwahl.h"
#include "Druck.h"
#include "Editoren.h"
#include "Export.h"
#include "Formulare.h"
#include "Jet.h"
#include "Layout.h"
#include "Listen.h"
#include "Menue.h"
#include "Messen.h"
#include "Mitgliedschaften.h"
#include "Rechte.h"
#include "Region.h"
#include "Speicher.h"
#include "ZweiAnmeldungen.h"
#include "platform/EventLoop.h"
#include "platform/Memory.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "platform/widgets/WindowChain.h"

namespace {

const char* const kUsage =
    "usage:\n"
    "  kolbench generate [--scale n] <file.kol>   writes the region database (n times as large)\n"
    "  kolbench [--scale n] [file.kol] [op]       prints the table (a temporary database without\n"
    "                                             a file; op: only that operation)\n"
    "  kolbench layout [card.pdf]                 the layout engine's table\n"
    "  kolbench designer                          the layout designer's page build\n"
    "  kolbench jet [file.mdb] [--scale N]        copying a Jet file against libmdb alone\n"
    "  kolbench jet-region <file.kol> [runs]      the Jet copy of a region's tables\n"
    "  kolbench zwei-anmeldungen [rounds] [runs] [acl]  two logins on one file\n"
    "  kolbench rechte [folder] [saves]           what a file's ACL costs its saves and checks\n"
    "  kolbench druckerwahl [n]                   memory after opening the printer choice n times\n"
    "  kolbench druckerliste [runs]               the printer list of 500 queues from a stand-in\n"
    "A file name that begins with \"-\" goes after \"--\".\n";

struct Line {
    const char* what;
    double ours, raw;
};

// Runs both sides in turn, so that warm caches and a busy machine weigh on
// both alike, and takes the median time of each. Without a raw side the
// line shows our time alone.
Line compare(const char* what, int runs, const std::function<void()>& ours,
             const std::function<void()>& raw, const std::function<void()>& settle = {}) {
    std::vector<double> a, b;
    auto time = [](const std::function<void()>& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    ours();  // warm-up
    if (settle) settle();
    if (raw) raw();
    for (int i = 0; i < runs; ++i) {
        a.push_back(time(ours));
        if (settle) settle();
        if (raw) b.push_back(time(raw));
    }
    return {what, median(a), raw ? median(b) : 0};
}

// Steps a statement to its end, touching every column as a reader would.
long rawWalk(sqlite3* h, const char* sql, const std::vector<QByteArray>& text = {},
             int intParam = -1) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (intParam >= 0) sqlite3_bind_int(st, 1, intParam);
    for (size_t i = 0; i < text.size(); ++i)
        sqlite3_bind_text(st, int(i) + 1, text[i].constData(), -1, SQLITE_TRANSIENT);
    const long n = rohSchritte(st);
    sqlite3_finalize(st);
    return n;
}

long walk(db::Recordset& rs) {
    long n = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        for (int c = 0; c < rs.fieldCount(); ++c) {
            // The text is read where the recordset holds it, as a caller
            // comparing or showing it would.
            const QVariant& v = rs.value(c);
            n += v.typeId() == QMetaType::QString
                     ? static_cast<const QString*>(v.constData())->size()
                     : v.toInt();
        }
    return n;
}

}  // namespace

int main(int argc, char* argv[]) {
    platform::keepFreedMemory();  // as the program does
    // The list operations run in the main window; without a display it is offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::qtEventDispatcher();  // as the program does
    QApplication app(argc, argv);
    platform::eventDispatcherMade();
    ui::installWidgetWaits();  // as the program does
    // Options before "--"; after it every word is taken as it stands (a
    // file name may begin with "-"). A word the benchmark does not know
    // must not become the name of a database it writes.
    QStringList args{app.arguments().value(0)};
    int scale = 1;
    const QStringList given = app.arguments().mid(1);
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString& a = given[i];
        if (a == "--") {
            args += given.mid(i + 1);
            break;
        }
        if (a == "--scale" && i + 1 < given.size()) {
            scale = std::max(1, given[++i].toInt());
        } else if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a.startsWith(u'-')) {
            std::fprintf(stderr, "kolbench: unknown option %s\n%s", qPrintable(a), kUsage);
            return 2;
        } else {
            args += a;
        }
    }
    // "kolbench layout [card.pdf]" times the layout engine alone.
    if (args.size() >= 2 && args[1] == "layout") return layoutBenchmark(args.value(2));
    if (args.size() >= 2 && args[1] == "designer") return designerBenchmark();
    if (args.size() >= 2 && args[1] == "zwei-anmeldungen")
        return zweiAnmeldungen(args.size() > 2 ? args[2].toInt() : 20,
                               args.size() > 3 ? args[3].toInt() : 100,
                               args.size() > 4 && args[4] == "acl");
    if (args.size() >= 2 && args[1] == "rechte")
        return rechteBenchmark(args.value(2), std::max(1, args.value(3, "2000").toInt()));
    if (args.size() >= 2 && args[1] == "jet") return jetBenchmark(args.value(2), scale);
    if (args.size() >= 2 && args[1] == "druckerliste")
        return druckerliste(std::max(1, args.value(2, QStringLiteral("15")).toInt()));
    if (args.size() >= 2 && args[1] == "druckerwahl")
        return druckerwahlSpeicher(std::max(1, args.value(2, QStringLiteral("40")).toInt()));
    if (args.size() >= 3 && args[1] == "jet-region")
        return jetRegionBenchmark(args[2], std::max(1, args.value(3, QStringLiteral("5")).toInt()));
    if (args.size() == 3 && args[1] == "generate") {
        generateRegion(args[2], scale);
        return 0;
    }
    QTemporaryDir tmp;
    QString file = args.size() > 1 ? args[1] : tmp.filePath("region.kol");
    if (!QFile::exists(file)) {
        std::printf("generating %s ...\n", qPrintable(file));
        generateRegion(file, scale);
    }
    auto conn = db::Connection::open(file, db::FileKind::ClubDatabase);
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // The raw side sorts with the same collation; LIKE stays SQLite's own.
    sqlite3_create_collation(raw, db::kCollation, SQLITE_UTF8, nullptr,
                             [](void*, int na, const void* a, int nb, const void* b) {
                                 return db::jetCompareUtf8(a, na, b, nb);
                             });

    int largest = conn->scalar(
                          "SELECT Mgl_Verein_ID FROM Mitgliedschaft GROUP BY Mgl_Verein_ID "
                          "ORDER BY count(*) DESC LIMIT 1")
                      .toInt();
    int members =
        conn->scalar("SELECT count(*) FROM Mitgliedschaft WHERE Mgl_Verein_ID = ?", {largest})
            .toInt();
    std::printf("largest club %d has %d memberships\n", largest, members);

    std::vector<Line> lines;
    std::vector<SpeicherZeile> speicher;
    // "kolbench file N" runs only operation N (for profiling).
    int only = args.size() > 2 ? args[2].toInt() : -1;
    auto want = [&](int n) { return only < 0 || only == n; };
    const char* memberSql =
        "SELECT * FROM Mitgliedschaft INNER JOIN Schuetzendaten ON Mitgliedschaft.Mgl_Schütze_ID = "
        "Schuetzendaten.M_ID WHERE Mgl_Verein_ID = ? ORDER BY M_Name COLLATE JET, M_Vorname "
        "COLLATE JET";
    const char* memberRawSql =
        "SELECT * FROM Mitgliedschaft INNER JOIN Schuetzendaten ON Mitgliedschaft.Mgl_Schütze_ID = "
        "Schuetzendaten.M_ID WHERE Mgl_Verein_ID = ? ORDER BY M_Name COLLATE JET, M_Vorname "
        "COLLATE JET";
    if (want(0))
        lines.push_back(compare(
            "members of the largest club, keyset, walked", 15,
            [&] {
                db::Recordset rs(*conn, memberSql, {largest});
                walk(rs);
            },
            [&] { rawWalk(raw, memberRawSql, {}, largest); }));
    if (want(1))
        lines.push_back(compare(
            "club list ordered by place", 31,
            [&] {
                db::Recordset rs(*conn, "SELECT * FROM Vereinsliste ORDER BY Ort COLLATE JET");
                walk(rs);
            },
            [&] { rawWalk(raw, "SELECT * FROM Vereinsliste ORDER BY Ort COLLATE JET"); }));
    if (want(2))
        lines.push_back(compare(
            "LIKE '%mann%' over all shooter names", 9,
            [&] {
                db::Query q(*conn,
                            "SELECT M_ID, M_Name, M_Vorname FROM Schuetzendaten "
                            "WHERE M_Name LIKE ? ESCAPE '\\' OR M_Vorname LIKE ? ESCAPE '\\'",
                            {"%mann%", "%mann%"});
                long n = 0;
                while (q.next()) n += q.value(1).toString().size();
            },
            [&] {
                rawWalk(raw,
                        "SELECT M_ID, M_Name, M_Vorname FROM Schuetzendaten "
                        "WHERE M_Name LIKE ? ESCAPE '\\' OR M_Vorname LIKE ? ESCAPE '\\'",
                        {"%mann%", "%mann%"});
            }));
    if (want(3))
        lines.push_back(compare(
            "10,000 AddNew/Update in one transaction", 7,
            [&] {
                db::Transaction t(*conn);
                db::Recordset rs(*conn, "SELECT * FROM StartBerecht WHERE StB_ID < 0");
                for (int i = 0; i < 10000; ++i) {
                    rs.addNew();
                    rs.setValue("StB_Mgl_ID", i);
                    rs.setValue("StB_SpO_Nr", "1.10 ");
                    rs.setValue("StB_SpO_Bez", "Luftgewehr ");
                    rs.setValue("StB_update", false);
                    rs.update();
                }
                // Rolled back: every run starts from the same file.
            },
            [&] {
                sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(raw,
                                   "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez, "
                                   "StB_update) VALUES (?,?,?,?)",
                                   -1, &st, nullptr);
                for (int i = 0; i < 10000; ++i) {
                    sqlite3_bind_int(st, 1, i);
                    QByteArray nr = QString("1.10 ").toUtf8(),
                               bez = QString("Luftgewehr ").toUtf8();
                    sqlite3_bind_text(st, 2, nr.constData(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(st, 3, bez.constData(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int(st, 4, 0);
                    sqlite3_step(st);
                    sqlite3_reset(st);
                }
                sqlite3_finalize(st);
                sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            }));

    if (want(4) || want(11)) {
        for (const ListenMessung& m : listenMessungen(file, raw))
            if (want(4)) lines.push_back(compare(m.was, 15, m.unser, m.roh));
        if (want(11))
            for (const auto& messungen : {vereinEditorMessungen(benchFenster(), raw),
                                          schuetzenEditorMessungen(benchFenster(), raw)})
                for (const ListenMessung& m : messungen)
                    lines.push_back(compare(m.was, 15, m.unser, m.roh));
        listenEnde();
    }
    if (want(5)) {
        for (const ListenMessung& m : druckMessungen(file, raw))
            lines.push_back(compare(m.was, 3, m.unser, m.roh));
        for (const SpeicherZeile& z : druckSpeicher()) speicher.push_back(z);
        druckEnde();
    }
    if (want(6)) {
        const ExportMessung m = exportMessung(*conn, raw);
        lines.push_back(compare(m.was, 5, m.unser, m.roh));
    }
    if (want(8)) {
        for (const ListenMessung& m : mitgliedschaftenMessungen(file, raw))
            lines.push_back(compare(m.was, 15, m.unser, m.roh, m.danach));
        mitgliedschaftenEnde();
    }
    if (want(12))
        for (const ListenMessung& m : blattinhaltMessungen(*conn, raw, largest))
            lines.push_back(compare(m.was, 5, m.unser, m.roh));
    // Last: closing after a change compacts the file into a new one.
    if (want(7)) {
        for (const DateiZeile& z : dateiMessungen(file, raw, 7, speicher))
            lines.push_back({z.was, z.unser, z.roh});
        listenEnde();
    }

    std::printf("\n| operation | ours (ms) | sqlite3 (ms) | ratio |\n|---|---:|---:|---:|\n");
    for (const Line& l : lines)
        if (l.raw > 0)
            std::printf("| %s | %.2f | %.2f | %.2f |\n", l.what, l.ours, l.raw, l.ours / l.raw);
        else
            std::printf("| %s | %.2f | – | – |\n", l.what, l.ours);
    if (!speicher.empty()) {
        std::printf("\n| memory | MiB |\n|---|---:|\n");
        for (const SpeicherZeile& z : speicher) std::printf("| %s | %.1f |\n", z.was, z.mib);
    }
    // The menu commands through the main window, beside their routines.
    if (want(14)) menueMessen(file, raw);
    sqlite3_close(raw);
    if (want(9)) disziplinenMessen();
    if (want(10)) austauschMessen(file);
    if (want(13)) formulareMessen(file, largest);
    return 0;
}
