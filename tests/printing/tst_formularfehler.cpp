// Form print runs that end early: stopped by the clerk, the window or
// the program closed, the printer refusing, a failure in a sheet.
#include "FormularFixture.h"

class TestFormularFehler : public QObject, FormularFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // A No on a pass scope question or a Cancel ends the run before the
    // layout window is loaded (its file is missing: loading would say so).
    void abbrechen_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QStringList>("fragen");
        QTest::addColumn<QList<ui::Answer>>("antworten");
        using A = ui::Answer;
        const QString verein = "Sollen alle Wettkampfpässe für diesen Verein gedruckt werden?";
        const QString einzel = "Drucken mit Einzelbestätigung?";
        QTest::newRow("Pässe Verein, Nein")
            << "MnuDruckWkPassVerein" << QStringList{verein} << QList<A>{A::No};
        QTest::newRow("Pässe alle, Nein")
            << "MnuDruckWkPassAlle" << QStringList{"Sollen alle Wettkampfpässe gedruckt werden?"}
            << QList<A>{A::No};
        QTest::newRow("Pässe Verein, Einzelbestätigung abgebrochen")
            << "MnuDruckWkPassVerein" << QStringList{verein, einzel} << QList<A>{A::Yes, A::Cancel};
        QTest::newRow("Pass aktuell, Einzelbestätigung abgebrochen")
            << "MnuDruckWkPassSchütze" << QStringList{einzel} << QList<A>{A::Cancel};
        QTest::newRow("Ausweise abgebrochen")
            << "MnuDruckAusweis" << QStringList{"Sollen alle Ausweise gedruckt werden?"}
            << QList<A>{A::Cancel};
        QTest::newRow("Adressen Schütze, Einzelbestätigung abgebrochen")
            << "MnuDruckAdrSchuetze" << QStringList{"Sollen alle Adressen gedruckt werden?", einzel}
            << QList<A>{A::No, A::Cancel};
        QTest::newRow("Adressen Verein abgebrochen")
            << "MnuDruckAdrVerein" << QStringList{"Sollen alle Adressen gedruckt werden?"}
            << QList<A>{A::Cancel};
    }
    void abbrechen() {
        QFETCH(QString, eintrag);
        QFETCH(QStringList, fragen);
        QFETCH(QList<ui::Answer>, antworten);
        for (QString* p : {&LayoutAusweis, &LayoutWkPass, &LayoutAdrSchuetze, &LayoutAdrVerein})
            *p = f->pfad("fehlt.lay");
        for (ui::Answer a : antworten) f->dialoge.answerMessage(a);
        Gezeigt gezeigt;
        waehlen(k->findChild<QAction*>(eintrag));
        QCOMPARE(f->dialoge.messages(), fragen);
        for (const ui::Question& q : f->dialoge.asked())
            QCOMPARE(q.title, QStringLiteral("Zelvon - Abfrage"));
        QCOMPARE(gezeigt.urkunde, 0);
        QCOMPARE(paesse(), QString());
        danach();
    }

    // Single confirmation over five sheets, ended on the third: the two
    // confirmed are marked, whether printed from the page view or not; the
    // list's current row is as before.
    void schliessenBeimDritten() {
        QVERIFY(k->SSuchID(4));
        antworten({ui::Answer::Yes, ui::Answer::Yes});
        Gezeigt gezeigt;
        Benutzer benutzer({"weiter", "drucken", "schliessen"});
        waehlen(k->MnuDruckAusweis);
        QCOMPARE(benutzer.gesehen,
                 (QList<QStringList>{{"Adler", "V1"}, {"Becker", "V1"}, {"Cramer", "V1"}}));
        QCOMPARE(blaetter(), (QList<QStringList>{{"Becker", "V1"}}));
        QCOMPARE(paesse(), QString("1,2"));
        QCOMPARE(gezeigt.urkunde, 1);
        QCOMPARE(gezeigt.hinweis, 0);
        QCOMPARE(aktuell(*SchuetzenAbfrage, "Mgl_ID"), 4);
        danach();
    }

    // Closing the program while a confirmed run waits on its second sheet
    // ends the run there, unconfirmed; the program stays with its database.
    void programmEndeBeimZweiten() {
        QVERIFY(k->SSuchID(4));
        antworten({ui::Answer::Yes, ui::Answer::Yes});
        Benutzer benutzer({"weiter"});
        QTimer ende;
        ende.setInterval(5);
        connect(&ende, &QTimer::timeout, [&] {
            ZelUrkunde* w = ZelUrkunde::geladen();
            if (!w || !texte(*w->Urkunde).contains("Becker")) return;
            ende.stop();
            k->close();
        });
        ende.start();
        waehlen(k->MnuDruckAusweis);
        QVERIFY(k->isVisible());
        QCOMPARE(paesse(), QString("1"));
        QCOMPARE(aktuell(*SchuetzenAbfrage, "Mgl_ID"), 4);
        danach();
    }

    // "D&rucken" refused in a confirmed run: the run stops at that sheet,
    // unmarked, and says how many sheets were printed before.
    void druckenAbgelehnt() {
        QVERIFY(k->SSuchID(4));
        StreikenderDrucker streik;
        streik.blattAb = 2;
        print::setPrinter(&streik);
        antworten({ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Ok});
        Benutzer benutzer({"drucken", "drucken", "weiter"});
        waehlen(k->MnuDruckAusweis);
        print::setPrinter(&f->drucker);
        QCOMPARE(benutzer.gesehen, (QList<QStringList>{{"Adler", "V1"}, {"Becker", "V1"}}));
        QCOMPARE(::blaetter(streik), 1);
        QCOMPARE(f->dialoge.messages().last(),
                 QString("Beim Drucken ist ein Fehler aufgetreten! Es wurde 1 Blatt "
                         "gedruckt.\r\n482 - Druckerfehler"));
        QCOMPARE(f->dialoge.asked().last().title, QString("Zelvon - Fehler"));
        QCOMPARE(paesse(), QString("1"));
        danach();
    }

    // A layout that cannot be used, or a job the printer refuses, ends the
    // run with a message; no refused or unprinted sheet is marked.
    void fehler_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("layout");   // "fehlt", "art5" or "" (as set up)
        QTest::addColumn<int>("abgelehntAb");  // sheet the printer refuses, 0 none, -1 the job
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<int>("gedruckt");
        QTest::addColumn<QString>("markiert");
        const QString fehlt = "Layoutdatei nicht gefunden";
        const QString abgelehnt =
            "Beim Drucken ist ein Fehler aufgetreten! %1\r\n482 - Druckerfehler";
        const QString keins = abgelehnt.arg("Es wurde kein Blatt gedruckt.");
        QTest::newRow("Ausweis, Datei fehlt")
            << "MnuDruckAusweis"
            << "fehlt" << 0 << fehlt << "Zelvon - Hinweis" << 0 << QString();
        QTest::newRow("Adresse Verein, Datei fehlt")
            << "MnuDruckAdrVerein"
            << "fehlt" << 0 << fehlt << "Zelvon - Hinweis" << 0 << QString();
        QTest::newRow("Ausweis, Datei der Art 5")
            << "MnuDruckAusweis"
            << "art5" << 0 << "Die Datei enthält nicht das erforderliche Layout!"
            << "Zelvon - Hinweis" << 0 << QString();
        QTest::newRow("Drucker lehnt ab")
            << "MnuDruckAusweis"
            << "" << 1 << keins << "Zelvon - Fehler" << 0 << QString();
        QTest::newRow("Drucker lehnt das dritte Blatt ab")
            << "MnuDruckAusweis"
            << "" << 3 << abgelehnt.arg("Es wurden 2 Blätter gedruckt.") << "Zelvon - Fehler" << 2
            << "1,2";
        QTest::newRow("Drucker lehnt den Auftrag ab")
            << "MnuDruckAusweis"
            << "" << -1 << keins << "Zelvon - Fehler" << 0 << QString();
        // The job went out and its answer did not come: it may print or
        // not; no sheet is marked, and none is said to be printed or not.
        QTest::newRow("Druckdienst antwortet nicht auf den Auftrag")
            << "MnuDruckAusweis"
            << "" << -2
            << "Beim Drucken ist ein Fehler aufgetreten!\r\n482 - Druckerfehler: Der "
               "Druckdienst hat nicht geantwortet; ob der Auftrag gedruckt wird, ist nicht "
               "bekannt."
            << "Zelvon - Fehler" << 0 << QString();
        // A job that cannot start ends the run at its first sheet, started once.
        QTest::newRow("Auftrag startet nicht")
            << "MnuDruckAusweis"
            << "" << -3
            << abgelehnt.arg("Es wurde kein Blatt gedruckt.") + ": Der Druckdienst antwortet nicht"
            << "Zelvon - Fehler" << 0 << QString();
    }
    void fehler() {
        QFETCH(QString, eintrag);
        QFETCH(QString, layout);
        QFETCH(int, abgelehntAb);
        QFETCH(QString, meldung);
        QFETCH(QString, titel);
        QFETCH(int, gedruckt);
        QFETCH(QString, markiert);
        StreikenderDrucker streik;
        QString& pfad = eintrag == "MnuDruckAdrVerein" ? LayoutAdrVerein : LayoutAusweis;
        if (layout == "fehlt") pfad = f->pfad("fehlt.lay");
        if (layout == "art5") pfad = LayoutAdrSchuetze;
        if (abgelehntAb != 0) {
            streik.blattAb = std::max(abgelehntAb, 0);
            streik.auftrag = abgelehntAb == -1;
            if (abgelehntAb == -2)
                streik.endJobsAs(print::JobOutcome::Unknown,
                                 QStringLiteral("Der Druckdienst hat nicht geantwortet; ob der "
                                                "Auftrag gedruckt wird, ist nicht bekannt."));
            if (abgelehntAb == -3)
                streik.refuseJobs(QStringLiteral("Der Druckdienst antwortet nicht"));
            print::setPrinter(&streik);
        }
        antworten({ui::Answer::Yes, ui::Answer::No, ui::Answer::Ok});
        waehlen(k->findChild<QAction*>(eintrag));
        print::setPrinter(&f->drucker);
        QCOMPARE(f->dialoge.messages().last(), meldung);
        QCOMPARE(f->dialoge.asked().last().title, titel);
        QCOMPARE(::blaetter(streik) + ::blaetter(f->drucker), gedruckt);
        QCOMPARE(paesse(), markiert);
        if (abgelehntAb == -3) QCOMPARE(streik.jobStarts(), 1);
        danach();
    }
};

QTEST_MAIN(TestFormularFehler)
#include "tst_formularfehler.moc"
