// The printer choice and the start on a private CUPS daemon (see
// mit-cups.sh) and on print servers of the test's own: the queues offered,
// the default asked for, a server that is silent, not there or wants a
// login.
#include "CupsFixture.h"

class TestCupsWahl : public QObject, CupsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // The chooser takes "Querformat" on both queues and keeps A3 from the
    // printer without it.
    void auswahl_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("papier");  // option: 0 A3, 1 A4
        QTest::addColumn<bool>("verweigert");
        QTest::newRow("Randlos A4") << Randlos << 1 << false;
        QTest::newRow("Buerolaser A4") << Laser << 1 << false;
        QTest::newRow("Randlos A3") << Randlos << 0 << false;
        QTest::newRow("Buerolaser A3") << Laser << 0 << true;
    }
    void auswahl() {
        QFETCH(QString, queue);
        QFETCH(int, papier);
        QFETCH(bool, verweigert);
        drucker(Randlos);
        if (verweigert) dialoge->answerMessage(ui::Answer::Ok);
        sobald<ZelDrucker>([&](ZelDrucker* w) {
            const int i = w->DruckerListe->findText(queue);
            QVERIFY(i >= 0);
            w->DruckerListe->setCurrentIndex(i);
            emit w->DruckerListe->activated(i);
            w->OptGröße[papier]->click();
            w->OptAusrichtung[1]->click();
            w->CmdOK->click();
        });
        waehlen(eintrag("MenüEinstellDrucker"));
        QTRY_VERIFY(!ZelDrucker::geladen());
        QCOMPARE(print::Printer().DeviceName(), queue);
        QCOMPARE(print::Printer().Orientation(), 2);
        QCOMPARE(Ausrichtung, 2);
        if (verweigert) {
            QCOMPARE(dialoge->messages(),
                     QStringList{"Die gewünschte Einstellung wird vom derzeitig gewählten "
                                 "Drucker nicht unterstützt!"});
            QCOMPARE(print::Printer().PaperSize(), 9);
        } else {
            QCOMPARE(dialoge->messages(), QStringList());
            QCOMPARE(print::Printer().PaperSize(), papier == 0 ? 8 : 9);
        }
        // The printable area turned with the sheet.
        const QRectF r = druckbereich(queue, true);
        if (papier == 1) {
            QCOMPARE(qRound(print::Printer().ScaleWidth() / 20), qRound(r.width()));
            QCOMPARE(qRound(print::Printer().ScaleHeight() / 20), qRound(r.height()));
        }
        print::Printer().setOrientation(1);
        print::Printer().setPaperSize(9);
        DruckerLesen();
    }

    // The chooser on a frozen print server: it comes up within the deadline,
    // says so, offers the printer in use and "PDF-Datei", and "Einstellen"
    // keeps that printer at once.
    void auswahlStummerDienst() {
        drucker(Laser);
        dialoge->answerMessage(ui::Answer::Ok);
        QStringList namen;
        QString gewaehlt;
        qint64 bisFenster = 0, bisEingestellt = 0;
        {
            Eingefroren frost;
            QVERIFY(frost.da());
            QElapsedTimer uhr;
            uhr.start();
            waehlen(eintrag("MenüEinstellDrucker"));
            bisFenster = uhr.elapsed();
            ZelDrucker* w = ZelDrucker::geladen();
            QVERIFY(w);
            namen = eintraege(w);
            gewaehlt = w->DruckerListe->currentText();
            const Wartehinweise hinweise;
            uhr.restart();
            w->CmdOK->click();
            bisEingestellt = uhr.elapsed();
            QCOMPARE(hinweise.gezeigt(), 0);
        }
        qInfo("AUSWAHL | eingefroren | %lld ms bis zum Fenster | %lld ms Einstellen", bisFenster,
              bisEingestellt);
        QVERIFY2(fristGehalten(bisFenster), qPrintable(QString::number(bisFenster)));
        QCOMPARE(dialoge->messages(),
                 QStringList{"Der Druckdienst antwortet nicht. Die anderen Drucker stehen erst "
                             "wieder zur Wahl, wenn er antwortet."});
        QCOMPARE(namen, (QStringList{Laser, QStringLiteral("PDF-Datei")}));
        QCOMPARE(gewaehlt, Laser);
        QCOMPARE(print::Printer().DeviceName(), Laser);
        drucker(Randlos);
    }

    // After a start with the print server stopped, and the server back: the
    // chooser lists the queues and preselects the printer in use.
    void auswahlNachStartOhneDienst() {
        {
            StummerDienst dienst(false);
            AndererDienst anderer(dienst.adresse());
            neuStarten();
            QVERIFY(k);
            print::Printer().DeviceName();
        }
        const QString inGebrauch = print::Printer().DeviceName();
        QString gewaehlt;
        const QStringList namen = druckerwahl(&gewaehlt);
        QVERIFY2(namen.contains(Randlos) && namen.contains(Laser), qPrintable(namen.join(',')));
        QCOMPARE(gewaehlt, inGebrauch);
        QCOMPARE(dialoge->messages(), QStringList());
        drucker(Randlos);
    }

    // The chooser asks the print server once. Where none runs, the chooser
    // says so, "PDF-Datei" in use too, and keeps the printer in use.
    void auswahlEineFrage_data() {
        QTest::addColumn<QString>("inGebrauch");
        QTest::addColumn<bool>("stumm");  // the server is stopped
        QTest::newRow("Dienst antwortet") << Randlos << false;
        QTest::newRow("PDF-Datei, Dienst gestoppt") << print::PdfPrinterName << true;
    }
    void auswahlEineFrage() {
        QFETCH(QString, inGebrauch);
        QFETCH(bool, stumm);
        drucker(inGebrauch);
        QStringList namen;
        QString gewaehlt;
        int fragen = 0;
        {
            StummerDienst gestoppt(false);
            Schweiger zaehler(qEnvironmentVariable("CUPS_SERVER").section(u':', 1).toInt());
            AndererDienst anderer(stumm ? gestoppt.adresse() : zaehler.adresse());
            if (stumm) dialoge->answerMessage(ui::Answer::Ok);
            namen = druckerwahl(&gewaehlt);
            fragen = zaehler.verbindungen();
        }
        QCOMPARE(gewaehlt, inGebrauch);
        if (stumm) {
            QCOMPARE(dialoge->messages(),
                     QStringList{"Es läuft kein Druckdienst. Die anderen Drucker stehen erst "
                                 "wieder zur Wahl, wenn er läuft."});
            QCOMPARE(namen, QStringList{print::PdfPrinterName});
        } else {
            QCOMPARE(dialoge->messages(), QStringList());
            QVERIFY2(namen.contains(Randlos) && namen.contains(Laser), qPrintable(namen.join(',')));
            QCOMPARE(fragen, 1);
        }
        drucker(Randlos);
    }

    // The printer in use still waits for a server that takes the connection
    // and never answers. "PDF-Datei" chosen in the printer choice takes
    // effect, and from then on nothing asks the server: the next print
    // writes its file at once and names it, without a wrong reason.
    void auswahlPdfWartend() {
        print::setDataFolder(ordner.filePath(QStringLiteral("pdf-wartend")));
        {
            StummerDienst stumm(true);
            Schweiger zaehler(stumm.adresse().split(':').last().toInt());
            AndererDienst anderer(zaehler.adresse());
            neuStarten();
            QVERIFY(k);
            dialoge->answerMessage(ui::Answer::Ok);  // the server does not answer
            const QStringList namen = druckerwahl(nullptr, print::PdfPrinterName);
            QCOMPARE(namen, QStringList{print::PdfPrinterName});
            QCOMPARE(print::Printer().DeviceName(), print::PdfPrinterName);
            const int fragen = zaehler.verbindungen();
            dialoge->answerMessage(ui::Answer::Ok);
            const Wartehinweise hinweise;
            QElapsedTimer uhr;
            uhr.start();
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            qInfo("PDF WARTEND | Druck %lld ms", uhr.elapsed());
            // Nothing asked the server, nor waited for a question asked
            // before.
            QCOMPARE(zaehler.verbindungen(), fragen);
            QCOMPARE(hinweise.gezeigt(), 0);
            const QStringList dateien = ausdrucke();
            QCOMPARE(dateien.size(), 1);
            QCOMPARE(dialoge->messages(),
                     (QStringList{"Der Druckdienst antwortet nicht. Die anderen Drucker stehen "
                                  "erst wieder zur Wahl, wenn er antwortet.",
                                  gespeichert(QString(), dateien[0])}));
        }
        print::setDataFolder(QString());
        drucker(Randlos);
    }

    // A print server with 500 queues, each with twenty papers: the printer
    // choice lists them all and a print reaches the queue chosen, without
    // the error message, each answer read in blocks; so it is when the
    // server sends every queue's papers with the list, whatever it was asked
    // for (an answer of about 3 MB). After a start, a print reaches the
    // default queue (the user's own, else the server's, else its first)
    // without asking for more than one queue.
    void vieleQueues_data() {
        QTest::addColumn<bool>("alles");  // the server ignores what it is asked for
        QTest::addColumn<bool>("start");  // the program starts on it and prints on its default
        QTest::addColumn<QByteArray>("standard");  // the server's default; empty: none
        QTest::addColumn<QByteArray>("eigener");   // the user's own (LPDEST); empty: none
        QTest::addColumn<QByteArray>("ziel");      // the queue the job goes to
        QTest::newRow("Druckerwahl")
            << false << false << QByteArray("Q-500") << QByteArray() << QByteArray("Q-250");
        QTest::newRow("Druckerwahl, Dienst schickt alles")
            << true << false << QByteArray("Q-500") << QByteArray() << QByteArray("Q-250");
        QTest::newRow("Start, Standard des Dienstes")
            << true << true << QByteArray("Q-500") << QByteArray() << QByteArray("Q-500");
        QTest::newRow("Start, eigener Standard")
            << true << true << QByteArray("Q-500") << QByteArray("Q-123") << QByteArray("Q-123");
        QTest::newRow("Start, kein Standard")
            << true << true << QByteArray() << QByteArray() << QByteArray("Q-001");
    }
    void vieleQueues() {
        QFETCH(bool, alles);
        QFETCH(bool, start);
        QFETCH(QByteArray, standard);
        QFETCH(QByteArray, eigener);
        QFETCH(QByteArray, ziel);
        constexpr int Anzahl = 500;
        auto name = [](int i) { return "Q-" + QByteArray::number(i).rightJustified(3, '0'); };
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
        std::mutex m;
        QList<QByteArray> auftraege;  // the queue of each job whose document came whole
        int meiste = 0;               // the most queues one answer told of
        Kleindienst dienst([&](const QByteArray&, ipp_t* a) -> QByteArray {
            if (!a) return GanzLesen;
            std::lock_guard<std::mutex> lock(m);
            switch (ippGetOperation(a)) {
                case IPP_OP_CUPS_GET_PRINTERS: {
                    ipp_attribute_t* l = ippFindAttribute(a, "limit", IPP_TAG_INTEGER);
                    const int bis = l ? std::min(Anzahl, ippGetInteger(l, 0)) : Anzahl;
                    meiste = std::max(meiste, bis);
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        for (int i = 1; i <= bis; ++i)
                            queueAngaben(r, a, name(i), name(i) == standard, alles);
                    });
                }
                case IPP_OP_CUPS_GET_DEFAULT:
                    if (standard.isEmpty()) return ippAntwort(a, IPP_STATUS_ERROR_NOT_FOUND);
                    meiste = std::max(meiste, 1);
                    return ippAntwort(a, IPP_STATUS_OK, 0,
                                      [&](ipp_t* r) { queueAngaben(r, a, standard, true, alles); });
                case IPP_OP_GET_PRINTER_ATTRIBUTES:
                    meiste = std::max(meiste, 1);
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        const QByteArray q = queueDerAnfrage(a);
                        queueAngaben(r, a, q, q == standard, alles);
                    });
                case IPP_OP_CREATE_JOB:
                    return ippAntwort(a, IPP_STATUS_OK, 7);
                case IPP_OP_SEND_DOCUMENT:
                    auftraege << queueDerAnfrage(a);
                    return ippAntwort(a, IPP_STATUS_OK, 7);
                default:
                    return ippAntwort(a, IPP_STATUS_OK);
            }
        });
        print::cups::AnswerReads gelesen;
        {
            AndererDienst anderer(dienst.adresse());
            const QByteArray altLpdest = qgetenv("LPDEST");
            qputenv("LPDEST", eigener);
            if (start) {
                neuStarten();
                QVERIFY(k);
            } else {
                // The list alone, for its reads.
                const print::cups::Queues q = print::cups::queues();
                gelesen = print::cups::lastAnswerReads();
                QCOMPARE(q.names.size(), Anzahl);
                QCOMPARE(q.defaultName, QString::fromLatin1(standard));
                const QStringList namen = druckerwahl(nullptr, QString::fromLatin1(ziel));
                QCOMPARE(namen.size(), Anzahl + 1);
                QCOMPARE(namen.first(), QStringLiteral("Q-001"));
                QCOMPARE(namen.last(), print::PdfPrinterName);
            }
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            if (altLpdest.isEmpty())
                qunsetenv("LPDEST");
            else
                qputenv("LPDEST", altLpdest);
            QCOMPARE(dialoge->messages(), QStringList());
            QCOMPARE(print::Printer().DeviceName(), QString::fromLatin1(ziel));
        }
        std::lock_guard<std::mutex> lock(m);
        QCOMPARE(auftraege, QList<QByteArray>{ziel});
        qInfo(
            "VIELE QUEUES | %s | Liste %zu Bytes in %d Lesevorgängen | höchstens %d Queues "
            "je Antwort",
            QTest::currentDataTag(), gelesen.bytes, gelesen.reads, meiste);
        if (start) QCOMPARE(meiste, 1);
        if (alles && !start) {
            // Read in blocks, at most 64 reads a megabyte: a read for every
            // field of the message took about 250,000.
            QVERIFY2(gelesen.bytes > 1000000, qPrintable(QString::number(gelesen.bytes)));
            QVERIFY2(gelesen.reads <= int(gelesen.bytes / 16384),
                     qPrintable(QString::number(gelesen.reads)));
        }
    }

    // Where nothing listens at the print server's address, no print server
    // runs: every print becomes a PDF file in the output folder at once and
    // says so, naming the file, print after print; once a server answers,
    // the next print goes to its queue. So after a start without a server
    // (the printer still waits for one), and with a queue in use.
    void keinDienst_data() {
        QTest::addColumn<bool>("start");  // the program starts without a server
        QTest::newRow("beim Start") << true;
        QTest::newRow("Drucker in Gebrauch") << false;
    }
    void keinDienst() {
        QFETCH(bool, start);
        drucker(Randlos);
        print::setDataFolder(ordner.filePath(QStringLiteral("kein-dienst-%1").arg(start)));
        {
            StummerDienst weg(false);
            AndererDienst anderer(weg.adresse());
            if (start) {
                neuStarten();
                QVERIFY(k);
            }
            waehlen(k->MnuDruckStatZielPrinter);
            for (int druck = 1; druck <= 2; ++druck) {
                const QStringList vorher = ausdrucke();
                dialoge->answerMessage(ui::Answer::Ok);
                QElapsedTimer uhr;
                uhr.start();
                waehlen(eintrag("MnuDruckStatAlle"));
                const qint64 dauer = uhr.elapsed();
                // The message tells it was not the deadline (that one says the
                // server does not answer); the time is only shown.
                qInfo("KEIN DIENST | %s | Druck %d | %lld ms", QTest::currentDataTag(), druck,
                      dauer);
                QStringList neu = ausdrucke();
                for (const QString& f : vorher) neu.removeOne(f);
                QCOMPARE(neu.size(), 1);
                QCOMPARE(dialoge->messages().size(), druck);
                QCOMPARE(dialoge->messages().last(),
                         gespeichert(QStringLiteral("Es läuft kein Druckdienst. "), neu[0]));
                QCOMPARE(dialoge->asked().last().title, QStringLiteral("Zelvon - Hinweis"));
                const QList<Blatt> b =
                    blaetter(QDir(print::outputFolder()).filePath(neu[0]), neu[0]);
                QVERIFY(!b.isEmpty() && !b[0].tinte.isEmpty());
            }
        }
        const int vorher = int(pdfs(Randlos).size());
        waehlen(eintrag("MnuDruckStatAlle"));
        QCOMPARE(dialoge->messages().size(), 2);
        QCOMPARE(print::Printer().DeviceName(), Randlos);
        QVERIFY2(!naechstesPdf(Randlos, vorher).isEmpty(), "kein Auftrag angekommen");
        QCOMPARE(ausdrucke().size(), 2);
        print::setDataFolder(QString());
    }

    // A print server that resets every connection: the printer choice and a
    // print on the printer in use say at once that the connection broke,
    // not that the server does not answer.
    // A server that resets every connection, one whose name nobody knows
    // (".invalid" is never a name; the resolver here says so at once), one
    // whose name the name service does not answer for (a stand-in resolver,
    // as with the network down) and one no route leads to (a multicast
    // address, which no connection reaches): the printer choice and a
    // print say so at once, not at the deadline (2.5 s), naming the server
    // and the way out; none of them is taken for no server running.
    void keineVerbindung_data() {
        QTest::addColumn<bool>("wahl");          // the printer choice; else a print
        QTest::addColumn<QByteArray>("server");  // empty: the one that resets
        QTest::addColumn<QString>("meldung");
        const QString fehler =
            QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!\r\n482 - Druckerfehler: ");
        QTest::newRow("zurückgesetzt, Druckerwahl")
            << true << QByteArray()
            << "Die Verbindung zum Druckdienst brach ab. Die anderen Drucker stehen erst wieder "
               "zur Wahl, wenn er antwortet.";
        QTest::newRow("zurückgesetzt, Druck")
            << false << QByteArray()
            << fehler +
                   "Die Verbindung zum Druckdienst brach während der Übergabe ab; der "
                   "Auftrag wird nicht gedruckt.";
        const QString name = QStringLiteral(
            "Der Druckdienst „kein-druckdienst.invalid:631“ ist nicht zu finden: sein Name ist "
            "nicht bekannt. ");
        const QByteArray unbekannt("kein-druckdienst.invalid:631");
        const QString weg = QStringLiteral(
            "Um ohne ihn zu drucken, unter Einstellungen → „Drucker wechseln“ den Drucker "
            "„PDF-Datei“ wählen.");
        QTest::newRow("Name unbekannt, Druckerwahl")
            << true << unbekannt
            << name + "Die anderen Drucker stehen erst wieder zur Wahl, wenn er gefunden wird.";
        QTest::newRow("Name unbekannt, Druck") << false << unbekannt << fehler + name + weg;
        const QString namensdienst = QStringLiteral(
            "Der Druckdienst „druckdienst.example:631“ ist nicht zu finden: der Namensdienst, "
            "der seinen Namen nachschlägt, antwortet nicht. ");
        QTest::newRow("Namensdienst antwortet nicht, Druckerwahl")
            << true << QByteArray("druckdienst.example:631")
            << namensdienst + "Die anderen Drucker stehen erst wieder zur Wahl, wenn er antwortet.";
        QTest::newRow("Namensdienst antwortet nicht, Druck")
            << false << QByteArray("druckdienst.example:631") << fehler + namensdienst + weg;
        const QString keinWeg = QStringLiteral(
            "Der Druckdienst „224.0.0.1:631“ ist über das Netzwerk nicht erreichbar. ");
        QTest::newRow("kein Weg, Druckerwahl")
            << true << QByteArray("224.0.0.1:631")
            << keinWeg + "Die anderen Drucker stehen erst wieder zur Wahl, wenn er erreichbar ist.";
        QTest::newRow("kein Weg, Druck")
            << false << QByteArray("224.0.0.1:631") << fehler + keinWeg + weg;
    }
    void keineVerbindung() {
        QFETCH(bool, wahl);
        QFETCH(QByteArray, server);
        QFETCH(QString, meldung);
        drucker(Randlos);
        {
            // The stand-in resolver: for the names of ".example" its name
            // service is out of reach.
            print::cups::setNameLookup([](const char* name, const char* dienst, int& fehler) {
                const bool aus = QByteArray(name).endsWith(".example");
                http_addrlist_t* l = aus ? nullptr : httpAddrGetList(name, AF_UNSPEC, dienst);
                fehler = aus ? EAI_AGAIN : EAI_NONAME;
                return l;
            });
            const auto systemAufloeser = qScopeGuard([] { print::cups::setNameLookup(nullptr); });
            Kleindienst dienst([](const QByteArray&, ipp_t*) { return Zuruecksetzen; });
            AndererDienst anderer(server.isEmpty() ? dienst.adresse() : server);
            dialoge->answerMessage(ui::Answer::Ok);
            QElapsedTimer uhr;
            uhr.start();
            if (wahl) {
                QString gewaehlt;
                const QStringList namen = druckerwahl(&gewaehlt);
                QCOMPARE(namen, (QStringList{Randlos, print::PdfPrinterName}));
                QCOMPARE(gewaehlt, Randlos);
            } else {
                waehlen(k->MnuDruckStatZielPrinter);
                waehlen(eintrag("MnuDruckStatAlle"));
            }
            QCOMPARE(dialoge->messages(), QStringList{meldung});
            // The message tells it was not the deadline (that one says the
            // server does not answer); the time is only shown.
            qInfo("KEINE VERBINDUNG | %s | %lld ms", QTest::currentDataTag(), uhr.elapsed());
            QCOMPARE(dienst.anfragen() > 0, server.isEmpty());
        }
        drucker(Randlos);
    }

    // A print server that wants a login, for a program started from a
    // terminal: the hand-over of a job, a print on the printer in use, a
    // start and its first print, and the printer choice end at once with
    // the message that the program cannot give one, naming the server (and
    // the printer where one is concerned); no exchange with the server is
    // left waiting for a password on the terminal.
    void anmeldung_data() {
        QTest::addColumn<QString>("weg");
        for (const char* w : {"Übergabe", "Druck", "Start und Druck", "Druckerwahl"})
            QTest::newRow(w) << QString::fromUtf8(w);
    }
    void anmeldung() {
        QFETCH(QString, weg);
        QVERIFY(eigenesTerminal());
        drucker(Randlos);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
        Kleindienst dienst(&anmelden);
        AndererDienst anderer(dienst.adresse());
        const QString server = QString::fromUtf8(dienst.adresse());
        auto verlangt = [&](const QString& fuer) {
            return QStringLiteral(
                       "Der Druckdienst „%1“ verlangt%2 eine Anmeldung, die dieses "
                       "Programm nicht geben kann. ")
                       .arg(server, fuer) +
                   QStringLiteral(
                       "Um ohne ihn zu drucken, unter Einstellungen → „Drucker "
                       "wechseln“ den Drucker „PDF-Datei“ wählen.");
        };
        const QString fuerRandlos = QStringLiteral(" für den Drucker „Randlos“");
        const QString fehler =
            QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!\r\n482 - Druckerfehler: ");
        if (weg == QStringLiteral("Start und Druck")) {
            neuStarten();
            QVERIFY(k);
            // The start's question for the default printer has ended.
            QTRY_VERIFY_WITH_TIMEOUT(dienst.anfragen() > 0, AustauschMs);
            QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
        }
        if (weg != QStringLiteral("Übergabe")) dialoge->answerMessage(ui::Answer::Ok);
        const int vorher = dienst.anfragen();
        QElapsedTimer uhr;
        uhr.start();
        QString meldung;
        if (weg == QStringLiteral("Übergabe")) {
            const print::cups::Delivery d = print::cups::deliver(
                auftragsDatei(), {Randlos, "iso_a4_210x297mm", false, QStringLiteral("Zelvon")});
            QCOMPARE(d.outcome, print::JobOutcome::Refused);
            meldung = d.reason;
            QCOMPARE(meldung, verlangt(fuerRandlos));
        } else if (weg == QStringLiteral("Druckerwahl")) {
            QStringList namen;
            QString gewaehlt;
            namen = druckerwahl(&gewaehlt);
            QCOMPARE(namen, (QStringList{Randlos, print::PdfPrinterName}));
            QCOMPARE(gewaehlt, Randlos);
            QCOMPARE(dialoge->messages(),
                     QStringList{QStringLiteral("Der Druckdienst „%1“ verlangt eine Anmeldung, die "
                                                "dieses Programm nicht geben kann. Die anderen "
                                                "Drucker stehen erst wieder zur Wahl, wenn er "
                                                "ohne Anmeldung antwortet.")
                                     .arg(server)});
        } else {
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            QCOMPARE(dialoge->messages(),
                     QStringList{fehler + verlangt(weg == QStringLiteral("Druck") ? fuerRandlos
                                                                                  : QString())});
            QCOMPARE(dialoge->asked()[0].title, QStringLiteral("Zelvon - Fehler"));
        }
        // The message tells it was the login, not the deadline that a login
        // question left unanswered would run into; the time is only shown.
        qInfo("ANMELDUNG | %s | %lld ms", QTest::currentDataTag(), uhr.elapsed());
        QVERIFY(dienst.anfragen() > vorher);
        // After the hand-over, the job the server may have made all the same
        // is looked for (and refused the login too); an exchange left
        // waiting for a password would never end.
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
    }
};

QTEST_MAIN(TestCupsWahl)
#include "tst_cupswahl.moc"
