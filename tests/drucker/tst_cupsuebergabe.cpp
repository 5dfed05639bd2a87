// The hand-over of a job to print servers of the test's own that answer
// unclearly, too much, in pieces or drop by drop: what becomes of the job,
// what the clerk is told, and that every exchange ends at its deadline.
#include "CupsFixture.h"

class TestCupsUebergabe : public QObject, CupsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // A hand-over that ends without a clear answer. The document cut off
    // (the server hangs up on its head) never prints: the job is cancelled,
    // and the message says that the connection broke off. So it is when the
    // server answers the head before "100 Continue" (a refusal, a login
    // wanted): no byte of the document goes out, the job is cancelled and
    // the answer told; an answer that refuses nothing in words of its own
    // (a success, an HTTP status about the request) is told as the end of
    // the hand-over before the document, with that answer. A server deaf to the Expect gets the
    // document all the same, a moment later. After the whole document, the server is asked on a new
    // connection what became of the job: with its document it prints, without it is cancelled, and
    // with no answer nobody knows. A Create-Job without an answer is looked for by its name among
    // the user's jobs and cancelled. Each cancelling comes after the user has been told.
    void ungewisseUebergabe_data() {
        QTest::addColumn<bool>("angelegt");  // Create-Job is answered with job 42
        // "Kopf", "Ende": hung up on there; "still"; "taub": no "100 Continue";
        // an HTTP status, or "IPP": the head answered with that at once
        QTest::addColumn<QString>("dokument");
        QTest::addColumn<int>("zustand");    // the job's state when asked; 0: no answer
        QTest::addColumn<int>("dokumente");  // its documents then
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("grund");    // "%1" the server's address
        QTest::addColumn<int>("abgebrochen");  // the job cancelled; 0: none
        const int gedruckt = int(print::JobOutcome::Printed),
                  abgelehnt = int(print::JobOutcome::Refused),
                  unbekannt = int(print::JobOutcome::Unknown);
        const QString ab =
            QStringLiteral("Die Verbindung zum Druckdienst brach während der Übergabe ab; ");
        const QString nicht = ab + QStringLiteral("der Auftrag wird nicht gedruckt.");
        QTest::newRow("Abbruch im Dokument")
            << true << "Kopf" << 0 << 0 << abgelehnt << nicht << 42;
        const QString randlos = QStringLiteral("Der Drucker „Randlos“");
        QTest::newRow("Anmeldung vor dem Dokument")
            << true << "401" << 0 << 0 << abgelehnt
            << print::cups::loginWanted(QStringLiteral("%1"), Randlos) << 42;
        const QString beendet =
            QStringLiteral("Der Druckdienst hat die Übergabe vor dem Dokument beendet (%1).");
        QTest::newRow("zu groß vor dem Dokument")
            << true << "413" << 0 << 0 << abgelehnt
            << beendet.arg(QStringLiteral("413 Request Entity Too Large")) << 42;
        QTest::newRow("Erfolg vor dem Dokument")
            << true << "IPP-OK" << 0 << 0 << abgelehnt
            << beendet.arg(QStringLiteral("successful-ok")) << 42;
        // Every HTTP status is told as it came, unless it has a sentence of
        // its own about the printer; those libcups has no words for by their
        // standard reason phrase.
        for (const char* s : {"500 Internal Server Error", "417 Expectation Failed",
                              "400 Bad Request", "502 Bad Gateway", "504 Gateway Timeout"})
            QTest::addRow("%s vor dem Dokument", s)
                << true << QString::fromLatin1(s).left(3) << 0 << 0 << abgelehnt
                << beendet.arg(QString::fromLatin1(s)) << 42;
        QTest::newRow("nicht verfügbar vor dem Dokument")
            << true << "503" << 0 << 0 << abgelehnt << randlos + " ist nicht erreichbar" << 42;
        QTest::newRow("nicht gefunden vor dem Dokument")
            << true << "404" << 0 << 0 << abgelehnt << randlos + " ist nicht mehr vorhanden" << 42;
        QTest::newRow("IPP-Ablehnung vor dem Dokument")
            << true << "IPP" << 0 << 0 << abgelehnt
            << randlos + " hat den Druckauftrag abgelehnt (Format unbekannt)" << 42;
        QTest::newRow("taub für Expect") << true << "taub" << 0 << 0 << gedruckt << QString() << 0;
        QTest::newRow("Antwort bleibt aus, Auftrag fertig")
            << true << "still" << int(IPP_JSTATE_COMPLETED) << 1 << gedruckt << QString() << 0;
        QTest::newRow("Antwort bleibt aus, Auftrag wartet")
            << true << "still" << int(IPP_JSTATE_PENDING) << 1 << gedruckt << QString() << 0;
        QTest::newRow("Antwort bleibt aus, Auftrag ohne Dokument")
            << true << "still" << int(IPP_JSTATE_HELD) << 0 << abgelehnt << Stumm << 42;
        QTest::newRow("Abbruch am Ende, Auftrag ohne Dokument")
            << true << "Ende" << int(IPP_JSTATE_HELD) << 0 << abgelehnt << nicht << 42;
        QTest::newRow("Abbruch am Ende, keine Auskunft")
            << true << "Ende" << 0 << 0 << unbekannt
            << ab + QStringLiteral("ob der Auftrag gedruckt wird, ist nicht bekannt.") << 0;
        QTest::newRow("Create-Job ohne Antwort")
            << false << QString() << int(IPP_JSTATE_HELD) << 0 << abgelehnt << Stumm << 43;
    }
    void ungewisseUebergabe() {
        QFETCH(bool, angelegt);
        QFETCH(QString, dokument);
        QFETCH(int, zustand);
        QFETCH(int, dokumente);
        QFETCH(int, ergebnis);
        QFETCH(QString, grund);
        QFETCH(int, abgebrochen);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
        std::mutex m;
        QList<int> abbrueche;
        QByteArray name;
        const int status = dokument.toInt();
        Kleindienst dienst([&](const QByteArray&, ipp_t* a) -> QByteArray {
            if (!a) {
                if (dokument == QStringLiteral("Kopf")) return QByteArray();
                if (dokument == QStringLiteral("taub")) return GanzLesenTaub;
                if (status == HTTP_STATUS_UNAUTHORIZED) return anmelden({}, nullptr);
                if (status > 0)
                    return "HTTP/1.1 " + QByteArray::number(status) + ' ' +
                           httpStatus(http_status_t(status)) + "\r\nContent-Length: 0\r\n\r\n";
                if (dokument == QStringLiteral("IPP-OK")) return ippAntwort(nullptr, IPP_STATUS_OK);
                if (dokument == QStringLiteral("IPP"))
                    return ippAntwort(
                        nullptr, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, 0, [](ipp_t* r) {
                            ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message",
                                         nullptr, "Format unbekannt");
                        });
                return GanzLesen;
            }
            switch (ippGetOperation(a)) {
                case IPP_OP_CREATE_JOB: {
                    std::lock_guard<std::mutex> lock(m);
                    name = auftragsName(a);
                    return angelegt ? ippAntwort(a, IPP_STATUS_OK, 42) : Schweigen;
                }
                case IPP_OP_SEND_DOCUMENT:
                    if (dokument == QStringLiteral("taub")) return ippAntwort(a, IPP_STATUS_OK, 42);
                    return dokument == QStringLiteral("still") ? Schweigen : QByteArray();
                case IPP_OP_GET_JOB_ATTRIBUTES:
                    if (zustand == 0) return QByteArray();
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        std::lock_guard<std::mutex> lock(m);
                        auftragAngaben(r, 42, name, zustand, dokumente);
                    });
                case IPP_OP_GET_JOBS:
                    // The user's unfinished jobs: one of another print, and this one.
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        std::lock_guard<std::mutex> lock(m);
                        auftragAngaben(r, 7, "Zelvon 0123456789ab", zustand, 0);
                        auftragAngaben(r, 43, name, zustand, dokumente);
                    });
                case IPP_OP_CANCEL_JOB:
                    return abbruchNotieren(a, m, abbrueche);
                default:
                    return ippAntwort(a, IPP_STATUS_OK);
            }
        });
        AndererDienst anderer(dienst.adresse());
        QElapsedTimer uhr;
        uhr.start();
        const print::cups::Delivery d = print::cups::deliver(
            auftragsDatei(), {Randlos, "iso_a4_210x297mm", false, QStringLiteral("Zelvon")});
        const qint64 dauer = uhr.elapsed();
        qInfo("UNGEWISS | %s | %lld ms | %s", QTest::currentDataTag(), dauer, qPrintable(d.reason));
        QCOMPARE(int(d.outcome), ergebnis);
        QCOMPARE(d.reason, grund.contains(QStringLiteral("%1"))
                               ? grund.arg(QString::fromUtf8(dienst.adresse()))
                               : grund);
        QCOMPARE(d.jobId, ergebnis == int(print::JobOutcome::Refused) ? 0 : 42);
        QVERIFY2(fristGehalten(dauer), qPrintable(QString::number(dauer)));
        // The name is the program's own, and no other job has it.
        QVERIFY2(name.startsWith("Zelvon ") && name.size() > 10, name.constData());
        auto abgebrocheneAuftraege = [&] {
            std::lock_guard<std::mutex> lock(m);
            return abbrueche;
        };
        const QList<int> erwartet = abgebrochen ? QList<int>{abgebrochen} : QList<int>();
        QTRY_COMPARE_WITH_TIMEOUT(abgebrocheneAuftraege(), erwartet, AustauschMs);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
        QCOMPARE(abgebrocheneAuftraege(), erwartet);
    }

    // An answer larger than any real one (8 MiB) is refused: unread where
    // its head says its length, at once and not at the deadline; read up to
    // that much where it comes in pieces. The message says that the server's
    // answer was too large. A job the refused answer may have made is looked
    // up and cancelled: after Create-Job by its name, after the document by
    // its id (it has no document). So is the lookup's answer: after the
    // document nobody knows then whether the job prints, and the job
    // Create-Job's answer named is cancelled by that id when the jobs could
    // not be listed.
    void uebergrosseAntworten_data() {
        QTest::addColumn<int>("op");           // the operation whose answer is too large
        QTest::addColumn<bool>("laenge");      // it says its length; else it comes in pieces
        QTest::addColumn<int>("nachfrage");    // a lookup whose answer is too large too; 0: none
        QTest::addColumn<int>("abgebrochen");  // the job cancelled
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("grund");  // empty: the answer was too large
        const int abgelehnt = int(print::JobOutcome::Refused);
        QTest::newRow("Create-Job, Länge angesagt")
            << int(IPP_OP_CREATE_JOB) << true << 0 << 43 << abgelehnt << QString();
        QTest::newRow("Send-Document, Länge angesagt")
            << int(IPP_OP_SEND_DOCUMENT) << true << 0 << 42 << abgelehnt << QString();
        QTest::newRow("Send-Document, in Stücken")
            << int(IPP_OP_SEND_DOCUMENT) << false << 0 << 42 << abgelehnt << QString();
        QTest::newRow("Druckerliste, Länge angesagt")
            << int(IPP_OP_CUPS_GET_PRINTERS) << true << 0 << 0 << abgelehnt << QString();
        QTest::newRow("Create-Job in Stücken, Suche nach dem Namen")
            << int(IPP_OP_CREATE_JOB) << false << int(IPP_OP_GET_JOBS) << 42 << abgelehnt
            << QString();
        QTest::newRow("Nachfrage nach dem Dokument, Länge angesagt")
            << int(IPP_OP_GET_JOB_ATTRIBUTES) << true << 0 << 0 << int(print::JobOutcome::Unknown)
            << "Die Antwort des Druckdienstes war zu groß und wurde nicht gelesen; ob der "
               "Auftrag gedruckt wird, ist nicht bekannt.";
    }
    void uebergrosseAntworten() {
        QFETCH(int, op);
        QFETCH(bool, laenge);
        QFETCH(int, nachfrage);
        QFETCH(int, abgebrochen);
        QFETCH(int, ergebnis);
        QFETCH(QString, grund);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
        const QString zuGross = QStringLiteral(
            "Die Antwort des Druckdienstes war zu groß und wurde nicht gelesen. Um ohne ihn zu "
            "drucken, unter Einstellungen → „Drucker wechseln“ den Drucker „PDF-Datei“ wählen.");
        // The usual answer, made larger than any real one: announced (the
        // head and a little of the body, the rest never comes) or sent in
        // pieces, all of it.
        const auto uebergross = [](ipp_t* a, bool laenge) {
            const QByteArray gross = ippAntwort(a, IPP_STATUS_OK, 42, [](ipp_t* r) {
                const QByteArray info(30000, 'i');
                for (int i = 0; i < 310; ++i)
                    ippAddString(r, IPP_TAG_JOB, IPP_TAG_TEXT, "job-printer-state-message", nullptr,
                                 info.constData());
            });
            const qsizetype kopf = gross.indexOf("\r\n\r\n") + 4;
            const QByteArray koerper = gross.mid(kopf);
            if (laenge)
                return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                       QByteArray::number(koerper.size()) + "\r\n\r\n" + koerper.left(100);
            QByteArray stuecke;
            for (qsizetype at = 0; at < koerper.size(); at += 65536) {
                const QByteArray stueck = koerper.mid(at, 65536);
                stuecke += QByteArray::number(stueck.size(), 16) + "\r\n" + stueck + "\r\n";
            }
            return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                   "Transfer-Encoding: chunked\r\n\r\n" +
                   stuecke + "0\r\n\r\n";
        };
        std::mutex m;
        QList<int> abbrueche;
        QByteArray name;
        Kleindienst dienst([&](const QByteArray&, ipp_t* a) -> QByteArray {
            if (!a) return GanzLesen;
            const ipp_op_t jetzt = ippGetOperation(a);
            // The lookup after the document follows its unclear end: a hang-up.
            if (jetzt == IPP_OP_SEND_DOCUMENT && op == IPP_OP_GET_JOB_ATTRIBUTES)
                return QByteArray();
            if (jetzt == ipp_op_t(nachfrage)) return uebergross(a, true);
            if (jetzt == ipp_op_t(op)) {
                if (jetzt == IPP_OP_CREATE_JOB) {
                    std::lock_guard<std::mutex> lock(m);
                    name = auftragsName(a);
                }
                return uebergross(a, laenge);
            }
            switch (jetzt) {
                case IPP_OP_CREATE_JOB: {
                    std::lock_guard<std::mutex> lock(m);
                    name = auftragsName(a);
                    return ippAntwort(a, IPP_STATUS_OK, 42);
                }
                case IPP_OP_GET_JOB_ATTRIBUTES:
                    // Whatever came of the document, the job has none.
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        std::lock_guard<std::mutex> lock(m);
                        auftragAngaben(r, 42, name, IPP_JSTATE_HELD, 0);
                    });
                case IPP_OP_GET_JOBS:
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        std::lock_guard<std::mutex> lock(m);
                        auftragAngaben(r, 43, name, IPP_JSTATE_HELD, 0);
                    });
                case IPP_OP_CANCEL_JOB:
                    return abbruchNotieren(a, m, abbrueche);
                default:
                    return ippAntwort(a, IPP_STATUS_OK);
            }
        });
        AndererDienst anderer(dienst.adresse());
        QElapsedTimer uhr;
        uhr.start();
        QString gesagt;
        if (op == IPP_OP_CUPS_GET_PRINTERS) {
            const print::cups::Queues q = print::cups::queues();
            QVERIFY(!q.answered());
            QCOMPARE(q.reply.reach, print::cups::Reach::TooLarge);
            gesagt = q.reply.reason;
        } else {
            const print::cups::Delivery d = print::cups::deliver(
                auftragsDatei(), {Randlos, "iso_a4_210x297mm", false, QStringLiteral("Zelvon")});
            QCOMPARE(int(d.outcome), ergebnis);
            QCOMPARE(d.jobId, ergebnis == int(print::JobOutcome::Refused) ? 0 : 42);
            gesagt = d.reason;
        }
        const qint64 dauer = uhr.elapsed();
        qInfo("ÜBERGROSS | %s | %lld ms | %s", QTest::currentDataTag(), dauer, qPrintable(gesagt));
        QCOMPARE(gesagt, grund.isEmpty() ? zuGross : grund);
        // Not waited for to any deadline.
        QVERIFY2(vorDerFrist(dauer), qPrintable(QString::number(dauer)));
        auto abgebrocheneAuftraege = [&] {
            std::lock_guard<std::mutex> lock(m);
            return abbrueche;
        };
        const QList<int> erwartet = abgebrochen ? QList<int>{abgebrochen} : QList<int>();
        QTRY_COMPARE_WITH_TIMEOUT(abgebrocheneAuftraege(), erwartet, AustauschMs);
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
    }

    // An answer whose body comes apart from its head is read until the
    // exchange's deadline: the job prints with no false message whether
    // Create-Job's, Send-Document's or (after a withheld answer) the
    // lookup's comes late (up to half the deadline), and the printer list
    // is had. A body held back until the program has given up: the server
    // counts as silent, and a job it made without telling is cancelled. A
    // lookup whose connection is reset says so at once. The cases run side
    // by side, each with a stand-in server of its own.
    void geteilteAntworten() {
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
        const int gedruckt = int(print::JobOutcome::Printed),
                  abgelehnt = int(print::JobOutcome::Refused),
                  unbekannt = int(print::JobOutcome::Unknown);
        const QString ab =
            QStringLiteral("Die Verbindung zum Druckdienst brach während der Übergabe ab; ");
        // Late, with as much room before the deadline for a loaded machine.
        const int spaet = print::cups::AnswerMs / 2;
        struct Fall {
            const char* name;
            Teilung teilung;
            bool liste = false;          // the printer list is asked, no job handed over
            bool dokumentStill = false;  // Send-Document is never answered
            bool zuruecksetzen = false;  // the lookup is answered with a reset
            int ergebnis = 0;            // the job's outcome; for the list 1: answered
            QString grund;
            int abgebrochen = 0;  // the job cancelled; 0: none
            int nachfragen = 0;   // lookups (Get-Job-Attributes) asked
        };
        const QList<Fall> faelle{
            {"Create-Job 0,1 s",
             {{IPP_OP_CREATE_JOB}, 100},
             false,
             false,
             false,
             gedruckt,
             QString()},
            {"Create-Job nach halber Frist",
             {{IPP_OP_CREATE_JOB}, spaet},
             false,
             false,
             false,
             gedruckt,
             QString()},
            {"Create-Job nach der Frist",
             {{IPP_OP_CREATE_JOB}, Zurueckgehalten},
             false,
             false,
             false,
             abgelehnt,
             Stumm,
             43},
            {"Send-Document 0,5 s",
             {{IPP_OP_SEND_DOCUMENT}, 500},
             false,
             false,
             false,
             gedruckt,
             QString()},
            {"Send-Document nach halber Frist",
             {{IPP_OP_SEND_DOCUMENT}, spaet},
             false,
             false,
             false,
             gedruckt,
             QString()},
            {"Nachfrage 0,5 s",
             {{IPP_OP_GET_JOB_ATTRIBUTES}, 500},
             false,
             true,
             false,
             gedruckt,
             QString(),
             0,
             1},
            {"Nachfrage nach halber Frist",
             {{IPP_OP_GET_JOB_ATTRIBUTES}, spaet},
             false,
             true,
             false,
             gedruckt,
             QString(),
             0,
             1},
            {"Nachfrage zurückgesetzt",
             {},
             false,
             true,
             true,
             unbekannt,
             ab + QStringLiteral("ob der Auftrag gedruckt wird, ist nicht bekannt."),
             0,
             1},
            {"Druckerliste 0,1 s",
             {{IPP_OP_CUPS_GET_PRINTERS}, 100},
             true,
             false,
             false,
             1,
             QString()},
            {"Druckerliste nach halber Frist",
             {{IPP_OP_CUPS_GET_PRINTERS}, spaet},
             true,
             false,
             false,
             1,
             QString()},
            {"Druckerliste nach der Frist",
             {{IPP_OP_CUPS_GET_PRINTERS}, Zurueckgehalten},
             true,
             false,
             false,
             0,
             Stumm},
        };
        // What each stand-in saw, under one lock.
        struct Gesehen {
            QByteArray name;  // of the job made
            QList<int> abbrueche;
            int nachfragen = 0;
            std::optional<std::chrono::steady_clock::time_point> nachfrage;
        };
        std::mutex m;
        std::vector<Gesehen> gesehen(size_t(faelle.size()));
        std::vector<std::unique_ptr<Kleindienst>> dienste;
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            Gesehen& g = gesehen[size_t(i)];
            dienste.push_back(std::make_unique<Kleindienst>(
                [&m, &f, &g](const QByteArray&, ipp_t* a) -> QByteArray {
                    if (!a) return GanzLesen;
                    std::lock_guard<std::mutex> lock(m);
                    switch (ippGetOperation(a)) {
                        case IPP_OP_CREATE_JOB:
                            g.name = auftragsName(a);
                            return ippAntwort(a, IPP_STATUS_OK, 42);
                        case IPP_OP_SEND_DOCUMENT:
                            return f.dokumentStill ? Schweigen : ippAntwort(a, IPP_STATUS_OK, 42);
                        case IPP_OP_GET_JOB_ATTRIBUTES:
                            ++g.nachfragen;
                            g.nachfrage = std::chrono::steady_clock::now();
                            if (f.zuruecksetzen) return Zuruecksetzen;
                            return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                                auftragAngaben(r, 42, g.name, IPP_JSTATE_COMPLETED, 1);
                            });
                        case IPP_OP_GET_JOBS:
                            // The job made without telling, waiting for its document.
                            return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                                auftragAngaben(r, 43, g.name, IPP_JSTATE_HELD, 0);
                            });
                        case IPP_OP_CANCEL_JOB:
                            if (ipp_attribute_t* j = ippFindAttribute(a, "job-id", IPP_TAG_INTEGER))
                                g.abbrueche << ippGetInteger(j, 0);
                            return ippAntwort(a, IPP_STATUS_OK);
                        case IPP_OP_CUPS_GET_PRINTERS:
                            return ippAntwort(a, IPP_STATUS_OK, 0, [](ipp_t* r) {
                                ippAddSeparator(r);
                                ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name",
                                             nullptr, "Randlos");
                            });
                        default:
                            return ippAntwort(a, IPP_STATUS_OK);
                    }
                },
                f.teilung));
        }
        // Each hand-over on a thread of its own, which names its server to
        // libcups; the lists are asked from here, each of its server. Only
        // libcups is told (for the calling thread): the other threads read
        // the environment.
        std::vector<print::cups::Delivery> ergebnisse(size_t(faelle.size()));
        std::vector<std::chrono::steady_clock::time_point> fertig(size_t(faelle.size()));
        std::vector<std::thread> uebergaben;
        std::vector<std::unique_ptr<print::cups::QueuesQuestion>> listen(size_t(faelle.size()));
        QElapsedTimer uhr;
        uhr.start();
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const QByteArray adresse = dienste[size_t(i)]->adresse();
            if (faelle[i].liste) {
                cupsSetServer(adresse.constData());
                listen[size_t(i)] = std::make_unique<print::cups::QueuesQuestion>(nullptr);
                cupsSetServer(qgetenv("CUPS_SERVER").constData());
                continue;
            }
            uebergaben.emplace_back([&, i, adresse] {
                cupsSetServer(adresse.constData());
                ergebnisse[size_t(i)] = print::cups::deliver(
                    auftragsDatei(), {Randlos, "iso_a4_210x297mm", false, QStringLiteral("Zelvon")},
                    false);
                fertig[size_t(i)] = std::chrono::steady_clock::now();
            });
        }
        for (std::thread& t : uebergaben) t.join();
        for (const auto& l : listen)
            if (l) QTRY_VERIFY_WITH_TIMEOUT(l->done(), AustauschMs);
        qInfo("GETEILT | alle Fälle nebeneinander | %lld ms", uhr.elapsed());
        // The program has given up on the bodies held back.
        for (const auto& dienst : dienste) dienst->freigeben();
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            const QString fall = QString::fromUtf8(f.name);
            // The case is what it says: its answer did come apart.
            if (!f.teilung.ops.isEmpty()) QVERIFY2(dienste[size_t(i)]->geteilt() > 0, f.name);
            if (f.liste) {
                const print::cups::Queues q = *listen[size_t(i)]->done();
                qInfo("GETEILT | %s | %s | %s", f.name, qPrintable(q.names.join(u',')),
                      qPrintable(q.reply.reason));
                QCOMPARE(q.answered(), f.ergebnis == 1);
                QCOMPARE(q.names, f.ergebnis == 1 ? QStringList{Randlos} : QStringList());
                QCOMPARE(q.reply.reason, f.grund);
                continue;
            }
            const print::cups::Delivery& d = ergebnisse[size_t(i)];
            std::lock_guard<std::mutex> lock(m);
            const Gesehen& g = gesehen[size_t(i)];
            qInfo("GETEILT | %s | %d | %s", f.name, int(d.outcome), qPrintable(d.reason));
            QVERIFY2(int(d.outcome) == f.ergebnis, qPrintable(fall + u' ' + d.reason));
            QCOMPARE(d.reason, f.grund);
            QCOMPARE(d.jobId, f.ergebnis == abgelehnt ? 0 : 42);
            QCOMPARE(g.nachfragen, f.nachfragen);
            QCOMPARE(g.abbrueche, f.abgebrochen ? QList<int>{f.abgebrochen} : QList<int>());
            if (f.zuruecksetzen) {
                // The reset ends the hand-over at once. Waited for to the
                // lookup's deadline, it would end no sooner than AnswerMs
                // after the lookup was asked, less the stand-in's lag in
                // seeing it: half of that either way is room for a loaded
                // machine.
                const qint64 danach = std::chrono::duration_cast<std::chrono::milliseconds>(
                                          fertig[size_t(i)] - *g.nachfrage)
                                          .count();
                qInfo("GETEILT | %s | %lld ms nach der Nachfrage", f.name, danach);
                QVERIFY2(danach < print::cups::AnswerMs / 2, qPrintable(QString::number(danach)));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
    }

    // Answers that trickle, pad or mislead. An answer that comes one byte
    // every TropfenMs is read until its exchange's deadline and no longer:
    // the connection ends then, and the user is told then, whether it is
    // the printer list, Create-Job's answer, Send-Document's or the
    // lookup's. An HTTP body longer than its IPP message leaves nothing in
    // the way of the next request; a success without the job's id, a login
    // wanted before the answer and a list larger than any real one are no
    // proof: the job made is looked up and cancelled, one that printed
    // counts as printed, the list counts as none (sent on, the oversized
    // one could not go out whole). A list whose connection is reset says
    // that the connection broke. Every next print and question is answered
    // at once. The cases run side by side, each with a stand-in of its own.
    void tropfendeAntworten() {
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
        using Uhr = std::chrono::steady_clock;
        const int gedruckt = int(print::JobOutcome::Printed),
                  abgelehnt = int(print::JobOutcome::Refused),
                  unbekannt = int(print::JobOutcome::Unknown);
        const QString anmeldung =
            print::cups::loginWanted(QStringLiteral("%1"), QStringLiteral("Randlos"));
        // What a stand-in answers the first request of an operation with
        // instead of its usual answer (`gewohnt`); empty: the usual one.
        using Anders = std::function<QByteArray(ipp_op_t, ipp_t*, const QByteArray& gewohnt)>;
        auto tropfen = [](ipp_op_t ziel) -> Anders {
            return [ziel](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                return op == ziel ? Tropfen + gewohnt : QByteArray();
            };
        };
        // Bytes that pad the usual answers: over 30 s of trickling, far
        // beyond the deadline and the room given to it.
        const int Polster = 1200;
        const auto polster = [Polster](ipp_t* r) {
            ippAddString(r, IPP_TAG_JOB, IPP_TAG_TEXT, "job-printer-state-message", nullptr,
                         QByteArray(Polster, 'i').constData());
        };
        struct Fall {
            const char* name;
            Anders anders;
            bool liste = false;                  // the printer list is asked, no job handed over
            int zustand = IPP_JSTATE_COMPLETED;  // the job's, when looked up
            int ergebnis = 0;                    // the job's outcome; for the list 1: answered
            QString grund;                       // "%1" the server's address
            int abgebrochen = 0;                 // the job cancelled; 0: none
            int nachfragen = 0;                  // lookups (Get-Job-Attributes) asked
            ipp_op_t getropft = IPP_OP_CUPS_INVALID;  // its connection ends at the deadline
        };
        const QList<Fall> faelle{
            {"Druckerliste tropft", tropfen(IPP_OP_CUPS_GET_PRINTERS), true, 0, 0, Stumm, 0, 0,
             IPP_OP_CUPS_GET_PRINTERS},
            {"Create-Job tropft", tropfen(IPP_OP_CREATE_JOB), false, 0, abgelehnt, Stumm, 43, 0,
             IPP_OP_CREATE_JOB},
            {"Send-Document tropft", tropfen(IPP_OP_SEND_DOCUMENT), false, IPP_JSTATE_HELD,
             abgelehnt, Stumm, 42, 1, IPP_OP_SEND_DOCUMENT},
            {"Nachfrage tropft",
             [](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                 if (op == IPP_OP_SEND_DOCUMENT) return Zuruecksetzen;
                 return op == IPP_OP_GET_JOB_ATTRIBUTES ? Tropfen + gewohnt : QByteArray();
             },
             false, IPP_JSTATE_COMPLETED, unbekannt,
             print::cups::brokenOff() +
                 QStringLiteral("ob der Auftrag gedruckt wird, ist nicht bekannt."),
             0, 1, IPP_OP_GET_JOB_ATTRIBUTES},
            {"Körper länger als die Nachricht",
             [](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                 if (op != IPP_OP_CREATE_JOB) return QByteArray();
                 const qsizetype kopf = gewohnt.indexOf("\r\n\r\n") + 4;
                 const QByteArray koerper = gewohnt.mid(kopf) + QByteArray(300, 'x');
                 return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                        QByteArray::number(koerper.size()) + "\r\n\r\n" + koerper;
             },
             false, 0, gedruckt, QString()},
            {"Create-Job ohne Auftragsnummer",
             [](ipp_op_t op, ipp_t* a, const QByteArray&) {
                 return op == IPP_OP_CREATE_JOB ? ippAntwort(a, IPP_STATUS_OK) : QByteArray();
             },
             false, 0, abgelehnt, Stumm, 43},
            {"Create-Job: Anmeldung, dann angelegt",
             [](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                 return op == IPP_OP_CREATE_JOB ? anmelden({}, nullptr) + gewohnt : QByteArray();
             },
             false, 0, abgelehnt, anmeldung, 43},
            {"Send-Document: Anmeldung, dann gedruckt",
             [](ipp_op_t op, ipp_t*, const QByteArray& gewohnt) {
                 return op == IPP_OP_SEND_DOCUMENT ? anmelden({}, nullptr) + gewohnt : QByteArray();
             },
             false, IPP_JSTATE_COMPLETED, gedruckt, QString(), 0, 1},
            {"Druckerliste übergroß",
             [](ipp_op_t op, ipp_t* a, const QByteArray&) {
                 if (op != IPP_OP_CUPS_GET_PRINTERS) return QByteArray();
                 // 20 MB of valid attributes.
                 return ippAntwort(a, IPP_STATUS_OK, 0, [](ipp_t* r) {
                     const QByteArray info(30000, 'i');
                     for (int i = 0; i < 700; ++i) {
                         ippAddSeparator(r);
                         ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr,
                                      info.constData());
                     }
                 });
             },
             true, 0, 0,
             QStringLiteral("Die Antwort des Druckdienstes war zu groß und wurde nicht gelesen. "
                            "Um ohne ihn zu drucken, unter Einstellungen → „Drucker wechseln“ "
                            "den Drucker „PDF-Datei“ wählen.")},
            {"Druckerliste zurückgesetzt",
             [](ipp_op_t op, ipp_t*, const QByteArray&) {
                 return op == IPP_OP_CUPS_GET_PRINTERS ? Zuruecksetzen : QByteArray();
             },
             true, 0, 0, print::cups::brokenServer()},
        };
        // What each stand-in saw, under one lock.
        struct Gesehen {
            QByteArray name;  // of the job made last
            QList<int> abbrueche;
            int nachfragen = 0;
            std::map<ipp_op_t, Uhr::time_point> erste;  // each operation's first request
        };
        std::mutex m;
        std::vector<Gesehen> gesehen(size_t(faelle.size()));
        std::vector<std::unique_ptr<Kleindienst>> dienste;
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            Gesehen& g = gesehen[size_t(i)];
            dienste.push_back(std::make_unique<Kleindienst>(
                [&m, &f, &g, Polster, polster](const QByteArray&, ipp_t* a) -> QByteArray {
                    if (!a) return GanzLesen;
                    std::lock_guard<std::mutex> lock(m);
                    const ipp_op_t op = ippGetOperation(a);
                    const bool erste = g.erste.try_emplace(op, Uhr::now()).second;
                    QByteArray gewohnt;
                    switch (op) {
                        case IPP_OP_CREATE_JOB:
                            g.name = auftragsName(a);
                            gewohnt = ippAntwort(a, IPP_STATUS_OK, 42, polster);
                            break;
                        case IPP_OP_SEND_DOCUMENT:
                            gewohnt = ippAntwort(a, IPP_STATUS_OK, 0, polster);
                            break;
                        case IPP_OP_GET_JOB_ATTRIBUTES:
                            ++g.nachfragen;
                            gewohnt = ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                                auftragAngaben(r, 42, g.name, f.zustand,
                                               f.zustand == IPP_JSTATE_HELD ? 0 : 1);
                                polster(r);
                            });
                            break;
                        case IPP_OP_GET_JOBS:
                            // The job made without telling, waiting for its document.
                            gewohnt = ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                                auftragAngaben(r, 43, g.name, IPP_JSTATE_HELD, 0);
                            });
                            break;
                        case IPP_OP_CANCEL_JOB:
                            if (ipp_attribute_t* j = ippFindAttribute(a, "job-id", IPP_TAG_INTEGER))
                                g.abbrueche << ippGetInteger(j, 0);
                            gewohnt = ippAntwort(a, IPP_STATUS_OK);
                            break;
                        case IPP_OP_CUPS_GET_PRINTERS:
                            gewohnt = ippAntwort(a, IPP_STATUS_OK, 0, [Polster](ipp_t* r) {
                                ippAddSeparator(r);
                                ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name",
                                             nullptr, "Randlos");
                                ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info",
                                             nullptr, QByteArray(Polster, 'i').constData());
                            });
                            break;
                        default:
                            gewohnt = ippAntwort(a, IPP_STATUS_OK);
                    }
                    const QByteArray anders = erste ? f.anders(op, a, gewohnt) : QByteArray();
                    return anders.isEmpty() ? gewohnt : anders;
                }));
        }
        // Each hand-over, and its next one, on a thread of its own which
        // names its server to libcups; the lists are asked from here, each
        // of its server, and then once more.
        struct Ergebnis {
            print::cups::Delivery d, naechste;
            Uhr::time_point anfang, fertig;
            qint64 naechsteMs = 0;
        };
        std::vector<Ergebnis> ergebnisse(size_t(faelle.size()));
        std::vector<std::thread> uebergaben;
        std::vector<std::unique_ptr<print::cups::QueuesQuestion>> listen(size_t(faelle.size()));
        auto fragen = [&](qsizetype i) {
            cupsSetServer(dienste[size_t(i)]->adresse().constData());
            listen[size_t(i)] = std::make_unique<print::cups::QueuesQuestion>(nullptr);
            cupsSetServer(qgetenv("CUPS_SERVER").constData());
        };
        QElapsedTimer uhr;
        uhr.start();
        std::vector<qint64> frageMs(size_t(faelle.size()));  // when each list was asked
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            if (faelle[i].liste) {
                frageMs[size_t(i)] = uhr.elapsed();
                fragen(i);
                continue;
            }
            uebergaben.emplace_back([&, i, adresse = dienste[size_t(i)]->adresse()] {
                cupsSetServer(adresse.constData());
                Ergebnis& e = ergebnisse[size_t(i)];
                const print::cups::JobTicket ticket{Randlos, "iso_a4_210x297mm", false,
                                                    QStringLiteral("Zelvon")};
                e.anfang = Uhr::now();
                e.d = print::cups::deliver(auftragsDatei(), ticket, false);
                e.fertig = Uhr::now();
                e.naechste = print::cups::deliver(auftragsDatei(), ticket, false);
                e.naechsteMs =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Uhr::now() - e.fertig)
                        .count();
            });
        }
        // When each list came, from its asking.
        std::vector<qint64> listeMs(size_t(faelle.size()));
        for (const auto& l : listen)
            if (l) QTRY_VERIFY_WITH_TIMEOUT(l->done(), AustauschMs);
        for (qsizetype i = 0; i < faelle.size(); ++i)
            if (listen[size_t(i)])
                listeMs[size_t(i)] =
                    uhr.elapsed() - listen[size_t(i)]->answerAge() - frageMs[size_t(i)];
        // The next question to each server, once the first is answered.
        std::vector<std::optional<print::cups::Queues>> erste(size_t(faelle.size()));
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            if (!listen[size_t(i)]) continue;
            erste[size_t(i)] = listen[size_t(i)]->done();
            fragen(i);
        }
        QElapsedTimer naechsteUhr;
        naechsteUhr.start();
        for (const auto& l : listen)
            if (l) QTRY_VERIFY_WITH_TIMEOUT(l->done(), AustauschMs);
        const qint64 naechsteListenMs = naechsteUhr.elapsed();
        qInfo("TROPFEN | nächste Listen %lld ms", naechsteListenMs);
        for (std::thread& t : uebergaben) t.join();
        qInfo("TROPFEN | alle Fälle nebeneinander | %lld ms", uhr.elapsed());
        auto ms = [](Uhr::time_point von, Uhr::time_point bis) {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(bis - von).count());
        };
        // An exchange trickled to ends at its deadline: a deadline renewed
        // per byte would end with the trickle, 30 s on, and one cut by a
        // read's own short timeout well before. The stand-in's count starts
        // late (it sees a request once it has come, a document after its
        // upload), so it bounds the end from above only, with room for a
        // loaded machine; from below, a print is timed from the test's side,
        // which no pace can make shorter, and a list question, which sends
        // nothing, by the stand-in with a second's room.
        auto amEnde = [&](qint64 dauer) {
            return dauer > print::cups::AnswerMs - 1000 && fristGehalten(dauer);
        };
        for (qsizetype i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            const QString fall = QString::fromUtf8(f.name);
            const QString grund =
                f.grund.contains(QStringLiteral("%1"))
                    ? f.grund.arg(QString::fromUtf8(dienste[size_t(i)]->adresse()))
                    : f.grund;
            std::lock_guard<std::mutex> lock(m);
            const Gesehen& g = gesehen[size_t(i)];
            std::optional<Uhr::time_point> ende, start;
            if (f.getropft != IPP_OP_CUPS_INVALID) {
                ende = dienste[size_t(i)]->ende(f.getropft);
                const auto it = g.erste.find(f.getropft);
                if (it != g.erste.end()) start = it->second;
                QVERIFY2(ende && start, f.name);
                qInfo("TROPFEN | %s | Verbindung endet %lld ms nach der Anfrage", f.name,
                      ms(*start, *ende));
                if (f.liste)
                    QVERIFY2(amEnde(ms(*start, *ende)), qPrintable(fall));
                else
                    QVERIFY2(fristGehalten(ms(*start, *ende)) &&
                                 ms(ergebnisse[size_t(i)].anfang, ergebnisse[size_t(i)].fertig) >
                                     print::cups::AnswerMs - 100,
                             qPrintable(fall));
            }
            if (f.liste) {
                const print::cups::Queues q = *erste[size_t(i)];
                qInfo("TROPFEN | %s | %lld ms | %s", f.name, listeMs[size_t(i)],
                      qPrintable(q.reply.reason));
                QCOMPARE(q.answered(), f.ergebnis == 1);
                QCOMPARE(q.reply.reason, grund);
                // Told at the deadline (the trickle would go on for 30 s),
                // or at once where the server broke off or overflowed.
                QVERIFY2(
                    start ? fristGehalten(listeMs[size_t(i)]) : vorDerFrist(listeMs[size_t(i)]),
                    qPrintable(fall));
                // The next question is answered at once.
                QCOMPARE(listen[size_t(i)]->done()->names, QStringList{Randlos});
                QVERIFY2(vorDerFrist(naechsteListenMs),
                         qPrintable(QString::number(naechsteListenMs)));
                continue;
            }
            const Ergebnis& e = ergebnisse[size_t(i)];
            qInfo("TROPFEN | %s | %d | %s | nächster Druck %lld ms", f.name, int(e.d.outcome),
                  qPrintable(e.d.reason), e.naechsteMs);
            QVERIFY2(int(e.d.outcome) == f.ergebnis, qPrintable(fall + u' ' + e.d.reason));
            QCOMPARE(e.d.reason, grund);
            QCOMPARE(e.d.jobId, f.ergebnis == abgelehnt ? 0 : 42);
            QCOMPARE(g.nachfragen, f.nachfragen);
            QCOMPARE(g.abbrueche, f.abgebrochen ? QList<int>{f.abgebrochen} : QList<int>());
            // The user is told (here with the cancel and the lookup done)
            // when the trickled exchange has ended, not after the trickle;
            // at once where nothing trickled.
            if (start)
                QVERIFY2(ms(*ende, e.fertig) < SpielraumMs, qPrintable(fall));
            else
                QVERIFY2(vorDerFrist(ms(e.anfang, e.fertig)), qPrintable(fall));
            QCOMPARE(e.naechste.outcome, print::JobOutcome::Printed);
            QVERIFY2(vorDerFrist(e.naechsteMs), qPrintable(QString::number(e.naechsteMs)));
        }
        // The oversized list was not read whole.
        for (qsizetype i = 0; i < faelle.size(); ++i)
            QCOMPARE(dienste[size_t(i)]->abgebrochen(),
                     QByteArray(faelle[i].name) == "Druckerliste übergroß");
        QTRY_COMPARE_WITH_TIMEOUT(print::cups::exchangesRunning(), 0, AustauschMs);
    }
};

QTEST_MAIN(TestCupsUebergabe)
#include "tst_cupsuebergabe.moc"
