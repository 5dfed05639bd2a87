// The designer window ZelUrkunde and the way in from the main window.
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "../layout/LayoutFixture.h"
#include "common/ZelHinweis.h"
#include "layout/designer/DesignDateiMenue.h"
#include "layout/designer/MenueStatus.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "layout/engine/LayoutDatei.h"
#include "platform/db/LockFile.h"
#include "platform/ui/Twips.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/PreviewPage.h"
#include "printing/FormularLayouts.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"

namespace {

// Closes the designer as soon as it is shown, after `vorher`.
void spaeterSchliessen(std::function<void(ZelUrkunde*)> vorher = {}) {
    // No parent: the timer deletes itself once it has fired on a visible designer; it fires from
    // within the event processing of the call that opens the designer.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, vorher] {
        ZelUrkunde* w = ZelUrkunde::geladen();
        // The designer may not be loaded or shown yet on the first ticks, so this just waits for
        // the next one.
        if (!w || !w->isVisible()) return;
        // Stopped before `vorher` runs, so a nested event loop inside `vorher` (for example in a
        // save dialog) cannot fire this timer again.
        t->stop();
        t->deleteLater();
        if (vorher) vorher(w);
        // Closed only after `vorher`, so its checks see the designer still open.
        w->close();
    });
    t->start();
}

// Another program holds the folder's "Kompdatei.lay" (a child process)
// until the test lets it go.
struct KompdateiGehalten {
    // Set to -1 when the pipes fail or the child exits without holding the lock; the test checks
    // kind > 0 before relying on the lock.
    pid_t kind = -1;  // -1: it could not take the file
    // Write end of the release pipe, kept by the parent; -1 once closed.
    int los = -1;
    explicit KompdateiGehalten(const LayoutFixture& f) {
        int bereit[2], loslassen[2];
        if (pipe(bereit) != 0) return;
        if (pipe(loslassen) != 0) {
            close(bereit[0]);
            close(bereit[1]);
            return;
        }
        // Both processes continue from here; the child (0) takes the lock, the parent waits for
        // its signal.
        kind = fork();
        if (kind == 0) {
            close(bereit[0]);
            close(loslassen[1]);
            // The lock is taken in the child so that it is held by another process, as a second
            // program would hold it.
            const db::SoleLock allein(f.pfad(QStringLiteral("Kompdatei.lay")));
            // _exit rather than exit, so the forked copy runs none of the test process's exit
            // handlers or static destructors.
            if (!allein.held()) _exit(1);
            (void)!write(bereit[1], "x", 1);
            char x = 0;
            (void)!read(loslassen[0], &x, 1);
            _exit(0);
        }
        // The parent closes its copy of the write end, so the read below returns 0 if the child
        // exits without writing, instead of blocking forever.
        close(bereit[1]);
        close(loslassen[0]);
        los = loslassen[1];
        char x = 0;
        // One byte means the child holds the file; 0 or an error means it exited without it.
        const bool gehalten = read(bereit[0], &x, 1) == 1;
        close(bereit[0]);
        // The child failed, so it is released and reaped, and kind marks that no lock is held.
        if (!gehalten) {
            loslassen_();
            waitpid(kind, nullptr, 0);
            kind = -1;
        }
    }
    void loslassen_() {
        if (los < 0) return;
        close(los);  // the child's read ends
        los = -1;
    }
    ~KompdateiGehalten() {
        loslassen_();
        // Waits for the child to exit after the release, so no zombie process is left and the lock
        // is gone before the next test.
        if (kind > 0) waitpid(kind, nullptr, 0);
    }
};

