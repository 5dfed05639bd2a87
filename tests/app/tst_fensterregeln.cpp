// Every window of the program on a small screen: whose it is, that it lies
// inside the screen, and what Escape does in it. A new window joins the
// table.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

#include "../EscapeTaste.h"
#include "../lists/ListenFixture.h"
#include "app/FensterVerbinden.h"
#include "common/UmwandelnHinweis.h"
#include "common/ZelHinweis.h"
#include "disciplines/WkAkListe.h"
#include "disciplines/Zelle.h"
#include "editors/SEdit.h"
#include "editors/VereinEdit.h"
#include "exchange/KolExport.h"
#include "layout/designer/BindungsMenues.h"
#include "layout/designer/fenster/SeitenEinstellung.h"
#include "layout/designer/fenster/ZelBildEinstell.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "lists/Sl_Zeile.h"
#include "lists/Su_Zeile.h"
#include "lists/SuchSchuetze.h"
#include "lists/Vl_Zeile.h"
#include "memberships/SelVereinDiszi.h"
#include "memberships/ZelMitgliedStart.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/KontextBox.h"
#include "platform/widgets/PreviewPage.h"
#include "platform/widgets/ProgramStyle.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/widgets/WindowOwner.h"
#include "printing/DruckOpt.h"
#include "printing/FormularLayouts.h"
#include "printing/ZelModulDruckOpt.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/Klassen.h"

using namespace ZelModul;

namespace {

// The shown window of that name ("*" in front matches any start).
QWidget* fenster(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        const QString n = w->objectName();
        if (name.startsWith(u'*') ? n.endsWith(name.mid(1)) : n == name) return w;
    }
    return nullptr;
}

// Closes a window that Escape left open, by the way it allows.
void schliessen(QWidget* w) {
    if (auto* h = qobject_cast<ZelHinweis*>(w)) h->HinweisEnde = true;
    for (const char* knopf : {"CmdEnde", "CmdAbbruch", "CancelButton"})
        if (auto* b = w->findChild<QAbstractButton*>(knopf);
            b && b->isEnabled() && b->isVisible()) {
            b->click();
            return;
        }
    w->close();
}

struct Fall {
    QString fenster;   // objectName of the window
    QString besitzer;  // objectName of its owner; empty: none
    bool escapeSchliesst;
    std::function<void(Kolvadin&)> oeffnen;  // may wait until the window closes
    ui::Answer antwort = ui::Answer::Ok;     // to the first question, if one comes
};

// How long a window is waited for, to come or to go: only against one that
// never does; a disk that other programs keep busy may make it slow.
constexpr int FristMs = 30000;

// Runs `tun` once on the window `name` as soon as it is shown, unless
// `wache` has gone before.
void sobald(const QString& name, std::function<void(QWidget*)> tun, QObject* wache = qApp) {
    auto* t = new QTimer(wache);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, name, tun] {
        QWidget* w = fenster(name);
        if (!w) return;
        t->stop();
        t->deleteLater();
        tun(w);
    });
    t->start();
}

// The colour of a button's text: of the inner part of the button (its
// frame left out), the pixel farthest from the button's face.
QColor schriftfarbe(QWidget* knopf) {
    const QImage bild = knopf->grab().toImage();
    const QRect innen(bild.width() / 4, bild.height() / 4, bild.width() / 2, bild.height() / 2);
    const QColor grund = knopf->palette().color(QPalette::Active, QPalette::Button);
    QColor beste;
    int abstand = -1;
    for (int y = innen.top(); y <= innen.bottom(); ++y)
        for (int x = innen.left(); x <= innen.right(); ++x) {
            const QColor c = bild.pixelColor(x, y);
            const int d = qAbs(c.red() - grund.red()) + qAbs(c.green() - grund.green()) +
                          qAbs(c.blue() - grund.blue());
            if (d > abstand) {
                abstand = d;
                beste = c;
            }
        }
    return beste;
}

// The window of the running case has been looked at (a window that lives
// only while its opening runs stays until then).
bool befundFertig = false;

// What the check of one window found.
struct Befund {
    bool gesehen = false;
    QWindow* besitzer = nullptr;
    QWindow* erwartet = nullptr;
    QRect rahmen;
    QRect flaeche;
    QStringList abgeschnitten;  // controls that stick out of the client area
    bool dialog = false;        // a kind of window the window system keeps over its owner
    bool offenNachEscape = false;
    QStringList listen;  // drop-downs whose open list let Escape past it
    bool fertig = false;
};

// The window made the active one, as a click on its title bar makes it.
bool aktivieren(QWidget* w) {
    w->windowHandle()->requestActivate();
    // A window counts as active while its owner is: wait for this one.
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
}

// The pixels by which a push button with the focus differs from itself
// without it, and how far the farthest of them stands from the button's face
// (0 to 765).
std::pair<int, int> fokusRahmen(QPushButton* knopf) {
    const QImage mit = knopf->grab().toImage();
    knopf->clearFocus();
    const QImage ohne = knopf->grab().toImage();
    knopf->setFocus();
    const QColor flaeche = knopf->palette().color(QPalette::Button);
    int anders = 0, abstand = 0;
    for (int y = 0; y < mit.height(); ++y)
        for (int x = 0; x < mit.width(); ++x) {
            const QColor c = mit.pixelColor(x, y);
            if (c == ohne.pixelColor(x, y)) continue;
            ++anders;
            abstand = std::max(abstand, qAbs(c.red() - flaeche.red()) +
                                            qAbs(c.green() - flaeche.green()) +
                                            qAbs(c.blue() - flaeche.blue()));
        }
    return {anders, abstand};
}

// Where the user's typing goes now.
QWidget* fokus(QWidget* fenster) {
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == fenster ? f : fenster->focusWidget();
}

// A question of the main window and the button Enter presses in it.
struct Zerstoerend {
    std::function<void(Kolvadin&)> fragen;
    QString text;  // start of the question's text
    ui::Buttons knoepfe;
    ui::Answer vorgabe;
    bool speichernDialog = false;  // a save dialog, answered with the open file, comes first
};

// One key point: opens its window from the main window, types, looks where
// the keys went and closes the window again.
struct Tastenfall {
    std::function<void(Kolvadin&)> ablauf;
};

// The mnemonic letter of a caption ("&neu": N), or 0.
QChar buchstabe(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return text[i + 1].toUpper();
        ++i;
    }
    return QChar();
}

}  // namespace

Q_DECLARE_METATYPE(Tastenfall)
Q_DECLARE_METATYPE(Fall)
Q_DECLARE_METATYPE(Zerstoerend)

