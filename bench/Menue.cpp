#include "Menue.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

#include "AustauschRoh.h"
#include "Export.h"
#include "Listen.h"
#include "Messen.h"
#include "app/Kolvadin.h"
#include "exchange/AuswahlSpeichern.h"
#include "exchange/DateiAnhaengen.h"
#include "exchange/KolExport.h"
#include "exchange/KolExportLauf.h"
#include "platform/db/Connection.h"
#include "platform/db/FileOps.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/SilentDialogs.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulUhr.h"
#include "state/ZelModulZustand.h"
#include "store/KolSchema.h"

namespace {

// The main window on `datei`, its lists on their first page.
void öffnen(Kolvadin* k, const QString& datei) {
    k->DateiSchließen();
    ZelModul::Verbindung.reset();
    ZelModul::Verbindung = db::Connection::open(datei, db::FileKind::ClubDatabase);
    k->DateiName = datei;
    k->DateiÖffnen();
}

void schließen(Kolvadin* k) {
    k->DateiSchließen();
    ZelModul::Verbindung.reset();
    k->DateiName.clear();
}

// Triggers a menu entry as a click on it does; a missing or disabled entry
// ends the benchmark, as would an unasked or unanswered dialog.
void auslösen(Kolvadin* k, const char* name, ui::ScriptedDialogs& dialoge) {
    auto* eintrag = k->findChild<QAction*>(QString::fromUtf8(name));
    if (!eintrag || !eintrag->isEnabled() || !eintrag->isVisible())
        qFatal("menu entry %s missing or disabled", name);
    eintrag->trigger();
    if (dialoge.pending() > 0) qFatal("%s: %d dialogs not asked", name, dialoge.pending());
}

int zähle(const QString& datei, const char* tabelle) {
    auto c = db::Connection::open(datei, db::FileKind::ClubDatabase);
    return c->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(tabelle)))
        .toInt();
}

struct Zeile {
    const char* was;
    double menü, routine, roh;           // each side's median
    double menüJeRoutine, routineJeRoh;  // the median of the rounds' own ratios
    std::vector<double> runden;          // menu / routine of each round
    QString ergebnis;
};

void drucken(const Zeile& z) {
    QString ergebnis = z.ergebnis;
    if (z.runden.size() > 1) {
        QStringList r;
        for (double v : z.runden) r << QString::number(v, 'f', 2);
        ergebnis += QStringLiteral("; menu / routine by round ") + r.join(u", ");
    }
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %s |\n", z.was, z.menü, z.routine, z.roh,
                z.menüJeRoutine, z.routineJeRoh, qPrintable(ergebnis));
    std::fflush(stdout);
}

// Runs the three sides in turn `läufe` times, the menu and the routine
// taking turns to go first (the one after the sqlite3 run of the round
// before finds other caches). The ratios are taken within each round,
// whose sides run back to back, and their median reported: on a shared
// machine the load changes from round to round by more than the menu adds,
// and a ratio of the sides' medians would pair runs made under different
// loads.
Zeile messen(const char* was, int läufe, const std::function<double()>& menü,
             const std::function<double()>& routine, const std::function<double()>& roh) {
    std::vector<double> m, r, s, mr, rs;
    for (int i = 0; i < läufe; ++i) {
        if (i % 2 == 0) {
            m.push_back(menü());
            r.push_back(routine());
        } else {
            r.push_back(routine());
            m.push_back(menü());
        }
        s.push_back(roh());
        mr.push_back(m.back() / r.back());
        rs.push_back(r.back() / s.back());
    }
    return {was, median(m), median(r), median(s), median(mr), median(rs), mr, {}};
}

}  // namespace

