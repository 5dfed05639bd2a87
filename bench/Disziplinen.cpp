// The disciplines and classes editor on a full disciplines file: opening,
// showing a discipline, sorting, and closing after a change (check,
// rewrite, compaction, reload), the file work also done directly through
// sqlite3.
#include "Disziplinen.h"
#include "Messen.h"

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "Listen.h"
#include "disciplines/Sortieren.h"
#include "disciplines/WkAkListe.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"

namespace {

// Median of `läufe` runs, each after its own untimed preparation.
double messen(int läufe, const std::function<void()>& vorher, const std::function<void()>& arbeit) {
    std::vector<double> t;
    for (int i = 0; i < läufe; ++i) {
        // The preparation runs before every timed run, so each run starts from the same state, for
        // example with the previous run's editor closed.
        vorher();
        t.push_back(zeit(arbeit));
    }
    return median(t);
}

// Our runs and the sqlite3 runs in turn, so that a busy moment of the
// machine weighs on both alike; the medians of both.
std::pair<double, double> vergleichen(int läufe, const std::function<void()>& vorher,
                                      const std::function<void()>& unser,
                                      const std::function<void()>& roh) {
    std::vector<double> a, b;
    for (int i = 0; i < läufe; ++i) {
        // One preparation per pair. The raw run follows our run directly, so in the save
        // comparison `rohSpeichern` works on the file the editor has just written.
        vorher();
        a.push_back(zeit(unser));
        b.push_back(zeit(roh));
    }
    return {median(a), median(b)};
}

// Fills the global discipline and class tables, creates a fresh disciplines file at `pfad` and
// writes both tables into it. The editor and the raw runs then read the same data.
void dateiErzeugen(const QString& pfad) {
    using namespace ZelModul;
    Disziplinen.clear();
    for (int i = 0; i < 1000; ++i) {
        DisziplinSatz d;
        // 7919 mod 1000 is 919, which shares no factor with 1000, so the names 0000–0999 each
        // appear once in scrambled order. For example, i=1 gives "Disziplin 0919" and i=2 gives
        // "Disziplin 0838", which gives the name sort real work.
        d.Name = QStringLiteral("Disziplin %1").arg((i * 7919) % 1000, 4, 10, QChar(u'0'));
        // For example, i=23 gives "6.23".
        d.SpoNr = QStringLiteral("%1.%2").arg(1 + i % 9).arg(i % 100);
        d.SerienAnzahl = std::uint8_t(1 + i % 12);
        d.SchußProSerie = 10;
        d.WertungsOption = 1;
        d.FinalTeilnehmer = 8;
        d.FinalSchüsse = 10;
        for (int n = 0; n < 12; ++n) d.BezSer[size_t(n)] = QStringLiteral("Serie %1").arg(n + 1);
        for (int n = 0; n < 6; ++n) d.BezZwSu[size_t(n)] = QStringLiteral("Summe %1").arg(n + 1);
        d.ScheibeNr1 = std::uint8_t(i % 7);
        d.Kaliber = 4.5f;
        Disziplinen.push_back(d);
    }
    // The counts are set apart from the vector sizes. The raw save loops over `DisziplinenAnzahl`
    // and `KlassenAnzahl`, not over `size()`.
    DisziplinenAnzahl = 1000;
    Klassen.clear();
    for (int i = 0; i < 200; ++i)
        Klassen.push_back({QStringLiteral("Klasse %1").arg(i), QString::number(i % 50),
                           std::int16_t(i % 80), std::int16_t(i % 80 + 10), i % 2 == 0,
                           std::int16_t((i * 37) % 200 - 100)});
    KlassenAnzahl = 200;
    // Removed first, so each call creates the file anew instead of working on the one an earlier
    // run changed.
    QFile::remove(pfad);
    QString p = pfad;
    WkAkAnlegen(p, QString());
    auto c = db::Connection::open(pfad, db::FileKind::Disciplines);
    WkAkTabellenSchreiben(*c);
    c->close();
}

// Result and error text are ignored; a failing statement just has no effect.
void ausführen(sqlite3* h, const char* sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }

// Raw counterpart of opening the editor: a read-only handle that reads both tables whole in rowid
// order.
void rohLesen(const QString& pfad) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(pfad).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    rohAbfrage(h, "SELECT * FROM Disziplinen ORDER BY rowid");
    rohAbfrage(h, "SELECT * FROM Altersklassen ORDER BY rowid");
    sqlite3_close(h);
}

