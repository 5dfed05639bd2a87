/*
 * Times the data exchange on a region database against the same statements run directly through
 * sqlite3, and prints one markdown table row per case. `anhängen` runs the program's append and
 * `rohAnhaengen` one after the other in each run, each on a fresh copy of the target, and keeps
 * the median time of each side. `austauschMessen` installs silent dialogs, times two appends and
 * then the save of all clubs as a selection, and removes the dialogs at the end. Each row shows
 * the program's counts, plus the sqlite3 counts only when they differ.
 */
#include "Austausch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "AustauschRoh.h"
#include "Listen.h"
#include "Messen.h"
#include "exchange/AuswahlSpeichern.h"
#include "exchange/DateiAnhaengen.h"
#include "lists/ListenAbfragen.h"
#include "platform/db/FileOps.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/SilentDialogs.h"
#include "store/KolSchema.h"

namespace {

// The ratio is ours divided by sqlite3's, so 1.20 s against 0.80 s prints 1.50: above 1 means the
// program was slower.
void zeile(const char* was, double unser, double roh, const QString& ergebnis) {
    std::printf("| %s | %.2f | %.2f | %.2f | %s |\n", was, unser, roh, unser / roh,
                qPrintable(ergebnis));
}

QString zählung(int vereine, int schützen, int mitgliedschaften) {
    return QStringLiteral("%1 clubs, %2 shooters, %3 memberships")
        .arg(vereine)
        .arg(schützen)
        .arg(mitgliedschaften);
}

// Our run and the sqlite3 run in turn, each on a fresh copy of `ziel0`.
void anhängen(const char* was, int läufe, const QString& region, const QString& ziel0,
              const QString& ordner) {
    const QString ziel = ordner + QStringLiteral("/ziel.kol");
    std::vector<double> unser, roh;
    QString ergebnis, rohErgebnis;
    for (int i = 0; i < läufe; ++i) {
        // Each run starts from the same target; without this copy, a second append would find
        // everything the first one added.
        db::copyDatabase(ziel0, ziel);
        {
            // The inner scope closes the connection before the target is copied again for the
            // sqlite3 side.
            auto c = db::Connection::open(ziel, db::FileKind::ClubDatabase);
            kol::UmwandelnAnzeige still;
            QString pfad = region;
            kol::AnhaengenZähler z;
            // Every start-right conflict kept, as a "No" to each question.
            const kol::KonfliktFrage nein = [](const QString&) { return kol::KonfliktAntwort{}; };
            unser.push_back(
                sekundenNachSync([&] { z = kol::DateiAnhaengen(pfad, *c, still, nein); }));
            // Only the last run's counts are printed; the median covers only the times.
            ergebnis = zählung(z.vereine, z.schützen, z.mitgliedschaften);
            c->close();
        }
        db::copyDatabase(ziel0, ziel);
        RohZaehler r;
        roh.push_back(sekundenNachSync(
            [&] { r = rohAnhaengen(region, ziel, ordner + QStringLiteral("/quelle.kol")); }));
        rohErgebnis = zählung(r.vereine, r.schützen, r.mitgliedschaften);
    }
    zeile(was, median(unser), median(roh),
          ergebnis +
              (ergebnis == rohErgebnis ? QString()
                                       : QStringLiteral(" (sqlite3: %1)").arg(rohErgebnis)) +
              QStringLiteral(" added"));
}

}  // namespace

void austauschMessen(const QString& region) {
    // Static, so the pointer given to `setDialogs` stays valid until it is reset to null at the
    // end.
    static ui::SilentDialogs still;
    ui::setDialogs(&still);
    QTemporaryDir tmp;
    const int läufe = rundenFür(region, 3);
    std::printf(
        "\n| exchange run (one transaction) | ours (s) | sqlite3 (s) | ratio | result "
        "|\n|---|---:|---:|---:|---|\n");

    // The empty database is both the second append's target and the template the sqlite3 selection
    // copies.
    const QString leer = tmp.filePath("leer.kol");
    DatenbankErstellen(leer);
    // Here the source is also `ziel0`, but the region itself is never written: only its copy at
    // `ziel.kol` is.
    anhängen("region appended into a copy of itself", läufe, region, region, tmp.path());
    anhängen("region appended into an empty database", läufe, region, leer, tmp.path());

    {
        std::vector<double> unser, roh;
        QString ergebnis, rohErgebnis;
        const QString ziel = tmp.filePath("auswahl.kol");
        for (int i = 0; i < läufe; ++i) {
            auto c = db::Connection::open(region, db::FileKind::ClubDatabase);
            // An empty filter with sort column 0, so the list holds every club.
            auto liste = kol::vereinListeÖffnen(*c, QString(), {}, kol::vereinSortSpalte(0));
            kol::UmwandelnAnzeige anzeige;
            qint32 n = 0;
            // Removed so the save writes a new file rather than into the previous run's output.
            QFile::remove(ziel);
            unser.push_back(
                sekundenNachSync([&] { n = kol::AuswahlSpeichern(*liste, *c, ziel, anzeige); }));
            {
                // `n` from the save is the club count; the shooter and membership counts are read
                // back from the written file.
                auto neu = db::Connection::open(ziel, db::FileKind::ClubDatabase);
                ergebnis = zählung(n, neu->scalar("SELECT count(*) FROM Schuetzendaten").toInt(),
                                   neu->scalar("SELECT count(*) FROM Mitgliedschaft").toInt());
            }
            // The list is released before the connection it reads from is closed.
            liste.reset();
            c->close();
            QFile::remove(ziel);
            RohZaehler r;
            roh.push_back(sekundenNachSync([&] { r = rohAuswahl(region, leer, ziel); }));
            rohErgebnis = zählung(r.vereine, r.schützen, r.mitgliedschaften);
        }
        zeile("all clubs saved as a selection", median(unser), median(roh),
              ergebnis +
                  (ergebnis == rohErgebnis ? QString()
                                           : QStringLiteral(" (sqlite3: %1)").arg(rohErgebnis)) +
                  QStringLiteral(" written"));
    }
    ui::setDialogs(nullptr);
}
