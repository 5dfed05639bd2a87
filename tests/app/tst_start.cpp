#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/EinstellungenStart.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/EinstellungenDatei.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"
#include "store/WkAkDatei.h"

using namespace ZelModul;

namespace {

QByteArray startLesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void startSchreiben(const QString& pfad, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// A new run: the module forgets what the last start settled.
void neuerLauf() {
    ProgrammPfad.clear();
    for (QString* s : {&WkPfad, &LayoutPfad, &UrkundenPfad, &HilfeDatei, &VereinsDatei, &DateiWkAk,
                       &DruckSchrift, &GrafikPfad, &PassbildPfad, &LayoutAusweis, &LayoutAdrVerein,
                       &LayoutAdrSchuetze, &LayoutWkPass})
        s->clear();
    DirZeile8 = 0;
    DirZeile9 = false;
}

}  // namespace

class TestStart : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;  // start-up asks nothing
    QTemporaryDir programm;
    QTemporaryDir anderer;
    QString einstell, daten;

    QString verzDatei() { return einstell + "/Zelvon.dir"; }

  private slots:
    void initTestCase() {
        // A program folder with a help folder, a club database and one of
        // the default disciplines files.
        startSchreiben(programm.filePath("vereine.kol"), "db");
        QString pro = programm.filePath("wkakAllgem.pro");
        QVERIFY(WkAkAnlegen(pro, programm.path()));
        startSchreiben(programm.filePath("Zelvon.sad"), "sad");
        startSchreiben(programm.filePath("zelvon.chm/Kolvadinwerk.html"), "<html></html>");
        ProgrammOrdnerSetzen(programm.path());
        einstell =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Zelvon9";
        daten = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                "/Zelvon/Datenbanken";
    }

    void ersterStartMitLeeremEinstellungsordner() {
        QVERIFY(!QFileInfo::exists(einstell));
        neuerLauf();
        QString startDatei;
        QVERIFY(EinstellungenBeimStart(startDatei));
        QCOMPARE(EinstellPfad, einstell);
        QCOMPARE(DatenPfad, daten);
        QCOMPARE(startDatei, daten + "/vereine.kol");
        QCOMPARE(startLesen(daten + "/vereine.kol"), QByteArray("db"));
        QCOMPARE(startLesen(daten + "/wkakAllgem.pro"),
                 startLesen(programm.filePath("wkakAllgem.pro")));
        QCOMPARE(startLesen(einstell + "/Zelvon.sad"), QByteArray("sad"));
        QVERIFY(!ExportDateiVorhanden);
        QCOMPARE(startLesen(einstell + "/Zelvon.col"),
                 QByteArray(" 16776960\r\n 16777215\r\n 16777152\r\n 65535\r\n 12632256\r\n"
                            " 12648447\r\n 14737632\r\n 16744576\r\n 0\r\nArial\r\n"));
        const QByteArray erwartet = "\r\n\r\n\r\n" + programm.filePath("zelvon.chm").toUtf8() +
                                    "\r\n" + daten.toUtf8() + "/vereine.kol\r\n" + daten.toUtf8() +
                                    "/wkakAllgem.pro\r\n\r\n 0\r\n0\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
        QCOMPARE(startLesen(verzDatei()), erwartet);

        // A second start finds everything in place and writes nothing.
        const QDateTime alt = QDateTime::currentDateTime().addDays(-1);
        for (const QString& f : {verzDatei(), einstell + "/Zelvon.col", daten + "/vereine.kol"}) {
            QFile datei(f);
            QVERIFY(datei.open(QIODevice::ReadWrite));
            QVERIFY(datei.setFileTime(alt, QFileDevice::FileModificationTime));
        }
        neuerLauf();
        startDatei.clear();
        QVERIFY(EinstellungenBeimStart(startDatei));
        QCOMPARE(startDatei, daten + "/vereine.kol");
        QCOMPARE(startLesen(verzDatei()), erwartet);
        for (const QString& f : {verzDatei(), einstell + "/Zelvon.col", daten + "/vereine.kol"})
            QCOMPARE(QFileInfo(f).lastModified(), alt);
        QCOMPARE(HilfeDatei, programm.filePath("zelvon.chm"));
        QCOMPARE(DruckSchrift, QString("Arial"));

        // Only the first load of a run settles anything.
        QVERIFY(!EinstellungenBeimStart(startDatei));
    }

