// The program's print paths on real queues of a private CUPS daemon (see
// mit-cups.sh): "Randlos" without and "Buerolaser" with an office laser's
// unprintable border (A4: 18 pt left and right, 36 pt top and bottom; no A3).
// Each job is followed to the PDF its queue writes, which is measured and
// rendered: pages, paper, orientation, and ink inside the printable area.
#include "CupsFixture.h"

class TestCupsDruck : public QObject, CupsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // The club list with wide columns, as the user prints it: preview, then
    // the printer; the queue's PDF has the preview's pages on A4 in the
    // chosen orientation, all of it inside the queue's printable area.
    void vereinsliste_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("quer");
        for (const QString& q : {Randlos, Laser}) {
            QTest::newRow(qPrintable(q + QStringLiteral(" hoch"))) << q << false;
            QTest::newRow(qPrintable(q + QStringLiteral(" quer"))) << q << true;
        }
    }
    void vereinsliste() {
        QFETCH(QString, queue);
        QFETCH(bool, quer);
        drucker(queue);
        std::fill(std::begin(VDruckSpalten), std::end(VDruckSpalten), qint16(0));
        // Ort, V-Nr., Vereinsname, Vereinsabk.
        VDruckSpalten[1] = 1, VDruckSpalten[2] = 2, VDruckSpalten[3] = 3, VDruckSpalten[4] = 4;
        VDruckGroesse = 0;
        const int vorher = int(pdfs(queue).size());
        int vorschauSeiten = 0;
        QPointF ursprung(-1, -1);
        sobald<DruckOpt>([&](DruckOpt* w) {
            w->Hochformat[quer ? 1 : 0]->click();
            w->CmdVorschau->click();
            if (ZelVorschau* v = ZelVorschau::geladen()) {
                vorschauSeiten = v->SeitenAnzahl;
                if (v->SeitenAnzahl > 0) ursprung = v->Seite(1).origin();
                v->Schliessen();
            }
            QCoreApplication::processEvents();
            w->CmdDruck->click();
            w->CmdAbbruch->click();
        });
        waehlen(k->MnuDruckVListe);
        QCOMPARE(dialoge->messages(), QStringList());
        QVERIFY(vorschauSeiten >= 2);
        // The preview shows the page as the printer prints it: inside its border.
        const QRectF bereich = druckbereich(queue, quer);
        QCOMPARE(qRound(ursprung.x() / 20), qRound(bereich.left()));
        QCOMPARE(qRound(ursprung.y() / 20), qRound(bereich.top()));
        const QString pdf = naechstesPdf(queue, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        const QList<Blatt> b =
            blaetter(pdf, QStringLiteral("vereinsliste-%1-%2").arg(queue, quer ? "quer" : "hoch"));
        protokoll(QStringLiteral("Vereinsliste"), queue, quer, b);
        pruefen(b, queue, quer, vorschauSeiten);
    }

    // A club address label laid out in landscape prints in landscape, on
    // the bordered printer too, inside its printable area.
    void adressenQuer_data() {
        QTest::addColumn<QString>("queue");
        QTest::newRow("Randlos") << Randlos;
        QTest::newRow("Buerolaser") << Laser;
    }
    void adressenQuer() {
        QFETCH(QString, queue);
        drucker(queue);
        LayoutFeld seite = LayoutFixture::seite();
        std::swap(seite.XPos, seite.YPos);
        seite.Ausrichtung = 1;
        // Short lines one under the other down the page, the first in the
        // page's top-left corner.
        LayoutFeldListe felder{seite};
        for (int i = 0; i < 6; ++i) {
            LayoutFeld f = LayoutFixture::text(QStringLiteral("[x]"), 600, 600 + i * 1900);
            f.Bindung = 43;  // V-Nr.
            felder.push_back(f);
        }
        LayoutAdrVerein = ordner.filePath(QStringLiteral("adresse-quer.lay"));
        QVERIFY(LayoutNeuSpeichern(LayoutAdrVerein, 6, felder));
        const int vorher = int(pdfs(queue).size());
        dialoge->answerMessage(ui::Answer::No);  // only the current club
        dialoge->answerMessage(ui::Answer::No);  // straight on the printer
        waehlen(k->MnuDruckAdrVerein);
        const QString pdf = naechstesPdf(queue, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        const QList<Blatt> b = blaetter(pdf, QStringLiteral("adresse-quer-%1").arg(queue));
        protokoll(QStringLiteral("Adresse Verein"), queue, true, b);
        pruefen(b, queue, true, 1);
    }

    // A label run on a queue that takes no jobs ends in the print error
    // message, with the printer, the reason and that nothing was printed.
    void adresseAbgewiesen() {
        drucker(Laser);
        LayoutAdrVerein = ordner.filePath(QStringLiteral("adresse.lay"));
        QVERIFY(LayoutNeuSpeichern(LayoutAdrVerein, 6,
                                   {LayoutFixture::seite(), LayoutFixture::text("Adresse")}));
        QCOMPARE(QProcess::execute(QStringLiteral("cupsreject"), {Laser}), 0);
        dialoge->answerMessage(ui::Answer::No);  // only the current club
        dialoge->answerMessage(ui::Answer::No);  // straight on the printer
        dialoge->answerMessage(ui::Answer::Ok);
        waehlen(k->MnuDruckAdrVerein);
        QProcess::execute(QStringLiteral("cupsaccept"), {Laser});
        QCOMPARE(dialoge->messages().last(),
                 QStringLiteral("Beim Drucken ist ein Fehler aufgetreten! Es wurde kein Blatt "
                                "gedruckt.\r\n482 - Druckerfehler: Der Drucker „Buerolaser“ "
                                "nimmt keine Druckaufträge an"));
        drucker(Randlos);
    }

    // The designer's "D&rucken" on a queue that takes no jobs and on one
    // deleted meanwhile: the test page, and the sheet of a run with single
    // confirmation, end in the print error message; the run stops there.
    void designerDrucken_data() { verweigerteQueues(QStringLiteral("Fort")); }
    void designerDrucken() {
        QFETCH(QString, queue);
        QFETCH(QStringList, befehl);
        QFETCH(QString, grund);
        if (queue == QStringLiteral("Fort")) queueAnlegen(queue);
        drucker(queue);
        LayoutAdrVerein = ordner.filePath(QStringLiteral("adresse.lay"));
        QVERIFY(LayoutNeuSpeichern(LayoutAdrVerein, 6,
                                   {LayoutFixture::seite(), LayoutFixture::text("Adresse")}));
        QCOMPARE(QProcess::execute(befehl[0], befehl.mid(1)), 0);
        // The test page of the designer.
        dialoge->answerMessage(ui::Answer::Ok);
        sobald<ZelUrkunde>([](ZelUrkunde* w) {
            drucken(w);
            w->close();
        });
        waehlen(eintrag("MnuEinForm_3"));
        // A run with single confirmation.
        dialoge->answerMessage(ui::Answer::No);   // only the current club
        dialoge->answerMessage(ui::Answer::Yes);  // single confirmation
        dialoge->answerMessage(ui::Answer::Ok);
        sobaldBlatt([](ZelUrkunde* w) { drucken(w); });
        waehlen(k->MnuDruckAdrVerein);
        if (befehl[0] == "cupsreject") QProcess::execute(QStringLiteral("cupsaccept"), {queue});
        const QString meldung = QStringLiteral(
                                    "Beim Drucken ist ein Fehler aufgetreten!%1\r\n482 - "
                                    "Druckerfehler: Der Drucker „%2“ %3")
                                    .arg(QStringLiteral("%1"), queue, grund);
        QCOMPARE(dialoge->messages(),
                 (QStringList{meldung.arg(QString()), "Sollen alle Adressen gedruckt werden?",
                              "Drucken mit Einzelbestätigung?",
                              meldung.arg(" Es wurde kein Blatt gedruckt.")}));
        QCOMPARE(dialoge->asked()[3].title, QStringLiteral("Zelvon - Fehler"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ZelUrkunde::geladen());
        QVERIFY(k->isEnabled());
        drucker(Randlos);
    }

    // A print server that takes the connection and never answers: the
    // check before the job gives up within its deadline and says so, naming
    // the way out; a start on such a server does not wait for it.
    void stummerDienst_data() {
        QTest::addColumn<bool>("start");  // the program starts on that server
        QTest::newRow("antwortet nicht") << false;
        QTest::newRow("antwortet nicht beim Start") << true;
    }
    void stummerDienst() {
        QFETCH(bool, start);
        drucker(Randlos);
        {
            StummerDienst dienst(true);
            AndererDienst anderer(dienst.adresse());
            QElapsedTimer uhr;
            if (start) {
                k.reset();
                modulLeeren();
                print::forgetSystemPrinter();
                const Wartehinweise hinweise;
                uhr.start();
                k = fensterAuf(*d, true);
                QVERIFY(k);
                qInfo("START | %s | %lld ms", QTest::currentDataTag(), uhr.elapsed());
                QCOMPARE(hinweise.gezeigt(), 0);
            }
            dialoge->answerMessage(ui::Answer::Ok);
            uhr.start();
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            const qint64 dauer = uhr.elapsed();
            qInfo("DRUCK | %s | %lld ms", QTest::currentDataTag(), dauer);
            QVERIFY2(fristGehalten(dauer), qPrintable(QString::number(dauer)));
            QCOMPARE(
                dialoge->messages(),
                QStringList{"Beim Drucken ist ein Fehler aufgetreten!\r\n482 - Druckerfehler: " +
                            Stumm});
            QVERIFY(k->isEnabled());
        }
        drucker(Randlos);
    }

    // A queue whose own default is landscape prints the portrait statistics
    // upright: every job says its orientation. Upright, the first page's
    // columns run down the sheet (turned a quarter it would lie across it)
    // and the short last page is filled from the top (turned half, from the
    // bottom).
    void querStandard() {
        const QString queue = QStringLiteral("Quer");
        queueAnlegen(queue, {"-o", "orientation-requested-default=4"});
        drucker(queue);
        const int vorher = int(pdfs(Randlos).size());
        waehlen(k->MnuDruckStatZielPrinter);
        waehlen(eintrag("MnuDruckStatAlle"));
        QCOMPARE(dialoge->messages(), QStringList());
        // Its PDF lands with those of "Randlos" once the queue is done.
        QTRY_VERIFY_WITH_TIMEOUT(leer(queue), 60000);
        const QString pdf = naechstesPdf(Randlos, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        const QList<Blatt> b = blaetter(pdf, QStringLiteral("statistik-querstandard"));
        protokoll(QStringLiteral("Statistik"), queue, false, b);
        QCOMPARE(b.size(), 2);
        const QRectF erste = b[0].tinte, letzte = b[1].tinte;
        QVERIFY2(erste.height() > erste.width() && letzte.top() < 60 && letzte.bottom() < 421,
                 qPrintable(QStringLiteral("Tinte %1,%2-%3,%4 und %5,%6-%7,%8")
                                .arg(erste.left())
                                .arg(erste.top())
                                .arg(erste.right())
                                .arg(erste.bottom())
                                .arg(letzte.left())
                                .arg(letzte.top())
                                .arg(letzte.right())
                                .arg(letzte.bottom())));
        drucker(Randlos);
    }

    // Address labels straight on the printer are one job: one PDF with a
    // page per club.
    void adressenEinAuftrag() {
        drucker(Randlos);
        LayoutFeld f = LayoutFixture::text(QStringLiteral("[x]"), 1000, 1000);
        f.Bindung = 43;  // V-Nr.
        LayoutAdrVerein = ordner.filePath(QStringLiteral("nummer.lay"));
        QVERIFY(LayoutNeuSpeichern(LayoutAdrVerein, 6, {LayoutFixture::seite(), f}));
        k->SuchKette.bedingung = QStringLiteral("Ort LIKE ? ESCAPE '\\'");
        k->SuchKette.werte = {QStringLiteral("Aachen%")};
        k->DateiÖffnen();
        const int n = VereinAnzahl;
        QVERIFY(n >= 3);
        const int vorher = int(pdfs(Randlos).size());
        dialoge->answerMessage(ui::Answer::Yes);  // all clubs of the list
        dialoge->answerMessage(ui::Answer::No);   // straight on the printer
        waehlen(k->MnuDruckAdrVerein);
        const QString pdf = naechstesPdf(Randlos, vorher);
        QVERIFY2(!pdf.isEmpty(), "kein Auftrag angekommen");
        QCOMPARE(int(pdfs(Randlos).size()), vorher + 1);
        const QList<Blatt> b = blaetter(pdf, QStringLiteral("adressen-ein-auftrag"));
        protokoll(QStringLiteral("Adressen Verein"), Randlos, false, b);
        QCOMPARE(int(b.size()), n);
        for (const Blatt& blatt : b) QVERIFY(!blatt.tinte.isEmpty());
    }

    // Paper of one's own size (labels): taken by the queue that offers such
    // sizes, refused by the one that does not.
    void eigeneGroesse_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("genommen");
        QTest::newRow("Randlos") << Randlos << true;
        QTest::newRow("Buerolaser") << Laser << false;
    }
    void eigeneGroesse() {
        QFETCH(QString, queue);
        QFETCH(bool, genommen);
        drucker(queue);
        print::PrinterSurface& p = print::Printer();
        bool verweigert = false;
        try {
            p.setHeight(2835);  // 5 x 10 cm
            p.setWidth(5670);
        } catch (const vb::VbError& e) {
            verweigert = e.number() == 380;
        }
        QCOMPARE(verweigert, !genommen);
        QCOMPARE(p.PaperSize(), genommen ? 256 : 9);
        p.setPaperSize(9);
        p.setOrientation(1);
    }

    // A queue that refuses jobs, and one deleted while the program runs:
    // the statistics end with the print error message naming the printer
    // and why, at once.
    void verweigert_data() { verweigerteQueues(QStringLiteral("Weg")); }
    void verweigert() {
        QFETCH(QString, queue);
        QFETCH(QStringList, befehl);
        QFETCH(QString, grund);
        drucker(queue);
        QCOMPARE(QProcess::execute(befehl[0], befehl.mid(1)), 0);
        dialoge->answerMessage(ui::Answer::Ok);
        QElapsedTimer uhr;
        uhr.start();
        waehlen(k->MnuDruckStatZielPrinter);
        waehlen(eintrag("MnuDruckStatAlle"));
        const qint64 dauer = uhr.elapsed();
        if (befehl[0] == "cupsreject") QProcess::execute(QStringLiteral("cupsaccept"), {queue});
        QVERIFY2(dauer < 20000, qPrintable(QString::number(dauer)));
        QCOMPARE(dialoge->messages(),
                 QStringList{QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!\r\n482 - "
                                            "Druckerfehler: Der Drucker „%1“ %2")
                                 .arg(queue, grund)});
        QCOMPARE(dialoge->asked()[0].title, QStringLiteral("Zelvon - Fehler"));
        QVERIFY(k->isEnabled());
        if (befehl[0] == "lpadmin") {
            // The chooser offers what is left.
            const QStringList namen = druckerwahl();
            QVERIFY(!namen.contains(QStringLiteral("Weg")));
            QVERIFY(namen.contains(Laser) && namen.contains(Randlos));
        }
        drucker(Randlos);
    }

    // A job abandoned with KillDoc never reaches the queue.
    void abgebrochenerAuftrag() {
        drucker(Randlos);
        const int vorher = auftraege(Randlos);
        print::PrinterSurface& p = print::Printer();
        p.setFontName(QStringLiteral("Arial"));
        p.Print(QStringLiteral("verworfen"));
        p.NewPage();
        p.Print(QStringLiteral("auch verworfen"));
        p.KillDoc();
        QCOMPARE(auftraege(Randlos), vorher);
    }

    // A queue that wants a login, on a server that answers: the print ends
    // in the message naming "PDF-Datei" as the way to print without it, and
    // the printer choice offers it, last; chosen there, the next print is
    // written as a file without asking the server.
    void anmeldungQueue() {
        const QString queue = QStringLiteral("Empfang-Laser");
        Kleindienst dienst([&](const QByteArray& kopf, ipp_t* a) -> QByteArray {
            if (!a) return QByteArray();
            switch (ippGetOperation(a)) {
                case IPP_OP_CUPS_GET_PRINTERS:
                case IPP_OP_GET_PRINTER_ATTRIBUTES:
                    return ippAntwort(a, IPP_STATUS_OK, 0, [&](ipp_t* r) {
                        ippAddSeparator(r);
                        ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr,
                                     queue.toUtf8().constData());
                        ippAddBoolean(r, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
                    });
                case IPP_OP_CREATE_JOB:
                    return anmelden(kopf, a);
                default:
                    return ippAntwort(a, IPP_STATUS_OK, 0, [](ipp_t* r) {
                        ippAddBoolean(r, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
                    });
            }
        });
        print::setDataFolder(ordner.filePath(QStringLiteral("anmeldung-queue")));
        // Where the files go has been said in this run.
        print::takeFirstOutputNotice();
        {
            AndererDienst anderer(dienst.adresse());
            drucker(queue);
            dialoge->answerMessage(ui::Answer::Ok);
            waehlen(k->MnuDruckStatZielPrinter);
            waehlen(eintrag("MnuDruckStatAlle"));
            QCOMPARE(
                dialoge->messages(),
                QStringList{QStringLiteral("Beim Drucken ist ein Fehler aufgetreten!\r\n482 - "
                                           "Druckerfehler: ") +
                            print::cups::loginWanted(QString::fromUtf8(dienst.adresse()), queue)});
            QVERIFY(
                dialoge->messages()[0].endsWith(QStringLiteral("den Drucker „PDF-Datei“ wählen.")));
            QString gewaehlt;
            const QStringList namen = druckerwahl(&gewaehlt, print::PdfPrinterName);
            QCOMPARE(namen, (QStringList{queue, print::PdfPrinterName}));
            QCOMPARE(gewaehlt, queue);
            QCOMPARE(print::Printer().DeviceName(), print::PdfPrinterName);
            const int anfragen = dienst.anfragen();
            dialoge->answerMessage(ui::Answer::Ok);
            waehlen(eintrag("MnuDruckStatAlle"));
            QCOMPARE(dienst.anfragen(), anfragen);
            const QStringList dateien = ausdrucke();
            QCOMPARE(dateien.size(), 1);
            QCOMPARE(dialoge->messages().size(), 2);
            QCOMPARE(dialoge->messages()[1], gespeichert(QString(), dateien[0]));
        }
        print::setDataFolder(QString());
        drucker(Randlos);
    }

    // A page within a millimetre of a standard size goes to the server by
    // that size's own name: the queue gives A5 as 421 x 595 points.
    void papierName_data() {
        QTest::addColumn<int>("breite");  // hundredths of a millimetre
        QTest::addColumn<int>("laenge");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("A5 in Punkten") << 14852 << 20990 << QByteArray("iso_a5_148x210mm");
        QTest::newRow("A5") << 14800 << 21000 << QByteArray("iso_a5_148x210mm");
        QTest::newRow("A5 einen Millimeter daneben")
            << 14900 << 20900 << QByteArray("iso_a5_148x210mm");
        QTest::newRow("A4 in Punkten") << 21000 << 29704 << QByteArray("iso_a4_210x297mm");
        QTest::newRow("Letter") << 21590 << 27940 << QByteArray("na_letter_8.5x11in");
        QTest::newRow("anderthalb Millimeter daneben")
            << 14950 << 21000 << QByteArray("custom_149.5x210mm_149.5x210mm");
        QTest::newRow("eigene Größe") << 5000 << 10000 << QByteArray("custom_50x100mm_50x100mm");
    }
    void papierName() {
        QFETCH(int, breite);
        QFETCH(int, laenge);
        QFETCH(QByteArray, name);
        QCOMPARE(print::cups::mediaName(breite, laenge), name);
    }

    // An A5 job on the queue that names A5 in points.
    void a5Auftrag() {
        drucker(Randlos);
        print::PrinterSurface& p = print::Printer();
        p.setPaperSize(print::PaperA5);
        p.setFontName(QStringLiteral("Arial"));
        p.Print(QStringLiteral("A5"));
        p.EndDoc();
        const int id = static_cast<print::SystemPrinter&>(p).lastJobId();
        p.setPaperSize(print::PaperA4);
        QVERIFY(id > 0);
        const QByteArray papier = auftragsPapier(id);
        qInfo("A5 | Auftrag %d | media=%s", id, papier.constData());
        QCOMPARE(papier, QByteArray("iso_a5_148x210mm"));
    }
};

QTEST_MAIN(TestCupsDruck)
#include "tst_cupsdruck.moc"
