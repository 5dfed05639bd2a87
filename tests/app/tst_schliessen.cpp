// The main window closed by the window manager (its close box, Alt+F4) or
// by SIGTERM while another window, a wait or a question is open. Each case
// runs the main window as the program does, in a child process whose exit
// status shows a crash; the child tells what it was asked.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "../layout/LayoutFixture.h"
#include "../lists/ListenDatei.h"
#include "app/FensterVerbinden.h"
#include "app/Kolvadin.h"
#include "common/ZelHinweis.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "platform/db/LockFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/QtDialogs.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulZustand.h"

namespace {

void melden(const QString& zeile) {
    std::printf("%s\n", qPrintable(zeile));
    std::fflush(stdout);
}

// Runs `schritt` once `bedingung` holds, looked at every 10 ms.
void sobald(std::function<bool()> bedingung, std::function<void()> schritt) {
    auto* t = new QTimer(qApp);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, bedingung, schritt] {
        if (!bedingung()) return;
        t->stop();
        t->deleteLater();
        schritt();
    });
    t->start();
}

// Another window of the program than `haupt` is shown (a busy notice is none).
bool fensterOffen(const QWidget* haupt) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != haupt && w->isVisible() && w->isWindow() && !qobject_cast<ZelHinweis*>(w) &&
            w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            return true;
    return false;
}

bool sichtbar(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name)) return true;
    return false;
}

void befehl(Kolvadin* k, const QString& name) {
    for (QAction* a : k->findChildren<QAction*>())
        if (a->objectName() == name) {
            a->trigger();
            return;
        }
    melden(QStringLiteral("kein Befehl ") + name);
}

// A socket that takes connections and never answers: a frozen print server.
struct StummerDienst {
    QString pfad;
    int fd = -1;
    explicit StummerDienst(const QString& p) : pfad(p) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray n = QFile::encodeName(pfad);
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", n.constData());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~StummerDienst() {
        if (fd >= 0) ::close(fd);
    }
};

// What the waits wait for: a silent print server at `socket`, and another
// program that holds `datei` alone.
struct Warten {
    StummerDienst dienst;
    db::SoleLock allein;
    Warten(const QString& socket, const QString& datei) : dienst(socket), allein(datei) {}
    bool bereit() const { return dienst.fd >= 0 && allein.held(); }
    // The environment of a child that prints through the silent server.
    QProcessEnvironment druckdienst() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("CUPS_SERVER"), dienst.pfad);
        return env;
    }
};

struct Ergebnis {
    bool beendet = false;  // ended within the deadline
    bool normal = false;   // by its own end, not by a signal
    int status = -1;
    QStringList zeilen;
    qint64 nachSignalMs = -1;
};

}  // namespace

