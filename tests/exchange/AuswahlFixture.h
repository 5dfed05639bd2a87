#pragma once
// What the tests of "Auswahl Speichern" share: a source of clubs with their
// members, the target folder, and what a run is checked against.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "../Abbrechen.h"
#include "AustauschFixture.h"
#include "exchange/AuswahlSpeichern.h"
#include "lists/ListenAbfragen.h"
#include "platform/db/LockFile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulPfade.h"

namespace {

const QDate kGeb(1980, 5, 1);

// A shooter's memberships in the new file: "Vorname Name: club abbreviations
// with their start rights", one line per shooter.
inline QStringList personen(db::Connection& c) {
    QStringList out;
    db::Query q(c,
                QStringLiteral("SELECT M_Vorname || M_Name || ':' || group_concat(VereinsAbk || "
                               "coalesce((SELECT '(' || group_concat(StB_SpO_Nr, ',') || ')' FROM "
                               "StartBerecht WHERE StB_Mgl_ID = Mgl_ID), ''), ',') "
                               "FROM Schuetzendaten JOIN Mitgliedschaft ON M_ID = Mgl_Schütze_ID "
                               "JOIN Vereinsliste ON VereinsID = Mgl_Verein_ID "
                               "GROUP BY M_ID ORDER BY M_ID"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

}  // namespace

// What each of its tests keeps, and does before and after.
class AuswahlFixture {
  protected:
    QTemporaryDir ordner;
    std::unique_ptr<AustauschDatei> quelle;
    int sva = 0, svb = 0, svc = 0, svd = 0;

    // Clubs shown: SVA, SVB, SVD (no members); SVC only through a membership.
    std::unique_ptr<db::Recordset> liste() {
        return kol::vereinListeÖffnen(*quelle->c, "VereinsAbk <> ?", {"SVC "}, "VereinsAbk");
    }
    QString neu() const { return ordner.filePath("auswahl.kol"); }
    QStringList dateien() const { return QDir(ordner.path()).entryList(QDir::Files); }

    void anfangen() { ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }

    void vorbereiten() {
        modulLeeren();
        for (const QString& f : dateien()) QFile::remove(ordner.filePath(f));
        quelle = std::make_unique<AustauschDatei>(ordner.filePath("offen.kol"));
        sva = quelle->verein("Adorf", "SVA", "1", "SV Adorf");
        svb = quelle->verein("Bdorf", "SVB", "2", "SV Bdorf");
        svc = quelle->verein("Cdorf", "SVC", "3", "SV Cdorf");
        svd = quelle->verein("Ddorf", "SVD", "4", "SV Ddorf");
        // In two shown clubs, each membership with a start right.
        const int kern = quelle->schuetze("Kern", "Jan", kGeb);
        quelle->startrecht(quelle->mitglied(kern, sva), "1.10");
        quelle->startrecht(quelle->mitglied(kern, svb), "2.10");
        // In a shown club and one that is not shown.
        const int lind = quelle->schuetze("Lind", "Eva", kGeb);
        quelle->mitglied(lind, sva);
        quelle->startrecht(quelle->mitglied(lind, svc), "3.10");
        // Alike, and one name inside the other: each stays who he is.
        quelle->mitglied(quelle->schuetze("Berg", "Anna", kGeb), svb);
        quelle->mitglied(quelle->schuetze("Berg", "Anna", kGeb), svb);
        const int annabell = quelle->schuetze("Berg", "Annabell", kGeb);
        quelle->setzen("Schuetzendaten", annabell, "M_Titel", "    ");
        quelle->setzen("Schuetzendaten", annabell, "M_Weiblich", true);
        quelle->mitglied(annabell, svb, "  B-7  ");
    }

    void aufraeumen() { quelle.reset(); }

    // The run killed at the `teil`-th of `teile` shares of the moments spread
    // over it (see abbrechen::Zeitplan).
    void abgebrochenerLaufTeil(int teil, int teile) {
        {
            db::Transaction t(*quelle->c);
            for (int i = 0; i < 400; ++i)
                quelle->startrecht(
                    quelle->mitglied(quelle->schuetze(QString("N%1").arg(i), "V"), sva), "1.10");
            t.commit();
        }
        {
            AustauschDatei alt(neu());
            alt.verein("Alt");
        }
        const QByteArray vorher = dateiBytes(neu());
        const auto speichern = [&] {
            auto c = db::Connection::open(quelle->pfad);
            auto vereine = kol::vereinListeÖffnen(*c, "VereinsAbk <> ?", {"SVC "}, "VereinsAbk");
            Aufzeichnung anzeige;
            kol::AuswahlSpeichern(*vereine, *c, neu(), anzeige);
        };
        speichern();
        const QString ganz = AustauschDatei::anzahlen(neu());
        const QStringList nurDateien{"auswahl.kol", "offen.kol", "offen.ldb"};
        QCOMPARE(dateien(), nurDateien);
        QFile::remove(neu());

        const qint64 dauer = abbrechen::dauer(speichern);
        abbrechen::Zeitplan plan(dauer, 30, 20 / teile, teil, teile);
        for (qint64 nach = 0; plan.weiter(nach);) {
            QFile::remove(neu());
            {
                QFile f(neu());
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(vorher);
            }
            plan.ergebnis(abbrechen::imKind(speichern, nach));
            const QByteArray jetzt = dateiBytes(neu());
            QVERIFY(jetzt == vorher || AustauschDatei::anzahlen(neu()) == ganz);
            // A kill while the target's lock is held leaves its lock file,
            // stale: no lock on it, and the next save takes it away.
            for (const QString& f : dateien())
                QVERIFY2(nurDateien.contains(f) || f.startsWith("auswahl-Auswahl-") ||
                             (f == "auswahl.ldb" && !db::lockedByOther(neu())),
                         qPrintable(f));
            speichern();
            QCOMPARE(AustauschDatei::anzahlen(neu()), ganz);
            QCOMPARE(dateien(), nurDateien);
            QCOMPARE(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          "/Kolvadinwerk/laufend")
                         .entryList(QDir::Files),
                     QStringList());
        }
        QVERIFY2(plan.getötet() >= 20 / teile, qPrintable(QString::number(plan.getötet())));
    }
};
