#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "common/UmwandelnHinweis.h"
#include "common/ZelHinweis.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Waits.h"
#include "store/KolSchema.h"

namespace {

// Records what a notice line showed each time it was painted.
class Maler : public QObject {
  public:
    explicit Maler(QLabel* zeile) : zeile_(zeile) { zeile->installEventFilter(this); }
    QStringList gemalt;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == zeile_ && e->type() == QEvent::Paint) gemalt << zeile_->text();
        return false;
    }

  private:
    QLabel* zeile_;
};

// Notes for every message whether a busy notice was on the screen.
class HinweisDialoge : public ui::ScriptedDialogs {
  public:
    QList<bool> hinweisSichtbar;
    ui::Answer message(const QString& text, ui::Buttons buttons, ui::Icon icon,
                       const QString& title, ui::Answer defaultButton) override {
        bool sichtbar = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            sichtbar = sichtbar || (qobject_cast<ZelHinweis*>(w) && w->isVisible());
        hinweisSichtbar << sichtbar;
        return ScriptedDialogs::message(text, buttons, icon, title, defaultButton);
    }
};

}  // namespace

class TestHinweis : public QObject {
    Q_OBJECT

  private slots:
    // A run that counts every row, handling pending events after each as
    // the conversion does: the notice paints about 20 times a second, not
    // once per row, and its first and last state are painted.
    void zaehltOhneJedeZeileZuMalen() {
        QWidget haupt;
        haupt.show();
        kol::UmwandelnHinweis anzeige(&haupt);
        anzeige.hinweisBeginnen("Datei umwandeln");
        ZelHinweis* h = anzeige.hinweis();
        QVERIFY(h && h->isVisible());
        Maler zeile1(h->Zeile1), zeile3(h->Zeile3);
        h->repaint();
        QCOMPARE(zeile1.gemalt.value(0), QString("Datei umwandeln"));

        const int zeilen = 20000;
        QElapsedTimer uhr;
        uhr.start();
        for (int n = 1; n <= zeilen; ++n) {
            anzeige.hinweisZeile(3, QString::number(n) + " Schützen");
            anzeige.ereignisseVerarbeiten();
        }
        const qint64 dauer = uhr.elapsed();
        // The text is there at once for whoever reads it; the paint waits.
        QCOMPARE(h->Zeile3->text(), QString("20000 Schützen"));
        const int erlaubt = int(dauer / ZelHinweis::kMalAbstandMs) + 2;
        QVERIFY2(zeile3.gemalt.size() <= erlaubt,
                 qPrintable(QString("%1 paints in %2 ms").arg(zeile3.gemalt.size()).arg(dauer)));

        anzeige.hinweisNachziehen();
        QCOMPARE(zeile3.gemalt.value(zeile3.gemalt.size() - 1), QString("20000 Schützen"));
        // Nothing new: no further paint.
        const int bisher = int(zeile3.gemalt.size());
        anzeige.hinweisNachziehen();
        QCOMPARE(zeile3.gemalt.size(), bisher);
        anzeige.hinweisBeenden();
        QVERIFY(!anzeige.hinweis());
        QVERIFY(haupt.isEnabled());
    }

    // The first start on the empty club database of the program folder: its
    // message comes with no busy notice left under it, and the main window
    // is usable afterwards.
    void leereDateiOhneHinweis() {
        QTemporaryDir ordner;
        QString pfad = ordner.filePath("vereine.kol");
        DatenbankErstellen(pfad);
        HinweisDialoge dialoge;
        dialoge.answerMessage(ui::Answer::Ok);
        QWidget haupt;
        haupt.show();
        kol::UmwandelnHinweis anzeige(&haupt);
        QCOMPARE(DateiUmwandeln(pfad, &anzeige), kol::Umwandlung::Bereit);
        QCOMPARE(dialoge.messages(), QStringList{"Die Datei enthält keine Daten!"});
        QCOMPARE(dialoge.hinweisSichtbar, QList<bool>{false});
        QVERIFY(!anzeige.hinweis());
        QVERIFY(haupt.isEnabled());
    }

    // A run that goes on after its message shows the notice again with the
    // next line it sets.
    void hinweisNachDerMeldungWieder() {
        HinweisDialoge dialoge;
        dialoge.answerMessage(ui::Answer::Yes);
        QWidget haupt;
        haupt.show();
        kol::UmwandelnHinweis anzeige(&haupt);
        anzeige.hinweisBeginnen("Datei umwandeln");
        QCOMPARE(anzeige.meldung("Weiter?", ui::Buttons::YesNo, ui::Icon::Question, "Frage"),
                 ui::Answer::Yes);
        QCOMPARE(dialoge.hinweisSichtbar, QList<bool>{false});
        QVERIFY(!haupt.isEnabled());
        anzeige.hinweisZeile(2, " 1 Vereine");
        QVERIFY(anzeige.hinweis() && anzeige.hinweis()->isVisible());
        QCOMPARE(anzeige.hinweis()->Zeile2->text(), QString(" 1 Vereine"));
        anzeige.hinweisBeenden();
        QVERIFY(haupt.isEnabled());
    }

    // A close request (the close box, Alt+F4) on a notice whose wait ends
    // on Escape is Escape, also while its caller works and every other
    // window's close waits; the notice stays until its caller ends it. On
    // any other notice it does nothing, during the work and after it.
    void schliessenWieEscape() {
        QWidget haupt;
        haupt.show();
        for (const bool abbrechbar : {false, true}) {
            kol::UmwandelnHinweis anzeige(&haupt);
            anzeige.hinweisBeginnen("Datei umwandeln");
            if (abbrechbar) anzeige.hinweisAbbrechbar();
            ZelHinweis* h = anzeige.hinweis();
            QVERIFY(h && h->isVisible());
            {
                const ui::Wait arbeit(ui::Wait::DeferCloses);
                ui::closeAsWindowManager(h->windowHandle());
                QCOMPARE(anzeige.abbruchVerlangt(), abbrechbar);
                QVERIFY(h->isVisible());
            }
            // A request the work deferred is carried out now.
            QCoreApplication::processEvents();
            QVERIFY(h->isVisible());
            QCOMPARE(anzeige.abbruchVerlangt(), abbrechbar);
            anzeige.hinweisBeenden();
            QVERIFY(haupt.isEnabled());
        }
    }

    // A line set after a pause is painted at once: a slow run shows every
    // count.
    void nachEinerPauseSofort() {
        ZelHinweis h;
        h.zeigen(nullptr);
        Maler zeile2(h.Zeile2);
        QTest::qWait(ZelHinweis::kMalAbstandMs + 10);
        h.zeileSetzen(2, " 1 Vereine");
        QCOMPARE(zeile2.gemalt, QStringList{" 1 Vereine"});
        h.HinweisEnde = true;
    }
};

QTEST_MAIN(TestHinweis)
#include "tst_hinweis.moc"