class TestSchliessen : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir ordner;
    QString datei;
    QString datei2;

    // A child that runs `fall`; `bereit`: the line after which the parent
    // sends SIGTERM (empty: none). Several run side by side.
    struct Kind {
        QProcess p;
        QString bereit;
    };
    std::unique_ptr<Kind> starten(const QString& fall, const QString& bereit = QString(),
                                  const QProcessEnvironment& mehr = QProcessEnvironment()) {
        auto k = std::make_unique<Kind>();
        k->bereit = bereit;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOL_FALL"), fall);
        env.insert(QStringLiteral("KOL_DATEI"), datei);
        for (const QString& n : mehr.keys()) env.insert(n, mehr.value(n));
        k->p.setProcessEnvironment(env);
        k->p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        k->p.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("tst_schliessen"), QStringLiteral("kind")});
        return k;
    }
    Ergebnis abwarten(Kind& k) {
        QProcess& p = k.p;
        Ergebnis e;
        if (!p.waitForStarted(5000)) return e;
        QElapsedTimer uhr;
        QByteArray gelesen;
        if (!k.bereit.isEmpty()) {
            uhr.start();
            while (!gelesen.contains(k.bereit.toUtf8()) && uhr.elapsed() < 8000 &&
                   p.state() == QProcess::Running) {
                gelesen += p.readAllStandardOutput();
                if (!gelesen.contains(k.bereit.toUtf8()) && p.waitForReadyRead(100))
                    gelesen += p.readAllStandardOutput();
            }
            if (gelesen.contains(k.bereit.toUtf8())) {
                uhr.restart();
                ::kill(pid_t(p.processId()), SIGTERM);
            }
        }
        e.beendet = p.waitForFinished(10000);
        if (!e.beendet) {
            p.kill();
            p.waitForFinished(2000);
        }
        if (uhr.isValid()) e.nachSignalMs = uhr.elapsed();
        gelesen += p.readAllStandardOutput();
        e.normal = p.exitStatus() == QProcess::NormalExit;
        e.status = p.exitCode();
        e.zeilen = QString::fromUtf8(gelesen).split(u'\n');
        return e;
    }
    // The copy of the club file that another program holds alone.
    QProcessEnvironment gesperrt() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("KOL_DATEI"), datei2);
        return env;
    }

  private slots:
    void initTestCase() {
        const QString vorlage = ordner.filePath(QStringLiteral("Vorlage.kol"));
        {
            ListenDatei d(vorlage);
            d.bonnKiel();
        }
        // A copy this process never opened: only the tests' own hold is on it.
        datei = ordner.filePath(QStringLiteral("Verein.kol"));
        QVERIFY(QFile::copy(vorlage, datei));
        datei2 = ordner.filePath(QStringLiteral("Verein2.kol"));
        QVERIFY(QFile::copy(vorlage, datei2));
    }

    // Each kind of window: the main window's close box closes it by its own
    // rules (the designer asks), then the program ends as on "Datei → Ende".
    void hauptfensterMitFenster() {
        struct Fall {
            const char* name;
            const char* befehl;
            QString frage;  // the one question asked, or none
        };
        const Fall faelle[] = {
            {"designer", "MnuEinForm_0", QStringLiteral("Änderungen speichern?")},
            {"club list options", "MnuDruckVListe", {}},
            {"shooter list options", "MnuDruckSListe", {}},
            {"club search", "MnuAnzeigeSucheV", {}},
            {"disciplines", "MnuEinstellAK", {}},
            {"directories", "MnuEinstellVerzeichnis", {}},
            {"colours", "MnuEinstellFarbe", {}},
            {"shooter editor", "MnuBearbSchAktuell", {}},
            {"club editor", "MnuBearbVAktuell", {}},
            // The shooter editor waits for the memberships window it opened.
            {"memberships", "Mitgliedschaften", {}},
            // Without a print server it says so first.
            {"printer choice", "MenüEinstellDrucker", QStringLiteral("Es läuft kein Druckdienst")},
            {"info", "MnuInfoInfo", {}},
        };
        std::vector<std::unique_ptr<Kind>> kinder;
        for (const Fall& f : faelle) kinder.push_back(starten(QString::fromUtf8(f.befehl)));
        for (size_t i = 0; i < kinder.size(); ++i) {
            const Fall& f = faelle[i];
            const Ergebnis e = abwarten(*kinder[i]);
            const QByteArray was = QByteArray(f.name) + ": " + e.zeilen.join(u'|').toUtf8();
            QVERIFY2(e.beendet && e.normal && e.status == 0, was.constData());
            QVERIFY2(e.zeilen.contains(QStringLiteral("zu")), was.constData());
            const QStringList fragen = e.zeilen.filter(QStringLiteral("Frage: "));
            QVERIFY2(fragen.size() == (f.frage.isEmpty() ? 0 : 1), was.constData());
            if (!f.frage.isEmpty())
                QVERIFY2(fragen[0].startsWith("Frage: " + f.frage), was.constData());
            QVERIFY2(e.zeilen.filter(QStringLiteral("unerwartet")).isEmpty(), was.constData());
        }
    }

    // The close box during a wait: carried out after it, never in it. The
    // print server is silent; another program holds the club file alone.
    void hauptfensterWaehrendWarten() {
        const Warten warten(ordner.filePath(QStringLiteral("stumm.sock")), datei2);
        QVERIFY(warten.bereit());
        auto druckdienst = starten(QStringLiteral("druckdienst"), QString(), warten.druckdienst());
        auto sperre = starten(QStringLiteral("sperre"), QString(), gesperrt());

        Ergebnis e = abwarten(*druckdienst);
        QVERIFY2(e.beendet && e.normal && e.status == 0, qPrintable(e.zeilen.join(u'|')));
        QVERIFY2(!e.zeilen.filter(QStringLiteral("Der Druckdienst antwortet nicht")).isEmpty(),
                 qPrintable(e.zeilen.join(u'|')));
        QVERIFY(e.zeilen.contains(QStringLiteral("offen nach dem Schliessen")));

        e = abwarten(*sperre);
        QVERIFY2(e.beendet && e.normal && e.status == 0, qPrintable(e.zeilen.join(u'|')));
        QVERIFY2(!e.zeilen.filter(QStringLiteral("verwendet")).isEmpty(),
                 qPrintable(e.zeilen.join(u'|')));
        QVERIFY(e.zeilen.contains(QStringLiteral("offen nach dem Schliessen")));
    }

    // SIGTERM ends the program as "Datei → Ende", during a wait and with a
    // question open, within a few seconds; the question answers as Escape.
    // The designer closes by its rules (its question is answered here as the
    // scripted No); the shooter editor hides the main window.
    void sigterm() {
        const Warten warten(ordner.filePath(QStringLiteral("stumm2.sock")), datei2);
        QVERIFY(warten.bereit());
        const QString bereit = QStringLiteral("bereit");
        std::vector<std::pair<QString, std::unique_ptr<Kind>>> kinder;
        kinder.emplace_back("term-druckdienst",
                            starten("term-druckdienst", bereit, warten.druckdienst()));
        kinder.emplace_back("term-sperre", starten("term-sperre", bereit, gesperrt()));
        for (const char* fall : {"term-frage", "term-MnuEinForm_0", "term-MnuBearbSchAktuell"})
            kinder.emplace_back(fall, starten(QString::fromLatin1(fall), bereit));
        for (auto& [fall, kind] : kinder) {
            const Ergebnis e = abwarten(*kind);
            QVERIFY2(e.beendet && e.normal && e.status == 0,
                     qPrintable(fall + ": " + e.zeilen.join(u'|')));
            QVERIFY2(e.nachSignalMs >= 0 && e.nachSignalMs < 4000,
                     qPrintable(fall + ": " + QString::number(e.nachSignalMs)));
            if (fall == QStringLiteral("term-frage"))
                QVERIFY(e.zeilen.contains(QStringLiteral("Antwort: Nein")));
        }
    }

    // The program in the child: the main window as main() makes it.
    void kind() {
        const QString fall = qEnvironmentVariable("KOL_FALL");
        if (fall.isEmpty()) QSKIP("runs as a child of the tests above");
        const bool echt = fall == QStringLiteral("term-frage");
        ui::QtDialogs qt;
        std::unique_ptr<ui::ScriptedDialogs> dialoge;
        if (echt)
            ui::setStandardDialogs(&qt);
        else
            dialoge = std::make_unique<ui::ScriptedDialogs>(
                [](const QString& m) { melden(QStringLiteral("unerwartet: ") + m); });
        ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        FensterVerbinden();
        if (fall == QStringLiteral("sperre")) db::lockWaitMs = 1500;
        if (dialoge && (fall.endsWith(QStringLiteral("druckdienst")) ||
                        fall.endsWith(QStringLiteral("sperre"))))
            dialoge->answerMessage(ui::Answer::Ok);
        if (fall.endsWith(QStringLiteral("MnuEinForm_0"))) dialoge->answerMessage(ui::Answer::No);
        if (fall == QStringLiteral("MenüEinstellDrucker")) dialoge->answerMessage(ui::Answer::Ok);

        auto* k = new Kolvadin(qEnvironmentVariable("KOL_DATEI"));
        k->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(k, &QObject::destroyed, qApp, [] {
            melden(QStringLiteral("zu"));
            QCoreApplication::quit();
        });
        ui::endOnTerminate(k);
        // As the window manager asks it; during a wait the window stays.
        const auto schliessen = [k] {
            ui::closeAsWindowManager(k->windowHandle());
            if (!k->isHidden()) melden(QStringLiteral("offen nach dem Schliessen"));
        };
        const auto schliessenOderBereit = [fall, schliessen] {
            if (fall.startsWith(QStringLiteral("term-")))
                melden(QStringLiteral("bereit"));
            else
                schliessen();
        };
        if (fall.endsWith(QStringLiteral("sperre"))) {
            // The opening at the first display waits for the other program.
            QTimer::singleShot(300, k, schliessenOderBereit);
        } else if (fall.endsWith(QStringLiteral("druckdienst"))) {
            QTimer::singleShot(0, k, [k, schliessenOderBereit] {
                QTimer::singleShot(500, k, schliessenOderBereit);
                befehl(k, QStringLiteral("MnuDruckStatZielPrinter"));
                befehl(k, QStringLiteral("MnuDruckStatVerein"));
            });
        } else if (fall == QStringLiteral("term-frage")) {
            QTimer::singleShot(0, k, [k] {
                QTimer::singleShot(300, k, [] { melden(QStringLiteral("bereit")); });
                const ui::Answer a = ui::msgBox(QStringLiteral("Weiter?"), ui::Buttons::YesNo,
                                                ui::Icon::Question, QStringLiteral("Frage"));
                melden(a == ui::Answer::No ? QStringLiteral("Antwort: Nein")
                                           : QStringLiteral("Antwort: andere"));
            });
        } else if (fall == QStringLiteral("Mitgliedschaften")) {
            QTimer::singleShot(0, k, [k, schliessen] {
                sobald([k] { return fensterOffen(k); },
                       [schliessen] {
                           sobald([] { return sichtbar("ZelMitgliedStart"); }, schliessen);
                           // Clicked from the main loop, once the editor has shown itself.
                           for (QWidget* w : QApplication::topLevelWidgets())
                               if (auto* b = w->findChild<QAbstractButton*>("CmdVereineStartber");
                                   b && w->isVisible())
                                   QTimer::singleShot(50, b, &QAbstractButton::click);
                       });
                befehl(k, QStringLiteral("MnuBearbSchAktuell"));
            });
        } else {
            QTimer::singleShot(0, k, [k, fall, schliessenOderBereit] {
                sobald([k] { return fensterOffen(k); },
                       [schliessenOderBereit] {
                           if (ZelUrkunde* d = ZelUrkunde::geladen()) {
                               // A change the closing must ask about.
                               ZelModul::LayoutFelder.push_back(LayoutFixture::text("A"));
                               d->SeiteAusgeben();
                               d->modell.Geaendert = true;
                           }
                           schliessenOderBereit();
                       });
                befehl(k, QString(fall).remove(QStringLiteral("term-")));
            });
        }
        k->show();
        QCoreApplication::exec();
        if (dialoge)
            for (const QString& m : dialoge->messages()) melden(QStringLiteral("Frage: ") + m);
    }
};

QTEST_MAIN(TestSchliessen)
#include "tst_schliessen.moc"
