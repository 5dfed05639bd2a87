#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "exchange/KolExportLauf.h"
#include "exchange/Meldedatei.h"
#include "platform/db/Connection.h"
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
    QString lauf(const QString& datei, const QString& ordner, QList<Zaehler>* zaehler = nullptr) {
        auto c = db::Connection::open(datei);
        Protokoll log(ordner + "Export.log");
        Lauf l;
        l.verbindung = c.get();
        l.ordner = ordner;
        l.einstellung = {"SND", "21"};
        l.datum = "2024.03.09";
        l.protokoll = &log;
        log.start();
        for (auto teil : {VereineExportieren, MitgliederExportieren, StartrechteExportieren}) {
            Zaehler z = teil(l);
            if (zaehler) *zaehler << z;
        }
        log.ende();
        log.schliessen();
        return ordner;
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
        QVERIFY(QFile::remove(o + "SND.V.2024.03.09.0.txt"));
        lauf(datei, o);
        QVERIFY(QFile::exists(o + "SND.V.2024.03.09.0.txt"));
        QVERIFY(QFile::exists(o + "SND.M.2024.03.09.2.txt"));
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
