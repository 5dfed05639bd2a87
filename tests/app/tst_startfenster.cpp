#include <QAction>
#include <QLineEdit>
#include <QStandardPaths>
#include <QtTest>

#include "app/KOLInform.h"
#include "app/Kolvadin.h"
#include "common/HelpDesk.h"
#include "common/HilfeFenster.h"
#include "common/ZelModulHilfe.h"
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
