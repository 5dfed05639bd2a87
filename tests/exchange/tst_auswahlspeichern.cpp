/*
 * Tests kol::AuswahlSpeichern, which writes the clubs of a list, together with the clubs and
 * members reached through them, into another .kol file; it is called directly and through the main
 * window's menu. Each test starts from the source that vorbereiten builds, and liste shows SVA,
 * SVB and SVD but not SVC. The direct calls return 3, the number of clubs shown. Further tests
 * check the notice lines, the rows copied and the texts at full column length. They also check
 * that a target with left logs, a foreign SQLite holder, write protection or a failing run stays
 * byte for byte as it was. Finally, no auswahl- file may stay behind and the open source must not
 * change.
 */
#include "AuswahlFixture.h"

class TestAuswahlSpeichern : public QObject, AuswahlFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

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
        // Captures this, so each call lists the fixture's folder as it is at that moment.
        anzeige.ordner = [this] { return dateien(); };
        QCOMPARE(kol::AuswahlSpeichern(*vereine, *quelle->c, neu(), anzeige), 3);
        // The notice is up before the work on the new file begins.
        QCOMPARE(anzeige.beimHinweis.filter("auswahl"), QStringList());
        // One counter line per shown club, rising 1, 2, 3.
        QCOMPARE(anzeige.zeile(1), QStringList({" 1 Vereine", " 2 Vereine", " 3 Vereine"}));
        // Five shooters: Kern, Lind, Annabell and the two Anna Berg, who count apart although
        // their data are alike.
        QCOMPARE(anzeige.zeile(2).last(), QString(" 5 Schützen"));
        // Seven memberships: two each for Kern and Lind (SVC is reached only through Lind) and one
        // each for the other three, all in SVB.
        QCOMPARE(anzeige.zeile(3).last(), QString(" 7 Mitgliedschaften"));
        // Every notice the run opened was also closed.
        QCOMPARE(anzeige.offen, 0);

        auto c = db::Connection::open(neu(), db::FileKind::ClubDatabase);
        // Lind keeps her SVC membership and its start right although SVC is not shown; the
        // trailing blanks are part of the stored texts.
        QCOMPARE(personen(*c),
                 QStringList({"Jan Kern :SVA (1.10 ),SVB (2.10 )", "Eva Lind :SVA ,SVC (3.10 )",
                              "Anna Berg :SVB ", "Anna Berg :SVB ", "Annabell Berg :SVB "}));
        // Every shown club, also the one without members, and the one reached.
        QCOMPARE(c->scalar("SELECT group_concat(VereinsAbk, '') FROM (SELECT VereinsAbk FROM "
                           "Vereinsliste ORDER BY VereinsID)")
                     .toString(),
                 QString("SVA SVB SVC SVD "));
        // Expected for Annabell in the copy: title " ", her birth date, female 1, number "B-7 ",
        // and 0 in both update columns.
        QCOMPARE(c->scalar("SELECT M_Titel || '|' || M_GebDat || '|' || M_Weiblich || '|' || "
                           "M_update || '|' || Mgl_MglNr || '|' || Mgl_update FROM Schuetzendaten "
                           "JOIN Mitgliedschaft ON M_ID = Mgl_Schütze_ID WHERE M_Vorname = ?",
                           {"Annabell "})
                     .toString(),
                 QString(" |1980-05-01|1|0|B-7 |0"));
        c->close();
        // Only the target is left, with nothing of the run beside it.
        QCOMPARE(dateien().filter("auswahl"), QStringList({"auswahl.kol"}));
    }

    // Texts as long as their columns are copied as they are stored.
    // A file replaced keeps none of its logs: left by a killed program,
    // the engine would take them for the new file's.
    void zielMitProtokoll_data() {
        // Which log getötetLiegenLassen leaves beside the target.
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
            // alt.kol gets forty shooters, each in a club of its own, through mehr;
            // getötetLiegenLassen is handed the log kind, that step and the target path.
            getötetLiegenLassen(*alt.c, art, mehr, neu());
        }
        auto vereine = liste();
        Aufzeichnung anzeige;
        QCOMPARE(kol::AuswahlSpeichern(*vereine, *quelle->c, neu(), anzeige), 3);
        // The counts agree with the source's four clubs, five shooters, seven memberships and
        // three start rights, not with the forty of the old file.
        QCOMPARE(AustauschDatei::anzahlen(neu()), QString("4 5 7 3"));
        auto c = db::Connection::open(neu());
        // A log applied to the new file would show up as damage here.
        QCOMPARE(c->scalar("PRAGMA integrity_check").toString(), QString("ok"));
        c->close();
        for (const char* e : {"-wal", "-journal", "-shm"}) QVERIFY(!QFile::exists(neu() + e));
    }

    // A target another program has open through SQLite (no lock file of
    // ours) is not replaced, nor are its logs taken away.
    void zielInFremderHand() {
        // The temporary AustauschDatei creates the file with one club and is gone at the end of
        // the statement.
        AustauschDatei(neu()).verein("Xdorf", "SVX");
        // The holder keeps the file open through SQLite, which the -wal beside it shows.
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
        // The file's bytes and its -wal are untouched, and no .tmp file is left.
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
        // Without a log the file is written in place; otherwise it is built in alt.kol and left at
        // neu() with its journal.
        if (art.isEmpty()) {
            AustauschDatei(neu()).verein("Xdorf", "SVX");
        } else {
            AustauschDatei alt(ordner.filePath("alt.kol"));
            getötetLiegenLassen(
                *alt.c, art, [&alt] { alt.verein("Xdorf", "SVX"); }, neu());
        }
        // Read-only for everyone before the run.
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
        // The journal left beside the target is still there.
        if (!art.isEmpty()) QVERIFY(QFile::exists(neu() + "-journal"));
        QCOMPARE(dateien().filter("auswahl").filter(".tmp"), QStringList());
        // Writable again, so that later steps can deal with the file.
        QVERIFY(::chmod(QFile::encodeName(neu()).constData(), 0644) == 0);
    }

    // Texts of 42, 21, 20 and 40 characters go into club, shooter, membership and start right, and
    // each is compared whole in the copy.
    void volleSpalten() {
        quelle->setzen("Vereinsliste", sva, "Ort", QString(42, u'o'));
        const int s = quelle->schuetze("Berg", "Zoe", kGeb);
        quelle->setzen("Schuetzendaten", s, "M_Ort", QString(42, u'm'));
        const int m = quelle->mitglied(s, sva);
        quelle->setzen("Mitgliedschaft", m, "Mgl_MglNr", QString(21, u'7'));
        // Written with SQL so that the start right's description gets its full length too.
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
        // The row is found by its number's length of 20, so a shortened number finds nothing and
        // the comparison fails.
        QCOMPARE(c->scalar("SELECT StB_SpO_Nr || '|' || StB_SpO_Bez FROM StartBerecht WHERE "
                           "length(StB_SpO_Nr) = 20")
                     .toString(),
                 QString(20, u'1') + '|' + QString(40, u'b'));
        // The 21-character membership number is found exactly once.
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
        // Membership 999 has no club, which makes the run fail with NoCurrentRecord; in the other
        // row a second user holds the target.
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
            // An existing target, whose bytes must survive the failure.
            AustauschDatei alt(neu());
            alt.verein("Alt");
        }
        const QByteArray vorher = dateiBytes(neu());
        // What the source holds now, compared after the run.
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
        // The other user lets go before the target's bytes are compared.
        anderer.reset();
        QCOMPARE(anzeige.offen, 0);
        QCOMPARE(dateiBytes(neu()), vorher);
        QCOMPARE(dateien().filter("auswahl-"), QStringList());
        QCOMPARE(quelle->inhalt(), offenVorher);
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
        // SVB alone also brings SVA, reached through Kern's membership, which the check below
        // expects.
        QTest::newRow("ein Verein") << "SVB"
                                    << "neu" << -1 << "1 Vereine erfolgreich gespeichert."
                                    << "Kolvadinwerk - Hinweis";
        // SVX matches no club, so no file is asked for and only this notice comes.
        QTest::newRow("leere Auswahl") << "SVX"
                                       << "" << -1
                                       << "Ihre aktuelle Auswahl enthält keine Daten zum "
                                          "Speichern!"
                                       << "Kolvadinwerk - Hinweis";
        // An empty path from the dialog ends the run with no message.
        QTest::newRow("abgebrochen") << "SVB"
                                     << "leer" << -1 << ""
                                     << "";
        // A link to the open source, named with "/./", so the path differs as text but is the same
        // file.
        QTest::newRow("die offene Datei")
            << "SVB"
            << "verweis" << -1
            << "Die anzulegende Datei darf nicht den gleichen Namen wie die geöffnete Datei "
               "haben!\r\nBitte wählen Sie einen anderen Dateinamen bzw. einen anderen Ordner "
               "zum Speichern der Auswahl!"
            << "Hinweis";
        // Answering No keeps the old file and gives no closing message.
        QTest::newRow("nicht überschreiben") << "SVB"
                                             << "vorhanden" << int(ui::Answer::No) << ""
                                             << "";
        QTest::newRow("überschreiben")
            << "SVB"
            << "vorhanden" << int(ui::Answer::Yes) << "1 Vereine erfolgreich gespeichert."
            << "Kolvadinwerk - Hinweis";
        // SVD alone fails at the membership to club 999; %1 in the expected text becomes the
        // chosen path.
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
            // The link sits in the fixture folder and points at the open source file.
            QVERIFY(QFile::link(quelle->pfad, ordner.filePath("verweis.kol")));
            pfad = ordner.path() + "/./verweis.kol";
        }
        if (datei == "vorhanden") AustauschDatei(neu()).verein("Alt");
        const QByteArray vorher = dateiBytes(neu());
        ui::ScriptedDialogs dialoge;
        auto fenster = fensterAuf(*quelle);
        // From here on the window's connection is the source, so inhalt reads what the window has
        // open.
        quelle->c = ZelModul::Verbindung;  // as the window opened it
        const QStringList offenVorher = quelle->inhalt();
        // The trailing blank matches the stored abbreviation.
        fenster->SuchKette = {"VereinsAbk = ?", {abk + ' '}};
        fenster->DateiÖffnen();
        // Answers are queued in the order the questions come: file choice, overwrite question,
        // closing message.
        if (!datei.isEmpty()) dialoge.answerSaveFile(pfad);
        if (überschreiben >= 0) dialoge.answerMessage(ui::Answer(überschreiben));
        if (!meldung.isEmpty()) dialoge.answerMessage(ui::Answer::Ok);
        fenster->MnuSelSpeich_Click();
        if (!datei.isEmpty()) {
            // The file choice is always the first question asked.
            const ui::Question& wahl = dialoge.asked().at(0);
            QCOMPARE(wahl.kind, ui::DialogKind::SaveFile);
            QCOMPARE(wahl.title, QString("Auswahl speichern"));
            QCOMPARE(wahl.filter, QString("Kolvadinwerk (*.kol)|*.kol"));
            // The folder of the open file, with a trailing slash.
            QCOMPARE(wahl.initialDir, ordner.path() + '/');
            QCOMPARE(wahl.proposedName, QString("*.kol"));
        }
        if (überschreiben >= 0) {
            // The overwrite question comes right after the file choice.
            const ui::Question& frage = dialoge.asked().at(1);
            QCOMPARE(frage.text, "Vorhandene Datei " + pfad + " überschreiben?");
            QCOMPARE(frage.title, QString("Kolvadinwerk - Sicherheitsabfrage"));
            QCOMPARE(frage.buttons, ui::Buttons::YesNo);
            QCOMPARE(frage.defaultButton, ui::Answer::No);
        }
        if (!meldung.isEmpty()) {
            const ui::Question& m = dialoge.asked().last();
            // Only the failure text carries %1.
            QCOMPARE(m.text, meldung.contains("%1") ? meldung.arg(pfad) : meldung);
            QCOMPARE(m.title, titel);
        }
        // Only the two rows ending in "gespeichert." wrote the file.
        const bool geschrieben = meldung.endsWith("gespeichert.");
        if (geschrieben) {
            auto c = db::Connection::open(neu());
            QCOMPARE(c->scalar("SELECT group_concat(VereinsAbk, '') FROM (SELECT VereinsAbk FROM "
                               "Vereinsliste ORDER BY VereinsID)")
                         .toString(),
                     QString("SVB SVA "));
        } else {
            // Any other outcome leaves the target's bytes as they were.
            QCOMPARE(dateiBytes(neu()), vorher);
        }
        QCOMPARE(dateien().filter("auswahl-"), QStringList());
        // The window still has the source open under its path.
        QCOMPARE(fenster->DateiName, quelle->pfad);
        QVERIFY(ZelModul::DatenbankOffen);
        QVERIFY(fenster->isEnabled());
        // With clubs loaded, the list, its marked line and its start are back on the first club.
        if (ZelModul::VereinAnzahl > 0) {
            QCOMPARE(ZelModul::VereinAbfrage->absolutePosition(), 1);
            QCOMPARE(fenster->MarkZeile, 1);
            QCOMPARE(fenster->BsStart, 1);
        }
        // The run through the menu did not change the open source.
        QCOMPARE(quelle->inhalt(), offenVorher);
    }
};

QTEST_MAIN(TestAuswahlSpeichern)
#include "tst_auswahlspeichern.moc"
