/*
 * Shared set-up for the append tests, in a fixed order: anfangen runs once, vorbereiten before
 * each test and aufraeumen after it. Between those steps, a temporary folder holds a target file
 * and a source file, both made afresh each time. anhängen closes the source connection and then
 * appends the source file by path into the target's open connection. abgebrochenerLaufTeil kills
 * append runs at planned moments. It checks that each killed run leaves the target either
 * untouched or fully appended, and that a later full run still succeeds and leaves no temporary
 * files behind.
 */
#pragma once
// What the tests of "Datei anhängen" share: a source and a target file,
// the folder they lie in, and the look at what a run left.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "../Abbrechen.h"
#include "../Fifo.h"
#include "AustauschFixture.h"
#include "exchange/DateiAnhaengen.h"
#include "lists/Sl_Zeile.h"
#include "platform/db/FileOps.h"
#include "platform/db/Schema.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "text/TextHelfer.h"

namespace {

// The birth date that every shooter made here is given.
const QDate kGebAnhang(1980, 5, 1);

// A club database of an older layout: no membership table, every shooter
// carries his one club.
inline void alteDatei(const QString& pfad) {
    using db::FieldType;
    auto c = db::Connection::create(pfad, db::FileKind::ClubDatabase);
    // Every club column is text of length 72, and every shooter text column has length 42.
    db::TableDef v{"Vereinsliste", {{"VereinsID", FieldType::AutoNumber}}, {}};
    for (const char* n : {"Ort", "Vereinsname", "VereinsAbk", "Vorsitzender", "GStraße", "GPlz",
                          "GOrt", "GTel", "GeMail", "GHomePage", "AName", "AFunktion", "AStraße",
                          "APlz", "AOrt", "ATel", "AeMail", "VNummer"})
        v.columns.push_back({n, FieldType::Text, 72});
    db::TableDef s{"Schuetzendaten",
                   {{"M_ID", FieldType::AutoNumber},
                    {"M_Verein", FieldType::Long},
                    {"M_GebDat", FieldType::Date},
                    {"M_Weiblich", FieldType::YesNo}},
                   {}};
    for (const char* n : {"M_Titel", "M_Vorname", "M_Name", "M_Straße", "M_Plz", "M_Ort", "M_Tel",
                          "M_Mail", "M_Bemerk"})
        s.columns.push_back({n, FieldType::Text, 42});
    db::createTable(*c, v);
    db::createTable(*c, s);
    c->execute("INSERT INTO Vereinsliste (Ort, Vereinsname, VereinsAbk) VALUES (?, ?, ?)",
               {"Kdorf ", "SV Kdorf ", "SVK "});
    c->execute(
        "INSERT INTO Schuetzendaten (M_Verein, M_Vorname, M_Name, M_GebDat) "
        "VALUES (1, ?, ?, ?)",
        {"Jan ", "Kern ", kGebAnhang});
    // Closed so that the file can be opened by the code under test.
    c->close();
}

// "Name|Abk" of a club.
inline QStringList teile(const QString& s) { return s.split(u'|'); }

}  // namespace

// What each of its tests keeps, and does before and after.
class AnhaengenFixture {
  protected:
    QTemporaryDir ordner;
    std::unique_ptr<AustauschDatei> ziel, quelle;
    QString quellPfad;

    kol::AnhaengenZähler anhängen(Aufzeichnung& anzeige) {
        // The source connection is closed first, so only DateiAnhaengen has the file open while it
        // reads it.
        quelle->c->close();
        // Passed through a local copy, so whatever DateiAnhaengen does with the path leaves
        // quellPfad as it was.
        QString pfad = quellPfad;
        return kol::DateiAnhaengen(pfad, *ziel->c, anzeige, kol::KonfliktFragen);
    }
    kol::AnhaengenZähler anhängen() {
        Aufzeichnung anzeige;
        return anhängen(anzeige);
    }

    void anfangen() {
        ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        // The runs' own temporary folders, apart from other programs'.
        QDir().mkpath(ordner.filePath("tmp"));
        // Temporary files of the runs land inside the test folder, where abgebrochenerLaufTeil
        // looks for leftovers.
        qputenv("TMPDIR", QFile::encodeName(ordner.filePath("tmp")));
    }