// Runs `schritt` once `bedingung` holds (looked at every 10 ms), or after
// 10 s, so that a wait it should meet ends either way.
void sobaldOderSpaet(QObject* wache, std::function<bool()> bedingung,
                     std::function<void()> schritt) {
    // Parented to `wache`, so the timer goes with that object if it is destroyed before firing.
    auto* t = new QTimer(wache);
    // Shared so that each copy of the lambda reads the same start time.
    auto uhr = std::make_shared<QElapsedTimer>();
    uhr->start();
    QObject::connect(t, &QTimer::timeout, [t, uhr, bedingung, schritt] {
        // Keeps polling while the condition fails and less than 10000 ms have passed; after that
        // `schritt` runs anyway, so a blocked save gets its release and the test fails on its
        // checks rather than hanging.
        if (!bedingung() && uhr->elapsed() < 10000) return;
        t->stop();
        t->deleteLater();
        schritt();
    });
    t->start(10);
}

}  // namespace

class TestZelUrkunde : public QObject {
    Q_OBJECT

  private slots:
    // Runs after every test function: a designer left open is closed, and its deferred deletion is
    // delivered now, so the next test's laden builds a new window.
    void cleanup() {
        if (ZelUrkunde* w = ZelUrkunde::geladen()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void ladenMenueUndGroesse() {
        LayoutFixture f;
        ZelUrkunde* w = ZelUrkunde::laden();
        // A second laden returns the same instance.
        QCOMPARE(ZelUrkunde::laden(), w);
        w->show();
        // Activate is what maximises the window, as the next line checks.
        w->Activate();
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        QCOMPARE(w->windowTitle(), QStringLiteral("Urkundenlayout (unbenannt) - Einzelurkunde"));
        // With no layout loaded, these entries must exist and be disabled.
        const QStringList aus{"MenüUrkundeSpeichernUnter", "MenüText",    "MenüAnker",
                              "MenüSeitenansicht",         "MenüDrucken", "MenüEinstLöschen"};
        for (const QString& n : aus) {
            QVERIFY2(w->eintrag(n), qPrintable(n));
            QVERIFY2(!w->eintrag(n)->isEnabled(), qPrintable(n));
        }
        QVERIFY(w->eintrag(QStringLiteral("MenüUrkundeEinzel"))->isChecked());
        QVERIFY(w->eintrag(QStringLiteral("MenüEinstZoomFaktor_2"))->isChecked());
        QVERIFY(!w->eintrag(QStringLiteral("MenüNächste"))->isVisible());
        QCOMPARE(w->eintrag(QStringLiteral("MenüUrkundeSpeichernUnter"))->text(),
                 QStringLiteral("Seichern &unter"));
        QVERIFY(w->menue(QStringLiteral("MenüFeldEbene")));
        QVERIFY(w->findChild<print::PreviewPage*>(QStringLiteral("Urkunde")));
        // At the zoom of MenüEinstZoomFaktor_2 the page widget has the page's full twip width;
        // pfeilTasteImFenster shows factor 3 scales it by 1.5.
        QCOMPARE(w->Urkunde->Width(), 11906.0);

        // Below 4000 twips the window snaps back.
        w->showNormal();
        w->resize(ui::twipsToPixelsX(3000), ui::twipsToPixelsY(6000));
        QCoreApplication::processEvents();
        // 3999 rather than 4000 allows for rounding through whole pixels and back to twips.
        QVERIFY(ui::pixelsToTwipsX(w->width()) >= 3999);
        // The vertical scroll bar's right edge must sit on the central widget's right edge after
        // the snap back.
        QCOMPARE(w->VScroll->x() + w->VScroll->width(), w->centralWidget()->width());
    }

    void untermenueFolgtEintraegen_data() {
        QTest::addColumn<QString>("felder");  // "t": text field, "b": picture field
        QTest::addColumn<int>("akt");
        QTest::addColumn<bool>("mehrfach");
        QTest::addColumn<QStringList>("an");  // the field submenus enabled
        const QStringList immer{"MenuNeu"};
        // No fields: only MenuNeu has enabled entries.
        QTest::newRow("leer") << "" << 0 << false << immer;
        QTest::newRow("nichts gewählt")
            << "tb" << 0 << false
            << immer + QStringList{"MenüAnker", "MenüPosition", "MenüFeldEbene"};
        QTest::newRow("Text gewählt")
            << "tb" << 1 << false
            << immer + QStringList{"MenüText", "MenüAnker", "MenüPosition", "MenüFeldEbene"};
        QTest::newRow("Bild gewählt")
            << "tb" << 2 << false
            << immer + QStringList{"MenüBild", "MenüAnker", "MenüPosition", "MenüFeldEbene"};
        QTest::newRow("Text und Bild gewählt")
            << "tb" << 1 << true
            << immer + QStringList{"MenüText", "MenüAnker", "MenüPosition", "MenüFeldEbene"};
        // A single field has MenüFeldEbene off, while both two-field rows have it on.
        QTest::newRow("ein Bild") << "b" << 1 << false
                                  << immer + QStringList{"MenüBild", "MenüAnker", "MenüPosition"};
    }
    // Every submenu is enabled exactly when one of its entries is, also
    // once the window was disabled and enabled again.
    void untermenueFolgtEintraegen() {
        QFETCH(QString, felder);
        QFETCH(int, akt);
        QFETCH(bool, mehrfach);
        QFETCH(QStringList, an);
        LayoutFixture f;
        ZelUrkunde* w = ZelUrkunde::laden();
        // Index 0 is the page record, so fields start at 1 and `akt` 0 selects none.
        ZelModul::LayoutFelder.assign(1, LayoutFixture::seite());
        for (const QChar c : felder)
            ZelModul::LayoutFelder.push_back(c == 't' ? LayoutFixture::text("Name", 3000, 3000)
                                                      : LayoutFixture::bild(QString(), 1500, 1500));
        w->SeiteAusgeben();
        w->show();
        w->modell.AktFeld = qint16(akt);
        w->modell.MehrfachAuswahl = mehrfach;
        // Recomputes every entry's state from the model set just above.
        w->MenueStatusSetzen();
        const QStringList feldMenues{"MenuNeu",   "MenüText",     "MenüBild",
                                     "MenüAnker", "MenüPosition", "MenüFeldEbene"};
        // The second pass checks that disabling and re-enabling the window, which propagates the
        // enabled state down to child widgets, does not leave a submenu out of step with its
        // entries.
        for (const bool wieder : {false, true}) {
            if (wieder) {
                w->setEnabled(false);
                w->setEnabled(true);
            }
            for (QMenu* m : w->findChildren<QMenu*>()) {
                // Menus hanging directly on the menu bar are skipped; only submenus are checked.
                if (w->menuBar()->actions().contains(m->menuAction())) continue;
                const QList<QAction*> e = m->actions();
                const bool eines = std::any_of(e.begin(), e.end(), [](const QAction* a) {
                    return !a->isSeparator() && a->isEnabled();
                });
                const QByteArray wo =
                    m->objectName().toUtf8() + (wieder ? " wieder freigegeben" : " gesetzt");
                QVERIFY2(m->menuAction()->isEnabled() == eines, wo.constData());
                QVERIFY2(m->isEnabled() == eines, wo.constData());
                // Only the field submenus are compared with the row's list; the rest are checked
                // just for consistency with their entries.
                if (feldMenues.contains(m->objectName()))
                    QVERIFY2(eines == an.contains(m->objectName()), wo.constData());
            }
        }
    }

    void pfeilTasteImFenster() {
        LayoutFixture f;
        ZelModul::LayoutFelder.assign(1, LayoutFixture::seite());
        ZelModul::LayoutFelder.push_back(LayoutFixture::text("Name", 3000, 3000));
        ZelUrkunde* w = ZelUrkunde::laden();
        ZelModul::LayoutFelder.assign(1, LayoutFixture::seite());
        ZelModul::LayoutFelder.push_back(LayoutFixture::text("Name", 3000, 3000));
        w->SeiteAusgeben();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // One right-arrow press moves the text record 45 twips, 3000 to 3045, and marks the layout
        // changed.
        QTest::keyClick(w->Urkunde, Qt::Key_Right);
        QCOMPARE(ZelModul::LayoutFelder[1].XPos, 3045);
        QVERIFY(w->modell.Geaendert);
        QVERIFY(w->eintrag(QStringLiteral("MenüSeitenansicht"))->isEnabled());
        // Zoom through the menu.
        w->eintrag(QStringLiteral("MenüEinstZoomFaktor_3"))->trigger();
        // Factor entry 3 sets zoom 1.5 and moves the checkmark away from entry 2.
        QCOMPARE(w->modell.Zoom, 1.5f);
        QVERIFY(w->eintrag(QStringLiteral("MenüEinstZoomFaktor_3"))->isChecked());
        QVERIFY(!w->eintrag(QStringLiteral("MenüEinstZoomFaktor_2"))->isChecked());
        QCOMPARE(w->Urkunde->Width(), 1.5 * 11906);
    }

    void mausImFenster() {
        LayoutFixture f;
        ZelUrkunde* w = ZelUrkunde::laden();
        ZelModul::LayoutFelder.assign(1, LayoutFixture::seite());
        ZelModul::LayoutFelder.push_back(LayoutFixture::text("Name", 3000, 3000));
        ZelModul::LayoutFelder.push_back(LayoutFixture::bild(QString(), 1500, 1500, 6000, 3000));
        w->SeiteAusgeben();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto px = [](double x, double y) {
            return QPoint(ui::twipsToPixelsX(x), ui::twipsToPixelsY(y));
        };
        // A drag on the text moves its record by whole pixels of twips.
        const QPoint von = px(3060, 3060);
        QTest::mousePress(w->Urkunde, Qt::LeftButton, {}, von);
        // QTest::mouseMove carries no held buttons, so the drag move is built by hand with
        // LeftButton held.
        QMouseEvent zug(QEvent::MouseMove, von + QPoint(10, 0), w->Urkunde->mapToGlobal(von),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->Urkunde, &zug);
        QTest::mouseRelease(w->Urkunde, Qt::LeftButton, {}, von + QPoint(10, 0));
        // The 10-pixel move is converted to twips and rounded onto XPos; at 15 twips per pixel,
        // for example, 3000 becomes 3150.
        QCOMPARE(ZelModul::LayoutFelder[1].XPos, 3000 + qRound(ui::pixelsToTwipsX(10)));
        QCOMPARE(w->modell.AktFeld, 1);
        QCOMPARE(w->modell.AuswahlAnzahl, 1);  // the click selected it
        // The picture's right edge shows the resize pointer.
        QMouseEvent ueber(QEvent::MouseMove, px(7490, 3500), w->Urkunde->mapToGlobal(QPoint()),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->Urkunde, &ueber);
        QCOMPARE(w->Urkunde->cursor().shape(), Qt::SizeHorCursor);
        // A right click on the page opens its menu there.
        QTest::mouseClick(w->Urkunde, Qt::RightButton, {}, px(2000, 6000));
        auto* menu = w->findChild<QWidget*>(QStringLiteral("KontextUrkunde"));
        QVERIFY(menu && menu->isVisible());
        // The model also records that the page menu is open.
        QVERIFY(w->modell.KontextUrkunde);
        // A left click elsewhere on the page closes that menu.
        QTest::mouseClick(w->Urkunde, Qt::LeftButton, {}, px(2000, 7000));
        QVERIFY(!menu->isVisible());
    }

    void mausradImFenster() {
        LayoutFixture f;
        // A global setting, turned off again at the end so later tests are not affected.
        ZelModul::MausradAktiv = true;
        ZelUrkunde* w = ZelUrkunde::laden();
        w->showNormal();
        // Sized smaller than the page, so the vertical scroll bar becomes active once the page is
        // laid out.
        w->resize(ui::twipsToPixelsX(8000), ui::twipsToPixelsY(8000));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->SeiteAusgeben();
        QVERIFY(w->modell.VScrollAktiv);
        const QPoint mitte = w->Urkunde->rect().center();
        // A delta of -120 is one notch of the wheel, scrolling down.
        QWheelEvent rad(mitte, w->Urkunde->mapToGlobal(mitte), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w->Urkunde, &rad);
        // One notch scrolls one LargeChange, and the page widget moves up by the same amount
        // converted to pixels.
        QCOMPARE(w->VScroll->value(), w->modell.VScroll.LargeChange);
        QCOMPARE(w->Urkunde->y(), -ui::twipsToPixelsY(w->modell.VScroll.LargeChange));
        ZelModul::MausradAktiv = false;
    }

    void schliessenGibtAufruferZurueck() {
        LayoutFixture f;
        QWidget aufruf;
        aufruf.show();
        // Disabled as a caller is while the designer is open; closing must enable it again.
        aufruf.setEnabled(false);
        ZelUrkunde* w = ZelUrkunde::laden();
        w->AufrufForm = &aufruf;
        ZelModul::AusgabeBeendet = false;
        w->close();
        QVERIFY(aufruf.isEnabled());
        QVERIFY(ZelModul::AusgabeBeendet);
        // Closing also empties the module's field list.
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
    }

    void beendenFragtUndSchliesst() {
        LayoutFixture f;
        QWidget aufruf;
        aufruf.show();
        aufruf.setEnabled(false);
        QPointer<ZelUrkunde> w = ZelUrkunde::laden();
        w->AufrufForm = &aufruf;
        ZelModul::LayoutFelder.assign(1, LayoutFixture::seite());
        ZelModul::LayoutFelder.push_back(LayoutFixture::text("A"));
        w->SeiteAusgeben();
        // Marked changed, so ending the designer asks whether to save.
        w->modell.Geaendert = true;
        // "No" closes without saving, with nothing else asked.
        f.dialoge.answerMessage(ui::Answer::No);
        w->eintrag(QStringLiteral("MenüUrkundeBeenden"))->trigger();
        QCOMPARE(f.dialoge.messages(), QStringList{QStringLiteral("Änderungen speichern?")});
        QVERIFY(aufruf.isEnabled());
        // The window deletes itself later, so posted deletions are delivered before checking that
        // the QPointer went null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QCOMPARE(ZelModul::FeldAnzahl(), 0);
    }

    void artWechselImMenue() {
        LayoutFixture f;
        ZelUrkunde* w = ZelUrkunde::laden();
        w->Activate();
        QVERIFY(w->eintrag(QStringLiteral("MenüUrkundeVerein"))->isVisible());
        w->eintrag(QStringLiteral("MenüUrkundeVerein"))->trigger();
        // The club certificate is layout number 3, and the title follows the kind.
        QCOMPARE(w->modell.LayoutNummer, 3);
        QVERIFY(w->eintrag(QStringLiteral("MenüUrkundeVerein"))->isChecked());
        QVERIFY(!w->eintrag(QStringLiteral("MenüUrkundeEinzel"))->isChecked());
        QCOMPARE(w->windowTitle(), QStringLiteral("Urkundenlayout (unbenannt) - Vereinsurkunde"));
    }

    void formularFehlt() {
        LayoutFixture f;
        QWidget haupt;
        haupt.show();
        // The path lies in the fixture folder, but no file is written there, so opening it fails.
        ZelModul::LayoutAdrVerein = f.pfad(QStringLiteral("verein.lay"));
        f.dialoge.answerMessage(ui::Answer::Ok);
        bool offen = false;
        spaeterSchliessen([&](ZelUrkunde* w) {
            offen = true;
            QVERIFY(!haupt.isEnabled());
            QCOMPARE(w->modell.LayoutNummer, 6);
            QCOMPARE(w->windowTitle(), QStringLiteral("Layout Adresse Verein (unbenannt)"));
        });
        // Form kind 3 opens the designer on layout number 6; the call returns after the designer
        // closes, the caller re-enabled and the not-found notice shown once.
        druck::FormularLayoutBearbeiten(&haupt, 3);
        QVERIFY(offen);
        QVERIFY(haupt.isEnabled());
        QCOMPARE(f.dialoge.messages(),
                 QStringList{QStringLiteral("Layoutdatei ") + ZelModul::LayoutAdrVerein +
                             QStringLiteral(" nicht gefunden!")});
        QCOMPARE(f.dialoge.asked().at(0).title, QStringLiteral("Zelvon - Hinweis"));
        // The setting still names the missing file.
        QCOMPARE(ZelModul::LayoutAdrVerein, f.pfad(QStringLiteral("verein.lay")));
    }

    void wettkampfpass_data() {
        QTest::addColumn<QString>("pass");  // "da", "fehlt", or "" (no pass layout)
        QTest::newRow("Datei da") << "da";
        QTest::newRow("Datei fehlt") << "fehlt";
        QTest::newRow("leer, neu gespeichert") << "";
    }
    // The designer on the pass layout: the file it was opened with becomes
    // the pass layout, and a kind-4 file recorded meanwhile does not replace
    // the ID-card layout.
    void wettkampfpass() {
        QFETCH(QString, pass);
        LayoutFixture f;
        QString pfad = f.pfad(QStringLiteral("pass.lay"));
        if (pass == "da") {
            LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("Pass")};
            felder[0].Text = QStringLiteral("Ausweis");
            // A one-field pass layout is written as kind 4 with a page record titled "Ausweis".
            QVERIFY(LayoutNeuSpeichern(pfad, 4, felder));
        } else if (pass == "fehlt") {
            f.dialoge.answerMessage(ui::Answer::Ok);
        } else {
            pfad.clear();
        }
        ZelModul::LayoutWkPass = pfad;
        // Only compared later; the file itself is never created.
        ZelModul::LayoutAusweis = QStringLiteral("/daten/ausweis.lay");
        QWidget haupt;
        haupt.show();
        int felder = -1;
        const QString neu = f.pfad(QStringLiteral("neu.lay"));
        spaeterSchliessen([&](ZelUrkunde* w) {
            // Read while the designer is open: 1 for the saved pass layout, 0 when the file is
            // missing or none is set.
            felder = ZelModul::FeldAnzahl();
            QCOMPARE(w->modell.LayoutNummer, 4);
            if (pass == "da") QCOMPARE(w->modell.LayoutName, pfad);
            if (pass.isEmpty()) {
                // Saved under a new name: the designer records it as kind 4.
                f.dialoge.answerSaveFile(neu);
                // Saving under a new name records it as LayoutAusweis while the designer is open.
                QCOMPARE(MenüUrkundeSpeichern_Click(w->modell), Gespeichert::Ja);
                QCOMPARE(ZelModul::LayoutAusweis, neu);
            } else {
                // Changed while open, to show that the value set before opening comes back after
                // the close.
                ZelModul::LayoutAusweis = QStringLiteral("/anders.lay");
            }
        });
        // Form kind 1 opens the designer on layout number 4.
        druck::FormularLayoutBearbeiten(&haupt, 1);
        QCOMPARE(felder, pass == "da" ? 1 : 0);
        QCOMPARE(ZelModul::LayoutAusweis, QStringLiteral("/daten/ausweis.lay"));
        // Only the existing file stays the pass layout; with a missing file the setting is
        // cleared, and the new file saved from an empty setting is not recorded as one.
        QCOMPARE(ZelModul::LayoutWkPass, pass == "da" ? pfad : QString());
        if (pass.isEmpty()) QVERIFY(QFile::exists(neu));
    }
    // A save that finds another program saving into the same folder waits
    // under the busy notice, the designer disabled meanwhile; the notice
    // goes with the wait and the layout is saved.
    void speichernWartetMitHinweis() {
        LayoutFixture f;
        const QString pfad = f.pfad(QStringLiteral("A.lay"));
        LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("A")};
        // The layout is written as kind 4 before the designer opens, so the save below replaces an
        // existing file.
        QVERIFY(LayoutNeuSpeichern(pfad, 4, felder));
        ZelUrkunde* w = ZelUrkunde::laden();
        w->show();
        w->modell.LayoutNummer = 4;
        w->modell.LayoutName = pfad;
        // The copy is changed to "B" and handed to the module, so reading "B" back proves the save
        // wrote the current fields.
        felder[1].Text = QStringLiteral("B");
        ZelModul::LayoutFelder = felder;
        KompdateiGehalten anderes(f);
        // Without a held lock the save would not wait, and the checks inside the callback would
        // mean nothing.
        QVERIFY(anderes.kind > 0);
        const auto hinweisSichtbar = [] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (qobject_cast<ZelHinweis*>(t) && t->isVisible()) return true;
            return false;
        };
        bool hinweis = false, gesperrt = false;
        // Looked at once the save waits under its notice; then the other
        // program lets the file go.
        sobaldOderSpaet(w, hinweisSichtbar, [&] {
            hinweis = hinweisSichtbar();
            gesperrt = !w->isEnabled();
            anderes.loslassen_();
        });
        // Returns only after the child has freed the lock; the notice and the designer's disabled
        // state are recorded while it waits.
        QCOMPARE(MenüUrkundeSpeichern_Click(w->modell), Gespeichert::Ja);
        QVERIFY(hinweis);
        QVERIFY(gesperrt);
        // After the save, the notice is gone and the designer is enabled again.
        QVERIFY(!hinweisSichtbar());
        QVERIFY(w->isEnabled());
        LayoutFeldListe gelesen;
        QString name = pfad;
        // Reads the file back as kind 4; record 1 must carry the new text.
        QVERIFY(::DateiLesen(name, 4, false, gelesen));
        QCOMPARE(gelesen[1].Text, QStringLiteral("B"));
    }

    // The designer's close box while its save waits for another program's:
    // the close comes after the save (no question that could not be
    // answered, no window gone under the save), then the window goes.
    void schliessenWaehrendSpeichernWarten() {
        LayoutFixture f;
        const QString pfad = f.pfad(QStringLiteral("A.lay"));
        LayoutFeldListe felder{LayoutFixture::seite(), LayoutFixture::text("A")};
        QVERIFY(LayoutNeuSpeichern(pfad, 4, felder));
        QPointer<ZelUrkunde> w = ZelUrkunde::laden();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->modell.LayoutNummer = 4;
        w->modell.LayoutName = pfad;
        felder[1].Text = QStringLiteral("B");
        ZelModul::LayoutFelder = felder;
        w->modell.Geaendert = true;
        KompdateiGehalten anderes(f);
        QVERIFY(anderes.kind > 0);
        bool offen = false;
        // The close box while the save waits; then the other program lets go.
        sobaldOderSpaet(
            w, [&] { return ui::waiting(); },
            [&] {
                // The close arrives as the window manager's close request while the save waits.
                ui::closeAsWindowManager(w->windowHandle());
                // Still visible right after the request: the close is held back until the save is
                // done.
                offen = w && w->isVisible();
                anderes.loslassen_();
            });
        QCOMPARE(MenüUrkundeSpeichern_Click(w->modell), Gespeichert::Ja);
        QVERIFY(offen);
        // After the save returns, the held-back close runs and the window is deleted, within 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(!w, 10000);
        QVERIFY(f.dialoge.messages().isEmpty());
        LayoutFeldListe gelesen;
        QString name = pfad;
        QVERIFY(::DateiLesen(name, 4, false, gelesen));
        QCOMPARE(gelesen[1].Text, QStringLiteral("B"));
    }
};

// QTEST_MAIN provides main, creating the application and running each private slot; cleanup runs
// after each of them.
QTEST_MAIN(TestZelUrkunde)
#include "tst_zelurkunde.moc"
