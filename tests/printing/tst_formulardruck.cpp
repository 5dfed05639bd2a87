// The form print runs of the main window: competition passes, ID cards,
// address labels of shooters and clubs, through the page view or straight
// on the printer, and the pass marks they leave.
#include "FormularFixture.h"

class TestFormularDruck : public QObject, FormularFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // The current row only: with one row in the list no scope question,
    // with more the question answered No.
    void ausweisAktuelleZeile_data() {
        QTest::addColumn<bool>("eineZeile");
        QTest::newRow("eine Zeile") << true;
        QTest::newRow("alle? Nein") << false;
    }
    void ausweisAktuelleZeile() {
        QFETCH(bool, eineZeile);
        if (eineZeile) {
            k->VSuchID(berg);
            antworten({ui::Answer::No});
        } else {
            QVERIFY(k->SSuchID(3));
            antworten({ui::Answer::No, ui::Answer::No});
        }
        waehlen(k->MnuDruckAusweis);
        QCOMPARE(f->dialoge.messages().size(), eineZeile ? 1 : 2);
        QCOMPARE(blaetter(), (QList<QStringList>{eineZeile ? QStringList{"Fuchs", "V2"}
                                                           : QStringList{"Cramer", "V1"}}));
        QCOMPARE(paesse(), eineZeile ? QString("7") : QString("3"));
        danach();
    }

    // Straight printing: one job of the sheets in the list's order, every
    // sheet marked (address labels too), the busy notice over the run, the
    // list's current row kept.
    void geradeaus_data() {
        QTest::addColumn<bool>("adresse");
        QTest::newRow("Ausweise") << false;
        QTest::newRow("Adressen Schütze") << true;
    }
    void geradeaus() {
        QFETCH(bool, adresse);
        QVERIFY(k->SSuchID(4));
        antworten({ui::Answer::Yes, ui::Answer::No});
        Gezeigt gezeigt;
        waehlen(adresse ? k->MnuDruckAdrSchuetze : k->MnuDruckAusweis);
        QCOMPARE(f->dialoge.messages().first(),
                 adresse ? QString("Sollen alle Adressen gedruckt werden?")
                         : QString("Sollen alle Ausweise gedruckt werden?"));
        QCOMPARE(blaetter(), (QList<QStringList>{{"Adler", "V1"},
                                                 {"Becker", "V1"},
                                                 {"Cramer", "V1"},
                                                 {"Dietz", "V1"},
                                                 {"Engel", "V1"}}));
        QCOMPARE(f->drucker.jobs().size(), 1);
        QCOMPARE(paesse(), QString("1,2,3,4,5"));
        QCOMPARE(gezeigt.hinweis, 1);
        QCOMPARE(aktuell(*SchuetzenAbfrage, "Mgl_ID"), 4);
        danach();
    }

    // During a straight run "D&rucken" stays off, also after a click into
    // the window, and no sheet comes twice. Closing the run's window, or the
    // main window, ends the run after the sheet drawn: those sheets go out
    // and are marked, and the user is told how many.
    void geradeausEingreifen_data() {
        QTest::addColumn<QString>("tun");
        QTest::addColumn<bool>("alle");
        QTest::addColumn<QString>("markiert");
        QTest::addColumn<QString>("meldung");  // empty: none
        const QString zwei = "Der Druck wurde vorzeitig beendet. Es wurden 2 Blätter gedruckt.";
        QTest::newRow("Drucken") << "drucken" << true << "1,2,3,4,5" << QString();
        QTest::newRow("Fenster geschlossen") << "fenster" << true << "1,2" << zwei;
        QTest::newRow("Hauptfenster geschlossen") << "haupt" << true << "1,2" << zwei;
        QTest::newRow("Hauptfenster, ein Blatt") << "haupt" << false << "4" << QString();
    }
    void geradeausEingreifen() {
        QFETCH(QString, tun);
        QFETCH(bool, alle);
        QFETCH(QString, markiert);
        QFETCH(QString, meldung);
        QVERIFY(k->SSuchID(4));
        antworten({alle ? ui::Answer::Yes : ui::Answer::No, ui::Answer::No});
        if (!meldung.isEmpty()) antworten({ui::Answer::Ok});
        bool druckenAn = false;
        ImLauf imLauf(f->drucker, alle ? 2 : 1, [&](ZelUrkunde* w) {
            if (tun == "drucken") {
                w->Activate();
                druckenAn = w->eintrag("MenüDrucken")->isEnabled();
                w->BefehlAusfuehren("MenüDrucken");
            } else {
                (tun == "fenster" ? static_cast<QWidget*>(w) : k.get())->close();
            }
        });
        waehlen(k->MnuDruckAusweis);
        QVERIFY(!druckenAn);
        QCOMPARE(f->drucker.jobs().size(), 1);
        QCOMPARE(blaetter().size(), markiert.count(',') + 1);
        QCOMPARE(paesse(), markiert);
        if (meldung.isEmpty()) {
            QCOMPARE(f->dialoge.messages().size(), 2);
        } else {
            QCOMPARE(f->dialoge.messages().last(), meldung);
            QCOMPARE(f->dialoge.asked().last().title, QString("Zelvon - Hinweis"));
        }
        danach();
    }

    // The pass scopes: the current membership, the home members of the
    // current club, all home members by club, each with its own club.
    void passUmfang_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<bool>("berg");
        QTest::addColumn<QList<QStringList>>("erwartet");
        QTest::addColumn<QString>("markiert");
        QTest::newRow("aktueller Schütze")
            << "MnuDruckWkPassSchütze" << false << QList<QStringList>{{"Adler", "V1"}} << "1";
        QTest::newRow("aktueller Verein") << "MnuDruckWkPassVerein" << false
                                          << QList<QStringList>{{"Adler", "V1"},
                                                                {"Becker", "V1"},
                                                                {"Cramer", "V1"},
                                                                {"Dietz", "V1"}}
                                          << "1,2,3,4";
        QTest::newRow("Verein ohne Stammmitglieder")
            << "MnuDruckWkPassVerein" << true << QList<QStringList>{} << QString();
        QTest::newRow("alle") << "MnuDruckWkPassAlle" << false
                              << QList<QStringList>{{"Adler", "V1"},  {"Becker", "V1"},
                                                    {"Cramer", "V1"}, {"Dietz", "V1"},
                                                    {"Engel", "VZ1"}, {"Fuchs", "VZ2"}}
                              << "1,2,3,4,6,8";
    }
    void passUmfang() {
        QFETCH(QString, eintrag);
        QFETCH(bool, berg);
        QFETCH(QList<QStringList>, erwartet);
        QFETCH(QString, markiert);
        if (berg) k->VSuchID(this->berg);
        if (eintrag != "MnuDruckWkPassSchütze") antworten({ui::Answer::Yes});
        antworten({ui::Answer::No});
        Gezeigt gezeigt;
        waehlen(k->findChild<QAction*>(eintrag));
        QCOMPARE(jeVereinSortiert(blaetter()), erwartet);
        QCOMPARE(paesse(), markiert);
        QCOMPARE(gezeigt.urkunde, 1);
        danach();
    }

    // Club addresses: every club of the filtered list in its order, the
    // current club kept, nothing marked; one club asks no scope question.
    void vereine_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nummern");
        QStringList zwoelf;
        for (int i = 1; i <= 12; ++i) zwoelf << QString::number(200 + i);
        QTest::newRow("12 gefiltert") << "Zell%" << zwoelf;
        QTest::newRow("ein Verein") << "Berg%" << QStringList{"102"};
    }
    void vereine() {
        QFETCH(QString, filter);
        QFETCH(QStringList, nummern);
        k->SuchKette.bedingung = "Ort LIKE ? ESCAPE '\\'";
        k->SuchKette.werte = {filter};
        k->DateiÖffnen();
        if (nummern.size() > 1) {
            k->VSuchID(zell[4]);
            antworten({ui::Answer::Yes});
        }
        const qint32 vorher = aktuell(*VereinAbfrage, "VereinsID");
        antworten({ui::Answer::No});
        waehlen(k->MnuDruckAdrVerein);
        QList<QStringList> erwartet;
        for (const QString& n : nummern) erwartet << QStringList{n};
        QCOMPARE(blaetter(), erwartet);
        QCOMPARE(aktuell(*VereinAbfrage, "VereinsID"), vorher);
        QCOMPARE(paesse(), QString());
        danach();
    }
};

QTEST_MAIN(TestFormularDruck)
#include "tst_formulardruck.moc"