void menueMessen(const QString& region, sqlite3* roh) {
    Kolvadin* k = benchFenster();
    ui::DialogService& vorher = ui::dialogs();
    // A scripted dialog that goes wrong ends the run with its reason.
    const ui::DialogFailureHandler scheitern = [](const QString& m) {
        qFatal("%s", qPrintable(m));
    };
    QTemporaryDir tmp;
    // Single runs of these scatter by a quarter on a shared machine.
    const int läufe = rundenFür(region, 5);
    std::printf(
        "\n| menu path | menu (s) | routine (s) | sqlite3 (s) | menu / routine | routine / "
        "sqlite3 | result |\n|---|---:|---:|---:|---:|---:|---|\n");

    const QString leer = tmp.filePath("leer.kol");
    DatenbankErstellen(leer);
    const QString ziel = tmp.filePath("ziel.kol");

    {
        // "Datei -> Auswahl speichern" with every club in the list.
        öffnen(k, region);
        kol::UmwandelnAnzeige ohneHinweis;
        Zeile z = messen(
            "Auswahl speichern, all clubs", läufe,
            [&] {
                QFile::remove(ziel);
                ui::ScriptedDialogs dialoge(scheitern);
                dialoge.answerSaveFile(ziel).answerMessage(ui::Answer::Ok);
                return sekundenNachSync([&] { auslösen(k, "MnuSelSpeich", dialoge); });
            },
            [&] {
                QFile::remove(ziel);
                return sekundenNachSync([&] {
                    kol::AuswahlSpeichern(*ZelModul::VereinAbfrage, *ZelModul::Verbindung, ziel,
                                          ohneHinweis);
                });
            },
            [&] {
                QFile::remove(ziel);
                return sekundenNachSync([&] { rohAuswahl(region, leer, ziel); });
            });
        z.ergebnis = QStringLiteral("%1 clubs, %2 shooters written")
                         .arg(zähle(ziel, "Vereinsliste"))
                         .arg(zähle(ziel, "Schuetzendaten"));
        drucken(z);
        schließen(k);
    }

    // "Datei -> Datei anhängen" of the region: the main window has a fresh
    // copy of `ziel0` open.
    const auto anhängen = [&](const char* was, const QString& ziel0) {
        const QString quelle = tmp.filePath("quelle.kol");
        kol::UmwandelnAnzeige ohneHinweis;
        // The routine's questions (a start right already held through
        // another club) are answered No, as the menu's are below.
        int fragen = 0;
        const kol::KonfliktFrage nein = [&fragen](const QString&) {
            ++fragen;
            return kol::KonfliktAntwort{};
        };
        const auto routine = [&] {
            db::copyDatabase(ziel0, ziel);
            auto c = db::Connection::open(ziel, db::FileKind::ClubDatabase);
            QString pfad = region;
            fragen = 0;
            const double s =
                sekundenNachSync([&] { kol::DateiAnhaengen(pfad, *c, ohneHinweis, nein); });
            c->close();
            return s;
        };
        routine();
        const int gefragt = fragen;
        Zeile z = messen(
            was, läufe,
            [&] {
                db::copyDatabase(ziel0, ziel);
                öffnen(k, ziel);
                ui::ScriptedDialogs dialoge(scheitern);
                dialoge.answerOpenFile(region);
                for (int i = 0; i < gefragt; ++i) dialoge.answerMessage(ui::Answer::No);
                const double s = sekundenNachSync([&] { auslösen(k, "MnuDatAn", dialoge); });
                schließen(k);
                return s;
            },
            routine,
            [&] {
                db::copyDatabase(ziel0, ziel);
                return sekundenNachSync([&] { rohAnhaengen(region, ziel, quelle); });
            });
        z.ergebnis = QStringLiteral("%1 shooters after, %2 questions answered No")
                         .arg(zähle(ziel, "Schuetzendaten"))
                         .arg(gefragt);
        drucken(z);
    };
    anhängen("Datei anhängen, region into an empty file", leer);
    anhängen("Datei anhängen, region into a copy of itself", region);

    {
        // "Export": the export window, Start with every part, a folder of
        // its own per run, Ende.
        ZelModul::EinstellPfad = tmp.filePath("einstellungen");
        QDir().mkpath(ZelModul::EinstellPfad);
        {
            QFile f(ZelModul::EinstellPfad + QStringLiteral("/ZelMDM.txt"));
            f.open(QIODevice::WriteOnly);
            f.write("1\r\nSND\r\n21\r\n");
        }
        ZelModul::ExportDateiVorhanden = true;
        öffnen(k, region);
        int lauf = 0;
        const auto neuerOrdner = [&] {
            const QString o = tmp.filePath(QStringLiteral("export%1").arg(++lauf));
            QDir().mkpath(o);
            return o + u'/';
        };
        const auto routine = [&](const QString& ordner) {
            kol::meldung::Lauf l;
            l.verbindung = ZelModul::Verbindung.get();
            l.ordner = ordner;
            l.einstellung = kol::meldung::EinstellungLesen(ZelModul::EinstellPfad);
            l.datum = ZelModul::Heute().toString(QStringLiteral("yyyy.MM.dd"));
            return kol::meldung::ExportLaufen(
                l, [](int) { return true; }, [](int, const kol::meldung::Zaehler&) {});
        };
        // The window asks whether to show the log when a record had problems.
        const int probleme = routine(neuerOrdner());
        Zeile z = messen(
            "Export, all three parts", läufe,
            [&] {
                ui::ScriptedDialogs dialoge(scheitern);
                dialoge.answerFolder(neuerOrdner());
                if (probleme > 0) dialoge.answerMessage(ui::Answer::No);
                QTimer::singleShot(0, k, [] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* f = qobject_cast<KolExport*>(w); f && f->isVisible()) {
                            f->CmdStart->click();
                            f->CmdEnde->click();
                            return;
                        }
                    qFatal("no export window");
                });
                return sekundenNachSync([&] { auslösen(k, "MnuEx", dialoge); });
            },
            [&] {
                const QString o = neuerOrdner();
                return sekundenNachSync([&] { routine(o); });
            },
            [&] { return sekundenNachSync([&] { rohExport(roh); }); });
        z.ergebnis = QStringLiteral("%1 records with problems").arg(probleme);
        drucken(z);
        schließen(k);
        ZelModul::ExportDateiVorhanden = false;
    }
    ui::setDialogs(&vorher);
}
