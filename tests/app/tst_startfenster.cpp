#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QtTest>

#include "../platform/AndererBenutzer.h"
#include "app/KOLInform.h"
#include "app/Kolvadin.h"
#include "common/HelpDesk.h"
#include "common/HilfeFenster.h"
#include "common/ZelHinweis.h"
#include "common/ZelModulHilfe.h"
#include "lists/Vl_Zeile.h"
#include "platform/db/LockFile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"
#include "state/EinstellungenDatei.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"

using namespace ZelModul;

class TestStartFenster : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;

  private slots:
    void initTestCase() {
        ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        const QString einstell =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Zelvon9";
        QVERIFY(QDir().mkpath(einstell));
        // The settings name a club database that is gone.
        QVERIFY(ZeilenSchreiben(einstell + "/Zelvon.dir", {"", "", "", "", "/weg/alt.kol", "", "",
                                                           " 0", "0", "", "", "", "", "", ""}));
    }

    void ladenOhneBefehlszeileNimmtStandardDatei() {
        Kolvadin fenster;
        QCOMPARE(fenster.windowTitle(), QString("Kolvadinwerk (unbenannt)"));
        QCOMPARE(fenster.StartDatei, DatenPfad + "/vereine.kol");
        QCOMPARE(fenster.SortNach, QString("Ort"));
        QCOMPARE(fenster.sSortNach, QString("M_Name"));
        QVERIFY(MausradAktiv);
        QVERIFY(!HilfeDatei.isEmpty());
    }

    void fehlendeStartDateiLaesstFensterOhneDatenbank_data() {
        QTest::addColumn<QString>("befehlszeile");
        QTest::addColumn<bool>("gemeldet");
        QTest::newRow("missing file") << "/gibt/es/nicht/x.kol" << true;
        QTest::newRow("no kol in the name") << "/gibt/es/nicht/x.KOL" << false;
    }
    void fehlendeStartDateiLaesstFensterOhneDatenbank() {
        QFETCH(QString, befehlszeile);
        QFETCH(bool, gemeldet);
        // A file the user named is reported when it cannot be opened; a name
        // without "kol" is not opened at all.
        if (gemeldet) dialoge.answerMessage(ui::Answer::Ok);
        Kolvadin fenster(befehlszeile);
        QCOMPARE(fenster.StartDatei, befehlszeile);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QVERIFY(fenster.StartDatei.isEmpty());
        QVERIFY(fenster.DateiName.isEmpty());
        QVERIFY(!DatenbankOffen);
        QCOMPARE(fenster.windowTitle(), QString("Kolvadinwerk (unbenannt)"));
        QCOMPARE(dialoge.pending(), 0);
    }

    // Two programs on the shipped empty database: the second opens it while
    // the first has it open, without a conversion and without a word.
    void zweitesProgrammOeffnetDieLeereStandardDatei() {
        const QString datei = DatenPfad + "/vereine.kol";
        Kolvadin fenster(datei);
        QVERIFY(QFileInfo::exists(datei));
        QFile f(datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray vorher = f.readAll();
        f.close();
        AndererBenutzer anderer(datei);
        QVERIFY(anderer.hält());
        const auto gefragt = dialoge.messages().size();
        dialoge.answerMessage(ui::Answer::Ok);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QCOMPARE(fenster.DateiName, datei);
        QVERIFY(DatenbankOffen);
        // Told, but neither rebuilt nor refused as in use.
        QCOMPARE(dialoge.messages().mid(gefragt), QStringList{"Die Datei enthält keine Daten!"});
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), vorher);
        fenster.close();
    }

    // The start file held alone by another program (it compacts or replaces
    // it): the first display waits with the busy notice, whole lines shown,
    // then opens the file once it is free, or says past the deadline that
    // it is in use. A double click on a club row and Enter during the wait
    // do nothing then or afterwards: no editor opens by itself.
    void startDateiWartetAufAnderesProgramm_data() {
        QTest::addColumn<bool>("frei");
        QTest::newRow("freed while waiting") << true;
        QTest::newRow("held past the deadline") << false;
    }
    void startDateiWartetAufAnderesProgramm() {
        QFETCH(bool, frei);
        const QString datei = DatenPfad + "/vereine.kol";
        QVERIFY(QFileInfo::exists(datei));
        Kolvadin fenster(datei);
        int zumKind[2], zurueck[2];
        QVERIFY(pipe(zumKind) == 0 && pipe(zurueck) == 0);
        const pid_t kind = fork();
        if (kind == 0) {
            char x = 1;
            {
                const db::SoleLock allein(datei);
                if (!allein.held()) _exit(1);
                (void)!write(zurueck[1], &x, 1);
                (void)!read(zumKind[0], &x, 1);
            }
            _exit(0);
        }
        ::close(zurueck[1]);
        char x = 1;
        QCOMPARE(read(zurueck[0], &x, 1), 1);
        QStringList hinweis;
        QStringList abgeschnitten;
        bool losgelassen = false;
        const auto loslassen = [&] {
            if (!losgelassen) losgelassen = write(zumKind[1], &x, 1) == 1;
        };
        // The notice is looked at in the wait's first round of events once its
        // last line is set, however slow the machine (without it only when it
        // never comes).
        QTimer blick;
        QElapsedTimer seit;
        seit.start();
        blick.setInterval(0);
        QObject::connect(&blick, &QTimer::timeout, [&] {
            ZelHinweis* h = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* z = qobject_cast<ZelHinweis*>(w); z && z->isVisible()) h = z;
            if ((!h || h->Zeile3->text().isEmpty()) && seit.elapsed() < 60000) return;
            blick.stop();
            if (h)
                for (QLabel* z : {h->Zeile1, h->Zeile2, h->Zeile3}) {
                    hinweis << z->text();
                    if (z->fontMetrics().horizontalAdvance(z->text()) > z->width() ||
                        z->geometry().right() >= h->width())
                        abgeschnitten << z->text();
                }
            QTest::mouseDClick(fenster.Vl_Zeile[1], Qt::LeftButton);
            QTest::keyClick(&fenster, Qt::Key_Return);
            if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, Qt::Key_Return);
            if (frei) loslassen();
        });
        blick.start();
        // In use past the deadline, shortened where the other program never
        // lets go; freed, the shipped empty file is told as such.
        dialoge.answerMessage(ui::Answer::Ok);
        const int frist = db::lockWaitMs;
        if (!frei) db::lockWaitMs = 1000;
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        db::lockWaitMs = frist;
        loslassen();
        QCOMPARE(waitpid(kind, nullptr, 0), kind);
        for (int fd : {zumKind[0], zumKind[1], zurueck[0]}) ::close(fd);
        QCOMPARE(hinweis, (QStringList{"Ein anderes Programm schreibt gerade",
                                       "diese Datenbank neu.", "Bitte warten"}));
        QCOMPARE(abgeschnitten, QStringList());
        QTest::qWait(100);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible() || w == &fenster || qobject_cast<ZelHinweis*>(w),
                     qPrintable(w->objectName() + " " + w->windowTitle()));
        QCOMPARE(fenster.DateiName, frei ? datei : QString());
        QCOMPARE(DatenbankOffen, frei);
        if (!frei)
            QCOMPARE(dialoge.messages().last(),
                     "Datei >" + datei + "< konnte nicht geöffnet werden!\r\n3045 - Die Datei '" +
                         datei + "' wird von einem anderen Programm verwendet.");
        fenster.close();
    }

    void mindestgroesse() {
        Kolvadin fenster(" ");
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        fenster.resize(ui::twipsToPixels(QSize(8000, 5000)));
        // The minimum is the client area's: a frame read while the window
        // manager takes the window in can be anything.
        QTRY_COMPARE(fenster.size(), ui::twipsToPixels(QSize(11520, 6855)));
        QVERIFY(fenster.frameGeometry().size() != fenster.size());
    }

    void f1ZeigtHilfeUndKeinFeldBekommtDieTaste() {
        Kolvadin fenster(" ");
        auto* feld = new QLineEdit(&fenster);
        fenster.setCentralWidget(feld);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        feld->setFocus();
        int tasten = 0;
        struct Zaehler : QObject {
            int& n;
            explicit Zaehler(int& z) : n(z) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress) ++n;
                return false;
            }
        } zaehler(tasten);
        feld->installEventFilter(&zaehler);
        QTest::keyClick(feld, Qt::Key_F1);
        QCOMPARE(tasten, 0);
        QVERIFY(HilfeFenster::offen());
        QCOMPARE(HilfeFenster::offen()->aktuelleSeite(), QString("Kolvadinwerk.html"));
        QTest::keyClick(feld, Qt::Key_A);
        QCOMPARE(tasten, 1);
        HilfeFenster::offen()->close();
    }

    void infoSperrtHauptfenster() {
        Kolvadin fenster(" ");
        fenster.show();
        fenster.findChild<QAction*>("MnuInfoInfo")->trigger();
        auto* info = qobject_cast<KOLInform*>([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "KOLInform" && w->isVisible()) return w;
            return static_cast<QWidget*>(nullptr);
        }());
        QVERIFY(info);
        QVERIFY(!fenster.isEnabled());
        info->close();
        QVERIFY(fenster.isEnabled());
    }

    void schliessenSchliesstHelpDesk() {
        auto* fenster = new Kolvadin(" ");
        fenster->setAttribute(Qt::WA_DeleteOnClose);
        fenster->show();
        const QString hilfe = HilfeDatei;
        HilfeDatei.clear();
        HilfeZeigen("Kolvadinwerk.html");
        HilfeDatei = hilfe;
        QVERIFY(HelpDesk::geladen());
        fenster->findChild<QAction*>("MnuDateiEnde")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!HelpDesk::geladen());
        QVERIFY(!HilfeGeladen);
    }
};

QTEST_MAIN(TestStartFenster)
#include "tst_startfenster.moc"
