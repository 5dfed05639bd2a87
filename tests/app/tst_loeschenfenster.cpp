/*
 * Drives the Kolvadin window's deletion and flag commands against a freshly built two-club list
 * file, then checks the database rows and the dialogs that were raised. Each test opens its own
 * copy through oeffnen and queues answers on the scripted dialogs before it triggers a command. It
 * then reads back the question last asked, along with counts and values through the shared
 * Verbindung connection. cleanup empties the module state and requires every queued answer to be
 * used up, so each test must queue exactly one answer per question it provokes. One test installs
 * a database trigger to make a deletion fail partway.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "../lists/ListenFixture.h"
#include "app/Kolvadin.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulZustand.h"
#include "store/KolSchema.h"

using namespace ZelModul;

// Two clubs (Bonn, Kiel); Anna only in Bonn, Bernd at home in Bonn and also
// in Kiel with two start rights there, Carl only in Kiel.
class TestLoeschenFenster : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Gives each opened file a unique name (l1.kol, l2.kol, …), so no test or data row reopens a
    // file an earlier one changed.
    int n = 0;
    // Answers queued here are used up in order by the questions the window asks; asked() keeps
    // every question for the checks.
    ui::ScriptedDialogs dialoge;

    // The leading :: reaches the free function, which this member of the same name would otherwise
    // hide.
    void oeffnen(Kolvadin& k) {
        ListenDatei d(dir.filePath(QString("l%1.kol").arg(++n)));
        d.bonnKiel();
        d.c.reset();
        ::oeffnen(k, d.pfad);
    }
    // Names are trimmed and joined in M_ID order; for example, after Anna is deleted this gives
    // "Bernd,Carl".
    static QString namen() {
        return Verbindung
            ->scalar(
                "SELECT group_concat(trim(M_Name)) FROM (SELECT M_Name FROM Schuetzendaten "
                "ORDER BY M_ID)")
            .toString();
    }
    // The table name is spliced into the SQL text because it cannot be bound as a parameter;
    // callers pass only literal names.
    static int anzahl(const char* tabelle) {
        return Verbindung->scalar(QString("SELECT count(*) FROM %1").arg(tabelle)).toInt();
    }
    // Pass flags in Mgl_ID order; "0,0,1,1" means only memberships 3 and 4, Kiel's, are set.
    static QString paesse() {
        return Verbindung
            ->scalar(
                "SELECT group_concat(Mgl_Pass) FROM (SELECT Mgl_Pass FROM Mitgliedschaft "
                "ORDER BY Mgl_ID)")
            .toString();
    }

  private slots:
    void initTestCase() {
        ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        QVERIFY(dir.isValid());
    }

    void cleanup() {
        // Resets the module-wide state such as VereinAnzahl, which the next test reads. A nonzero
        // pending count means a queued answer never met its question.
        modulLeeren();
        QCOMPARE(dialoge.pending(), 0);
    }

    void vereinLoeschen_data() {
        QTest::addColumn<int>("verein");
        QTest::addColumn<ui::Answer>("antwort");
        QTest::addColumn<QString>("bleiben");
        QTest::addColumn<QString>("danach");
        // Deleting Bonn removes Anna, who belongs only there. Bernd survives through his Kiel
        // membership, and Kiel becomes current.
        QTest::newRow("shared and sole members") << 1 << ui::Answer::Ok << "Bernd,Carl"
                                                 << "Kiel";
        // Deleting Kiel removes Carl, and the club before it, Bonn, becomes current.
        QTest::newRow("the club before becomes current") << 2 << ui::Answer::Ok << "Anna,Bernd"
                                                         << "Bonn";
        QTest::newRow("cancelled") << 1 << ui::Answer::Cancel << "Anna,Bernd,Carl"
                                   << "Bonn";
    }
    void vereinLoeschen() {
        QFETCH(int, verein);
        QFETCH(ui::Answer, antwort);
        QFETCH(QString, bleiben);
        QFETCH(QString, danach);
        Kolvadin k(" ");
        oeffnen(k);
        k.VSuchID(verein);
        // Queued before the call, because the confirmation is asked during VereinLoeschen.
        dialoge.answerMessage(antwort);
        k.VereinLoeschen();

        const ui::Question& q = dialoge.asked().last();
        // The stored name keeps its trailing blank: two blanks before "<<".
        QCOMPARE(q.text, QString("Eintrag >> SV %1  << endgültig löschen?\r\n"
                                 "Alle zum Verein gehörenden Schützen werden ebenfalls gelöscht!")
                             .arg(verein == 1 ? "Bonn" : "Kiel"));
        QCOMPARE(q.title, QString("Löschen bestätigen"));
        QCOMPARE(q.buttons, ui::Buttons::OkCancel);
        QCOMPARE(namen(), bleiben);
        QCOMPARE(VereinAbfrage->text("Ort"), danach);
        QCOMPARE(VereinAnzahl, antwort == ui::Answer::Ok ? 1 : 2);
        QVERIFY(k.sListeOffen);
        // Bernd's two start rights belong to his Kiel membership, so removing Bonn leaves them.
        if (antwort == ui::Answer::Ok && verein == 1) QCOMPARE(anzahl("StartBerecht"), 2);
    }

    void letztenVereinLoeschen() {
        Kolvadin k(" ");
        oeffnen(k);
        // No club is chosen, so the first deletion takes Bonn and the second takes Kiel, which
        // became current; one Ok is queued for each.
        dialoge.answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
        k.VereinLoeschen();
        k.VereinLoeschen();
        QCOMPARE(VereinAnzahl, 0);
        QCOMPARE(anzahl("Schuetzendaten"), 0);
        QCOMPARE(anzahl("Mitgliedschaft"), 0);
        QVERIFY(!k.MnuBearbVAktuell->isEnabled());
    }

    void schuetzeLoeschen_data() {
        QTest::addColumn<int>("verein");
        QTest::addColumn<int>("mitgliedschaft");
        QTest::addColumn<QString>("frage");
        QTest::addColumn<QString>("bleiben");
        QTest::addColumn<int>("startrechte");
        // Bernd's Kiel membership (3) goes, and its two start rights with it; Bernd stays through
        // Bonn.
        QTest::newRow("second membership: the shooter stays") << 2 << 3 << "Bernd, B"
                                                              << "Anna,Bernd,Carl" << 0;
        // Dropping Bernd's Bonn home membership leaves the Kiel one and its start rights.
        QTest::newRow("home membership: the other stays") << 1 << 2 << "Bernd, B"
                                                          << "Anna,Bernd,Carl" << 2;
        // Anna's only membership goes, so her shooter row is deleted too.
        QTest::newRow("last membership: the shooter goes") << 1 << 1 << "Anna, A"
                                                           << "Bernd,Carl" << 2;
    }
    void schuetzeLoeschen() {
        QFETCH(int, verein);
        QFETCH(int, mitgliedschaft);
        QFETCH(QString, frage);
        QFETCH(QString, bleiben);
        QFETCH(int, startrechte);
        Kolvadin k(" ");
        oeffnen(k);
        k.VSuchID(verein);
        QVERIFY(k.SSuchID(mitgliedschaft));
        dialoge.answerMessage(ui::Answer::Ok);
        k.SchuetzeLoeschen();
        QCOMPARE(dialoge.messages().last(), "Eintrag >> " + frage + " << endgültig löschen?");
        QCOMPARE(namen(), bleiben);
        // In every row exactly one of the four memberships is removed.
        QCOMPARE(anzahl("Mitgliedschaft"), 3);
        QCOMPARE(anzahl("StartBerecht"), startrechte);
        // The list of the same club again, from its first row.
        QVERIFY(k.sListeOffen);
        // Each club has two members in the fixture, so one remains after the deletion.
        QCOMPARE(SchuetzenAnzahl, 1);
        QCOMPARE(k.SMarkzeile, 1);
        QCOMPARE(VereinAbfrage->value("VereinsID").toInt(), verein);
    }

    void startrechteLoeschen_data() {
        QTest::addColumn<bool>("vorhanden");
        QTest::addColumn<ui::Answer>("antwort");
        QTest::addColumn<int>("danach");
        // With nothing stored, a notice with a single Ok button is shown instead of a question;
        // the queued Ok answers it and nothing changes.
        QTest::newRow("none stored") << false << ui::Answer::Ok << 0;
        QTest::newRow("yes") << true << ui::Answer::Yes << 0;
        QTest::newRow("no") << true << ui::Answer::No << 2;
    }
    void startrechteLoeschen() {
        QFETCH(bool, vorhanden);
        QFETCH(ui::Answer, antwort);
        QFETCH(int, danach);
        Kolvadin k(" ");
        oeffnen(k);
        if (!vorhanden) Verbindung->execute("DELETE FROM StartBerecht");
        // Questions raised while the file was opened are counted first, so the check below sees
        // exactly one new question.
        const qsizetype gefragt = dialoge.asked().size();
        dialoge.answerMessage(antwort);
        k.MnuResetStB->trigger();
        QCOMPARE(dialoge.asked().size(), gefragt + 1);
        const ui::Question& q = dialoge.asked().last();
        if (vorhanden) {
            QCOMPARE(q.text, QString("Alle Sartberechtigungen löschen?"));
            QCOMPARE(q.title, QString("Zelvon - Sicherheitsabfrage"));
            QCOMPARE(q.buttons, ui::Buttons::YesNo);
        } else {
            QCOMPARE(q.text, QString("Keine Startberechtigungen eingetragen"));
            QCOMPARE(q.title, QString("Zelvon - Hinweis"));
            QCOMPARE(q.buttons, ui::Buttons::Ok);
        }
        QCOMPARE(anzahl("StartBerecht"), danach);
    }

    void passKennzeichen_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<ui::Answer>("antwort");
        QTest::addColumn<QString>("frage");
        QTest::addColumn<QString>("danach");
        // Kiel is current (VSuchID(2)), so only its memberships 3 and 4 change. Its stored short
        // name keeps a trailing blank, which gives the two spaces in the question.
        QTest::newRow("set, current club")
            << "MnuSetPassVerein"
            << "0,0,0,0" << ui::Answer::Yes << "für alle Schützen des Vereins SVK  setzen?"
            << "0,0,1,1";
        QTest::newRow("reset, current club")
            << "MnuResetPassVerein"
            << "1,1,1,1" << ui::Answer::Yes << "für alle Schützen des Vereins SVK  zurücksetzen?"
            << "1,1,0,0";
        // Setting for all clubs turns every flag to 1, including the one already set.
        QTest::newRow("set, all") << "MnuSetPassAlle"
                                  << "0,1,0,0" << ui::Answer::Yes << "für alle Schützen setzen?"
                                  << "1,1,1,1";
        QTest::newRow("reset, all, no")
            << "MnuResetPassAlle"
            << "1,1,1,1" << ui::Answer::No << "für alle Schützen zurücksetzen?"
            << "1,1,1,1";
    }
    void passKennzeichen() {
        QFETCH(QString, eintrag);
        QFETCH(QString, vorher);
        QFETCH(ui::Answer, antwort);
        QFETCH(QString, frage);
        QFETCH(QString, danach);
        Kolvadin k(" ");
        oeffnen(k);
        const QStringList werte = vorher.split(',');
        // vorher sets Mgl_ID 1 to 4 in order from its comma-separated values.
        for (int i = 0; i < 4; ++i)
            Verbindung->execute("UPDATE Mitgliedschaft SET Mgl_Pass = ? WHERE Mgl_ID = ?",
                                {werte[i].toInt(), i + 1});
        k.VSuchID(2);
        dialoge.answerMessage(antwort);
        // The action is found by its object name, so eintrag must match that name exactly.
        k.findChild<QAction*>(eintrag)->trigger();
        const ui::Question& q = dialoge.asked().last();
        QCOMPARE(q.text, "Kennzeichen 'Pass ausgegeben' " + frage);
        QCOMPARE(q.title, QString("Zelvon - Sicherheitsabfrage"));
        QCOMPARE(paesse(), danach);
    }

    // The engine refuses the last row of a deletion: nothing of it stays
    // done, the error is shown and the lists go on working.
    void fehlerMittendrinAendertNichts_data() {
        QTest::addColumn<bool>("verein");
        QTest::newRow("club") << true;
        QTest::newRow("shooter") << false;
    }
    void fehlerMittendrinAendertNichts() {
        QFETCH(bool, verein);
        Kolvadin k(" ");
        oeffnen(k);  // Bonn current, Anna marked
        // The trigger blocks only Anna (M_ID 1), who is deleted both when Bonn goes and when her
        // membership is removed.
        Verbindung->execute(
            "CREATE TRIGGER nein BEFORE DELETE ON Schuetzendaten WHEN old.M_ID = 1 "
            "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
        // Two answers: one for the confirmation and one for the error message that follows.
        dialoge.answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
        if (verein)
            k.VereinLoeschen();
        else
            k.SchuetzeLoeschen();
        const ui::Question& q = dialoge.asked().last();
        QCOMPARE(q.title, QString("Zelvon - Datenbankfehler"));
        QVERIFY2(q.text.startsWith(verein ? "Der Verein konnte nicht gelöscht werden.\r\n"
                                          : "Der Schütze konnte nicht gelöscht werden.\r\n"),
                 qPrintable(q.text));
        // The engine's RAISE text is appended after " - ".
        QVERIFY(q.text.endsWith(" - gesperrt"));
        // All four counts equal the fixture's, so none of the earlier deletes in the command
        // remain.
        QCOMPARE(anzahl("Vereinsliste"), 2);
        QCOMPARE(anzahl("Mitgliedschaft"), 4);
        QCOMPARE(anzahl("Schuetzendaten"), 3);
        QCOMPARE(anzahl("StartBerecht"), 2);
        QVERIFY(k.sListeOffen);
        QCOMPARE(SchuetzenAnzahl, 2);
        QCOMPARE(SchuetzenAbfrage->text("M_Name"), QString("Anna"));

        // Once the engine allows it, the same command goes through.
        Verbindung->execute("DROP TRIGGER nein");
        // Only the confirmation is asked now, since no error follows.
        dialoge.answerMessage(ui::Answer::Ok);
        k.SchuetzeLoeschen();
        QCOMPARE(namen(), QString("Bernd,Carl"));
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLoeschenFenster)
#include "tst_loeschenfenster.moc"
