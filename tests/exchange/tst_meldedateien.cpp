/*
 * Tests the member report byte for byte, using the MeldeFixture helpers. beispiel, grosseDatenbank
 * and datenbank build databases, ordner gives a folder path ending in a slash, lauf runs the
 * export into it, inhalt reads bytes, and teile and zeilen split and build report lines. The tests
 * check the three report files V, M and Z and Export.log, the numbering of later runs, file modes
 * under a umask, and a failed run. They also cover parts with nothing to write, and how
 * EinstellungLesen reads and limits ZelMDM.txt. The log lines carry the time 10:15:30.
 */
#include "MeldeFixture.h"

// The member report files and the log, byte for byte, from a small club
// database that holds the cases worth telling apart.
class TestMeldedateien : public QObject, MeldeFixture {
    Q_OBJECT

  private slots:
    void init() { vorbereiten(); }

    void reportFilesAndLogByteForByte() {
        const QString o = lauf(beispiel(), ordner());
        // Single-byte CP1252 codes for ä, ü and ß, because the files are compared as raw bytes;
        // the CP1252 row of configurationFile reads \xe4 as ä.
        const QByteArray e4 = "\xe4", fc = "\xfc", df = "\xdf";
        QCOMPARE(
            teile(inhalt(o + "SND.V.2024.03.09.0.txt")),
            teile(zeilen(
                {{"SND", "2112345", "SG Nordheim", "SG Nord", "", "", "", "", "", "", "Nord"},
                 {"SND", "214711", "Sch" + fc + "tzenverein B" + e4 + "rstadt", "SV B" + e4 + "r",
                  "", "", "", "Hauptstra" + df + "e 1", "", "12345", "B" + e4 + "rstadt"}})));
        // Anna belongs to both clubs, so her personal fields repeat after each club's code, short
        // name and member code.
        const QByteArrayList anna = {"Dr. M" + fc + "ller",
                                     "Anna",
                                     "17.05.1980",
                                     "w",
                                     "",
                                     "",
                                     "",
                                     "0",
                                     "Weg 1",
                                     "",
                                     "12345",
                                     "B" + e4 + "rstadt",
                                     "0123 4567"};
        // Appends the personal fields to the club part of a line.
        auto person = [](QByteArrayList kopf, const QByteArrayList& rest) { return kopf << rest; };
        const QByteArrayList emil = {"Ernst", "Emil", "31.12.1990", "m", "",  "", "",
                                     "0",     "S",    "",           "5", "O", ""};
        const QByteArrayList fritz = {"Fuchs", "Fritz", "01.01.1991", "m", "",  "", "",
                                      "0",     "S",     "",           "6", "O", ""};
        // One line for each membership: Emil and Fritz appear twice. Dora's club fields are empty,
        // which the log reports as "keine Vereinsnummer". Bernd's name "Tab Name" holds a tab in
        // the log but a blank in the report.
        QCOMPARE(teile(inhalt(o + "SND.M.2024.03.09.0.txt")),
                 teile(zeilen({person({"SND", "214711", "SV B" + e4 + "r", "000000100"}, anna),
                               person({"SND", "2112345", "SG Nord", "12345006"}, anna),
                               {"SND", "214711", "SV B" + e4 + "r", "000000200", "Clausen", "Carl",
                                "02.01.1970", "m", "", "", "", "0", "S", "", "3", "O", ""},
                               {"SND", "", "", "000000300", "Dietz", "Dora", "", "w", "", "", "",
                                "0", "S", "", "4", "O", ""},
                               person({"SND", "214711", "SV B" + e4 + "r", "000000400"}, emil),
                               person({"SND", "2112345", "SG Nord", "000000401"}, emil),
                               person({"SND", "214711", "SV B" + e4 + "r", "000000500"}, fritz),
                               person({"SND", "2112345", "SG Nord", "000000501"}, fritz),
                               {"SND", "", "", "000000007", "Tab Name", "Bernd", "", "m", "", "3",
                                "Brille", "0", "", "", "1", "X", ""}})));
        // Only three start rights are written; Fritz has none, and the log reports that no stamm
        // club was found for him.
        QCOMPARE(teile(inhalt(o + "SND.Z.2024.03.09.0.txt")),
                 teile(zeilen({{"SND", "214711", "000000100", "2112345", "12345006", "1.10"},
                               {"SND", "214711", "000000100", "2112345", "12345006", "1.20"},
                               {"SND", "0412", "005", "214711", "000000200", "2.10"}})));
        // Every log line after the first starts with this fixed time; the first line carries the
        // date and the time to the minute.
        const QByteArray t = "10:15:30 - ";
        const QByteArray pfad = QFile::encodeName(o) + "SND.";
        // Problems are counted per record, not per line. SG Nord has two problem lines but the
        // summary says 1 problem; the member part has 4 problem lines from Dora and Bernd but
        // reports 2 problems for its 9 lines.
        QCOMPARE(
            teile(inhalt(o + "Export.log")),
            teile("09.03.2024-10:15 - Start Export \r\n" + t + "Export Vereinsliste\r\n" + t +
                  "Exportdatei: " + pfad + "V.2024.03.09.0.txt\r\n" + "keine Stra" + df + "e f" +
                  fc + "r SG Nord \r\n" + "keine Postleitzahl f" + fc + "r SG Nord \r\n" + t +
                  "Vereinsexport beendet -  2 Vereine;  1 Probleme\r\n \r\n" + t +
                  "Export Mitgliederliste\r\n" + t + "Exportdatei: " + pfad +
                  "M.2024.03.09.0.txt\r\n" + "keine Vereinsnummer f" + fc + "r Dora Dietz \r\n" +
                  "keine Vereinsnummer f" + fc + "r Bernd Tab\tName \r\n" + "kein Geburtsdatum f" +
                  fc + "r Bernd Tab\tName 7 \r\n" + "keine Stra" + df + "e f" + fc +
                  "r Bernd Tab\tName 7 \r\n" + t +
                  "Mitgliederexport beendet -  9 Mitglieder;  2 Probleme\r\n \r\n" + t +
                  "Export Startberechtigungen\r\n" + t + "Exportdatei: " + pfad +
                  "Z.2024.03.09.0.txt\r\n" + "keinen Stammverein gefunden f" + fc +
                  "r Fuchs, Fritz\r\n" + t +
                  "Export der Startberechtigungen beendet -  3 Startberechtigungen;  1 "
                  "Probleme\r\n \r\n" +
                  t + "Export beendet\r\n"));
    }

