/*
 * Tests the reading and writing of the colour file and the folder file, which fill and are filled
 * from the module's global colour and path variables. Each test writes its file into a temporary
 * folder and then compares either the exact bytes or the globals the reader set. Before reading,
 * the globals are set to known values first, so that a row can tell a value the reader took from
 * one it left alone.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "state/EinstellungenDatei.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulVerzeichnisse.h"

using namespace ZelModul;

namespace {

// An unreadable file gives an empty array, so a comparison against expected content fails instead
// of throwing.
QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// When the open fails, QVERIFY records it and returns from this helper only.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Gives every colour the same marker value and the font a name no file holds, so a read value
// shows up as a change.
void farbenSetzen(qint32 wert) {
    for (qint32* f : {&FarbeHintergrund, &FarbeTabelle, &FarbeKopf, &FarbeMarkiert, &FarbeInaktiv,
                      &FarbeProblem, &FarbeMenue, &FarbeMenueMarkiert, &FarbeSchrift})
        *f = wert;
    SchriftName = "Vorher";
}

void verzeichnisseLeeren() {
    for (QString* s : {&WkPfad, &LayoutPfad, &UrkundenPfad, &HilfeDatei, &VereinsDatei, &DateiWkAk,
                       &DruckSchrift, &GrafikPfad, &PassbildPfad, &LayoutAusweis, &LayoutAdrVerein,
                       &LayoutAdrSchuetze, &LayoutWkPass})
        s->clear();
    DirZeile8 = 0;
    DirZeile9 = false;
}

}  // namespace

class TestEinstellungen : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString pfad(const QString& name) { return dir.filePath(name); }

  private slots:
    // Positive numbers carry a leading blank where a sign would stand, and every line, the font
    // included, ends in CR LF.
    void standardFarbDateiHatZehnZeilen() {
        QVERIFY(FarbDateiStandardSchreiben(pfad("Zelvon.col")));
        QCOMPARE(lesen(pfad("Zelvon.col")),
                 QByteArray(" 16776960\r\n 16777215\r\n 16777152\r\n 65535\r\n 12632256\r\n"
                            " 12648447\r\n 14737632\r\n 16744576\r\n 0\r\nArial\r\n"));
    }

    void farbDateiLesen_data() {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<qint32>("hintergrund");  // line 1
        QTest::addColumn<qint32>("markiert");     // line 4
        QTest::addColumn<qint32>("schrift");      // line 9
        QTest::addColumn<QString>("name");
        QTest::newRow("empty lines give defaults")
            << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") << 16776960 << 65535 << 0
            << "Arial";
        QTest::newRow("numbers with blanks, system colour")
            << QByteArray(
                   " 5 \r\n1\r\n1\r\n-2147483630\r\n1\r\n1\r\n1\r\n1\r\n 255\r\nTimes New "
                   "Roman\r\n")
            << 5 << -2147483630 << 255 << "Times New Roman";
        // Text, a decimal and a number too large for qint32 all keep the marker 7 on their lines.
        QTest::newRow("no number keeps the colour")
            << QByteArray("gelb\r\n1\r\n1\r\n1.5\r\n1\r\n1\r\n1\r\n1\r\n99999999999\r\nX\r\n") << 7
            << 7 << 7 << "X";
        QTest::newRow("nine lines: font Arial")
            << QByteArray("1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n") << 1 << 1 << 1
            << "Arial";
        QTest::newRow("half-written file: rest defaults")
            << QByteArray("3\r\n4\r\n5") << 3 << 65535 << 0 << "Arial";
        // A byte that is not valid UTF-8 is read as CP1252, while valid UTF-8 in the next row
        // gives the same name.
        QTest::newRow("LF endings, CP1252 font name")
            << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\nSchrift\xe4\n") << 1 << 4 << 9
            << QString::fromUtf8("Schriftä");
        QTest::newRow("UTF-8 font name")
            << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nSchrift\xc3\xa4\r\n") << 1
            << 4 << 9 << QString::fromUtf8("Schriftä");
    }
    void farbDateiLesen() {
        QFETCH(QByteArray, inhalt);
        QFETCH(qint32, hintergrund);
        QFETCH(qint32, markiert);
        QFETCH(qint32, schrift);
        QFETCH(QString, name);
        farbenSetzen(7);
        schreiben(pfad("lesen.col"), inhalt);
        QVERIFY(FarbDateiLesen(pfad("lesen.col")));
        QCOMPARE(FarbeHintergrund, hintergrund);
        QCOMPARE(FarbeMarkiert, markiert);
        QCOMPARE(FarbeSchrift, schrift);
        QCOMPARE(SchriftName, name);
    }

    void fehlendeFarbDateiLaesstSchemaStehen() {
        farbenSetzen(7);
        QVERIFY(!FarbDateiLesen(pfad("fehlt.col")));
        QCOMPARE(FarbeTabelle, 7);
    }

    // A negative value takes the place of the leading blank, and the font name is written as
    // UTF-8.
    void farbDateiSchreibenMitVorzeichenstelle() {
        farbenSetzen(0);
        FarbeHintergrund = -2147483633;
        FarbeKopf = 65535;
        SchriftName = QString::fromUtf8("Süß");
        QVERIFY(FarbDateiSchreiben(pfad("neu.col")));
        QCOMPARE(lesen(pfad("neu.col")),
                 QByteArray("-2147483633\r\n 0\r\n 65535\r\n 0\r\n 0\r\n 0\r\n 0\r\n"
                            " 0\r\n 0\r\nS\xc3\xbc\xc3\x9f\r\n"));
    }

    void verzDateiLesen_data() {
        QTest::addColumn<QString>("zeile8");
        QTest::addColumn<QString>("zeile9");
        QTest::addColumn<qint32>("wert8");
        QTest::addColumn<bool>("neuSchreiben");
        QTest::addColumn<bool>("wert9");
        QTest::newRow("blank line 8 is rewritten") << "  "
                                                   << "1" << 0 << true << true;
        QTest::newRow("letters in line 8") << "abc"
                                           << "1.0" << 0 << false << true;
        QTest::newRow("number in line 8") << " 12 "
                                          << " 1" << 12 << false << true;
        QTest::newRow("line 9 two") << "-3"
                                    << "2" << -3 << false << false;
        QTest::newRow("line 9 zero") << "0"
                                     << "0" << 0 << false << false;
        QTest::newRow("line 9 word") << "0"
                                     << "ja" << 0 << false << false;
        QTest::newRow("line 9 empty") << "0"
                                      << "" << 0 << false << false;
        QTest::newRow("line 9 leading number") << "0"
                                               << "1x" << 0 << false << true;
    }
    void verzDateiLesen() {
        QFETCH(QString, zeile8);
        QFETCH(QString, zeile9);
        QFETCH(qint32, wert8);
        QFETCH(bool, neuSchreiben);
        QFETCH(bool, wert9);
        verzeichnisseLeeren();
        DirZeile9 = !wert9;
        const QStringList zeilen{" wk ",        "lay", "urk",  "hilfe", "/d/start.kol",
                                 "/d/wkak.pro", "",    zeile8, zeile9,  "graf",
                                 "pass",        "aus", "adrv", "adrs",  "pass.lay"};
        QVERIFY(ZeilenSchreiben(pfad("Zelvon.dir"), zeilen));
        QString start;
        bool neu = false;
        QVERIFY(VerzDateiLesenStart(pfad("Zelvon.dir"), start, neu));
        QCOMPARE(DirZeile8, wert8);
        QCOMPARE(neu, neuSchreiben);
        QCOMPARE(DirZeile9, wert9);
        QCOMPARE(start, QString("/d/start.kol"));
        QVERIFY(VereinsDatei.isEmpty());
        QCOMPARE(WkPfad, QString(" wk "));
        QCOMPARE(DruckSchrift, QString("Arial"));
        QCOMPARE(LayoutAdrSchuetze, QString("adrs"));
        QCOMPARE(LayoutWkPass, QString("pass.lay"));
    }

    void kurzeVerzDateien() {
        verzeichnisseLeeren();
        LayoutWkPass = "alt";
        QStringList zeilen{"1",  "2", "3",  "4",  "5",  "6",  "Times",
                           " 3", "1", "10", "11", "12", "13", "14"};
        QVERIFY(ZeilenSchreiben(pfad("kurz.dir"), zeilen));
        QString start;
        bool neu = false;
        QVERIFY(VerzDateiLesenStart(pfad("kurz.dir"), start, neu));
        QCOMPARE(LayoutWkPass, QString());
        QCOMPARE(LayoutAdrSchuetze, QString("14"));
        QCOMPARE(DruckSchrift, QString("Times"));

        // Cut off after line 6: the rest stays as it was.
        verzeichnisseLeeren();
        LayoutAusweis = "bleibt";
        DirZeile8 = 5;
        QVERIFY(ZeilenSchreiben(pfad("kurz.dir"), zeilen.mid(0, 6)));
        QVERIFY(VerzDateiLesenStart(pfad("kurz.dir"), start, neu));
        QCOMPARE(LayoutAusweis, QString("bleibt"));
        QCOMPARE(DirZeile8, 5);
        QVERIFY(!neu);
        QCOMPARE(DruckSchrift, QString("Arial"));
    }

    void verzDateiSchreibenStart() {
        verzeichnisseLeeren();
        HilfeDatei = "/p/zelvon.chm";
        VereinsDatei = "nicht geschrieben";
        DirZeile9 = true;
        QVERIFY(VerzDateiSchreibenStart(pfad("s.dir"), "/d/vereine.kol"));
        QCOMPARE(lesen(pfad("s.dir")),
                 QByteArray("\r\n\r\n\r\n/p/zelvon.chm\r\n/d/vereine.kol\r\n\r\n\r\n"
                            " 0\r\n1\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
    }

    // The writer creates no missing folder: it fails and leaves no file behind.
    void schreibenInFehlendenOrdnerScheitert() {
        QVERIFY(!ZeilenSchreiben(pfad("fehlt/x.dir"), {"a"}));
        QVERIFY(!QFile::exists(pfad("fehlt/x.dir")));
    }
};

QTEST_GUILESS_MAIN(TestEinstellungen)
#include "tst_einstellungen.moc"
