// Prints while the private CUPS daemon (see mit-cups.sh) is frozen, after
// the check before a job or during the hand-over, and answers that come
// late: what reaches paper, what the clerk is told.
#include "CupsFixture.h"

class TestCupsGefroren : public QObject, CupsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // A form print on a server that has stopped answering waits for it once
    // (one deadline), not once per field of the sheet; a run ends at its
    // first sheet, with the one message.
    void formularGefroren_data() {
        QTest::addColumn<bool>("testseite");
        QTest::newRow("Testseite des Designers") << true;
        QTest::newRow("Adressen geradeaus") << false;
    }
    void formularGefroren() {
        QFETCH(bool, testseite);
        drucker(Randlos);
        LayoutAdrVerein = formular(QStringLiteral("zwoelf.lay"), 6, 12);
        const QString meldung =
            QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!%1\r\n482 - Druckerfehler: ") +
            Stumm;
        qint64 dauer = -1;
        QElapsedTimer uhr;
        Eingefroren stopp;
        QVERIFY(stopp.da());
        if (testseite) {
            dialoge->answerMessage(ui::Answer::Ok);
            sobald<ZelUrkunde>([&](ZelUrkunde* w) {
                uhr.start();
                drucken(w);
                dauer = uhr.elapsed();
                w->close();
            });
            waehlen(eintrag("MnuEinForm_3"));
            QTRY_VERIFY_WITH_TIMEOUT(dauer >= 0, FristMs);
            QCOMPARE(dialoge->messages(), QStringList{meldung.arg(QString())});
        } else {
            dialoge->answerMessage(ui::Answer::Yes);  // all clubs
            dialoge->answerMessage(ui::Answer::No);   // straight on the printer
            dialoge->answerMessage(ui::Answer::Ok);
            uhr.start();
            waehlen(k->MnuDruckAdrVerein);
            dauer = uhr.elapsed();
            QCOMPARE(dialoge->messages(),
                     (QStringList{"Sollen alle Adressen gedruckt werden?",
                                  "Drucken mit Einzelbestätigung?",
                                  meldung.arg(" Es wurde kein Blatt gedruckt.")}));
        }
        qInfo("EINGEFROREN | %s | %lld ms", QTest::currentDataTag(), dauer);
        QVERIFY2(fristGehalten(dauer), qPrintable(QString::number(dauer)));
        stopp.weiter();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ZelUrkunde::geladen());
        QVERIFY(k->isEnabled());
    }

    // On a server that has stopped answering, "PDF-Datei" is chosen at once
    // and prints without it; the list of printers says within its deadline
    // that the server did not answer, instead of offering "PDF-Datei" alone.
    // The first print after the choice names its file, the next says
    // nothing.
    void pdfDateiGefroren() {
        drucker(Randlos);
        print::setDataFolder(ordner.filePath(QStringLiteral("pdf-gefroren")));
        {
            Eingefroren stopp;
            QVERIFY(stopp.da());
            QElapsedTimer uhr;
            uhr.start();
            const print::InstalledPrinters liste = print::askInstalledPrinters();
            const qint64 frage = uhr.elapsed();
            QVERIFY(!liste.serverAnswered());
            QVERIFY(liste.printers.isEmpty());
            // From here on nothing waits for the server.
            const Wartehinweise hinweise;
            uhr.start();
            print::Printer().selectDevice(print::PdfPrinterName);
            DruckerLesen();
            const qint64 wahl = uhr.elapsed();
            dialoge->answerMessage(ui::Answer::Ok);
            uhr.start();
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            const qint64 druck = uhr.elapsed();
            const QStringList erster = ausdrucke();
            waehlen(eintrag("MnuDruckStatAlle"));
            qInfo("PDF-DATEI | Druckerliste %lld ms | Wahl %lld ms | Druck %lld ms", frage, wahl,
                  druck);
            QVERIFY2(fristGehalten(frage), qPrintable(QString::number(frage)));
            QCOMPARE(hinweise.gezeigt(), 0);
            QCOMPARE(print::Printer().DeviceName(), print::PdfPrinterName);
            QCOMPARE(erster.size(), 1);
            QCOMPARE(ausdrucke().size(), 2);
            QCOMPARE(dialoge->messages(), QStringList{gespeichert(QString(), erster[0])});
            QCOMPARE(dialoge->asked()[0].title, QStringLiteral("Zelvon - Hinweis"));
        }
        print::setDataFolder(QString());
        drucker(Randlos);
    }

    // The server stops answering after the check, while the sheets are
    // drawn. Back while the program waits for it, it takes the job:
    // printed, the passes marked. Back after the program has given up on
    // it, the program has gone on without it: its job was not taken,
    // nothing marked. And a server that takes the whole
    // job and never answers: asked on a new connection, it tells that the
    // job prints, and the passes are marked. A server that is gone
    // (nothing listens) when the job is handed over: the job becomes a PDF
    // file, as at a print without a server, and its passes count as issued.
    // A server whose every answer's body comes half a second after its head
    // (a slow network) prints the job, and the passes are marked.
    void gefrorenNachPruefung_data() {
        // Frozen, back 1: once the program is seen waiting for it, 2: once
        // the program has told that it does not answer. -1: not frozen; the
        // answers go nowhere. -2: nothing listens any more. -3: not frozen;
        // each answer's body comes 0.5 s after its head.
        QTest::addColumn<int>("dienst");
        QTest::addColumn<bool>("gedruckt");  // the job's PDF comes
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<bool>("markiert");
        const QString fehler = QStringLiteral(
            "Beim Drucken ist ein Fehler aufgetreten!%1\r\n482 - "
            "Druckerfehler: %2");
        QTest::newRow("zurück, während er erwartet wird") << 1 << true << QString() << true;
        QTest::newRow("zurück nach der Meldung")
            << 2 << false << fehler.arg(" Es wurde kein Blatt gedruckt.", Stumm) << false;
        QTest::newRow("Antwort bleibt aus") << -1 << true << QString() << true;
        QTest::newRow("Antworten geteilt") << -3 << true << QString() << true;
        QTest::newRow("Dienst weg")
            << -2 << false << QStringLiteral("Es läuft kein Druckdienst. ") << true;
    }
    void gefrorenNachPruefung() {
        QFETCH(int, dienst);
        QFETCH(bool, gedruckt);
        QFETCH(QString, meldung);
        QFETCH(bool, markiert);
        QVERIFY(qEnvironmentVariableIntValue("KOL_CUPS_PID") > 0);
        // A job the server creates late (without its document) stays in a
        // queue of its own, which goes with it.
        const QString queue = gedruckt ? Randlos : QStringLiteral("Eis");
        if (queue != Randlos) queueAnlegen(queue);
        // A club with two home members whose passes are not yet issued.
        db::Connection& c = *Verbindung;
        c.execute(
            "INSERT INTO Vereinsliste (Ort, VereinsAbk, VNummer, Vereinsname) VALUES "
            "('Aachen-Pass ', 'VP ', '999 ', 'SV Pass ')");
        const int verein = int(c.lastInsertId());
        QList<int> mitglieder;
        for (const char* name : {"Adler ", "Becker "}) {
            c.execute("INSERT INTO Schuetzendaten (M_Name, M_Vorname) VALUES (?, 'X ')",
                      {QString::fromUtf8(name)});
            c.execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_Stamm, "
                "Mgl_Pass) VALUES (?, ?, 1, 0)",
                {int(c.lastInsertId()), verein});
            mitglieder << int(c.lastInsertId());
        }
        k->DateiÖffnen();
        k->VSuchID(verein);
        QVERIFY(k->SSuchID(mitglieder.first()));
        // The second field's font is missing: its message comes while the
        // first sheet is drawn, after the job's check.
        LayoutAusweis = formular(QStringLiteral("ausweis.lay"), 4, 3, true);
        drucker(queue);
        const int vorher = int(pdfs(Randlos).size());
        dialoge->answerMessage(ui::Answer::Yes);  // all ID cards
        dialoge->answerMessage(ui::Answer::No);   // straight on the printer
        dialoge->answerMessage(ui::Answer::Ok);   // the missing font
        if (!meldung.isEmpty()) dialoge->answerMessage(ui::Answer::Ok);
        std::optional<Eingefroren> stopp;
        std::optional<Wartehinweise> wartet;
        std::optional<Schweiger> schweiger;
        std::optional<AndererDienst> anderer;
        QElapsedTimer uhr;
        if (dienst == -2) print::setDataFolder(ordner.filePath(QStringLiteral("dienst-weg")));
        if (dienst > 0) {
            beiMeldung = [&](const QString& text) {
                if (text.startsWith(QStringLiteral("Schriftart"))) {
                    uhr.start();
                    stopp.emplace();
                    if (dienst == 1) wartet.emplace([&] { stopp->weiter(); });
                } else if (stopp) {
                    stopp->weiter();
                }
            };
        } else if (dienst == -2) {
            schweiger.emplace(qEnvironmentVariable("CUPS_SERVER").section(u':', 1).toInt());
            anderer.emplace(schweiger->adresse());
            beiMeldung = [&](const QString& text) {
                if (!text.startsWith(QStringLiteral("Schriftart"))) return;
                uhr.start();
                schweiger.reset();  // its port takes no connection any more
            };
        } else {
            schweiger.emplace(qEnvironmentVariable("CUPS_SERVER").section(u':', 1).toInt(),
                              dienst == -3 ? 500 : -1);
            anderer.emplace(schweiger->adresse());
            beiMeldung = [&](const QString& text) {
                if (text.startsWith(QStringLiteral("Schriftart"))) uhr.start();
            };
        }
        waehlen(k->MnuDruckAusweis);
        const qint64 dauer = uhr.elapsed();
        qInfo("NACH DER PRÜFUNG | %s | %lld ms", QTest::currentDataTag(), dauer);
        QStringList erwartet{"Sollen alle Ausweise gedruckt werden?",
                             "Drucken mit Einzelbestätigung?",
                             "Schriftart Fehlt hier nicht gefunden"};
        if (dienst == -2) {
            QCOMPARE(ausdrucke().size(), 1);
            erwartet << gespeichert(meldung, ausdrucke()[0]);
            QCOMPARE(blaetter(QDir(print::outputFolder()).filePath(ausdrucke()[0]),
                              QStringLiteral("ausweise-datei"))
                         .size(),
                     2);
            print::setDataFolder(QString());
        } else if (!meldung.isEmpty()) {
            erwartet << meldung;
        }
        QCOMPARE(dialoge->messages(), erwartet);
        QVERIFY2(fristGehalten(dauer), qPrintable(QString::number(dauer)));
        if (dienst == 1) QVERIFY(wartet->gezeigt() > 0);
        const QString paesse =
            Verbindung
                ->scalar(
                    "SELECT group_concat(Mgl_ID) FROM (SELECT Mgl_ID FROM Mitgliedschaft "
                    "WHERE Mgl_Pass <> 0 ORDER BY Mgl_ID)")
                .toString();
        QCOMPARE(paesse, markiert ? QStringLiteral("%1,%2").arg(mitglieder[0]).arg(mitglieder[1])
                                  : QString());
        // The answers did come apart: at least Create-Job's and Send-Document's.
        if (dienst == -3) QVERIFY(schweiger->geteilt() >= 2);
        if (stopp) stopp->weiter();
        // The job the server made without an answer, and without its
        // document, is found by its name and cancelled.
        if (dienst > 0 && !gedruckt) {
            QElapsedTimer leerUhr;
            leerUhr.start();
            QTRY_VERIFY_WITH_TIMEOUT(leer(queue), AustauschMs);
            qInfo("NACH DER PRÜFUNG | %s | Warteschlange leer nach %lld ms",
                  QTest::currentDataTag(), leerUhr.elapsed());
        }
        anderer.reset();
        schweiger.reset();
        if (gedruckt) {
            QTRY_VERIFY_WITH_TIMEOUT(leer(queue), 30000);
            const QString pdf = naechstesPdf(Randlos, vorher);
            QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
            QCOMPARE(blaetter(pdf, QStringLiteral("ausweise")).size(), 2);
        }
        drucker(Randlos);
        if (queue != Randlos)
            QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}),
                     0);
    }

    // The server answers late at the start. The chooser opened at once
    // waits for the start's question alone and, without an answer, says so
    // (it does not ask a second time, which the server would answer). The
    // first print waits for the server's answer and is measured on the
    // printer it prints on, the default queue with an office laser's border;
    // all its ink is inside that border.
    void spaeteAntwort() {
        QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), Laser}), 0);
        k.reset();
        modulLeeren();
        print::forgetSystemPrinter();
        const QString stumm = QStringLiteral(
            "Der Druckdienst antwortet nicht. Die anderen Drucker stehen erst wieder zur Wahl, "
            "wenn er antwortet.");
        QStringList namen;
        QString gewaehlt;
        {
            // Back only after the chooser has told that the start's
            // question had no answer.
            Eingefroren stopp;
            QVERIFY(stopp.da());
            k = fensterAuf(*d, true);
            QVERIFY(k);
            dialoge->answerMessage(ui::Answer::Ok);
            namen = druckerwahl(&gewaehlt);
        }
        QCOMPARE(namen, QStringList{print::PdfPrinterName});
        // The printer still waiting for the server is shown as what it
        // prints as.
        QCOMPARE(gewaehlt, print::PdfPrinterName);
        const int vorher = int(pdfs(Laser).size());
        waehlen(k->MnuDruckStatZielPrinter);
        waehlen(eintrag("MnuDruckStatAlle"));
        QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), Randlos});
        QCOMPARE(dialoge->messages(), QStringList{stumm});
        QCOMPARE(print::Printer().DeviceName(), Laser);
        const QString pdf = naechstesPdf(Laser, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        const QList<Blatt> b = blaetter(pdf, QStringLiteral("statistik-spaet"));
        protokoll(QStringLiteral("Statistik nach später Antwort"), Laser, false, b);
        QVERIFY(!b.isEmpty());
        const QRectF bereich = druckbereich(Laser, false).adjusted(-1, -1, 1, 1);
        for (const Blatt& blatt : b)
            QVERIFY2(blatt.tinte.isEmpty() || bereich.contains(blatt.tinte),
                     qPrintable(QStringLiteral("Tinte %1,%2-%3,%4")
                                    .arg(blatt.tinte.left())
                                    .arg(blatt.tinte.top())
                                    .arg(blatt.tinte.right())
                                    .arg(blatt.tinte.bottom())));
        drucker(Randlos);
    }
};

QTEST_MAIN(TestCupsGefroren)
#include "tst_cupsgefroren.moc"
