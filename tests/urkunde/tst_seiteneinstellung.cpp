// The page setup dialog run from the designer's menu "Seite einrichten".
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "../layout/LayoutFixture.h"
#include "layout/designer/fenster/SeitenEinstellung.h"
#include "layout/designer/fenster/ZelUrkunde.h"

namespace {

// Runs `schritte` on the dialog once it is shown; returns whether it was.
void imDialog(std::function<void(SeitenEinstellung*)> schritte, bool* gesehen) {
    // A polling timer is used because the menu command does not return while the dialog is open.
    // The timer is created on the heap and removed with deleteLater once the dialog has been
    // found.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, schritte, gesehen] {
        SeitenEinstellung* s = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<SeitenEinstellung*>(w); k && k->isVisible()) s = k;
        // Keeps polling every 10 ms until a visible page setup dialog exists.
        if (!s) return;
        // Stopped before the steps run, so they run only once even if they spin the event loop
        // themselves.
        t->stop();
        t->deleteLater();
        *gesehen = true;
        schritte(s);
    });
    t->start();
}

// Loads the designer with the fixture's page and one text field, then draws and shows it.
ZelUrkunde* seitenDesigner() {
    ZelUrkunde* w = ZelUrkunde::laden();
    ZelModul::LayoutFelder.assign(1, LayoutFixture::seite());
    ZelModul::LayoutFelder.push_back(LayoutFixture::text("Name", 3000, 3000));
    w->SeiteAusgeben();
    w->show();
    return w;
}

}  // namespace

class TestSeitenEinstellung : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void cleanup() {
        if (ZelUrkunde* w = ZelUrkunde::geladen()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void uebernehmen() {
        LayoutFixture f;
        ZelUrkunde* w = seitenDesigner();
        bool gesehen = false;
        imDialog(
            [&](SeitenEinstellung* s) {
                QVERIFY(!w->isEnabled());
                QCOMPARE(s->windowTitle(), QStringLiteral("Seiteneinstellungen"));
                // The paper list has 44 entries. A4 portrait is preselected, so its width and
                // height boxes are locked.
                QCOMPARE(s->PaperList->count(), 44);
                QCOMPARE(s->PaperList->currentText(), QStringLiteral("DINA4, 210 x 297 mm"));
                QVERIFY(s->OptHoch->isChecked());
                QVERIFY(!s->EinHöhe->isEnabled());
                QVERIFY(!s->EinBreite->isEnabled());
                // The 1,00 cm left margin matches the page field's 567 twips.
                QCOMPARE(s->EinRandLi->text(), QStringLiteral("1,00"));
                // Each margin's label shows its whole text beside its box.
                int raender = 0;
                for (QLabel* l : s->findChildren<QLabel*>()) {
                    if (!l->text().endsWith(QStringLiteral(" Rand"))) continue;
                    ++raender;
                    QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()),
                             qPrintable(l->text()));
                    for (QLineEdit* e : {s->EinRandLi, s->EinRandRe, s->EinRandOb, s->EinRandU})
                        QVERIFY2(!e->geometry().intersects(l->geometry()), qPrintable(l->text()));
                }
                // Exactly four labels end in " Rand", one per margin box, and none of them
                // overlaps a box.
                QCOMPARE(raender, 4);
                if (const QString ordner = qEnvironmentVariable("KOL_BILDER"); !ordner.isEmpty())
                    s->grab().save(ordner + QStringLiteral("/seiteneinstellung.png"));
                // Enter moves on and adds no line.
                s->EinRandLi->setFocus();
                // Return moves the focus on to the next margin box instead of confirming the
                // dialog.
                QTest::keyClick(s->EinRandLi, Qt::Key_Return);
                QCOMPARE(s->focusWidget(), s->EinRandRe);
                // A 30 cm margin is rejected: OK stays disabled until the value is valid again.
                s->EinRandLi->setText(QStringLiteral("30"));
                QVERIFY(!s->CmdOK->isEnabled());
                s->EinRandLi->setText(QStringLiteral("2,00"));
                QVERIFY(s->CmdOK->isEnabled());
                // Landscape swaps the sheet's sides, so the width becomes 29,70 cm, and the
                // margins keep their values.
                s->OptQuer->click();
                QCOMPARE(s->EinBreite->text(), QStringLiteral("29,70"));
                QCOMPARE(s->EinRandU->text(), QStringLiteral("2,00"));
                s->CmdOK->click();
                // The designer is enabled again only after the dialog has been unloaded, which
                // happens after these steps return.
                QVERIFY(!w->isEnabled());  // ended, not yet unloaded
            },
            &gesehen);
        w->eintrag(QStringLiteral("MenüEinstSeite"))->trigger();
        QVERIFY(gesehen);
        QVERIFY(w->isEnabled());
        const LayoutFeld& seite = ZelModul::LayoutFelder[0];
        // Landscape, 29,70 × 567 ≈ 16840 by 21 × 567 = 11907 twips. The new 2 cm left margin is
        // 1134 twips in Anker, and ForeColor keeps 567.
        QCOMPARE(seite.Ausrichtung, 1);
        QCOMPARE(seite.XPos, 16840);
        QCOMPARE(seite.YPos, 11907);
        QCOMPARE(seite.Anker, 1134);
        QCOMPARE(seite.ForeColor, 567);
        QCOMPARE(seite.Typ, 9);
        QCOMPARE(w->modell.UrkundeWidth, 16840.0);
        QVERIFY(w->modell.Geaendert);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After the deferred deletions no page setup dialog is left among the top-level widgets.
        for (QWidget* t : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<SeitenEinstellung*>(t));
    }

    void abbrechenUndSchliessfeld_data() {
        QTest::addColumn<bool>("schliessfeld");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("Schließfeld") << true;
    }
    void abbrechenUndSchliessfeld() {
        QFETCH(bool, schliessfeld);
        LayoutFixture f;
        ZelUrkunde* w = seitenDesigner();
        bool gesehen = false;
        imDialog(
            [&](SeitenEinstellung* s) {
                // Entry 42 has editable sides of 7 by 10 cm.
                s->PaperList->setCurrentIndex(42);
                QCOMPARE(s->EinBreite->text(), QStringLiteral("7,00"));
                QCOMPARE(s->EinHöhe->text(), QStringLiteral("10,00"));
                QVERIFY(s->EinBreite->isEnabled());
                QCOMPARE(s->PapierGröße(), 256);
                // A width of 62,01 cm is rejected and disables OK, so only cancel or the close box
                // can end the dialog here.
                s->EinBreite->setText(QStringLiteral("62,01"));
                QVERIFY(!s->CmdOK->isEnabled());
                if (schliessfeld)
                    s->close();
                else
                    s->CmdAbbruch->click();
            },
            &gesehen);
        w->eintrag(QStringLiteral("MenüEinstSeite"))->trigger();
        QVERIFY(gesehen);
        QVERIFY(w->isEnabled());
        const LayoutFeld& seite = ZelModul::LayoutFelder[0];
        // Either way of leaving discards everything: the page keeps its kind, its width of 11906
        // and its 567-twip margin, and the layout stays unchanged.
        QCOMPARE(seite.Typ, 9);
        QCOMPARE(seite.XPos, 11906);
        QCOMPARE(seite.ForeColor, 567);
        QVERIFY(!w->modell.Geaendert);
    }
};

QTEST_MAIN(TestSeitenEinstellung)
#include "tst_seiteneinstellung.moc"