    void vorhandeneDateienBleiben() {
        startSchreiben(einstell + "/Zelvon.col",
                       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nCourier\r\n");
        startSchreiben(daten + "/vereine.kol", "eigene");
        neuerLauf();
        QString startDatei = "/anders/x.kol";
        QVERIFY(EinstellungenBeimStart(startDatei));
        QCOMPARE(startDatei, QString("/anders/x.kol"));
        QCOMPARE(startLesen(daten + "/vereine.kol"), QByteArray("eigene"));
        QCOMPARE(FarbeMenue, 7);
        QCOMPARE(SchriftName, QString("Courier"));
        QVERIFY(FarbDateiStandardSchreiben(einstell + "/Zelvon.col"));
    }

    void verzeichnisKorrekturen_data() {
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<bool>("neuGeschrieben");
        QTest::addColumn<QString>("startDatei");
        QTest::addColumn<QString>("wkak");
        const QString chm = programm.filePath("zelvon.chm");
        const QString kol = daten + "/vereine.kol";
        const QString pro = daten + "/wkakAllgem.pro";
        QTest::newRow("nothing to correct")
            << QStringList{"", "", "", chm, kol, pro, "Arial", " 0", "1", "", "", "", "", "", ""}
            << false << kol << pro;
        QTest::newRow("missing start file: default, file unchanged")
            << QStringList{"", "", "", chm, "/weg/alt.kol", pro, "", " 4", "0", "", "",
                           "", "", "", ""}
            << false << kol << pro;
        QTest::newRow("blank line 8 is written back")
            << QStringList{"", "", "", chm, kol, pro, "", "", "0", "", "", "", "", "", ""} << true
            << kol << pro;
        QTest::newRow("letters in line 8 are left alone")
            << QStringList{"", "", "", chm, kol, pro, "", "viel", "0", "", "", "", "", "", ""}
            << false << kol << pro;
        QTest::newRow("blank help path")
            << QStringList{"", "", "", " ", kol, pro, "", " 0", "0", "", "", "", "", "", ""} << true
            << kol << pro;
        QTest::newRow("missing help kept")
            << QStringList{"",  "", "", "/weg/hilfe", kol, pro, "", " 0",
                           "0", "", "", "",           "",  "",  ""}
            << false << kol << pro;
        QTest::newRow("disciplines file in the program folder moves to the data folder")
            << QStringList{"", "",   "",  chm, kol, programm.filePath("wkakAllgem.pro"),
                           "", " 0", "0", "",  "",  "",
                           "", "",   ""}
            << true << kol << pro;
        QTest::newRow("missing disciplines file")
            << QStringList{"",  "", "", chm, kol, "/weg/x.pro", "", " 0",
                           "0", "", "", "",  "",  "",           ""}
            << true << kol << pro;
        // A file whose path holds the program folder further in is its own.
        QString eigene = anderer.path() + programm.filePath("eigene.pro");
        QDir().mkpath(QFileInfo(eigene).path());
        QVERIFY(WkAkAnlegen(eigene, daten));
        QTest::newRow("program folder inside another path is not cut")
            << QStringList{"", "", "", chm, kol, eigene, "", " 0", "0", "", "", "", "", "", ""}
            << false << kol << eigene;
    }
    void verzeichnisKorrekturen() {
        QFETCH(QStringList, zeilen);
        QFETCH(bool, neuGeschrieben);
        QFETCH(QString, startDatei);
        QFETCH(QString, wkak);
        QVERIFY(ZeilenSchreiben(verzDatei(), zeilen));
        const QByteArray vorher = startLesen(verzDatei());
        neuerLauf();
        QString start;
        QVERIFY(EinstellungenBeimStart(start));
        QCOMPARE(start, startDatei);
        QCOMPARE(DateiWkAk, wkak);
        const auto nachher = ZeilenLesen(verzDatei());
        QVERIFY(nachher);
        if (!neuGeschrieben) {
            QCOMPARE(startLesen(verzDatei()), vorher);
            return;
        }
        QCOMPARE(nachher->size(), 15);
        QCOMPARE(nachher->at(4), startDatei);
        QCOMPARE(nachher->at(5), wkak);
        QCOMPARE(nachher->at(7), zeilen.at(7).trimmed().isEmpty() ? QString(" 0") : zeilen.at(7));
    }

    void unlesbareVerzDateiWirdNichtErsetzt() {
        if (geteuid() == 0) QSKIP("root reads every file");
        QVERIFY(ZeilenSchreiben(verzDatei(), {"", "", "", "", "", "", "", ""}));
        QFile::setPermissions(verzDatei(), QFileDevice::WriteOwner);
        neuerLauf();
        QString start;
        QVERIFY(EinstellungenBeimStart(start));
        QFile::setPermissions(verzDatei(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(startLesen(verzDatei()), QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
        QCOMPARE(start, daten + "/vereine.kol");
    }

    void exportDateiWirdErkannt() {
        startSchreiben(einstell + "/ZelMDM.txt", "1\r\n");
        neuerLauf();
        QString start;
        QVERIFY(EinstellungenBeimStart(start));
        QVERIFY(ExportDateiVorhanden);
    }
};

QTEST_MAIN(TestStart)
#include "tst_start.moc"
