#include <sys/stat.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "../Abbrechen.h"
#include "exchange/KolExportLauf.h"
#include "exchange/Meldedatei.h"
#include "platform/db/Connection.h"
#include "platform/db/TempFiles.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulUhr.h"
#include "store/KolSchema.h"

using namespace kol::meldung;

// The member report files and the log, byte for byte, from a small club
// database that holds the cases worth telling apart.
class TestMeldedateien : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int n = 0;

    struct Verein {
        const char *nummer, *name, *abk, *strasse, *plz, *ort;
    };
    struct Person {
        const char *titel, *vorname, *name, *gebDat;
        bool weiblich;
        const char *strasse, *plz, *ort, *tel, *hochmeld, *hilfsmittel;
    };
    struct Mitglied {
        int person, verein;
        const char* nummer;
        bool stamm;
    };
    struct Recht {
        int mitglied;
        const char *nr, *bez;
    };

    static QVariant wert(const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

    QString datenbank(const QList<Verein>& vereine, const QList<Person>& personen,
                      const QList<Mitglied>& mitglieder, const QList<Recht>& rechte) {
        QString p = dir.filePath(QString("m%1.kol").arg(++n));
        DatenbankErstellen(p);
        auto c = db::Connection::open(p);
        for (const Verein& v : vereine)
            c->execute(
                "INSERT INTO Vereinsliste (VNummer, Vereinsname, VereinsAbk, GStraße, GPlz, "
                "GOrt) VALUES (?,?,?,?,?,?)",
                {wert(v.nummer), wert(v.name), wert(v.abk), wert(v.strasse), wert(v.plz),
                 wert(v.ort)});
        for (const Person& s : personen)
            c->execute(
                "INSERT INTO Schuetzendaten (M_Titel, M_Vorname, M_Name, M_GebDat, "
                "M_Weiblich, M_Straße, M_Plz, M_Ort, M_Tel, M_Hochmeld, M_Hilfsmittel) "
                "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                {wert(s.titel), wert(s.vorname), wert(s.name), wert(s.gebDat), s.weiblich,
                 wert(s.strasse), wert(s.plz), wert(s.ort), wert(s.tel), wert(s.hochmeld),
                 wert(s.hilfsmittel)});
        for (const Mitglied& m : mitglieder)
            c->execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                "Mgl_Stamm) VALUES (?,?,?,?)",
                {m.person, m.verein, wert(m.nummer), m.stamm});
        for (const Recht& r : rechte)
            c->execute(
                "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) "
                "VALUES (?,?,?)",
                {r.mitglied, wert(r.nr), wert(r.bez)});
        return p;
    }

    QString beispiel() {
        return datenbank(
            {{"4711 ", "Schützenverein Bärstadt ", "SV Bär ", "Hauptstraße 1 ", "12345 ",
              "Bärstadt "},
             {"12-345 ", "SG Nordheim ", "SG Nord ", " ", nullptr, "Nord "},
             {" ", "Ohne Nummer ", "Ohne ", "A ", "1 ", "B "},
             {"BY12 ", "Bayern ", "Bay ", "C ", "2 ", "D "}},
            {{"Dr. ", "Anna ", "Müller ", "1980-05-17", true, "Weg 1 ", "12345 ", "Bärstadt ",
              "0123/4567 ", "0 ", " "},
             {" ", "Bernd ", "Tab\tName ", "1900-01-01", false, nullptr, "1 ", "X ", nullptr, "3 ",
              "Brille "},
             {" ", "Carl ", "Clausen ", "1970-01-02", false, "S ", "3 ", "O ", nullptr, "0 ", " "},
             {" ", "Dora ", "Dietz ", nullptr, true, "S ", "4 ", "O ", nullptr, "0 ", " "},
             {" ", "Emil ", "Ernst ", "1990-12-31", false, "S ", "5 ", "O ", nullptr, "0 ", " "},
             {" ", "Fritz ", "Fuchs ", "1991-01-01", false, "S ", "6 ", "O ", nullptr, "0 ", " "}},
            {{1, 1, "100 ", true},
             {1, 2, "12-345-6 ", false},
             {2, 3, "7 ", true},
             {3, 4, "A55 ", true},
             {3, 1, "200 ", false},
             {4, 99, "300 ", true},  // its club is gone
             {5, 1, "400 ", true},
             {5, 2, "401 ", true},  // two home clubs
             {6, 1, "500 ", false},
             {6, 2, "501 ", false}},  // no home club
            {{2, "1.10 ", "Luftgewehr "},
             {2, "1.20 ", "KK "},
             {5, "2.10 ", "Pistole "},
             {8, "9.99 ", "Bogen "}});
    }

    // One run as the export window makes it, all three parts.
    static QString lauf(const QString& datei, const QString& ordner,
                        QList<Zaehler>* zaehler = nullptr,
                        const std::function<bool()>& abgebrochen = [] { return false; }) {
        auto c = db::Connection::open(datei);
        Lauf l;
        l.verbindung = c.get();
        l.ordner = ordner;
        l.einstellung = {"SND", "21"};
        l.datum = "2024.03.09";
        l.abgebrochen = abgebrochen;
        ExportLaufen(
            l, [](int) { return true; },
            [&](int, const Zaehler& z) {
                if (zaehler) *zaehler << z;
            });
        return ordner;
    }

    // Clubs, members in two clubs each and their start rights, enough for
    // a run that takes a while.
    QString grosseDatenbank() {
        QString p = dir.filePath(QString("g%1.kol").arg(++n));
        DatenbankErstellen(p);
        auto c = db::Connection::open(p);
        db::Transaction t(*c);
        for (int v = 1; v <= 40; ++v)
            c->execute(
                "INSERT INTO Vereinsliste (VNummer, Vereinsname, VereinsAbk, GStraße, GPlz, "
                "GOrt) VALUES (?, 'Verein ', 'V ', 'S ', '1 ', 'O ')",
                {QString("%1 ").arg(1000 + v)});
        for (int i = 1; i <= 1000; ++i) {
            c->execute(
                "INSERT INTO Schuetzendaten (M_Vorname, M_Name, M_GebDat, M_Straße, M_Plz, "
                "M_Ort) VALUES ('Vor ', ?, '1980-01-01', 'S ', '1 ', 'O ')",
                {QString("Name%1 ").arg(i)});
            c->execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                "Mgl_Stamm) VALUES (?, ?, ?, 1), (?, ?, ?, 0)",
                {i, 1 + i % 40, QString("%1 ").arg(i), i, 1 + (i + 1) % 40,
                 QString("%1 ").arg(100000 + i)});
            c->execute(
                "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) "
                "VALUES (?, '1.10 ', 'LG ')",
                {2 * i});
        }
        t.commit();
        return p;
    }

    QString ordner() {
        QString o = dir.filePath(QString("aus%1").arg(++n));
        QDir().mkpath(o);
        return o + "/";
    }

    static QByteArray inhalt(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    // Line by line, so that a difference names its line; CR stays on each.
    static QByteArrayList teile(const QByteArray& b) { return b.split('\n'); }

    // Lines of tab-separated fields, CR LF after each.
    static QByteArray zeilen(const QList<QByteArrayList>& z) {
        QByteArray out;
        for (const QByteArrayList& felder : z) out += felder.join('\t') + "\r\n";
        return out;
    }

  private slots:
    void init() {
        ZelModul::HeuteSetzen(QDate(2024, 3, 9));
        ZelModul::UhrzeitSetzen(QTime(10, 15, 30));
    }

    void reportFilesAndLogByteForByte() {
        const QString o = lauf(beispiel(), ordner());
        const QByteArray e4 = "\xe4", fc = "\xfc", df = "\xdf";
        QCOMPARE(
            teile(inhalt(o + "SND.V.2024.03.09.0.txt")),
            teile(zeilen(
                {{"SND", "2112345", "SG Nordheim", "SG Nord", "", "", "", "", "", "", "Nord"},
                 {"SND", "214711", "Sch" + fc + "tzenverein B" + e4 + "rstadt", "SV B" + e4 + "r",
                  "", "", "", "Hauptstra" + df + "e 1", "", "12345", "B" + e4 + "rstadt"}})));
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
        auto person = [](QByteArrayList kopf, const QByteArrayList& rest) { return kopf << rest; };
        const QByteArrayList emil = {"Ernst", "Emil", "31.12.1990", "m", "",  "", "",
                                     "0",     "S",    "",           "5", "O", ""};
        const QByteArrayList fritz = {"Fuchs", "Fritz", "01.01.1991", "m", "",  "", "",
                                      "0",     "S",     "",           "6", "O", ""};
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
        QCOMPARE(teile(inhalt(o + "SND.Z.2024.03.09.0.txt")),
                 teile(zeilen({{"SND", "214711", "000000100", "2112345", "12345006", "1.10"},
                               {"SND", "214711", "000000100", "2112345", "12345006", "1.20"},
                               {"SND", "0412", "005", "214711", "000000200", "2.10"}})));
        const QByteArray t = "10:15:30 - ";
        const QByteArray pfad = QFile::encodeName(o) + "SND.";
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
        const mode_t vorher = ::umask(mode_t(maske));
        const QString o = lauf(beispiel(), ordner());
        ::umask(vorher);
        const QStringList dateien = QDir(o).entryList(QDir::Files);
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
        QVERIFY_THROWS_EXCEPTION(db::DbError, lauf(beispiel(), o, nullptr, fehler));
        QCOMPARE(QDir(o).entryList(QDir::Files), QStringList{"Export.log"});
        const QByteArray log = inhalt(o + "Export.log");
        QVERIFY(log.contains("Vereinsexport beendet"));
        QVERIFY(log.endsWith("10:15:30 - Export Mitgliederliste\r\n10:15:30 - Exportdatei: " +
                             QFile::encodeName(o) + "SND.M.2024.03.09.0.txt\r\n"));
    }

    // A run killed at moments spread over it leaves no file under a report
    // name that is not whole, and the log it replaces stays until it is
    // whole; the next run removes what the killed one left and writes its
    // three files under one number, the first free for all three.
    void killedRunLeavesNothingThatLooksWhole() {
        const QString datei = grosseDatenbank();
        const QString muster = ordner();
        lauf(datei, muster);
        QHash<QString, QByteArray> ganz;  // report files by part, the log
        for (const char* teil : {"V", "M", "Z"})
            ganz[teil] = inhalt(muster + QString("SND.%1.2024.03.09.0.txt").arg(teil));
        const auto logVon = [](const QString& o) {
            return QByteArray(inhalt(o + "Export.log")).replace(QFile::encodeName(o), "<o>");
        };
        ganz["log"] = logVon(muster);
        const QByteArray alterLog = "ein älterer Lauf\r\n";

        const QString o = ordner();
        const auto leeren = [&] {
            for (const QString& f : QDir(o).entryList(QDir::Files)) QFile::remove(o + f);
            QFile f(o + "Export.log");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(alterLog);
        };
        leeren();
        const qint64 dauer = abbrechen::dauer([&] { lauf(datei, o); });
        abbrechen::Zeitplan plan(dauer, 30, 20);
        for (qint64 nach = 0; plan.weiter(nach);) {
            leeren();
            plan.ergebnis(abbrechen::imKind([&] { lauf(datei, o); }, nach));
            const QRegularExpression bericht("^SND\\.([VMZ])\\.2024\\.03\\.09\\.0\\.txt$");
            for (const QString& f : QDir(o).entryList(QDir::Files)) {
                const auto m = bericht.match(f);
                if (f == "Export.log") {
                    const QByteArray log = logVon(o);
                    QVERIFY2(log == alterLog || log == ganz["log"], qPrintable(log.right(200)));
                } else if (m.hasMatch()) {
                    QVERIFY2(inhalt(o + f) == ganz[m.captured(1)], qPrintable(f));
                } else {
                    QVERIFY2(f.endsWith(".unfertig"), qPrintable(f));
                }
            }

            // The next run: its three files under the first number free
            // for all three, nothing left by the killed one, no note.
            lauf(datei, o);
            const QByteArray log = inhalt(o + "Export.log");
            const QRegularExpression name("SND\\.([VMZ])\\.2024\\.03\\.09\\.(\\d+)\\.txt");
            QSet<QString> nummern;
            for (auto it = name.globalMatch(QString::fromLatin1(log)); it.hasNext();) {
                const auto m = it.next();
                nummern << m.captured(2);
                QCOMPARE(inhalt(o + m.captured(0)), ganz[m.captured(1)]);
            }
            QCOMPARE(nummern.size(), 1);
            const int nummer = nummern.begin()->toInt();
            for (int frueher = 0; frueher < nummer; ++frueher) {
                bool belegt = false;
                for (const char* teil : {"V", "M", "Z"})
                    belegt = belegt ||
                             QFile::exists(
                                 o + QString("SND.%1.2024.03.09.%2.txt").arg(teil).arg(frueher));
                QVERIFY(belegt);
            }
            for (const QString& f : QDir(o).entryList(QDir::Files))
                QVERIFY2(!f.endsWith(".unfertig"), qPrintable(f));
            QCOMPARE(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          "/Kolvadinwerk/laufend")
                         .entryList(QDir::Files),
                     QStringList());
        }
        QVERIFY2(plan.getötet() >= 20, qPrintable(QString::number(plan.getötet())));
    }

    // A run killed at each rename of its end, then the next start: the
    // report files stay once the log that names them took its name, else
    // they go and the older log stays.
    void killedAtEachRename_data() {
        QTest::addColumn<QString>("schritt");  // the name about to be taken; empty: all taken
        QTest::addColumn<bool>("ganz");
        for (const char* teil : {"V", "M", "Z"})
            QTest::newRow(teil) << QString("SND.%1.2024.03.09.0.txt").arg(teil) << false;
        QTest::newRow("log") << "Export.log" << false;
        QTest::newRow("all named") << QString() << true;
    }
    void killedAtEachRename() {
        QFETCH(QString, schritt);
        QFETCH(bool, ganz);
        const QString datei = beispiel();
        const QString muster = ordner();
        lauf(datei, muster);
        const QString o = ordner();
        const QByteArray alterLog = "ein älterer Lauf\r\n";
        {
            QFile f(o + "Export.log");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(alterLog);
        }
        const bool getötet = abbrechen::imKind(
            [&] {
                exportFaultHook = [&](const QString& s) {
                    if (s == (schritt.isEmpty() ? schritt : o + schritt)) ::raise(SIGKILL);
                };
                lauf(datei, o);
            },
            -1);
        QVERIFY(getötet);
        db::removeLeftovers();
        const QStringList berichte{"SND.M.2024.03.09.0.txt", "SND.V.2024.03.09.0.txt",
                                   "SND.Z.2024.03.09.0.txt"};
        if (ganz) {
            QCOMPARE(QDir(o).entryList(QDir::Files), QStringList{"Export.log"} + berichte);
            for (const QString& f : berichte) QCOMPARE(inhalt(o + f), inhalt(muster + f));
            QCOMPARE(inhalt(o + "Export.log").replace(QFile::encodeName(o), "<o>"),
                     inhalt(muster + "Export.log").replace(QFile::encodeName(muster), "<o>"));
        } else {
            QCOMPARE(QDir(o).entryList(QDir::Files), QStringList{"Export.log"});
            QCOMPARE(inhalt(o + "Export.log"), alterLog);
        }
        QCOMPARE(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                      "/Kolvadinwerk/laufend")
                     .entryList(QDir::Files),
                 QStringList());
    }

    void partsWithoutLines_data() {
        QTest::addColumn<bool>("mitgliedschaften");
        QTest::newRow("only letter club numbers") << true;
        QTest::newRow("no memberships") << false;
    }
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
            EinstellungLesen(o.chopped(1));
        } catch (const vb::VbError& e) {
            gemeldet = QString("%1 - %2").arg(e.number()).arg(e.description());
        }
        QCOMPARE(gemeldet, fehler.isEmpty() ? QString() : "5 - " + fehler);
        QCOMPARE(inhalt(o + "ZelMDM.txt"), text);
    }

    void configurationFile() {
        QFETCH(QByteArray, text);
        QFETCH(QString, absender);
        QFETCH(QString, praefix);
        const QString o = ordner();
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
