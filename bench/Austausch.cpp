#include "Austausch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "Listen.h"
#include "exchange/AuswahlSpeichern.h"
#include "exchange/DateiAnhaengen.h"
#include "lists/ListenAbfragen.h"
#include "platform/db/FileOps.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/SilentDialogs.h"
#include "store/KolSchema.h"

namespace {

double sekunden(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void zeile(const char* was, double s, const QString& ergebnis) {
    std::printf("| %s | %.2f | %s |\n", was, s, qPrintable(ergebnis));
}

void anhängen(const char* was, const QString& region, const QString& ziel) {
    auto c = db::Connection::open(ziel, db::FileKind::ClubDatabase);
    kol::UmwandelnAnzeige still;
    QString pfad = region;
    QElapsedTimer t;
    t.start();
    const kol::AnhaengenZähler z = kol::DateiAnhaengen(pfad, *c, still);
    zeile(was, sekunden(t),
          QStringLiteral("%1 clubs, %2 shooters, %3 memberships added")
              .arg(z.vereine)
              .arg(z.schützen)
              .arg(z.mitgliedschaften));
    c->close();
}

}  // namespace

void austauschMessen(const QString& region) {
    static ui::SilentDialogs still;
    ui::setDialogs(&still);
    QTemporaryDir tmp;
    std::printf("\n| exchange run (one transaction) | seconds | result |\n|---|---:|---|\n");

    const QString kopie = tmp.filePath("kopie.kol");
    db::copyDatabase(region, kopie);
    anhängen("region appended into a copy of itself", region, kopie);

    const QString leer = tmp.filePath("leer.kol");
    DatenbankErstellen(leer);
    anhängen("region appended into an empty database", region, leer);

    {
        auto c = db::Connection::open(region, db::FileKind::ClubDatabase);
        auto liste = kol::vereinListeÖffnen(*c, QString(), {}, kol::vereinSortSpalte(0));
        kol::UmwandelnAnzeige still;
        QElapsedTimer t;
        t.start();
        const qint32 n = kol::AuswahlSpeichern(*liste, *c, tmp.filePath("auswahl.kol"), still);
        const double s = sekunden(t);
        auto neu = db::Connection::open(tmp.filePath("auswahl.kol"), db::FileKind::ClubDatabase);
        zeile("all clubs saved as a selection", s,
              QStringLiteral("%1 clubs; %2 shooters, %3 memberships, %4 start rights written")
                  .arg(n)
                  .arg(neu->scalar("SELECT count(*) FROM Schuetzendaten").toInt())
                  .arg(neu->scalar("SELECT count(*) FROM Mitgliedschaft").toInt())
                  .arg(neu->scalar("SELECT count(*) FROM StartBerecht").toInt()));
        liste.reset();
        c->close();
    }
    ui::setDialogs(nullptr);
}
