// The printer choice window ZelDrucker.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "../EscapeTaste.h"
#include "../layout/LayoutFixture.h"
#include "layout/designer/fenster/ZelDrucker.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/SystemPrinter.h"
#include "state/ZelModulDrucker.h"

namespace {

// The fixture's printer among two installed ones.
struct DruckerFixture : LayoutFixture {
    // Handed to print::setInstalledPrinters by address, so the list must stay alive while the
    // chooser can read it; the destructor unhooks it before this member is destroyed.
    QList<print::PrinterInfo> installiert;
    // Stands in as the caller window: the chooser disables it while open and enables it again when
    // it closes.
    QWidget haupt;
    // With mitAktuellem false, only "Etiketten" is installed and the fixture's own printer is
    // missing from the list.
    explicit DruckerFixture(bool mitAktuellem = true) {
        installiert << print::PrinterInfo{QStringLiteral("Etiketten"), 11, 2};
        // Order matters: "Etiketten" is index 0, the fixture's printer index 1, and the chooser
        // appends the PDF entry at index 2.
        if (mitAktuellem) installiert << print::PrinterInfo{drucker.DeviceName(), 9, 1};
        print::setInstalledPrinters(&installiert);
        haupt.show();
    }
    ~DruckerFixture() {
        // A chooser left open by a failing or cancelled test is closed here, so the next test's
        // oeffnen starts with no open window.
        if (ZelDrucker* w = ZelDrucker::geladen()) w->close();
        // Unhooked in the destructor body, which runs before `installiert` is destroyed, so no
        // dangling pointer stays registered.
        print::setInstalledPrinters(nullptr);
    }
};

}  // namespace

class TestZelDrucker : public QObject {
    Q_OBJECT

