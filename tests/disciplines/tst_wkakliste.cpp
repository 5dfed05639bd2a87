/*
 * Qt Test suite that drives the class and discipline editor WkAkListe through its widgets and
 * public members. Each test writes a known file through datei, opens the editor for the aufrufer
 * widget, then sends keys and clicks or calls editor methods directly. It checks the grid cells,
 * the global Klassen and KlassenAnzahl, the cell colours and the recording printer's font. init
 * gives every test fresh scripted dialogs, and cleanup closes everything and fails the test if any
 * scripted answer was left unused.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "WkAkFixture.h"
#include "app/Kolvadin.h"
#include "common/HilfeFenster.h"
#include "common/ZelModulHilfe.h"
#include "disciplines/WkAkListe.h"
#include "disciplines/Zelle.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulFarben.h"

using namespace ZelModul;

class TestWkAkListe : public QObject {
    Q_OBJECT
    WkAkDatei datei;
    // Recreated in init and reset in cleanup, so no scripted answer carries over from one test to
    // the next.
    std::unique_ptr<ui::ScriptedDialogs> dialoge;
    // Installed once as the printer in initTestCase; tests read its font name and bold flag to see
    // what the editor set.
    print::RecordingPrinter drucker;
    // Caller widget that the editor disables while open and re-enables on close.
    QWidget aufrufer;

    // The editor opened by a caller on the fixture's file with n classes.
    WkAkListe* öffnen(int klassen = 3) {
        // Class numbers are "1" to "n" and names are "Klasse i"; the default of 3 gives Klasse 1
        // to 3, and the grid adds the placeholder "neu" after them.
        std::vector<KlassenSatz> k;
        for (int i = 1; i <= klassen; ++i)
            k.push_back(WkAkDatei::klasse(QString::number(i), QStringLiteral("Klasse %1").arg(i)));
        datei.schreiben({WkAkDatei::disziplin("Luftgewehr", "1.10")}, k);
        return WkAkListe::Aufrufen(&aufrufer, true);
    }

    // Column indices follow the arrays in uebernahme: 0 number, 1 name, 2 from, 3 to, 4 female
    // box, 5 rank. Keys go to the single shared edit field EinAk after it is placed on that cell.
    static void tippen(WkAkListe* f, int zeile, int spalte, const QString& text) {
        f->KlassenFeldAktivieren(zeile, spalte);
        QTest::keyClicks(f->EinAk, text);
    }

    static void taste(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

  private slots:
    void initTestCase() {
        print::setPrinter(&drucker);
        ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
    }
    void init() { dialoge = std::make_unique<ui::ScriptedDialogs>(); }
    // Editors close before the help window, and deferred deletes are flushed so widgets removed
    // with deleteLater are gone before the next test starts.
    void cleanup() {
        editorenSchließen();
        if (HilfeFenster* h = HilfeFenster::offen()) h->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(dialoge->pending(), 0);
        dialoge.reset();
    }

    // Closing an untouched editor must leave the file bytes unchanged, ask no dialog, drop the
    // placeholder from the names and restore the printer font.
    void oeffnenUndSchliessenOhneAenderung() {
        QPointer<WkAkListe> f = öffnen();
        const QByteArray vorher = datei.bytes();
        QVERIFY(!aufrufer.isEnabled());
        QCOMPARE(f->windowTitle(), QString("Voreinstellung Disziplinen / Klassen"));
        QVERIFY(!f->RahmenAltersklasse->isHidden());
        QVERIFY(f->RahmenDisziplin->isHidden());
        // The placeholder row follows the classes.
        QCOMPARE(klassenNamen(), QStringList({"Klasse 1", "Klasse 2", "Klasse 3", "neu"}));
        QCOMPARE(f->AnzNummer[3]->text(), QString("0"));
        QCOMPARE(drucker.FontName(), SchriftName);
        QVERIFY(drucker.FontBold());
        QVERIFY(!f->Geändert);

        f->close();
        // QPointer makes the check pass whether close hides the editor or deletes it.
        QVERIFY(!f || !f->isVisible());
        QVERIFY(aufrufer.isEnabled());
        QCOMPARE(datei.bytes(), vorher);
        QCOMPARE(dialoge->asked().size(), 0);
        QCOMPARE(klassenNamen(), QStringList({"Klasse 1", "Klasse 2", "Klasse 3"}));
        QCOMPARE(drucker.FontName(), QString("Times New Roman"));
    }

    void hauptfensterOeffnetDenEditor() {
        Kolvadin k(" ");
        datei.schreiben({}, {});
        QAction* a = k.findChild<QAction*>("MnuEinstellAK");
        QVERIFY(a && a->isEnabled());
        a->trigger();
        WkAkListe* f = nullptr;
        // The editor is found among the top-level widgets; if there are several, the last match
        // wins.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* g = qobject_cast<WkAkListe*>(w)) f = g;
        QVERIFY(f);
        QVERIFY(!k.isEnabled());
        QVERIFY(f->CmdDisziplinen->isEnabled());
        // Without classes the grid holds only the placeholder.
        QCOMPARE(f->AnzName[0]->text(), QString("neu"));
        QCOMPARE(f->AnzName[1]->text(), QString());
        // With only the placeholder row there is nothing to scroll.
        QVERIFY(!f->VScroll->isEnabled());
        f->close();
        QVERIFY(k.isEnabled());
    }
    // Built by hand with Zelvon false, so the disciplines button must stay disabled while the
    // class frame shows.
    void nurKlassen() {
        datei.schreiben({}, {});
        auto* f = new WkAkListe();
        f->AufrufForm = &aufrufer;
        f->Zelvon = false;
        f->show();
        f->Form_Activate();
        QVERIFY(!f->CmdDisziplinen->isEnabled());
        QVERIFY(!f->RahmenAltersklasse->isHidden());
        // After the button is re-enabled, a second activation must leave it alone.
        f->CmdDisziplinen->setEnabled(true);
        f->Form_Activate();  // only the first activation acts
        QVERIFY(f->CmdDisziplinen->isEnabled());
    }

    // F1 on a female box opens the combined page; the help button opens the page of whichever
    // frame is shown.
    void hilfe() {
        HilfeDatei = qEnvironmentVariable("KOL_PROGRAM_DIR") + "/zelvon.chm";
        WkAkListe* f = öffnen();
        QTest::keyClick(f->ChkWbl[0], Qt::Key_F1);
        QCOMPARE(HilfeFenster::offen()->aktuelleSeite(),
                 QString("Voreinstellung_Disziplinen_Klassen.html"));
        f->CmdHelp->click();
        QCOMPARE(HilfeFenster::offen()->aktuelleSeite(),
                 QString("Voreinstellung_Wettkampfklassen.html"));
        f->CmdDisziplinen->click();
        f->CmdHelp->click();
        QCOMPARE(HilfeFenster::offen()->aktuelleSeite(),
                 QString("Voreinstellung_Disziplinen.html"));
    }

    // Every keystroke is taken over when the value is allowed.
    void uebernahme_data() {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QString>("tasten");
        QTest::addColumn<QString>("zelle");
        // Each row gives the column, the keys typed into row 1 and the text the cell must show
        // afterwards.
        QTest::newRow("von 1") << 2 << "1"
                               << "1";
        QTest::newRow("von 15") << 2 << "15"
                                << "15";
        // The third keystroke would give 150 and is refused, so 15 stays.
        QTest::newRow("von 150 keeps 15") << 2 << "150"
                                          << "15";
        // The refused 0 leaves the fixture's existing value "21" in the cell.
        QTest::newRow("von 0 refused") << 2 << "0"
                                       << "21";
        // The expected values match rounding half to even: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("bis 2.5 is 2") << 3 << "2.5"
                                      << "2";
        QTest::newRow("bis 3.5 is 4") << 3 << "3.5"
                                      << "4";
        QTest::newRow("rank -250") << 5 << "-250"
                                   << "-250";
        // -250 is accepted but 251 is refused after "25".
        QTest::newRow("rank 251 keeps 25") << 5 << "251"
                                           << "25";
        QTest::newRow("number trimmed") << 0 << "  A1 "
                                        << "A1";
        // Blank input is refused, so the fixture's number "2" remains.
        QTest::newRow("blank number refused") << 0 << "  "
                                              << "2";
        QTest::newRow("name as typed") << 1 << " Jugend "
                                       << " Jugend ";
    }
    void uebernahme() {
        QFETCH(int, spalte);
        QFETCH(QString, tasten);
        QFETCH(QString, zelle);
        WkAkListe* f = öffnen();
        tippen(f, 1, spalte, tasten);
        const QList<Zelle*>* spalten[6] = {&f->AnzNummer, &f->AnzName, &f->AnzVon,
                                           &f->AnzBis,    &f->HgWbl,   &f->AnzRang};
        QCOMPARE((*spalten[spalte])[1]->text(), zelle);
        const KlassenSatz& k = Klassen[1];
        // Column 4 has no stored text to compare, so its entry is empty.
        const QString gespeichert[6] = {k.KlassenNr,
                                        k.Name,
                                        QString::number(k.KlasseVon),
                                        QString::number(k.KlasseBis),
                                        QString(),
                                        QString::number(k.KlassenRang)};
        QCOMPARE(gespeichert[spalte], zelle);
        // The edit field keeps the raw keystrokes even when the cell shows a trimmed, rounded or
        // refused value.
        QCOMPARE(f->EinAk->text(), tasten);
        QVERIFY(f->Geändert);
        // Three classes plus one placeholder.
        QCOMPARE(KlassenAnzahl, 4);  // no placeholder from another row
    }

    // A rank out of range is flagged at once in a row that is not being edited. In the row being
    // edited, the marked colour wins until the grid is redrawn.
    void problemRang() {
        WkAkListe* f = öffnen();
        tippen(f, 0, 5, "101");
        QCOMPARE(f->AnzRang[0]->BackColor(), FarbeProblem);
        tippen(f, 1, 5, "-100");  // while typed -100 passes
        QCOMPARE(f->AnzRang[1]->BackColor(), FarbeMarkiert);
        f->KlassenZeigen();  // redrawn it does not
        QCOMPARE(f->AnzRang[1]->BackColor(), FarbeProblem);
        QCOMPARE(f->AnzRang[0]->BackColor(), FarbeProblem);
        QCOMPARE(f->AnzName[1]->BackColor(), FarbeMarkiert);
        QCOMPARE(f->AnzName[0]->BackColor(), FarbeTabelle);
    }

    void platzhalterZeile() {
        WkAkListe* f = öffnen();
        // With three classes, row 10 maps to the placeholder at index 3. Typing there turns it
        // into a class and appends a new placeholder at index 4, numbered "10".
        tippen(f, 10, 0, " ");  // a row below the last class is the placeholder's
        QCOMPARE(f->AktKlasse, 3);
        QCOMPARE(KlassenAnzahl, 5);
        QCOMPARE(Klassen[3].Name, QString("neu"));
        QCOMPARE(Klassen[3].KlassenNr, QString("0"));  // blank refused
        QCOMPARE(Klassen[4].Name, QString("neu"));
        QCOMPARE(Klassen[4].KlassenNr, QString("10"));
        QCOMPARE(f->AnzNummer[4]->text(), QString("10"));
        QVERIFY(f->VScroll->isEnabled());
        // Five entries give scroll values 0 to 4.
        QCOMPARE(f->VScroll->maximum(), 4);
        // A female mark alone appends nothing.
        f->ChkWbl[4]->click();
        QCOMPARE(KlassenAnzahl, 5);
        QVERIFY(Klassen[4].KlasseWeibl);
    }

    // Enter walks columns 1, 2 and 3, then the female box (edit field hidden), then the rank. From
    // the rank it moves to column 0 of the next class, which shows "2" and scrolls to 1.
    void enterReihenfolge() {
        WkAkListe* f = öffnen();
        f->KlassenFeldAktivieren(0, 0);
        QList<int> spalten;
        for (int i = 0; i < 3; ++i) {
            taste(f->EinAk, Qt::Key_Return);
            spalten << f->AktSpalte;
        }
        taste(f->EinAk, Qt::Key_Return);
        QVERIFY(f->EinAk->isHidden());
        spalten << f->AktSpalte;
        taste(f->ChkWbl[0], Qt::Key_Return);
        spalten << f->AktSpalte;
        QVERIFY(!f->EinAk->isHidden());
        taste(f->EinAk, Qt::Key_Return);
        spalten << f->AktSpalte << f->AktKlasse;
        QCOMPARE(spalten, QList<int>({1, 2, 3, 4, 5, 0, 1}));
        QCOMPARE(f->EinAk->text(), QString("2"));
        QCOMPARE(f->VScroll->value(), 1);
    }

    // The grid shows 19 rows, 0 to 18, and AktKlasse equals AkBsStart plus AktZeile. The 19th Down
    // therefore scrolls the grid by one instead of moving the row, giving class 19.
    void hochRunterUndScrollen() {
        WkAkListe* f = öffnen(25);
        f->KlassenFeldAktivieren(0, 1);
        taste(f->EinAk, Qt::Key_Up);  // at the first class nothing moves
        QCOMPARE(f->AktKlasse, 0);
        for (int i = 0; i < 18; ++i) taste(f->EinAk, Qt::Key_Down);
        QCOMPARE(f->AktZeile, 18);
        QCOMPARE(f->AkBsStart, 0);
        taste(f->EinAk, Qt::Key_Down);  // the 19th row scrolls
        QCOMPARE(f->AktZeile, 18);
        QCOMPARE(f->AkBsStart, 1);
        QCOMPARE(f->AktKlasse, 19);
        QCOMPARE(f->AnzName[18]->text(), QString("Klasse 20"));
        QCOMPARE(f->VScroll->value(), 19);
        QCOMPARE(f->EinAk->text(), QString("Klasse 20"));
        // The scroll bar walks the classes as the keys do.
        f->VScroll->setValue(2);
        QCOMPARE(f->AktKlasse, 2);
        QCOMPARE(f->AkBsStart, 1);
        QCOMPARE(f->AktZeile, 1);
        // Index 25 is the placeholder after 25 classes; Down there has no further row to reach.
        f->VScroll->setValue(25);  // the placeholder
        QCOMPARE(f->AktKlasse, 25);
        taste(f->EinAk, Qt::Key_Down);
        QCOMPARE(f->AktKlasse, 25);
        // Moving around alone does not mark the editor as changed.
        QVERIFY(!f->Geändert);
    }

    // Clicking a box in another row makes that row current at column 4 and hides the edit field.
    void weiblicheMarken() {
        WkAkListe* f = öffnen();
        f->KlassenFeldAktivieren(0, 1);
        f->ChkWbl[2]->click();  // another row's box makes that row current
        QCOMPARE(f->AktKlasse, 2);
        QCOMPARE(f->AktSpalte, 4);
        QVERIFY(f->EinAk->isHidden());
        QVERIFY(Klassen[2].KlasseWeibl);
        // Space in another row's box (reached with Tab) toggles that row.
        taste(f->ChkWbl[1], Qt::Key_Space);
        QCOMPARE(f->AktKlasse, 1);
        QVERIFY(Klassen[1].KlasseWeibl);
        QVERIFY(f->ChkWbl[1]->isChecked());
        QVERIFY(Klassen[2].KlasseWeibl);
        // While the rank is open a click on the row's box, then Enter: the rank.
        f->KlassenFeldAktivieren(1, 5);
        // While the rank is open, a click toggles the row's female mark (it was set by the Space
        // above) but keeps column 5. Enter then stays on the rank, which shows that class's
        // fixture rank "10".
        f->ChkWbl[1]->click();
        QVERIFY(!Klassen[1].KlasseWeibl);
        QCOMPARE(f->AktSpalte, 5);
        taste(f->ChkWbl[1], Qt::Key_Return);
        QCOMPARE(f->AktSpalte, 5);
        QCOMPARE(f->AktKlasse, 1);
        QCOMPARE(f->EinAk->text(), QString("10"));
        QVERIFY(f->Geändert);
    }
};

// QTEST_MAIN creates the application and runs each test slot in turn, with init and cleanup around
// every one.
QTEST_MAIN(TestWkAkListe)
#include "tst_wkakliste.moc"