class TestFensterregeln : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    ui::ScriptedDialogs dialoge;
    std::unique_ptr<ListenDatei> datei;

    static void menue(Kolvadin& k, const char* name) {
        auto* a = k.findChild<QAction*>(QString::fromUtf8(name));
        QVERIFY2(a && a->isEnabled(), name);
        a->trigger();
    }
    static void f1(QWidget* w) { QTest::keyClick(w, Qt::Key_F1); }
    // The editor that the main window's entry opens, active; nullptr when none came.
    static EditorFenster* editorAuf(Kolvadin& k, const QString& eintrag, const QString& name) {
        menue(k, eintrag.toUtf8().constData());
        if (!QTest::qWaitFor([name] { return fenster(name) != nullptr; })) return nullptr;
        auto* e = static_cast<EditorFenster*>(fenster(name));
        return aktivieren(e) ? e : nullptr;
    }
    // The main window's shooter search, active, its name field focused.
    static SuchSchütze* schuetzenSuche(Kolvadin& k) {
        menue(k, "MnuAnzeigeSuchS");
        if (!QTest::qWaitFor([] { return fenster("SuchSchütze") != nullptr; })) return nullptr;
        auto* s = static_cast<SuchSchütze*>(fenster("SuchSchütze"));
        if (!aktivieren(s)) return nullptr;
        s->EinSuName->setFocus();
        return s;
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        HilfeDatei = qEnvironmentVariable("KOL_PROGRAM_DIR") + "/zelvon.chm";
        DateiWkAk = dir.filePath("wkak.pro");
        QVERIFY(
            QFile::copy(qEnvironmentVariable("KOL_PROGRAM_DIR") + "/wkakAllgem.pro", DateiWkAk));
        ui::installProgramStyle();
        FensterVerbinden();
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    }

    void cleanup() {
        dialoge.clearPending();
        modulLeeren();
    }

    // After a print of the shooter list, by preview or on the printer, the
    // competition pass of the current shooter follows the marked row again:
    // Bernd, at home in Bonn with start rights, keeps his entry.
    void wkPassNachListendruck_data() {
        QTest::addColumn<bool>("vorschau");
        QTest::newRow("preview") << true;
        QTest::newRow("printer") << false;
    }
    void wkPassNachListendruck() {
        QFETCH(bool, vorschau);
        datei = std::make_unique<ListenDatei>(
            dir.filePath(QString("pass-") + QTest::currentDataTag() + ".kol"));
        datei->bonnKiel();
        LayoutWkPass = "/nirgends/pass.lay";
        const auto aufraeumen = qScopeGuard([] {
            LayoutWkPass.clear();
            print::setPrinter(nullptr);
            std::fill(std::begin(SDruckSpalten), std::end(SDruckSpalten), qint16(0));
        });
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        auto* pass = k->findChild<QAction*>("MnuDruckWkPassSchütze");
        QTest::mouseClick(k->Sl_Zeile[1]->zelle(1), Qt::LeftButton);
        QCOMPARE(SchuetzenAbfrage->text("M_Name"), QString("Bernd"));
        QVERIFY(pass->isEnabled());
        print::RecordingPrinter drucker;
        print::setPrinter(&drucker);
        DruckerLesen();
        bool gedruckt = false;
        QObject wache;
        sobald(
            "SDruckOpt",
            [&](QWidget* w) {
                auto* o = qobject_cast<DruckOpt*>(w);
                o->AnzDrOption_Click(0);
                o->DrOptListe->setCurrentRow(2);
                if (vorschau) {
                    sobald("ZelVorschau", [&, o](QWidget* v) {
                        gedruckt = true;
                        v->close();
                        QTimer::singleShot(0, o, [o] { o->CmdAbbruch->click(); });
                    });
                    o->CmdVorschau->click();
                } else {
                    o->CmdDruck->click();
                    gedruckt = drucker.jobs().size() == 1;
                    o->CmdAbbruch->click();
                }
            },
            &wache);
        menue(*k, "MnuDruckSListe");
        QVERIFY(gedruckt);
        QTRY_VERIFY(k->isActiveWindow());
        QCOMPARE(SchuetzenAbfrage->text("M_Name"), QString("Bernd"));
        QVERIFY(pass->isEnabled());
        QVERIFY(k->KontextSchütze->Eintrag(6)->isEnabled());
        k->close();
    }

    // Both print option windows open with "Vorschau" and "Drucken" disabled.
    void gesperrteKnoepfeSehenGesperrtAus_data() {
        QTest::addColumn<QString>("menue");
        QTest::newRow("clubs") << "MnuDruckVListe";
        QTest::newRow("shooters") << "MnuDruckSListe";
    }
    void gesperrteKnoepfeSehenGesperrtAus() {
        QFETCH(QString, menue);
        datei = std::make_unique<ListenDatei>(dir.filePath(menue + ".kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        QColor gesperrt, frei;
        bool zuVor = false, zuDruck = false;
        QObject wache;
        sobald(
            "*DruckOpt",
            [&](QWidget* w) {
                auto* vorschau = w->findChild<QAbstractButton*>("CmdVorschau");
                auto* drucken = w->findChild<QAbstractButton*>("CmdDruck");
                auto* ende = w->findChild<QAbstractButton*>("CmdAbbruch");
                zuVor = !vorschau->isEnabled();
                zuDruck = !drucken->isEnabled();
                gesperrt = schriftfarbe(vorschau);
                frei = schriftfarbe(ende);
                ende->click();
            },
            &wache);
        TestFensterregeln::menue(*k, menue.toUtf8().constData());
        QTRY_VERIFY(gesperrt.isValid());
        QVERIFY(zuVor && zuDruck);
        QVERIFY2(gesperrt != frei, qPrintable(gesperrt.name() + " " + frei.name()));
    }

    // Enter on a question whose Yes deletes or overwrites more than the row
    // the user is on changes nothing; a single row's deletion keeps OK.
    void vorgabeKnopfZerstoerenderFragen_data() {
        QTest::addColumn<Zerstoerend>("frage");
        const auto m = [](const char* name) { return [name](Kolvadin& k) { menue(k, name); }; };
        using ui::Answer;
        using ui::Buttons;
        QTest::newRow("all start rights") << Zerstoerend{
            m("MnuResetStB"), "Alle Sartberechtigungen löschen?", Buttons::YesNo, Answer::No};
        for (const char* eintrag :
             {"MnuSetPassAlle", "MnuResetPassAlle", "MnuSetPassVerein", "MnuResetPassVerein"})
            QTest::newRow(eintrag) << Zerstoerend{m(eintrag), "Kennzeichen 'Pass ausgegeben'",
                                                  Buttons::YesNo, Answer::No};
        QTest::newRow("club with its shooters")
            << Zerstoerend{[](Kolvadin& k) { k.VereinLoeschen(); }, "Eintrag >> SV Bonn",
                           Buttons::OkCancel, Answer::Cancel};
        QTest::newRow("new database over a file")
            << Zerstoerend{[](Kolvadin& k) { k.MnuDateiNeu_Click(); }, "Die vorhandene Datei",
                           Buttons::YesNo, Answer::No, true};
        QTest::newRow("one shooter keeps OK")
            << Zerstoerend{[](Kolvadin& k) { k.SchuetzeLoeschen(); }, "Eintrag >> Anna",
                           Buttons::OkCancel, Answer::Ok};
    }
    void vorgabeKnopfZerstoerenderFragen() {
        QFETCH(Zerstoerend, frage);
        datei = std::make_unique<ListenDatei>(
            dir.filePath(QString("v-") + QTest::currentDataTag() + ".kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei);
        QVERIFY(k);
        const qsizetype vorher = dialoge.asked().size();
        const int rechte = Verbindung->scalar("SELECT count(*) FROM StartBerecht").toInt();
        if (frage.speichernDialog) dialoge.answerSaveFile(datei->pfad);
        dialoge.answerMessage(ui::cancellingAnswer(frage.knoepfe));
        frage.fragen(*k);
        QCOMPARE(dialoge.pending(), 0);
        QVERIFY(dialoge.asked().size() > vorher);
        const ui::Question& q = dialoge.asked().last();
        QVERIFY2(q.text.startsWith(frage.text), qPrintable(q.text));
        QCOMPARE(q.buttons, frage.knoepfe);
        QCOMPARE(q.defaultButton, frage.vorgabe);
        if (Verbindung)
            QCOMPARE(Verbindung->scalar("SELECT count(*) FROM StartBerecht").toInt(), rechte);
    }

    // A click on an owner that waits for the window in front of it: the
    // window system activates the owner, the focus goes back to the front
    // window, and what the user types lands there.
    void fokusNachKlickAufBesitzer_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("fenster");
        QTest::newRow("disciplines") << "MnuEinstellAK"
                                     << "WkAkListe";
        QTest::newRow("colours") << "MnuEinstellFarbe"
                                 << "ZelFarben";
    }
    void fokusNachKlickAufBesitzer() {
        QFETCH(QString, eintrag);
        QFETCH(QString, fenster);
        datei = std::make_unique<ListenDatei>(dir.filePath("fokus-" + fenster + ".kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        bool gesperrt = false, vornErkannt = false, aktiv = false, vornFokus = false;
        QObject wache;
        sobald(
            fenster,
            [&](QWidget* vorn) {
                QVERIFY(aktivieren(vorn));
                gesperrt = !k->isEnabled();
                // What follows the window system's activation of the owner
                // on a click (offscreen windows refuse a disabled window's
                // activation, so it is called as the event filter calls it).
                vornErkannt = ui::windowInFrontOf(k.get()) == vorn;
                ui::activated(k.get());
                aktiv = QTest::qWaitFor([&] { return QApplication::activeWindow() == vorn; });
                QWidget* f = QApplication::focusWidget();
                vornFokus = f && f->window() == vorn;
                schliessen(vorn);
            },
            &wache);
        menue(*k, eintrag.toUtf8().constData());
        QTRY_VERIFY(!TestFensterregeln::offen(fenster));
        QVERIFY(gesperrt);
        QVERIFY(vornErkannt);
        QVERIFY(aktiv);
        QVERIFY(vornFokus);
        k->close();
    }
    static bool offen(const QString& name) { return fenster(name) != nullptr; }

    // The designer's page is white with a drawn edge, apart from the
    // window's colour around it.
    void designerSeiteHebtSichAb() {
        datei = std::make_unique<ListenDatei>(dir.filePath("seite.kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        QImage bild;
        QColor umher;
        QObject wache;
        sobald(
            "ZelUrkunde",
            [&](QWidget* w) {
                auto* seite = w->findChild<QWidget*>("Urkunde");
                QVERIFY(seite);
                bild = seite->grab().toImage();
                umher = w->palette().color(QPalette::Window);
                schliessen(w);
            },
            &wache);
        LayoutAdrVerein = "/nirgends/verein.lay";
        dialoge.answerMessage(ui::Answer::Ok);  // the missing layout file
        druck::FormularLayoutBearbeiten(k.get(), 3);
        QTRY_VERIFY(!bild.isNull());
        // A corner of the sheet inside its edge holds no field.
        const QColor innen = bild.pixelColor(3, bild.height() - 4);
        const QColor rand = bild.pixelColor(0, bild.height() / 2);
        QCOMPARE(innen, QColor(Qt::white));
        QVERIFY(innen != umher);
        QVERIFY2(rand != innen && rand != umher, qPrintable(rand.name()));
        k->close();
    }

    void jedesFenster_data() {
        QTest::addColumn<Fall>("fall");
        const auto m = [](const char* name) { return [name](Kolvadin& k) { menue(k, name); }; };
        const auto neu = [](const char* name, const char* besitzer, bool esc,
                            std::function<void(Kolvadin&)> oeffnen) {
            return Fall{QString::fromUtf8(name), QString::fromUtf8(besitzer), esc, oeffnen};
        };
        // The main window is open already.
        QTest::newRow("main window") << neu("Kolvadin", "", false, [](Kolvadin&) {});
        QTest::newRow("info") << neu("KOLInform", "Kolvadin", true, m("MnuInfoInfo"));
        Fall verzeichnisse = neu("ZelDirSel", "Kolvadin", true, m("MnuEinstellVerzeichnis"));
        verzeichnisse.antwort = ui::Answer::No;  // "Änderungen speichern?"
        QTest::newRow("directories") << verzeichnisse;
        QTest::newRow("colours") << neu("ZelFarben", "Kolvadin", true, m("MnuEinstellFarbe"));
        QTest::newRow("disciplines") << neu("WkAkListe", "Kolvadin", true, m("MnuEinstellAK"));
        QTest::newRow("printer") << neu("ZelDrucker", "Kolvadin", true, m("MenüEinstellDrucker"));
        QTest::newRow("club search") << neu("SuchVerein", "Kolvadin", true, m("MnuAnzeigeSucheV"));
        QTest::newRow("shooter search")
            << neu("SuchSchütze", "Kolvadin", true, m("MnuAnzeigeSuchS"));
        QTest::newRow("club editor") << neu("VereinEdit", "Kolvadin", true, m("MnuBearbVAktuell"));
        QTest::newRow("shooter editor") << neu("SEdit", "Kolvadin", true, m("MnuBearbSchAktuell"));
        QTest::newRow("memberships") << neu("ZelMitgliedStart", "SEdit", true, [](Kolvadin& k) {
            sobald("SEdit", [](QWidget* e) {
                qobject_cast<SEdit*>(e)->CmdVereineStartber->click();
                e->close();
            });
            menue(k, "MnuBearbSchAktuell");
        });
        QTest::newRow("club chooser")
            << neu("SelVereinDiszi", "ZelMitgliedStart", true, [](Kolvadin& k) {
                   sobald("ZelMitgliedStart", [](QWidget* m) {
                       m->findChild<QAbstractButton*>("CmdMglNeu")->click();
                       schliessen(m);
                   });
                   sobald("SEdit", [](QWidget* e) {
                       qobject_cast<SEdit*>(e)->CmdVereineStartber->click();
                       e->close();
                   });
                   menue(k, "MnuBearbSchAktuell");
               });
        QTest::newRow("list options") << neu("*DruckOpt", "Kolvadin", true, m("MnuDruckVListe"));
        QTest::newRow("export") << neu("KolExport", "Kolvadin", true, m("MnuEx"));
        QTest::newRow("designer") << neu("ZelUrkunde", "Kolvadin", false, [](Kolvadin& k) {
            LayoutAdrVerein = "/nirgends/verein.lay";
            druck::FormularLayoutBearbeiten(&k, 3);
        });
        QTest::newRow("page setup")
            << neu("SeitenEinstellung", "ZelUrkunde", true, [](Kolvadin& k) {
                   LayoutAdrVerein = "/nirgends/verein.lay";
                   sobald("ZelUrkunde", [](QWidget* w) {
                       auto* u = qobject_cast<ZelUrkunde*>(w);
                       SeiteEinrichten(u, u->modell);
                       u->close();
                   });
                   druck::FormularLayoutBearbeiten(&k, 3);
               });
        QTest::newRow("picture properties")
            << neu("ZelBildEinstell", "ZelUrkunde", true, [](Kolvadin& k) {
                   LayoutAdrVerein = "/nirgends/verein.lay";
                   sobald("ZelUrkunde", [](QWidget* w) {
                       auto* u = qobject_cast<ZelUrkunde*>(w);
                       BildEigenschaftenOeffnen(u, u->modell, {});
                       sobald("ZelUrkunde", [](QWidget* w) {
                           if (w->isEnabled()) w->close();
                       });
                   });
                   druck::FormularLayoutBearbeiten(&k, 3);
               });
        QTest::newRow("preview") << neu("ZelVorschau", "Kolvadin", true, m("MnuDruckStatAlle"));
        QTest::newRow("help") << neu("HilfeFenster", "Kolvadin", true,
                                     [](Kolvadin& k) { f1(k.Vl_Zeile[0]); });
        QTest::newRow("help missing") << neu("HelpDesk", "Kolvadin", true, [](Kolvadin& k) {
            const QString vorher = HilfeDatei;
            HilfeDatei = "/nirgends/hilfe";
            f1(k.Vl_Zeile[0]);
            HilfeDatei = vorher;
        });
        QTest::newRow("busy notice") << neu("ZelHinweis", "Kolvadin", false, [](Kolvadin& k) {
            kol::UmwandelnHinweis hinweis(&k);
            hinweis.hinweisBeginnen(QStringLiteral("Bitte warten"));
            // Up until the window has been looked at, however slow the machine.
            QVERIFY(QTest::qWaitFor([] { return befundFertig; }, 20000));
        });
        QTest::newRow("message") << neu("Frage", "Kolvadin", true, [](Kolvadin&) {
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<QMessageBox*>(w)) w->setObjectName("Frage");
            });
            ui::QtDialogs().message("?", ui::Buttons::OkCancel, ui::Icon::None, "Frage",
                                    ui::Answer::Ok);
        });
    }
    void jedesFenster() {
        QFETCH(Fall, fall);
        datei =
            std::make_unique<ListenDatei>(dir.filePath(QString(QTest::currentDataTag()) + ".kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        ExportDateiVorhanden = true;
        // A missing layout file is reported where one is read.
        dialoge.answerMessage(fall.antwort);

        Befund b;
        befundFertig = false;
        QObject wache;
        sobald(
            fall.fenster,
            [&](QWidget* gefunden) {
                QPointer<QWidget> w = gefunden;
                b.gesehen = true;
                for (QWidget* o : QApplication::topLevelWidgets())
                    if (!fall.besitzer.isEmpty() && o->objectName() == fall.besitzer)
                        b.erwartet = o->windowHandle();
                b.besitzer = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
                const Qt::WindowType art = w->windowType();
                b.dialog = art == Qt::Dialog || art == Qt::Tool;
                b.rahmen = w->frameGeometry();
                b.flaeche = w->screen()->availableGeometry();
                // Page canvases show part of a larger sheet: they are left out.
                for (QWidget* c : w->findChildren<QWidget*>()) {
                    bool blatt = false;
                    for (QWidget* p = c; p && p != w; p = p->parentWidget())
                        blatt = blatt || qobject_cast<print::PreviewPage*>(p);
                    if (!blatt && c->isVisibleTo(w) &&
                        !w->rect().contains(QRect(c->mapTo(w.data(), QPoint()), c->size())))
                        b.abgeschnitten << c->objectName();
                }
                w->activateWindow();
                // Offscreen activation may not come; Escape goes to the focus anyway.
                (void)QTest::qWaitFor([&] { return !w || QApplication::activeWindow() == w; });
                if (!w) return;
                // Escape with a drop-down's list open closes that list alone,
                // choosing nothing.
                for (QComboBox* liste : w->findChildren<QComboBox*>()) {
                    if (!liste->isVisible() || !liste->isEnabled() || liste->count() < 2) continue;
                    const int vorher = liste->currentIndex();
                    const bool geoeffnet = escapeInOffenerListe(liste);
                    if (!w || !w->isVisible()) {
                        b.listen << liste->objectName() + " closed the window";
                        b.fertig = befundFertig = true;
                        return;
                    }
                    if (!geoeffnet || liste->view()->isVisible() || liste->currentIndex() != vorher)
                        b.listen << liste->objectName();
                }
                // Escape as typed: to the control with the focus.
                QWidget* ziel =
                    QApplication::focusWidget() ? QApplication::focusWidget() : w.data();
                QTest::keyClick(ziel, Qt::Key_Escape);
                // A caller that waits for the window closes it when it runs
                // again: looked at until it has gone (the deadline only
                // against a window that stays); one that Escape must leave
                // open, for a while.
                auto* blick = new QTimer(&wache);
                auto uhr = std::make_shared<QElapsedTimer>();
                uhr->start();
                const int frist = fall.escapeSchliesst ? FristMs : 300;
                QObject::connect(blick, &QTimer::timeout, [&b, w, blick, uhr, frist] {
                    if (w && w->isVisible() && uhr->elapsed() < frist) return;
                    blick->stop();
                    blick->deleteLater();
                    b.offenNachEscape = w && w->isVisible();
                    if (w && w->isVisible()) schliessen(w);
                    b.fertig = befundFertig = true;
                });
                blick->start(10);
            },
            &wache);
        fall.oeffnen(*k);
        QTRY_VERIFY_WITH_TIMEOUT(b.gesehen, FristMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.fertig, 2 * FristMs);
        QTRY_VERIFY_WITH_TIMEOUT(!fenster(fall.fenster), FristMs);
        QCOMPARE(b.besitzer, b.erwartet);
        if (b.erwartet) QVERIFY(b.dialog);
        QVERIFY2(b.flaeche.contains(b.rahmen), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                              .arg(b.rahmen.x())
                                                              .arg(b.rahmen.y())
                                                              .arg(b.rahmen.width())
                                                              .arg(b.rahmen.height())));
        QVERIFY2(b.listen.isEmpty(), qPrintable(b.listen.join(u' ')));
        QCOMPARE(b.offenNachEscape, !fall.escapeSchliesst);
        QVERIFY2(b.abgeschnitten.isEmpty(), qPrintable(b.abgeschnitten.join(u' ')));
        if (k->isVisible()) k->close();
    }

    // Disciplines page: a click on another cell while the input box is open
    // moves the box there, and what is typed next lands in that cell.
    void disziplinKlickBeiOffenerEingabe() {
        datei = std::make_unique<ListenDatei>(dir.filePath("disziplinklick.kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        menue(*k, "MnuEinstellAK");
        QTRY_VERIFY(fenster("WkAkListe"));
        auto* f = qobject_cast<WkAkListe*>(fenster("WkAkListe"));
        QVERIFY(aktivieren(f));
        QTest::mouseClick(f->CmdDisziplinen, Qt::LeftButton);
        const int neu = f->WkListe->count() - 1;
        QCOMPARE(f->WkListe->itemText(neu), QStringLiteral("neu"));
        f->WkListe->setCurrentIndex(neu);
        emit f->WkListe->activated(neu);
        QTest::keyClicks(fokus(f), "Luftgewehr");
        QTest::mouseClick(f->AnzSpoNr, Qt::LeftButton);
        QTest::keyClicks(fokus(f), "2.99");
        QCOMPARE(Disziplinen[size_t(neu)].Name, QStringLiteral("Luftgewehr"));
        QCOMPARE(Disziplinen[size_t(neu)].SpoNr, QStringLiteral("2.99"));
        QCOMPARE(f->AnzSpoNr->text(), QStringLiteral("2.99"));
        // A second move, from a number to a series label.
        QTest::mouseClick(f->AnzBezSer[0], Qt::LeftButton);
        QTest::keyClicks(fokus(f), "Probe");
        QCOMPARE(Disziplinen[size_t(neu)].BezSer[0], QStringLiteral("Probe"));
        QCOMPARE(Disziplinen[size_t(neu)].SpoNr, QStringLiteral("2.99"));
        f->close();
        QTRY_VERIFY(!fenster("WkAkListe"));
    }

    // Shooter search: Enter walks from the name to the first name to
    // "Suchen", and Enter there searches. The focused button shows its focus
    // on any face colour.
    void enterDruecktKnopfMitFokus() {
        datei = std::make_unique<ListenDatei>(dir.filePath("entersuche.kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        auto* s = schuetzenSuche(*k);
        QVERIFY(s);
        QTest::keyClicks(fokus(s), "Bernd");
        QTest::keyClick(fokus(s), Qt::Key_Return);
        QTest::keyClick(fokus(s), Qt::Key_Return);
        QCOMPARE(fokus(s), s->CmdSuch);
        QVERIFY(s->AnzSuAnz->text().isEmpty());
        QTest::keyClick(fokus(s), Qt::Key_Return);
        QVERIFY2(s->AnzSuAnz->text().toInt() > 0, qPrintable(s->AnzSuAnz->text()));

        for (const qint32 farbe : {Standard::Hintergrund, qint32(0xFFFFFF), qint32(0x000000),
                                   qint32(0x808080), qint32(0x800000), qint32(0x00FFFF)}) {
            QPalette p = s->CmdSuch->palette();
            p.setColor(QPalette::Button, ui::vbColor(farbe));
            s->CmdSuch->setPalette(p);
            s->CmdSuch->setFocus();
            const auto [anders, abstand] = fokusRahmen(s->CmdSuch);
            const QString was = QString::number(farbe, 16) +
                                QStringLiteral(": %1 pixels, %2").arg(anders).arg(abstand);
            QVERIFY2(anders >= 20 && abstand >= 300, qPrintable(was));
        }
        s->close();
    }

    // Shooter search: Enter on the marked found row hands the shooter over
    // as a double click does; the shooter editor opens on him in that club.
    void sucheNimmtZeileMitEnter() {
        datei = std::make_unique<ListenDatei>(dir.filePath("entertreffer.kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        QPointer<SuchSchütze> s = schuetzenSuche(*k);
        QVERIFY(s);
        QTest::keyClicks(fokus(s), "Bernd");
        for (int i = 0; i < 3; ++i) QTest::keyClick(fokus(s), Qt::Key_Return);
        QCOMPARE(s->ErgAnzahl, 2);  // at home in Bonn, and in Kiel
        QTest::mouseClick(s->ErgZeile[1]->zelle(1), Qt::LeftButton);
        QCOMPARE(s->ErgMarkZeile, 2);
        QCOMPARE(fokus(s), static_cast<QWidget*>(s->ErgZeile[0]));
        const QString verein = s->ErgZeile[1]->S_Verein().trimmed();
        QTest::keyClick(fokus(s), Qt::Key_Return);
        QTRY_VERIFY(!s || !s->isVisible());
        QTRY_VERIFY(fenster("SEdit"));
        auto* e = qobject_cast<SEdit*>(fenster("SEdit"));
        QCOMPARE(e->Anz[2]->text(), QString("Bernd"));
        QCOMPARE(VereinAbfrage->text("VereinsAbk").trimmed(), verein);
        e->close();
        QTRY_VERIFY(!fenster("SEdit"));
        k->close();
    }

    // The club chooser opens with the keys in its list: Down moves the mark,
    // not the sort choice, and Enter takes the marked club.
    void auswahlNimmtZeileMitEnter() {
        datei = std::make_unique<ListenDatei>(dir.filePath("enterauswahl.kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        int vorher = -1, nachher = -1, sortierung = -1, zeile = -1;
        bool listeHatFokus = false, zu = false;
        sobald("SelVereinDiszi", [&](QWidget* w) {
            auto* a = qobject_cast<SelVereinDiszi*>(w);
            aktivieren(a);
            (void)QTest::qWaitFor(
                [a] { return a->focusWidget() == static_cast<QWidget*>(a->VScroll); }, 2000);
            listeHatFokus = a->focusWidget() == static_cast<QWidget*>(a->VScroll);
            sortierung = a->SelSort->currentIndex();
            QTest::keyClick(fokus(a), Qt::Key_Down);
            zeile = a->CursorPos();
            if (a->SelSort->currentIndex() != sortierung) sortierung = -2;
            QPointer<QWidget> fenster = a;
            QTest::keyClick(fokus(a), Qt::Key_Return);
            zu = !fenster || !fenster->isVisible();
            if (!zu) a->CancelButton->click();
        });
        sobald("ZelMitgliedStart", [&](QWidget* m) {
            auto* z = qobject_cast<ZelMitgliedStart*>(m);
            vorher = z->MglAnzahl();
            z->CmdMglNeu->click();
            nachher = z->MglAnzahl();
            schliessen(m);
        });
        sobald("SEdit", [](QWidget* e) {
            qobject_cast<SEdit*>(e)->CmdVereineStartber->click();
            e->close();
        });
        menue(*k, "MnuBearbSchAktuell");
        QTRY_VERIFY(nachher >= 0);
        QTRY_VERIFY(!fenster("SEdit"));
        QVERIFY(listeHatFokus);
        QVERIFY(sortierung >= 0);
        QCOMPARE(zeile, 1);
        QVERIFY(zu);
        QCOMPARE(nachher, vorher + 1);
    }

    // Club and shooter editors: Tab steps to the next field as Enter does,
    // Shift+Tab to the one before, and what is typed after it lands there.
    void tabInDenEditoren_data() {
        QTest::addColumn<QString>("menue");
        QTest::addColumn<QString>("fenster");
        QTest::newRow("club editor") << "MnuBearbVAktuell"
                                     << "VereinEdit";
        QTest::newRow("shooter editor") << "MnuBearbSchAktuell"
                                        << "SEdit";
    }
    void tabInDenEditoren() {
        QFETCH(QString, menue);
        QFETCH(QString, fenster);
        datei = std::make_unique<ListenDatei>(dir.filePath(fenster + "tab.kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        EditorFenster* e = editorAuf(*k, menue, fenster);
        QVERIFY(e);
        auto* verein = qobject_cast<VereinEdit*>(e);
        auto* schuetze = qobject_cast<SEdit*>(e);
        const auto anz = [&](int n) -> QLabel* {
            return verein ? static_cast<QLabel*>(verein->Anz[size_t(n)])
                          : static_cast<QLabel*>(schuetze->Anz[size_t(n)]);
        };
        QTest::mouseClick(anz(1), Qt::LeftButton);
        QCOMPARE(e->AktFeld, qint16(1));
        QTest::keyClicks(fokus(e), "Eins");
        QTest::keyClick(fokus(e), Qt::Key_Tab);
        QCOMPARE(e->AktFeld, qint16(2));
        QTest::keyClicks(fokus(e), "Zwei");
        QTest::keyClick(fokus(e), Qt::Key_Tab);
        QCOMPARE(e->AktFeld, qint16(3));
        QTest::keyClick(fokus(e), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(e->AktFeld, qint16(2));
        QTest::keyClicks(fokus(e), "Neu");
        QTest::keyClick(fokus(e), Qt::Key_Return);
        QCOMPARE(anz(1)->text(), QStringLiteral("Eins"));
        QCOMPARE(anz(2)->text(), QStringLiteral("Neu"));
        if (schuetze) {
            // Through the date box and the check box.
            QTest::mouseClick(anz(3), Qt::LeftButton);
            QTest::keyClick(fokus(e), Qt::Key_Tab);
            QCOMPARE(e->AktFeld, qint16(4));
            QVERIFY(fokus(e) == schuetze->EinGebDat);
            QTest::keyClicks(fokus(e), "01021990");
            QTest::keyClick(fokus(e), Qt::Key_Tab);
            QCOMPARE(e->AktFeld, qint16(5));
            QCOMPARE(anz(4)->text(), QStringLiteral("01.02.1990"));
            QTest::keyClick(fokus(e), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(e->AktFeld, qint16(4));
            QVERIFY(fokus(e) == schuetze->EinGebDat);
        }
        e->CmdAbbruch->click();
        e->close();
        QTRY_VERIFY(!::fenster(fenster));
    }

    // A shown record's fields open from the keyboard: Tab reaches a field's
    // cell, Enter opens it, Escape drops it back onto its cell, F2 opens it
    // again, and Alt+B stores what was typed.
    void feldPerTaste_data() {
        QTest::addColumn<QString>("menue");
        QTest::addColumn<QString>("fenster");
        QTest::addColumn<QString>("zelle");
        QTest::addColumn<QString>("abfrage");  // counts the stored record
        QTest::newRow("club editor, phone")
            << "MnuBearbVAktuell"
            << "VereinEdit"
            << "AnzGTel"
            << "SELECT count(*) FROM Vereinsliste WHERE Ort = 'Bonn ' AND GTel LIKE '%4711%'";
        QTest::newRow("shooter editor, phone")
            << "MnuBearbSchAktuell"
            << "SEdit"
            << "AnzTel"
            << "SELECT count(*) FROM Schuetzendaten WHERE M_Name = 'Anna ' AND M_Tel LIKE "
               "'%4711%'";
    }
    void feldPerTaste() {
        QFETCH(QString, menue);
        QFETCH(QString, fenster);
        QFETCH(QString, zelle);
        QFETCH(QString, abfrage);
        datei = std::make_unique<ListenDatei>(dir.filePath(fenster + "taste.kol"));
        datei->bonnKiel();
        // A shooter is stored with a date of birth.
        datei->c->execute("UPDATE Schuetzendaten SET M_GebDat = '1980-01-02'");
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        EditorFenster* e = editorAuf(*k, menue, fenster);
        QVERIFY(e);
        auto* feld = e->findChild<AnzeigeFeld*>(zelle);
        QVERIFY(feld);
        const auto taste = [e](Qt::Key t, Qt::KeyboardModifiers m = {}) {
            QWidget* f = fokus(e);
            QTest::keyClick(f ? f : e, t, m);
        };
        for (int i = 0; i < 60 && fokus(e) != feld; ++i) taste(Qt::Key_Tab);
        QCOMPARE(fokus(e), static_cast<QWidget*>(feld));
        // The cell shows that it has the focus.
        const QImage mit = feld->grab().toImage();
        feld->clearFocus();
        QVERIFY(feld->grab().toImage() != mit);
        feld->setFocus();
        const QString vorher = feld->text();
        taste(Qt::Key_Return);
        QVERIFY(e->Eingabefeld->isVisible());
        QCOMPARE(fokus(e), static_cast<QWidget*>(e->Eingabefeld));
        QCOMPARE(e->Eingabefeld->geometry(), feld->geometry());
        taste(Qt::Key_Escape);
        QVERIFY(e->Eingabefeld->isHidden());
        QCOMPARE(fokus(e), static_cast<QWidget*>(feld));
        QVERIFY(e->Blaettermodus());
        taste(Qt::Key_F2);
        QVERIFY(e->Eingabefeld->isVisible());
        QCOMPARE(e->Eingabefeld->geometry(), feld->geometry());
        QTest::keyClicks(fokus(e), "0228 4711");
        taste(Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(e->Blaettermodus());
        QVERIFY(feld->text() != vorher);
        QCOMPARE(Verbindung->scalar(abfrage).toInt(), 1);
        e->close();
        QTRY_VERIFY(!::fenster(fenster));
    }

    // Keys reach what the user sees open: a button's Alt+letter saves while a
    // field is open, Escape drops the open field, the arrows move in an open
    // list and not in a control behind it, a click on a disabled cell ends the
    // open input, a question gives the focus back to its window, and every
    // menu entry has a letter of its own.
    void tastenAmRichtigenOrt_data() {
        QTest::addColumn<Tastenfall>("fall");
        // Runs `pruefen` on the editor opened by `eintrag`, then Escape must close it.
        const auto editor = [](const char* eintrag, const char* name,
                               std::function<void(EditorFenster*)> pruefen) {
            return Tastenfall{[=](Kolvadin& k) {
                EditorFenster* e = editorAuf(k, eintrag, name);
                QVERIFY(e);
                pruefen(e);
                QVERIFY(e->Blaettermodus());
                QTest::keyClick(fokus(e), Qt::Key_Escape);
                QTRY_VERIFY(!fenster(name));
            }};
        };
        const auto altB = [](EditorFenster* e) {
            QTest::keyClick(fokus(e), Qt::Key_B, Qt::AltModifier);
            QTRY_VERIFY(e->Blaettermodus());
        };
        QTest::newRow("club editor: Alt+B saves a new club")
            << editor("MnuBearbVNeu", "VereinEdit", [altB](EditorFenster* e) {
                   QCOMPARE(e->AktFeld, qint16(1));
                   for (const char* text : {"Neustadt", "SV Neustadt"}) {
                       QTest::keyClicks(fokus(e), text);
                       QTest::keyClick(fokus(e), Qt::Key_Tab);
                   }
                   QTest::keyClicks(fokus(e), "SVN");
                   altB(e);
                   QCOMPARE(Verbindung
                                ->scalar("SELECT count(*) FROM Vereinsliste WHERE "
                                         "Vereinsname = 'SV Neustadt ' AND VereinsAbk = 'SVN '")
                                .toInt(),
                            1);
               });
        QTest::newRow("shooter editor: Alt+B saves a new shooter")
            << editor("MnuBearbSchNeu", "SEdit", [altB](EditorFenster* e) {
                   QTest::keyClick(fokus(e), Qt::Key_Tab);
                   QTest::keyClicks(fokus(e), "Neumann");
                   QTest::keyClick(fokus(e), Qt::Key_Tab);
                   QTest::keyClicks(fokus(e), "Nina");
                   altB(e);
                   QCOMPARE(Verbindung
                                ->scalar("SELECT count(*) FROM Schuetzendaten WHERE "
                                         "M_Name = 'Neumann ' AND M_Vorname = 'Nina '")
                                .toInt(),
                            1);
               });
        // Escape drops the open field; "verwerfen" by its letter drops the rest.
        const auto escape = [](EditorFenster* e, QLabel* zelle, const char* text) {
            const QString vorher = zelle->text();
            QTest::mouseClick(zelle, Qt::LeftButton);
            QTest::keyClicks(fokus(e), text);
            QVERIFY(e->CmdÜbernehmen->isEnabled());
            QTest::keyClick(fokus(e), Qt::Key_Escape);
            QVERIFY(e->isVisible());
            QCOMPARE(zelle->text(), vorher);
            for (QWidget* w : e->findChildren<QWidget*>())
                if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                    QFAIL(qPrintable(w->objectName() + " still open"));
            QTest::keyClicks(fokus(e), "x");  // lands nowhere
            QCOMPARE(zelle->text(), vorher);
            QTest::keyClick(fokus(e), Qt::Key_V, Qt::AltModifier);
            QTRY_VERIFY(e->Blaettermodus());
        };
        QTest::newRow("club editor: Escape drops the open field")
            << editor("MnuBearbVAktuell", "VereinEdit", [escape](EditorFenster* e) {
                   escape(e, qobject_cast<VereinEdit*>(e)->Anz[2], "SV Anders");
               });
        QTest::newRow("shooter editor: Escape drops the open date")
            << editor("MnuBearbSchAktuell", "SEdit", [escape](EditorFenster* e) {
                   escape(e, qobject_cast<SEdit*>(e)->Anz[4], "02031985");
               });
        QTest::newRow("print options: the arrows move in the open column list")
            << Tastenfall{[](Kolvadin& k) {
                   bool fertig = false;
                   sobald("VDruckOpt", [&](QWidget* w) {
                       auto* o = qobject_cast<DruckOpt*>(w);
                       aktivieren(o);
                       const int groesse = o->DrFontGr->currentIndex();
                       QTest::mouseClick(o->AnzDrOption[0], Qt::LeftButton);
                       QTest::keyClick(fokus(o), Qt::Key_Home);
                       QTest::keyClick(fokus(o), Qt::Key_Down);
                       QTest::keyClick(fokus(o), Qt::Key_Down);
                       const bool offen = o->DrOptListe->isVisible();
                       const int zeile = o->DrOptListe->currentRow();
                       const bool groesseGleich = o->DrFontGr->currentIndex() == groesse;
                       QTest::keyClick(fokus(o), Qt::Key_Return);
                       const int inhalt = o->Spalten[1].Inhalt;
                       const bool zu = o->DrOptListe->isHidden();
                       // Escape closes the open list alone, choosing nothing.
                       QTest::mouseClick(o->AnzDrOption[0], Qt::LeftButton);
                       QTest::keyClick(fokus(o), Qt::Key_Down);
                       QTest::keyClick(fokus(o), Qt::Key_Escape);
                       const bool escapeZu = o->DrOptListe->isHidden() && o->isVisible();
                       const int nachEscape = o->Spalten[1].Inhalt;
                       o->CmdAbbruch->click();
                       QVERIFY(offen);
                       QCOMPARE(zeile, 2);
                       QVERIFY(groesseGleich);
                       QCOMPARE(inhalt, 2);
                       QVERIFY(zu);
                       QVERIFY(escapeZu);
                       QCOMPARE(nachEscape, 2);
                       fertig = true;
                   });
                   menue(k, "MnuDruckVListe");
                   QTRY_VERIFY(fertig);
               }};
        // The disciplines page of the first discipline, with "Scheibe 1" set by the keys.
        const auto disziplinen = [](std::function<void(WkAkListe*)> pruefen) {
            return Tastenfall{[=](Kolvadin& k) {
                menue(k, "MnuEinstellAK");
                QTRY_VERIFY(fenster("WkAkListe"));
                auto* f = qobject_cast<WkAkListe*>(fenster("WkAkListe"));
                QVERIFY(aktivieren(f));
                QTest::mouseClick(f->CmdDisziplinen, Qt::LeftButton);
                pruefen(f);
                f->Geändert = false;  // the shared disciplines file stays as it was
                f->close();
                QTRY_VERIFY(!fenster("WkAkListe"));
            }};
        };
        QTest::newRow("disciplines: the arrows move in the target list")
            << disziplinen([](WkAkListe* f) {
                   QTest::mouseClick(f->AnzSpoNr, Qt::LeftButton);
                   const QString nummer = Disziplinen[0].SpoNr;
                   QTest::mouseClick(f->AnzScheibe1, Qt::LeftButton);
                   QTest::keyClick(fokus(f), Qt::Key_Home);
                   QTest::keyClick(fokus(f), Qt::Key_Down);
                   QVERIFY(f->ScheibenBox->isVisible());
                   QCOMPARE(f->ScheibenBox->currentRow(), 1);
                   QCOMPARE(Disziplinen[0].SpoNr, nummer);
                   QTest::keyClick(fokus(f), Qt::Key_Return);
                   QVERIFY(f->ScheibenBox->isHidden());
                   QCOMPARE(int(Disziplinen[0].ScheibeNr1), 1);
                   QCOMPARE(f->AnzScheibe1->text(), QStringLiteral("Luftgewehr"));
                   // Escape closes the open list alone, choosing nothing.
                   QTest::mouseClick(f->AnzScheibe1, Qt::LeftButton);
                   QTest::keyClick(fokus(f), Qt::Key_Down);
                   QTest::keyClick(fokus(f), Qt::Key_Escape);
                   QVERIFY(f->ScheibenBox->isHidden());
                   QVERIFY(f->isVisible());
                   QCOMPARE(int(Disziplinen[0].ScheibeNr1), 1);
               });
        QTest::newRow("disciplines: a click on the disabled calibre ends the input")
            << disziplinen([](WkAkListe* f) {
                   QTest::mouseClick(f->AnzScheibe1, Qt::LeftButton);
                   QTest::keyClick(fokus(f), Qt::Key_Home);
                   QTest::keyClick(fokus(f), Qt::Key_Return);
                   QVERIFY(!f->EinKaliber->isEnabled());
                   // It looks disabled: its face is not that of an input.
                   const auto flaeche = [f] {
                       const QImage bild = f->EinKaliber->grab().toImage();
                       return bild.pixelColor(bild.width() - 5, bild.height() / 2);
                   };
                   const QColor aus = flaeche();
                   f->EinKaliber->setEnabled(true);
                   const QColor an = flaeche();
                   f->EinKaliber->setEnabled(false);
                   QCOMPARE(an, ui::vbColor(FarbeTabelle));
                   QVERIFY2(aus != an, qPrintable(aus.name()));
                   QTest::mouseClick(f->AnzSpoNr, Qt::LeftButton);
                   QTest::keyClicks(fokus(f), "6");
                   QTest::mouseClick(f->EinKaliber, Qt::LeftButton);
                   QVERIFY(f->Eingabe->isHidden());
                   QTest::keyClicks(fokus(f), "7");
                   QCOMPARE(Disziplinen[0].SpoNr, QStringLiteral("6"));
                   QCOMPARE(f->AnzSpoNr->text(), QStringLiteral("6"));
               });
        QTest::newRow("export: the closing question gives the focus back to the export window")
            << Tastenfall{[this](Kolvadin& k) {
                   // A club without a street is a problem the run reports.
                   Verbindung->execute(
                       "INSERT INTO Vereinsliste (Ort, VNummer, Vereinsname, VereinsAbk, "
                       "GStraße, GPlz, GOrt) VALUES ('Ulm ', '9 ', 'U ', 'U ', ' ', '9 ', 'U ')");
                   EinstellPfad = dir.filePath("einstellung");
                   QDir().mkpath(EinstellPfad);
                   QFile datei(EinstellPfad + "/ZelMDM.txt");
                   QVERIFY(datei.open(QIODevice::WriteOnly));
                   datei.write("1\r\nSND\r\n21\r\n");
                   datei.close();
                   ExportDateiVorhanden = true;
                   k.MenuesAktualisieren();
                   // The folder is answered; the question is the real box.
                   struct Dialoge : ui::QtDialogs {
                       QString ordner;
                       QString folder(const QString&, const QString&) override { return ordner; }
                   } echte;
                   echte.ordner = dir.filePath("export");
                   QDir().mkpath(echte.ordner);
                   ui::setDialogs(&echte);
                   QWidget* frageBei = nullptr;
                   QTimer antworten;
                   QObject::connect(&antworten, &QTimer::timeout, [&] {
                       for (QWidget* w : QApplication::topLevelWidgets())
                           if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                               frageBei = box->parentWidget();
                               box->button(QMessageBox::No)->click();
                           }
                   });
                   antworten.start(20);
                   bool fertig = false;
                   QWidget* aktivDanach = nullptr;
                   sobald("KolExport", [&](QWidget* w) {
                       auto* x = qobject_cast<KolExport*>(w);
                       aktivieren(x);
                       // Another window of the program is in front when the run starts.
                       QWidget anderes;
                       anderes.show();
                       aktivieren(&anderes);
                       QTest::mouseClick(x->CmdStart, Qt::LeftButton);
                       (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == x; });
                       aktivDanach = QApplication::activeWindow();
                       x->CmdEnde->click();
                       QCOMPARE(frageBei, static_cast<QWidget*>(x));
                       QCOMPARE(aktivDanach, static_cast<QWidget*>(x));
                       fertig = true;
                   });
                   menue(k, "MnuEx");
                   ui::setDialogs(&dialoge);
                   QTRY_VERIFY(fertig);
               }};
        QTest::newRow("menus: every entry has a letter of its own") << Tastenfall{[](Kolvadin& k) {
            QStringList doppelt;
            QList<QList<QAction*>> menues{k.findChild<QMenuBar*>()->actions()};
            for (QMenu* m : k.findChildren<QMenu*>()) menues << m->actions();
            for (const QList<QAction*>& eintraege : menues) {
                QMap<QChar, QString> belegt;
                for (QAction* a : eintraege) {
                    const QChar b = buchstabe(a->text());
                    if (b.isNull()) continue;
                    if (belegt.contains(b)) doppelt << belegt[b] + " / " + a->text();
                    belegt[b] = a->text();
                }
            }
            QVERIFY2(doppelt.isEmpty(), qPrintable(doppelt.join(", ")));
        }};
    }
    void tastenAmRichtigenOrt() {
        QFETCH(Tastenfall, fall);
        static int n = 0;
        datei = std::make_unique<ListenDatei>(dir.filePath(QString("taste%1.kol").arg(++n)));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        fall.ablauf(*k);
        if (k->isVisible()) k->close();
    }

    // The designer's binding menus close by Escape and by a click beside them
    // (a scroll bar, the page), and nothing else happens to the layout.
    void designerBindungsmenueSchliesst() {
        datei = std::make_unique<ListenDatei>(dir.filePath("bindung.kol"));
        datei->bonnKiel();
        auto k = fensterAuf(*datei, true);
        QVERIFY(k);
        dialoge.answerMessage(ui::Answer::Ok);  // the missing layout file
        QStringList offen;                      // "<panel> <way>" that left the panel shown
        int geprueft = 0;
        LayoutAdrVerein = "/nirgends/verein.lay";
        sobald("ZelUrkunde", [&](QWidget* w) {
            auto* u = qobject_cast<ZelUrkunde*>(w);
            aktivieren(u);
            const std::pair<const char*, std::function<void()>> wege[] = {
                {"Escape", [u] { QTest::keyClick(fokus(u), Qt::Key_Escape); }},
                {"scroll bar",
                 [u] { QTest::mouseClick(u->findChild<QWidget*>("VScroll"), Qt::LeftButton); }},
                {"page", [u] { QTest::mouseClick(u->Urkunde, Qt::LeftButton, {}, QPoint(5, 5)); }},
            };
            for (BindungsMenue t : BindungsTafeln)
                for (const auto& [weg, tun] : wege) {
                    TafelSichtbar(u->modell, t) = true;
                    u->anzeigen();
                    auto* tafel = u->findChild<KontextBox*>(BindungsTafelAufbau(t).name);
                    if (!tafel || !tafel->isVisible()) {
                        offen << BindungsTafelAufbau(t).name + " never shown";
                        continue;
                    }
                    tun();
                    ++geprueft;
                    if (tafel->isVisible() || TafelSichtbar(u->modell, t))
                        offen << BindungsTafelAufbau(t).name + u' ' + weg;
                }
            u->modell.Geaendert = false;
            u->close();
        });
        druck::FormularLayoutBearbeiten(k.get(), 3);
        QTRY_VERIFY(!fenster("ZelUrkunde"));
        QCOMPARE(geprueft, 15);
        QVERIFY2(offen.isEmpty(), qPrintable(offen.join(", ")));
    }
};

// A screen of 1024 x 768 pixels, with window frames.
static int fensterregelnLauf(int argc, char* argv[]) {
    QTemporaryDir ort;
    const QString datei = ort.filePath("schirm.json");
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(R"({"windowFrameMargins": true, "screens": [{"name": "klein", "x": 0, "y": 0,
        "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + datei.toLocal8Bit());
    QApplication app(argc, argv);
    TestFensterregeln t;
    return QTest::qExec(&t, argc, argv);
}
KOL_TEST_LAUF(fensterregelnLauf)

#include "tst_fensterregeln.moc"