    void vorbereiten() {
        modulLeeren();
        // Files from the previous test are removed, so each test's files start empty.
        QFile::remove(ordner.filePath("ziel.kol"));
        QFile::remove(ordner.filePath("quelle.kol"));
        ziel = std::make_unique<AustauschDatei>(ordner.filePath("ziel.kol"));
        quellPfad = ordner.filePath("quelle.kol");
        quelle = std::make_unique<AustauschDatei>(quellPfad);
    }

    void aufraeumen() {
        // Cleared so that a fault set up by one test cannot reach later tests.
        db::faultHook = nullptr;
        quelle.reset();
        ziel.reset();
    }

    // The run killed at the `teil`-th of `teile` shares of the moments spread
    // over it (see abbrechen::Zeitplan).
    void abgebrochenerLaufTeil(int teil, int teile) {
        // The source gets one club and 400 shooters, each with a membership and a start right,
        // written in one transaction; the target holds one club and one shooter with a membership.
        const int verein = quelle->verein("Bdorf", "SVB", "2", "SV Bdorf");
        {
            db::Transaction t(*quelle->c);
            for (int i = 0; i < 400; ++i)
                quelle->startrecht(
                    quelle->mitglied(quelle->schuetze(QString("N%1").arg(i), "V", kGebAnhang),
                                     verein),
                    "1.10");
            t.commit();
        }
        ziel->mitglied(ziel->schuetze("Berg", "Anna", kGebAnhang), ziel->verein("Adorf", "SVA"));
        // Both connections are closed, so the bytes read next are the whole target file.
        quelle->c->close();
        ziel->c->close();
        const QString zielPfad = ziel->pfad;
        const QByteArray vorher = dateiBytes(zielPfad);
        const QString alt = AustauschDatei::anzahlen(zielPfad);
        // Writes the target back to its saved bytes, undoing any run before the next one.
        const auto zurück = [&] {
            QFile f(zielPfad);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(vorher);
        };
        const auto anhängen = [&] {
            auto c = db::Connection::open(zielPfad);
            QString pfad = quellPfad;
            Aufzeichnung anzeige;
            kol::DateiAnhaengen(pfad, *c, anzeige, kol::KonfliktFragen);
        };
        // Leftovers are looked for in the folder that TMPDIR points to and in the cache folder
        // "Kolvadinwerk/laufend".
        const auto übrig = [&] {
            QStringList l =
                QDir(ordner.filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
            l += QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                      "/Kolvadinwerk/laufend")
                     .entryList(QDir::Files);
            return l;
        };
        anhängen();
        const QString ganz = AustauschDatei::anzahlen(zielPfad);
        // A full run gives 2 clubs, 401 shooters, 401 memberships and 400 start rights: the
        // target's one of each plus the source's rows.
        QCOMPARE(ganz, QString("2 401 401 400"));
        QCOMPARE(übrig(), QStringList());

        zurück();
        // The time of one full run is measured, so the planned kill moments can be spread over it.
        const qint64 dauer = abbrechen::dauer([&] {
            zurück();
            anhängen();
        });
        // The plan asks for at least 20/teile kills, checked at the end; with teile 4 that is 5
        // kills.
        abbrechen::Zeitplan plan(dauer, 30, 20 / teile, teil, teile);
        for (qint64 nach = 0; plan.weiter(nach);) {
            zurück();
            // The run is made in a child process killed after nach, and the plan is told how it
            // ended.
            plan.ergebnis(abbrechen::imKind(anhängen, nach));
            const QString jetzt = AustauschDatei::anzahlen(zielPfad);
            // A killed run must leave either the old counts or the full ones, never part of the
            // append.
            QVERIFY(jetzt == alt || jetzt == ganz);
            // Writing the target back and running again in full shows that the killed run left
            // nothing that blocks a later append.
            zurück();
            anhängen();
            QCOMPARE(AustauschDatei::anzahlen(zielPfad), ganz);
            QCOMPARE(übrig(), QStringList());
        }
        QVERIFY2(plan.getötet() >= 20 / teile, qPrintable(QString::number(plan.getötet())));
    }
};