  private slots:
    void aufbau() {
        DruckerFixture f;
        ZelDrucker* w = ZelDrucker::oeffnen(&f.haupt);
        QCOMPARE(w->windowTitle(), QStringLiteral("Zelvon - Druckereinstellung"));
        // A fixed dialog over its caller: no minimise or maximise button, one size.
        QCOMPARE(w->windowType(), Qt::Dialog);
        QVERIFY(!(w->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum size is what makes the window non-resizable.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!f.haupt.isEnabled());
        // "PDF-Datei" is always offered, last.
        QCOMPARE(w->DruckerListe->count(), 3);
        QCOMPARE(w->DruckerListe->itemText(2), print::PdfPrinterName);
        // Index 1 is the fixture's printer, the current one, not the first entry.
        QCOMPARE(w->DruckerListe->currentIndex(), 1);
        QCOMPARE(w->DruckerListe->toolTip(), QStringLiteral("Liste aller vorhandenen Drucker"));
        QCOMPARE(w->CmdOK->text(), QStringLiteral("Einstellen"));
        QCOMPARE(w->OptGröße[2]->text(), QStringLiteral("A5"));
        QVERIFY(w->OptGröße[1]->isChecked());
        QVERIFY(w->OptAusrichtung[0]->isChecked());
        // Cancelling must re-enable the caller, which the next line checks.
        w->CmdAbbruch->click();
        QVERIFY(f.haupt.isEnabled());
    }

    void aktuellerNichtInstalliert() {
        DruckerFixture f(false);
        ZelDrucker* w = ZelDrucker::oeffnen(&f.haupt);
        // When the current printer is not in the list, the chooser falls back to index 0; the size
        // and orientation options then match what the test expects for "Etiketten".
        QCOMPARE(w->DruckerNr, 0);
        QCOMPARE(w->GewaehlterDrucker, QStringLiteral("Etiketten"));
        QVERIFY(w->OptGröße[2]->isChecked());
        QVERIFY(w->OptAusrichtung[1]->isChecked());
    }

    void letterOeffnetAufA4() {
        DruckerFixture f;
        // Paper size 1 matches none of the three size options, yet the window opens with
        // OptGröße[1] checked, which OK writes back as 9.
        f.drucker.setPaperSize(1);
        // PapierFormat is zeroed first, so reading 9 afterwards proves OK reread the metrics
        // rather than keeping an old value.
        ZelModul::PapierFormat = 0;
        ZelDrucker* w = ZelDrucker::oeffnen(&f.haupt);
        QVERIFY(w->OptGröße[1]->isChecked());
        w->CmdOK->click();
        QCOMPARE(f.drucker.PaperSize(), 9);
        // The metrics are read again, also when nothing was changed.
        QCOMPARE(ZelModul::PapierFormat, 9);
        QVERIFY(f.haupt.isEnabled());
        // No message may appear for this case.
        QVERIFY(f.dialoge.asked().isEmpty());
    }

    void andererDruckerMitOptionen() {
        DruckerFixture f;
        ZelDrucker* w = ZelDrucker::oeffnen(&f.haupt);
        // QComboBox::setCurrentIndex does not emit activated, which only user interaction sends,
        // so the test emits it by hand to reach the window's handler.
        w->DruckerListe->setCurrentIndex(0);
        emit w->DruckerListe->activated(0);
        QCOMPARE(w->DruckerNr, 0);
        // The options stay as shown.
        QVERIFY(w->OptGröße[1]->isChecked());
        w->OptGröße[0]->setChecked(true);
        w->CmdOK->click();
        QCOMPARE(f.drucker.DeviceName(), QStringLiteral("Etiketten"));
        // Traced through these tests, the size options map to 8, 9 and 11, and the orientation
        // options to 1 and 2.
        QCOMPARE(f.drucker.PaperSize(), 8);
        QCOMPARE(f.drucker.Orientation(), 1);
    }

    // Escape with the printer list open closes the list alone; the choice
    // made before, in the window and in the one before, stays, and only a
    // second Escape cancels the window.
    void escapeInDerListe() {
        DruckerFixture f;
        ZelDrucker* w = ZelDrucker::oeffnen(&f.haupt);
        w->DruckerListe->setCurrentIndex(0);
        emit w->DruckerListe->activated(0);
        w->OptGröße[0]->setChecked(true);
        w->OptAusrichtung[1]->setChecked(true);
        w->CmdOK->click();
        QCOMPARE(f.drucker.DeviceName(), QStringLiteral("Etiketten"));

        // A QPointer, because the second Escape may delete the window, and the checks after it
        // must see null rather than a dangling pointer.
        QPointer<ZelDrucker> offen = ZelDrucker::oeffnen(&f.haupt);
        w = offen;
        // Escape goes to the focused widget, so the window has to be active before the keys are
        // sent.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->DruckerListe->currentIndex(), 0);
        QVERIFY(w->OptGröße[0]->isChecked());
        QVERIFY(w->OptAusrichtung[1]->isChecked());
        w->OptGröße[2]->setChecked(true);
        // The helper from EscapeTaste.h must report success; the checks below then show that only
        // the popup closed.
        QVERIFY(escapeInOffenerListe(w->DruckerListe));
        QVERIFY(offen && offen->isVisible());
        QVERIFY(!w->DruckerListe->view()->isVisible());
        QCOMPARE(w->DruckerListe->currentIndex(), 0);
        // The A5 pick made before the Escape is still shown, and is dropped only by the cancel
        // below.
        QVERIFY(w->OptGröße[2]->isChecked());
        QVERIFY(w->OptAusrichtung[1]->isChecked());
        // The second Escape cancels: the printer keeps what the first OK set (8 and 2), not the A5
        // choice made since.
        escape(w);
        QTRY_VERIFY(!offen || !offen->isVisible());
        QCOMPARE(f.drucker.DeviceName(), QStringLiteral("Etiketten"));
        QCOMPARE(f.drucker.PaperSize(), 8);
        QCOMPARE(f.drucker.Orientation(), 2);
        QVERIFY(f.haupt.isEnabled());
    }

    void andereAktivSchliesstOhneWirkung() {
        DruckerFixture f;
        ZelDrucker* w = ZelDrucker::oeffnen(&f.haupt);
        QPointer<ZelDrucker> offen = w;
        w->OptAusrichtung[1]->setChecked(true);
        // The null argument is what the existing comment calls another application: the window
        // stays open.
        w->Deaktiviert(nullptr);  // another application: stays
        QVERIFY(offen && offen->isVisible());
        QWidget hilfe;
        w->Deaktiviert(&hilfe);
        QVERIFY(!offen || !offen->isVisible());
        QCOMPARE(f.drucker.Orientation(), 1);
        QVERIFY(f.haupt.isEnabled());
    }

    // "PDF-Datei" chosen among installed printers: the chooser says where
    // the files go, and no job later says that no printer is installed.
    void pdfMitAbsicht() {
        DruckerFixture f;
        // Pre-answers the notice dialog, so the OK below does not block on it.
        f.dialoge.answerMessage(ui::Answer::Ok);
        ZelDrucker* w = ZelDrucker::oeffnen(&f.haupt);
        w->DruckerListe->setCurrentIndex(2);
        emit w->DruckerListe->activated(2);
        w->CmdOK->click();
        QCOMPARE(f.drucker.DeviceName(), print::PdfPrinterName);
        QCOMPARE(f.dialoge.messages(),
                 QStringList{QStringLiteral("Die Ausdrucke werden als PDF-Dateien im Ordner „%1“ "
                                            "gespeichert.")
                                 .arg(QDir::toNativeSeparators(print::outputFolder()))});
        QCOMPARE(f.dialoge.asked().at(0).title, QStringLiteral("Zelvon - Hinweis"));
        // The notice is already shown at choice time, so no first-output notice is left for a
        // later print job.
        QVERIFY(!print::takeFirstOutputNotice());
    }

    void verweigerteAusrichtung() {
        DruckerFixture f;
        // The fixture printer refuses orientation value 2, which OptAusrichtung[1] maps to.
        f.drucker.refuseOrientation(2);
        // Zeroed first, so the 1 read afterwards proves the value was read back from the printer.
        ZelModul::Ausrichtung = 0;
        f.dialoge.answerMessage(ui::Answer::Ok);
        ZelDrucker* w = ZelDrucker::oeffnen(&f.haupt);
        w->OptAusrichtung[1]->setChecked(true);
        w->OptGröße[2]->setChecked(true);
        w->CmdOK->click();
        QCOMPARE(f.dialoge.messages(),
                 QStringList{QStringLiteral("Die gewünschte Einstellung wird vom derzeitig "
                                            "gewählten Drucker nicht unterstützt!")});
        QCOMPARE(f.dialoge.asked().at(0).title, QStringLiteral("Zelvon - Fehler"));
        // What the printer kept: portrait, and the paper it took.
        QCOMPARE(ZelModul::Ausrichtung, 1);
        // The paper took: OptGröße[2] maps to 11, applied even though the orientation was refused.
        QCOMPARE(ZelModul::PapierFormat, 11);
    }
};

// QTEST_MAIN creates the application object, which the widgets need, and runs every private slot
// as a test.
QTEST_MAIN(TestZelDrucker)
#include "tst_zeldrucker.moc"