// The save's statements, compaction and reload, straight through sqlite3.
void rohSpeichern(const QString& pfad) {
    using namespace ZelModul;
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(pfad).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    // One transaction around the deletes and all 1,200 inserts. Without it, SQLite would commit
    // each statement on its own.
    ausführen(h, "BEGIN");
    ausführen(h, "DELETE FROM Disziplinen");
    ausführen(h, "DELETE FROM Altersklassen");
    sqlite3_stmt* st = nullptr;
    // The 31 columns are: 1 name, 2–8 the seven numbers, 9–20 the twelve series names, 21–26 the
    // six subtotal names, 27 SpoNr, 28–29 the two target numbers, 30 calibre and 31 Zehntel.
    sqlite3_prepare_v2(h,
                       "INSERT INTO Disziplinen VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    const auto text = [&](int i, const QString& t) {
        // Each text is stored trimmed with one space appended; for example, "Serie 1" is stored as
        // "Serie 1 ". SQLITE_TRANSIENT makes sqlite copy the bytes, because `b` dies when the
        // lambda returns.
        const QByteArray b = (t.trimmed() + u' ').toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    for (int i = 0; i < DisziplinenAnzahl; ++i) {
        const DisziplinSatz& d = Disziplinen[size_t(i)];
        text(1, d.Name);
        const int zahlen[7] = {d.SerienAnzahl,    d.SchußProSerie, d.WertungsOption, d.Finale,
                               d.FinalTeilnehmer, d.FinalSchüsse,  d.ZwSuNachSer};
        for (int z = 0; z < 7; ++z) sqlite3_bind_int(st, 2 + z, zahlen[z]);
        for (int n = 0; n < 12; ++n) text(9 + n, d.BezSer[size_t(n)]);
        for (int n = 0; n < 6; ++n) text(21 + n, d.BezZwSu[size_t(n)]);
        text(27, d.SpoNr);
        sqlite3_bind_int(st, 28, d.ScheibeNr1);
        sqlite3_bind_int(st, 29, d.ScheibeNr2);
        sqlite3_bind_double(st, 30, d.Kaliber);
        sqlite3_bind_int(st, 31, d.Zehntel);
        sqlite3_step(st);
        // Reset keeps the bindings, but every column is bound again for the next row anyway.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h, "INSERT INTO Altersklassen VALUES (?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < KlassenAnzahl; ++i) {
        const KlassenSatz& k = Klassen[size_t(i)];
        text(1, k.Name);
        text(2, k.KlassenNr);
        sqlite3_bind_int(st, 3, k.KlasseVon);
        sqlite3_bind_int(st, 4, k.KlasseBis);
        sqlite3_bind_int(st, 5, k.KlasseWeibl);
        sqlite3_bind_int(st, 6, k.KlassenRang);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ausführen(h, "COMMIT");
    const QString seite = pfad + QStringLiteral(".KOM");
    // VACUUM INTO needs a target that does not exist or is empty, so a side file left by an
    // earlier run must go first.
    QFile::remove(seite);
    sqlite3_stmt* vac = nullptr;
    sqlite3_prepare_v2(h, "VACUUM INTO ?", -1, &vac, nullptr);
    const QByteArray s = QFile::encodeName(seite);
    sqlite3_bind_text(vac, 1, s.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(vac);
    sqlite3_finalize(vac);
    // The handle is closed before the compacted copy replaces the file it had open.
    sqlite3_close(h);
    // The compacted copy takes the original file's name, and then the tables are read back as a
    // reload.
    std::rename(s.constData(), QFile::encodeName(pfad).constData());
    rohLesen(pfad);
}

}  // namespace

void disziplinenMessen() {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("wkak.pro"));
    dateiErzeugen(pfad);
    // The editor finds its file and data directory through these globals.
    ZelModul::DateiWkAk = pfad;
    ZelModul::DatenPfad = ordner.path();
    // Any dialog aborts the run, so a question that would wait for a clerk cannot go unnoticed.
    ui::ScriptedDialogs keineFragen(
        [](const QString& m) { qFatal("unexpected dialog: %s", qPrintable(m)); });
    QWidget aufrufer;

    struct Zeile {
        const char* was;
        double unser, roh;
    };
    std::vector<Zeile> zeilen;
    WkAkListe* fenster = nullptr;
    // Closes the open editor, if any, and clears its change flag first. With the flag set, closing
    // is what the last row times as a save, so clearing it keeps these closings out of that path.
    // Flushing deferred deletes makes the window really go away before the next run.
    const auto schließen = [&] {
        if (!fenster) return;
        fenster->Geändert = false;
        fenster->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fenster = nullptr;
    };

    {
        // The preparation closes the previous run's editor, so each timed run opens one. On the
        // first run `fenster` is still null and nothing is closed.
        const auto [unser, roh] = vergleichen(
            9, schließen, [&] { fenster = WkAkListe::Aufrufen(&aufrufer, true); },
            [&] { rohLesen(pfad); });
        zeilen.push_back({"open the editor (1,000 disciplines, 200 classes)", unser, roh});
    }
    // Works on the editor left open by the last opening run.
    zeilen.push_back({"show a chosen discipline",
                      messen(
                          31, [] {},
                          [&] {
                              fenster->AktDisziplin = 777;
                              fenster->DisziplinZeigen();
                          }),
                      0});
    zeilen.push_back(
        {"sort disciplines by name",
         messen(
             9, [] { std::reverse(ZelModul::Disziplinen.begin(), ZelModul::Disziplinen.end()); },
             [&] { fenster->CmdSortName_Click(); }),
         0});
    zeilen.push_back(
        {"sort classes by rank",
         messen(
             9, [] { std::reverse(ZelModul::Klassen.begin(), ZelModul::Klassen.end() - 1); },
             [&] { fenster->CmdSortAKRang_Click(); }),
         0});
    // Closes the editor, then rebuilds the file and the in-memory tables that the sorts reordered.
    // The save runs then start from the generated data.
    schließen();
    dateiErzeugen(pfad);
    {
        const auto [unser, roh] = vergleichen(
            9,
            [&] {
                // The preparation opens the editor and marks it changed, so the timed close goes
                // through the save.
                fenster = WkAkListe::Aufrufen(&aufrufer, true);
                fenster->Geändert = true;
            },
            [&] {
                fenster->close();
                // Only the close is timed; the deletion of the windows is flushed once after the
                // loop.
                fenster = nullptr;
            },
            [&] { rohSpeichern(pfad); });
        zeilen.push_back(
            {"close after a change: check, rewrite, compact, rename, reload", unser, roh});
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::printf(
        "\n| editor operation | ours (ms) | sqlite3 (ms) | ratio |\n|---|---:|---:|---:|\n");
    for (const Zeile& z : zeilen) {
        // A zero raw time marks rows with no counterpart, which are printed with dashes.
        if (z.roh > 0)
            std::printf("| %s | %.2f | %.2f | %.2f |\n", z.was, z.unser, z.roh, z.unser / z.roh);
        else
            std::printf("| %s | %.2f | – | – |\n", z.was, z.unser);
    }
}