    // The second run takes number 1. After V.0 is removed, the third run still takes 2, because 0
    // is free for V only, and V.0 is not written again.
    void laterRunsTakeTheFirstFreeNumber() {
        const QString datei = beispiel();
        const QString o = ordner();
        lauf(datei, o);
        lauf(datei, o);
        for (const char* teil : {"V", "M", "Z"})
            QVERIFY(QFile::exists(o + QString("SND.%1.2024.03.09.1.txt").arg(teil)));
        // One run's three files share the first number free for all three.
        QVERIFY(QFile::remove(o + "SND.V.2024.03.09.0.txt"));
        lauf(datei, o);
        for (const char* teil : {"V", "M", "Z"})
            QVERIFY(QFile::exists(o + QString("SND.%1.2024.03.09.2.txt").arg(teil)));
        QVERIFY(!QFile::exists(o + "SND.V.2024.03.09.0.txt"));
    }

    // The report files and the log are the user's, as any file a program
    // makes in the chosen folder: of the umask's mode, for a colleague who
    // sends them on.
    void reportFilesOfTheUmasksMode_data() {
        QTest::addColumn<int>("maske");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 002") << 002;
    }
    void reportFilesOfTheUmasksMode() {
        QFETCH(int, maske);
        // The umask is restored right after the run, so the remaining tests keep the process's
        // mode.
        const mode_t vorher = ::umask(mode_t(maske));
        const QString o = lauf(beispiel(), ordner());
        ::umask(vorher);
        const QStringList dateien = QDir(o).entryList(QDir::Files);
        // Four files: the three reports and Export.log.
        QCOMPARE(dateien.size(), 4);
        for (const QString& d : dateien) {
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(o + d).constData(), &st) == 0);
            QCOMPARE(int(st.st_mode & 0777), 0666 & ~maske);
        }
    }

    // A run that fails keeps its log, the record of how far it came, and
    // leaves no report file.
    void failedRunKeepsItsLogAndNoReport() {
        const QString o = ordner();
        int saetze = 0;
        // Asked before each part, each record and each summary: the 9th is
        // before the second member.
        const auto fehler = [&] {
            if (++saetze == 9) throw db::DbError(3021, "Kein aktueller Datensatz.");
            return false;
        };
        // lauf lets the database error through, so the test can see that the run failed.
        QVERIFY_THROWS_EXCEPTION(db::DbError, lauf(beispiel(), o, nullptr, fehler));
        QCOMPARE(QDir(o).entryList(QDir::Files), QStringList{"Export.log"});
        const QByteArray log = inhalt(o + "Export.log");
        QVERIFY(log.contains("Vereinsexport beendet"));
        // The log stops right after the member part has named its file, which shows how far the
        // run got.
        QVERIFY(log.endsWith("10:15:30 - Export Mitgliederliste\r\n10:15:30 - Exportdatei: " +
                             QFile::encodeName(o) + "SND.M.2024.03.09.0.txt\r\n"));
    }

    void partsWithoutLines_data() {
        QTest::addColumn<bool>("mitgliedschaften");
        QTest::newRow("only letter club numbers") << true;
        QTest::newRow("no memberships") << false;
    }
    // With the club passed over, the V file exists but is empty and counts 0 records; the Z file
    // is empty as well. The M file exists only when there is a membership, otherwise the log says
    // no member data is present.
    void partsWithoutLines() {
        QFETCH(bool, mitgliedschaften);
        const QString datei = datenbank(
            {{"AB1 ", "A ", "A ", "S ", "1 ", "O "}},
            {{" ", "Anna ", "Alt ", "1980-01-01", true, "S ", "1 ", "O ", nullptr, "0 ", " "}},
            mitgliedschaften ? QList<Mitglied>{{1, 1, "5 ", true}} : QList<Mitglied>{}, {});
        const QString o = ordner();
        QList<Zaehler> z;
        lauf(datei, o, &z);
        // Every club passed over: the file is there and empty.
        QCOMPARE(inhalt(o + "SND.V.2024.03.09.0.txt"), QByteArray());
        QCOMPARE(z[0].saetze, 0);
        QCOMPARE(QFile::exists(o + "SND.M.2024.03.09.0.txt"), mitgliedschaften);
        QCOMPARE(inhalt(o + "SND.Z.2024.03.09.0.txt"), QByteArray());
        const QByteArray log = inhalt(o + "Export.log");
        QCOMPARE(log.contains("10:15:30 - keine Mitgliederdaten vorhanden\r\n"), !mitgliedschaften);
    }

    // Each row gives the sender and prefix to expect; an empty sender means EinstellungLesen must
    // throw. In the second row, values are split by commas and line breaks, a quoted value keeps
    // its comma, and " 0021" keeps its zeros.
    void configurationFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("absender");
        QTest::addColumn<QString>("praefix");
        QTest::newRow("one value a line") << QByteArray("1\r\nSND\r\n21\r\n") << "SND"
                                          << "21";
        QTest::newRow("commas, quotes, LF") << QByteArray("x, \"S,1\"\n 0021\n") << "S,1"
                                            << "0021";
        QTest::newRow("CP1252") << QByteArray("1\r\nB\xe4r\r\n7\r\n") << "Bär"
                                << "7";
        QTest::newRow("two values") << QByteArray("1\r\nSND\r\n") << ""
                                    << "";
        QTest::newRow("empty sender id") << QByteArray("1\r\n\r\n21\r\n") << ""
                                         << "";
        QTest::newRow("slash") << QByteArray("1\r\na/b\r\n21\r\n") << ""
                               << "";
        QTest::newRow("backslash") << QByteArray("1\r\n..\\x\r\n21\r\n") << ""
                                   << "";
        QTest::newRow("hidden file") << QByteArray("1\r\n.x\r\n21\r\n") << ""
                                     << "";
        QTest::newRow("missing file") << QByteArray() << ""
                                      << "";
    }
    // Each value has a length the report can use; a longer one refuses the
    // file with a short description, whatever the value's length.
    void configurationValueLimits_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("fehler");  // empty: read
        const QString zuLang =
            "Der %1. Wert der Datei ZelMDM.txt ist %2 Zeichen lang; erlaubt sind höchstens %3.";
        // Builds three lines of the given lengths, using '1', 'S' and '2' as filler.
        const auto datei = [](int erster, int absender, int praefix) {
            return QByteArray(erster, '1') + "\r\n" + QByteArray(absender, 'S') + "\r\n" +
                   QByteArray(praefix, '2') + "\r\n";
        };
        QTest::newRow("sender id of 22") << datei(1, 22, 2) << QString();
        QTest::newRow("sender id of 23") << datei(1, 23, 2) << zuLang.arg(2).arg(23).arg(22);
        QTest::newRow("sender id of 10 MB")
            << datei(1, 10 << 20, 2) << zuLang.arg(2).arg(10 << 20).arg(22);
        QTest::newRow("prefix of 9") << datei(1, 3, 9) << QString();
        QTest::newRow("prefix of 10") << datei(1, 3, 10) << zuLang.arg(3).arg(10).arg(9);
        QTest::newRow("first value of 23") << datei(23, 3, 2) << zuLang.arg(1).arg(23).arg(22);
    }
    void configurationValueLimits() {
        QFETCH(QByteArray, text);
        QFETCH(QString, fehler);
        const QString o = ordner();
        QFile f(o + "ZelMDM.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        QString gemeldet;
        try {
            // chopped(1) removes the slash that ordner adds, because EinstellungLesen is given the
            // folder without it.
            EinstellungLesen(o.chopped(1));
        } catch (const vb::VbError& e) {
            // Every length refusal here carries number 5, as the comparison below requires.
            gemeldet = QString("%1 - %2").arg(e.number()).arg(e.description());
        }
        QCOMPARE(gemeldet, fehler.isEmpty() ? QString() : "5 - " + fehler);
        // Reading never changes the file, not even when it is refused.
        QCOMPARE(inhalt(o + "ZelMDM.txt"), text);
    }

    void configurationFile() {
        QFETCH(QByteArray, text);
        QFETCH(QString, absender);
        QFETCH(QString, praefix);
        const QString o = ordner();
        // An empty text writes no file, which gives the missing-file row.
        if (!text.isEmpty()) {
            QFile f(o + "ZelMDM.txt");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        if (absender.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(vb::VbError, EinstellungLesen(o.chopped(1)));
            return;
        }
        const Einstellung e = EinstellungLesen(o.chopped(1));
        QCOMPARE(e.absender, absender);
        QCOMPARE(e.praefix, praefix);
    }
};

QTEST_MAIN(TestMeldedateien)
#include "tst_meldedateien.moc"
