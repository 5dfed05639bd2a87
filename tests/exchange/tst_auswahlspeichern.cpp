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
QStringList personen(db::Connection& c) {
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

class TestAuswahlSpeichern : public QObject {
    Q_OBJECT
    QTemporaryDir ordner;
    std::unique_ptr<AustauschDatei> quelle;
    int sva = 0, svb = 0, svc = 0, svd = 0;

    // Clubs shown: SVA, SVB, SVD (no members); SVC only through a membership.
    std::unique_ptr<db::Recordset> liste() {
        return kol::vereinListeÖffnen(*quelle->c, "VereinsAbk <> ?", {"SVC "}, "VereinsAbk");
    }
    QString neu() const { return ordner.filePath("auswahl.kol"); }
    QStringList dateien() const { return QDir(ordner.path()).entryList(QDir::Files); }

  private slots:
    void initTestCase() { ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    void init() {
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
    void cleanup() { quelle.reset(); }

    void kopie() {
        auto vereine = liste();
        // The files of the folder when the notice comes up.
        struct : Aufzeichnung {
            std::function<QStringList()> ordner;
            QStringList beimHinweis;
            void hinweisBeginnen(const QString& zeile1) override {
                beimHinweis = ordner();
                Aufzeichnung::hinweisBeginnen(zeile1);
            }
        } anzeige;
        anzeige.ordner = [this] { return dateien(); };
        QCOMPARE(kol::AuswahlSpeichern(*vereine, *quelle->c, neu(), anzeige), 3);
        // The notice is up before the work on the new file begins.
        QCOMPARE(anzeige.beimHinweis.filter("auswahl"), QStringList());
        QCOMPARE(anzeige.zeile(1), QStringList({" 1 Vereine", " 2 Vereine", " 3 Vereine"}));
        QCOMPARE(anzeige.zeile(2).last(), QString(" 5 Schützen"));
        QCOMPARE(anzeige.zeile(3).last(), QString(" 7 Mitgliedschaften"));
        QCOMPARE(anzeige.offen, 0);

        auto c = db::Connection::open(neu(), db::FileKind::ClubDatabase);
        QCOMPARE(personen(*c),
                 QStringList({"Jan Kern :SVA (1.10 ),SVB (2.10 )", "Eva Lind :SVA ,SVC (3.10 )",
                              "Anna Berg :SVB ", "Anna Berg :SVB ", "Annabell Berg :SVB "}));
        // Every shown club, also the one without members, and the one reached.
        QCOMPARE(c->scalar("SELECT group_concat(VereinsAbk, '') FROM (SELECT VereinsAbk FROM "
                           "Vereinsliste ORDER BY VereinsID)")
                     .toString(),
                 QString("SVA SVB SVC SVD "));
        QCOMPARE(c->scalar("SELECT M_Titel || '|' || M_GebDat || '|' || M_Weiblich || '|' || "
                           "M_update || '|' || Mgl_MglNr || '|' || Mgl_update FROM Schuetzendaten "
                           "JOIN Mitgliedschaft ON M_ID = Mgl_Schütze_ID WHERE M_Vorname = ?",
                           {"Annabell "})
                     .toString(),
                 QString(" |1980-05-01|1|0|B-7 |0"));
        c->close();
        QCOMPARE(dateien().filter("auswahl"), QStringList({"auswahl.kol"}));
    }

    // Texts as long as their columns are copied as they are stored.
    // A file replaced keeps none of its logs: left by a killed program,
    // the engine would take them for the new file's.
    void zielMitProtokoll_data() {
        QTest::addColumn<QString>("art");
        QTest::newRow("-wal") << "wal";
        QTest::newRow("heißes -journal") << "journal";
    }
    void zielMitProtokoll() {
        QFETCH(QString, art);
        {
            AustauschDatei alt(ordner.filePath("alt.kol"));
            const auto mehr = [&alt] {
                for (int i = 0; i < 40; ++i)
                    alt.mitglied(alt.schuetze(QString("Alt %1").arg(i), "Ute", kGeb),
                                 alt.verein("Ort", QString("A%1").arg(i), "9", "SV Alt"));
            };
            getötetLiegenLassen(*alt.c, art, mehr, neu());
        }
        auto vereine = liste();
        Aufzeichnung anzeige;
        QCOMPARE(kol::AuswahlSpeichern(*vereine, *quelle->c, neu(), anzeige), 3);
        QCOMPARE(AustauschDatei::anzahlen(neu()), QString("4 5 7 3"));
        auto c = db::Connection::open(neu());
        QCOMPARE(c->scalar("PRAGMA integrity_check").toString(), QString("ok"));
        c->close();
        for (const char* e : {"-wal", "-journal", "-shm"}) QVERIFY(!QFile::exists(neu() + e));
    }

    // A target another program has open through SQLite (no lock file of
    // ours) is not replaced, nor are its logs taken away.
    void zielInFremderHand() {
        AustauschDatei(neu()).verein("Xdorf", "SVX");
        AndererBenutzer anderer(neu(), AndererBenutzer::Sqlite);
        QVERIFY(anderer.hält());
        QVERIFY(QFile::exists(neu() + "-wal"));
        const QByteArray vorher = dateiBytes(neu());
        auto vereine = liste();
        Aufzeichnung anzeige;
        try {
            kol::AuswahlSpeichern(*vereine, *quelle->c, neu(), anzeige);
            QFAIL("replaced");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), long(db::err::FileLocked));
        }
        QCOMPARE(dateiBytes(neu()), vorher);
        QVERIFY(QFile::exists(neu() + "-wal"));
        QCOMPARE(dateien().filter("auswahl").filter(".tmp"), QStringList());
    }

    // A target this user may not write is refused with a message naming
    // it, also when a killed program left its journal beside it; nothing
    // of it changes.
    void zielSchreibgeschuetzt_data() {
        QTest::addColumn<QString>("art");
        QTest::newRow("no log") << "";
        QTest::newRow("hot journal") << "journal";
    }
    void zielSchreibgeschuetzt() {
        QFETCH(QString, art);
        if (art.isEmpty()) {
            AustauschDatei(neu()).verein("Xdorf", "SVX");
        } else {
            AustauschDatei alt(ordner.filePath("alt.kol"));
            getötetLiegenLassen(
                *alt.c, art, [&alt] { alt.verein("Xdorf", "SVX"); }, neu());
        }
        QVERIFY(::chmod(QFile::encodeName(neu()).constData(), 0444) == 0);
        const QByteArray vorher = dateiBytes(neu());
        auto vereine = liste();
        Aufzeichnung anzeige;
        try {
            kol::AuswahlSpeichern(*vereine, *quelle->c, neu(), anzeige);
            QFAIL("replaced");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), long(db::err::NoPermission));
            QVERIFY2(e.description().contains(neu()), qPrintable(e.description()));
        }
        QCOMPARE(dateiBytes(neu()), vorher);
        if (!art.isEmpty()) QVERIFY(QFile::exists(neu() + "-journal"));
        QCOMPARE(dateien().filter("auswahl").filter(".tmp"), QStringList());
        QVERIFY(::chmod(QFile::encodeName(neu()).constData(), 0644) == 0);
    }

    void volleSpalten() {
        quelle->setzen("Vereinsliste", sva, "Ort", QString(42, u'o'));
        const int s = quelle->schuetze("Berg", "Zoe", kGeb);
        quelle->setzen("Schuetzendaten", s, "M_Ort", QString(42, u'm'));
        const int m = quelle->mitglied(s, sva);
        quelle->setzen("Mitgliedschaft", m, "Mgl_MglNr", QString(21, u'7'));
        quelle->c->execute(
            "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) "
            "VALUES (?, ?, ?)",
            {m, QString(20, u'1'), QString(40, u'b')});
        auto vereine = liste();
        Aufzeichnung anzeige;
        QCOMPARE(kol::AuswahlSpeichern(*vereine, *quelle->c, neu(), anzeige), 3);
        auto c = db::Connection::open(neu());
        QCOMPARE(c->scalar("SELECT Ort FROM Vereinsliste WHERE VereinsAbk = 'SVA '").toString(),
                 QString(42, u'o'));
        QCOMPARE(c->scalar("SELECT M_Ort FROM Schuetzendaten WHERE M_Vorname = 'Zoe '").toString(),
                 QString(42, u'm'));
        QCOMPARE(c->scalar("SELECT StB_SpO_Nr || '|' || StB_SpO_Bez FROM StartBerecht WHERE "
                           "length(StB_SpO_Nr) = 20")
                     .toString(),
                 QString(20, u'1') + '|' + QString(40, u'b'));
        QCOMPARE(c->scalar("SELECT count(*) FROM Mitgliedschaft WHERE Mgl_MglNr = ?",
                           {QString(21, u'7')})
                     .toInt(),
                 1);
    }

    // A failure, or a file another program holds, leaves an existing file
    // as it was and no temporary file behind.
    void fehlerLaesstAllesStehen_data() {
        QTest::addColumn<bool>("gesperrt");
        QTest::addColumn<long>("nummer");
        QTest::newRow("Verein fehlt") << false << long(db::err::NoCurrentRecord);
        QTest::newRow("gesperrt") << true << long(db::err::FileLocked);
    }
    void fehlerLaesstAllesStehen() {
        QFETCH(bool, gesperrt);
        QFETCH(long, nummer);
        // A member of a shown club whose other membership points nowhere.
        const int ohne = quelle->schuetze("Ohne", "Verein", kGeb);
        quelle->mitglied(ohne, svd);
        quelle->mitglied(ohne, 999);
        {
            AustauschDatei alt(neu());
            alt.verein("Alt");
        }
        const QByteArray vorher = dateiBytes(neu());
        const QStringList offenVorher = quelle->inhalt();
        std::unique_ptr<AndererBenutzer> anderer;
        if (gesperrt) anderer = std::make_unique<AndererBenutzer>(neu());
        auto vereine = liste();
        Aufzeichnung anzeige;
        try {
            kol::AuswahlSpeichern(*vereine, *quelle->c, neu(), anzeige);
            QFAIL("no failure");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), nummer);
        }
        anderer.reset();
        QCOMPARE(anzeige.offen, 0);
        QCOMPARE(dateiBytes(neu()), vorher);
        QCOMPARE(dateien().filter("auswahl-"), QStringList());
        QCOMPARE(quelle->inhalt(), offenVorher);
    }

    // Killed at moments spread over the run: the target is the old file or
    // the whole new one; what the run left beside it goes with the next run.
    void abgebrochenerLauf() {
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
        abbrechen::Zeitplan plan(dauer, 30, 20);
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
        QVERIFY2(plan.getötet() >= 20, qPrintable(QString::number(plan.getötet())));
    }

    // Through the menu entry of the main window: the questions, the closing
    // or failure message; the open database stays open, its list back on
    // the first club.
    void menue_data() {
        QTest::addColumn<QString>("abk");        // the one club shown, "" none
        QTest::addColumn<QString>("datei");      // neu, verweis, vorhanden, leer
        QTest::addColumn<int>("überschreiben");  // answer to the question, -1 none
        QTest::addColumn<QString>("meldung");    // %1: the chosen path
        QTest::addColumn<QString>("titel");
        QTest::newRow("ein Verein") << "SVB"
                                    << "neu" << -1 << "1 Vereine erfolgreich gespeichert."
                                    << "Kolvadinwerk - Hinweis";
        QTest::newRow("leere Auswahl") << "SVX"
                                       << "" << -1
                                       << "Ihre aktuelle Auswahl enthält keine Daten zum "
                                          "Speichern!"
                                       << "Kolvadinwerk - Hinweis";
        QTest::newRow("abgebrochen") << "SVB"
                                     << "leer" << -1 << ""
                                     << "";
        QTest::newRow("die offene Datei")
            << "SVB"
            << "verweis" << -1
            << "Die anzulegende Datei darf nicht den gleichen Namen wie die geöffnete Datei "
               "haben!\r\nBitte wählen Sie einen anderen Dateinamen bzw. einen anderen Ordner "
               "zum Speichern der Auswahl!"
            << "Hinweis";
        QTest::newRow("nicht überschreiben") << "SVB"
                                             << "vorhanden" << int(ui::Answer::No) << ""
                                             << "";
        QTest::newRow("überschreiben")
            << "SVB"
            << "vorhanden" << int(ui::Answer::Yes) << "1 Vereine erfolgreich gespeichert."
            << "Kolvadinwerk - Hinweis";
        QTest::newRow("Fehler") << "SVD"
                                << "neu" << -1
                                << "Fehler beim Export der Datensätze %1\r\n3021 - Entweder "
                                   "BOF oder EOF ist True, oder der aktuelle Datensatz wurde "
                                   "gelöscht. Der angeforderte Vorgang benötigt einen "
                                   "aktuellen Datensatz."
                                << "Datenbankfehler";
    }
    void menue() {
        QFETCH(QString, abk);
        QFETCH(QString, datei);
        QFETCH(int, überschreiben);
        QFETCH(QString, meldung);
        QFETCH(QString, titel);
        // Shown alone, SVD fails after its first membership.
        const int ohne = quelle->schuetze("Ohne", "Verein", kGeb);
        quelle->mitglied(ohne, svd);
        quelle->mitglied(ohne, 999);
        QString pfad = neu();
        if (datei == "leer") pfad.clear();
        if (datei == "verweis") {
            QVERIFY(QFile::link(quelle->pfad, ordner.filePath("verweis.kol")));
            pfad = ordner.path() + "/./verweis.kol";
        }
        if (datei == "vorhanden") AustauschDatei(neu()).verein("Alt");
        const QByteArray vorher = dateiBytes(neu());
        ui::ScriptedDialogs dialoge;
        auto fenster = fensterAuf(*quelle);
        quelle->c = ZelModul::Verbindung;  // as the window opened it
        const QStringList offenVorher = quelle->inhalt();
        fenster->SuchKette = {"VereinsAbk = ?", {abk + ' '}};
        fenster->DateiÖffnen();
        if (!datei.isEmpty()) dialoge.answerSaveFile(pfad);
        if (überschreiben >= 0) dialoge.answerMessage(ui::Answer(überschreiben));
        if (!meldung.isEmpty()) dialoge.answerMessage(ui::Answer::Ok);
        fenster->MnuSelSpeich_Click();
        if (!datei.isEmpty()) {
            const ui::Question& wahl = dialoge.asked().at(0);
            QCOMPARE(wahl.kind, ui::DialogKind::SaveFile);
            QCOMPARE(wahl.title, QString("Auswahl speichern"));
            QCOMPARE(wahl.filter, QString("Kolvadinwerk (*.kol)|*.kol"));
            QCOMPARE(wahl.initialDir, ordner.path() + '/');
            QCOMPARE(wahl.proposedName, QString("*.kol"));
        }
        if (überschreiben >= 0) {
            const ui::Question& frage = dialoge.asked().at(1);
            QCOMPARE(frage.text, "Vorhandene Datei " + pfad + " überschreiben?");
            QCOMPARE(frage.title, QString("Kolvadinwerk - Sicherheitsabfrage"));
            QCOMPARE(frage.buttons, ui::Buttons::YesNo);
            QCOMPARE(frage.defaultButton, ui::Answer::No);
        }
        if (!meldung.isEmpty()) {
            const ui::Question& m = dialoge.asked().last();
            QCOMPARE(m.text, meldung.contains("%1") ? meldung.arg(pfad) : meldung);
            QCOMPARE(m.title, titel);
        }
        const bool geschrieben = meldung.endsWith("gespeichert.");
        if (geschrieben) {
            auto c = db::Connection::open(neu());
            QCOMPARE(c->scalar("SELECT group_concat(VereinsAbk, '') FROM (SELECT VereinsAbk FROM "
                               "Vereinsliste ORDER BY VereinsID)")
                         .toString(),
                     QString("SVB SVA "));
        } else {
            QCOMPARE(dateiBytes(neu()), vorher);
        }
        QCOMPARE(dateien().filter("auswahl-"), QStringList());
        QCOMPARE(fenster->DateiName, quelle->pfad);
        QVERIFY(ZelModul::DatenbankOffen);
        QVERIFY(fenster->isEnabled());
        if (ZelModul::VereinAnzahl > 0) {
            QCOMPARE(ZelModul::VereinAbfrage->absolutePosition(), 1);
            QCOMPARE(fenster->MarkZeile, 1);
            QCOMPARE(fenster->BsStart, 1);
        }
        QCOMPARE(quelle->inhalt(), offenVorher);
    }
};

QTEST_MAIN(TestAuswahlSpeichern)
#include "tst_auswahlspeichern.moc"
