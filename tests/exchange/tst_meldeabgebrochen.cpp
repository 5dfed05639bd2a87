// The member report killed at moments spread over its run, and at each
// of its renames.
#include "MeldeFixture.h"

class TestMeldeAbgebrochen : public QObject, MeldeFixture {
    Q_OBJECT

  private slots:
    void init() { vorbereiten(); }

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
};

QTEST_MAIN(TestMeldeAbgebrochen)
#include "tst_meldeabgebrochen.moc"
