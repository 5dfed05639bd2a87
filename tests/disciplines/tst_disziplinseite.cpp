/*
 * Drives the WkAkListe editor's discipline page, and some of its class cells, through real clicks,
 * key presses and direct slot calls, then checks the global Disziplinen and Klassen tables, the
 * cells' texts and the Geändert flag. Each test writes a file through WkAkDatei and opens a fresh
 * editor with öffnen. init creates new scripted dialogs, and cleanup closes every editor and
 * requires that all scripted answers were used. A recording printer, set once, supplies the text
 * widths, and the German locale makes number texts use a decimal comma. Plain rules such as the
 * interval choices and the sorts are tested directly on the tables.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <map>

#include "../EscapeTaste.h"
#include "WkAkFixture.h"
#include "disciplines/DisziplinRegeln.h"
#include "disciplines/Sortieren.h"
#include "disciplines/WkAkListe.h"
#include "disciplines/Zelle.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/widgets/ProgramStyle.h"

using namespace ZelModul;
using namespace kol::wkak;

namespace {

// The error text expected when series times shots would pass 125: 6 × 21 = 126 raises it, while 5
// × 25 = 125 does not.
const QString zuViele =
    "Die von Ihnen eingestellte Schußzahl ist nicht möglich!\r\nDie Gesamtschußzahl darf maximal "
    "125 betragen.";

QStringList ints(const QList<int>& l) {
    QStringList out;
    for (int i : l) out << QString::number(i);
    return out;
}

}  // namespace

class TestDisziplinSeite : public QObject {
    Q_OBJECT
    WkAkDatei datei;
    std::unique_ptr<ui::ScriptedDialogs> dialoge;
    print::RecordingPrinter drucker;
    // The parent widget handed to WkAkListe::Aufrufen; it lives as long as the test object does.
    QWidget aufrufer;

    // The editor on the disciplines page, showing the first of these.
    WkAkListe* öffnen(const std::vector<DisziplinSatz>& d) {
        // Writes the given disciplines together with the single class "1"/"A" before the editor
        // opens, so the editor reads this file.
        datei.schreiben(d, {WkAkDatei::klasse("1", "A")});
        WkAkListe* f = WkAkListe::Aufrufen(&aufrufer, true);
        f->CmdDisziplinen->click();
        return f;
    }

    // Opens the cell's shared input box and types into it key by key, so each intermediate value
    // is checked and stored on its own.
    static void tippen(WkAkListe* f, int spalte, int feld, const QString& text) {
        f->DisziplinFeldAktivieren(spalte, feld);
        QTest::keyClicks(f->Eingabe, text);
    }

  private slots:
    void initTestCase() {
        ui::installProgramStyle();
        print::setPrinter(&drucker);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void init() { dialoge = std::make_unique<ui::ScriptedDialogs>(); }
    void cleanup() {
        editorenSchließen();
        // A test that queued more answers than its dialogs asked for fails here.
        QCOMPARE(dialoge->pending(), 0);
        dialoge.reset();
    }

    void auswahlListen() {
        // The interval choices are 0 followed by each divisor of the series count that lies
        // strictly between 1 and the count: 12 gives 2, 3, 4 and 6, 4 gives 2, and 1 or a prime
        // gives only 0.
        QCOMPARE(ints(ZwSuAuswahl(12)), QStringList({"0", "2", "3", "4", "6"}));
        QCOMPARE(ints(ZwSuAuswahl(4)), QStringList({"0", "2"}));
        for (int n : {1, 2, 3, 5, 7, 11}) QCOMPARE(ints(ZwSuAuswahl(n)), QStringList{"0"});
        const QStringList vier = WertungsOptionen(4);
        // Four series give nine scoring options, ending in three series-based ones, while a single
        // series gives only six.
        QCOMPARE(vier.size(), 9);
        QCOMPARE(vier.mid(6), QStringList({"Deckserie", "beste 2 Serien", "beste 3 Serien"}));
        QCOMPARE(WertungsOptionen(1).size(), 6);
        QCOMPARE(KaliberLesen("4,5"), std::optional<float>(4.5f));
        // KaliberLesen takes "4,5" but refuses a whole number such as 4 or 20, trailing text and
        // an empty string.
        for (const char* falsch : {"4", "20", "4,5x", ""}) QVERIFY(!KaliberLesen(falsch));
    }

    // Every keystroke is taken over when its value is in range.
    void uebernahme_data() {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("tasten");
        QTest::addColumn<int>("wert");
        // Column 0 is the series or finalists and column 1 the shots or final shots; field 2 is
        // the main line and field 4 the final line.
        QTest::newRow("series 1") << 0 << 2 << "1" << 1;
        QTest::newRow("series 12") << 0 << 2 << "12" << 12;
        // Typing "13" stores 1 after the first key; the out-of-range 13 is then not taken, though
        // the input still shows it.
        QTest::newRow("series 13 leaves 1") << 0 << 2 << "13" << 1;
        // The rows show halves going to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("series 2.5 is 2") << 0 << 2 << "2.5" << 2;
        QTest::newRow("series 3.5 is 4") << 0 << 2 << "3.5" << 4;
        // A 0 is refused, so the record keeps its 10 shots; a 1 for the finalists is refused in
        // the same way.
        QTest::newRow("shots 0") << 1 << 2 << "0" << 10;
        QTest::newRow("shots 26 leaves 2") << 1 << 2 << "26" << 2;
        QTest::newRow("finalists 1") << 0 << 4 << "1" << 8;
        QTest::newRow("finalists 11 leaves 1 refused") << 0 << 4 << "11" << 8;
        QTest::newRow("final shots 21 leaves 2") << 1 << 4 << "21" << 2;
    }
    void uebernahme() {
        QFETCH(int, spalte);
        QFETCH(int, feld);
        QFETCH(QString, tasten);
        QFETCH(int, wert);
        WkAkListe* f = öffnen({WkAkDatei::disziplin("LG", "1.10", 4, 10)});
        tippen(f, spalte, feld, tasten);
        const DisziplinSatz& d = Disziplinen[0];
        const int gespeichert[2][2] = {{d.SerienAnzahl, d.SchußProSerie},
                                       {d.FinalTeilnehmer, d.FinalSchüsse}};
        // Row 0 holds the main counts and row 1 the final counts; column 0 is the first and column
        // 1 the second of each pair.
        QCOMPARE(gespeichert[feld == 2 ? 0 : 1][spalte], wert);
        QCOMPARE(f->Eingabe->text(), tasten);
        QVERIFY(f->Geändert);
        // The series rows shown follow the stored count: row wert-1 is visible, and row wert is
        // hidden whenever one of the twelve rows lies beyond it.
        if (feld == 2 && spalte == 0) {
            QCOMPARE(f->AnzSerNr[wert - 1]->isHidden(), false);
            if (wert < 12) QVERIFY(f->AnzSerNr[wert]->isHidden());
        }
    }

    void schusszahl_data() {
        QTest::addColumn<int>("serien");
        QTest::addColumn<QString>("schuesse");
        QTest::addColumn<int>("meldungen");
        QTest::newRow("5x25") << 5 << "25" << 0;
        QTest::newRow("6x21") << 6 << "21" << 1;    // at the second digit
        QTest::newRow("12x25") << 12 << "25" << 1;  // 12x2 passes
    }
    void schusszahl() {
        QFETCH(int, serien);
        QFETCH(QString, schuesse);
        QFETCH(int, meldungen);
        // Starting at one shot lets each key be checked against the series count as it is typed.
        WkAkListe* f = öffnen({WkAkDatei::disziplin("LG", "1.10", serien, 1)});
        for (int i = 0; i < meldungen; ++i) dialoge->answerMessage(ui::Answer::Ok);
        tippen(f, 1, 2, schuesse);
        // In every row the full typed number ends up stored; the message only appears alongside it
        // once the total passes 125.
        QCOMPARE(int(Disziplinen[0].SchußProSerie), schuesse.toInt());
        // One copy of the same text is expected for each queued answer.
        QCOMPARE(dialoge->messages(), QStringList(qsizetype(meldungen), zuViele));
        if (meldungen) QCOMPARE(dialoge->asked().first().title, QString("Zelvon - Fehler"));
    }

    void zwischensummen() {
        DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", 12, 10);
        d.ZwSuNachSer = 4;
        WkAkListe* f = öffnen({d});
        // 12 series with a sum after every 4 give 3 sums, and each sum column is 1600 = 4 × 400
        // twips wide.
        QCOMPARE(f->ZwSuAnzahl, 3);
        QCOMPARE(f->SerBreite, 400);
        QCOMPARE(f->ZwSuBreite, 1600);
        for (int k = 0; k < 3; ++k) {
            QVERIFY(!f->AnzBezZwSu[k]->isHidden());
            // Sum k sits on the row of the last series of its group: series 4, 8 and 12 for k = 0,
            // 1 and 2.
            QCOMPARE(f->AnzBezZwSu[k]->y(), f->AnzBezSer[4 * k + 3]->y());
        }
        QVERIFY(f->AnzBezZwSu[3]->isHidden());
        QCOMPARE(f->SelZwSu->currentText(), QString("4"));
        // 12 -> 10 series: the interval goes.
        f->DisziplinFeldAktivieren(0, 2);
        // The input is empty after Backspace, so 1 and then 10 are stored; 4 divides neither, so
        // the interval drops to 0 and the sum rows hide.
        QTest::keyClick(f->Eingabe, Qt::Key_Backspace);
        QTest::keyClicks(f->Eingabe, "10");
        QCOMPARE(int(Disziplinen[0].SerienAnzahl), 10);
        QCOMPARE(int(Disziplinen[0].ZwSuNachSer), 0);
        QVERIFY(f->AnzBezZwSu[0]->isHidden());
        // The interval chosen in the list.
        f->SelZwSu->setCurrentIndex(f->SelZwSu->findText("5"));
        // setCurrentIndex does not emit activated, which only a user's choice sends, so the signal
        // is emitted here by hand.
        emit f->SelZwSu->activated(f->SelZwSu->currentIndex());
        QCOMPARE(int(Disziplinen[0].ZwSuNachSer), 5);
        // 5 divides 10, which gives 2 sums.
        QCOMPARE(f->ZwSuAnzahl, 2);
    }

    void scheibe2_data() {
        QTest::addColumn<int>("serien");
        QTest::addColumn<int>("intervall");
        QTest::addColumn<bool>("erlaubt");
        // Target 2 may be set with one series, or when the interval is half the series count;
        // otherwise opening clears it to 0 and shows "keine".
        QTest::newRow("4 at 2") << 4 << 2 << true;
        QTest::newRow("4 at 0") << 4 << 0 << false;
        QTest::newRow("1 series") << 1 << 0 << true;
        QTest::newRow("6 at 3") << 6 << 3 << true;
        QTest::newRow("6 at 2") << 6 << 2 << false;
    }
    void scheibe2() {
        QFETCH(int, serien);
        QFETCH(int, intervall);
        QFETCH(bool, erlaubt);
        DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", serien);
        d.ZwSuNachSer = std::uint8_t(intervall);
        d.ScheibeNr1 = 1;
        d.ScheibeNr2 = 4;
        WkAkListe* f = öffnen({d});
        QCOMPARE(f->AnzScheibe2->isEnabled(), erlaubt);
        // A refused second target is cleared in the table as soon as the editor shows the
        // discipline.
        QCOMPARE(int(Disziplinen[0].ScheibeNr2), erlaubt ? 4 : 0);
        QCOMPARE(f->AnzScheibe2->text(), erlaubt ? QString("Luftpistole") : QString("keine"));
    }

    void scheibeUndKaliber() {
        DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", 1);
        d.ScheibeNr1 = 1;
        d.ScheibeNr2 = 2;
        d.Kaliber = 4.5f;
        WkAkListe* f = öffnen({d});
        QCOMPARE(f->EinKaliber->text(), QString("4,5"));
        f->AnzScheibe_Click(1);
        f->ScheibenBox->setCurrentRow(1);  // the stored target: no change
        // The click on the stored target, already marked, chooses it: the list closes and nothing
        // is marked changed.
        QTest::mouseClick(f->ScheibenBox->viewport(), Qt::LeftButton, {},
                          f->ScheibenBox->visualItemRect(f->ScheibenBox->item(1)).center());
        QVERIFY(!f->Geändert);
        QVERIFY(f->ScheibenBox->isHidden());
        f->AnzScheibe_Click(1);
        f->ScheibenBox->setCurrentRow(0);  // "keine": target 2 and calibre off at once
        QVERIFY(f->Geändert);
        QCOMPARE(f->AnzScheibe1->text(), QString("keine"));
        QVERIFY(!f->AnzScheibe2->isEnabled());
        QVERIFY(!f->EinKaliber->isEnabled());
        QCOMPARE(int(Disziplinen[0].ScheibeNr2), 2);  // until the next display
        f->DisziplinZeigen();
        // DisziplinZeigen then clears the second target, because the first is now unset.
        QCOMPARE(int(Disziplinen[0].ScheibeNr2), 0);
    }

    // The keys and clicks of the target cells: the arrows move in the open
    // target list and Enter takes its mark; a disabled cell looks disabled,
    // and a click on it ends the open input, so nothing typed next lands in
    // the field the user has left.
    void zielTasten_data() {
        QTest::addColumn<QString>("fall");
        QTest::newRow("target list") << "list";
        QTest::newRow("disabled calibre") << "EinKaliber";
        QTest::newRow("disabled target 2") << "AnzScheibe2";
    }
    void zielTasten() {
        QFETCH(QString, fall);
        DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", 1);
        // Target 1 is 3 in the list case; otherwise it is 0, which leaves the calibre and target 2
        // disabled.
        d.ScheibeNr1 = fall == "list" ? 3 : 0;
        WkAkListe* f = öffnen({d});
        f->show();
        // The number cell's input stays open after typing, so each case checks what becomes of it.
        tippen(f, 0, FdSpoNr, "2");
        if (fall == "list") {
            QTest::mouseClick(f->AnzScheibe1, Qt::LeftButton);
            QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->ScheibenBox));
            // Down, Down, Up moves the mark from 3 to 4 without choosing; the table still holds 3
            // until Return.
            for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
                QTest::keyClick(f->focusWidget(), k);
            QVERIFY(f->ScheibenBox->isVisible());
            QCOMPARE(f->ScheibenBox->currentRow(), 4);
            QCOMPARE(int(Disziplinen[0].ScheibeNr1), 3);
            QTest::keyClick(f->focusWidget(), Qt::Key_Return);
            QVERIFY(f->ScheibenBox->isHidden());
            QCOMPARE(int(Disziplinen[0].ScheibeNr1), 4);
            QCOMPARE(f->AnzScheibe1->text(), QString("Luftpistole"));
            // The number typed before the list was opened was kept.
            QCOMPARE(Disziplinen[0].SpoNr, QString("2"));
            return;
        }
        // The object name from the data row finds the disabled widget.
        QWidget* gesperrt = f->findChild<QWidget*>(fall);
        QVERIFY(!gesperrt->isEnabled());
        // Its face is that of the frame, not that of an input.
        const QImage bild = gesperrt->grab().toImage();
        // The pixel 5 px from the right edge at half height must have the frame's window colour.
        QCOMPARE(bild.pixelColor(bild.width() - 5, bild.height() / 2),
                 f->RahmenDisziplin->palette().color(QPalette::Window));
        QTest::mouseClick(gesperrt, Qt::LeftButton);
        QVERIFY(f->Eingabe->isHidden());
        // Keys go to whatever holds the focus after the click, and the "6" must not reach the
        // closed number field.
        QTest::keyClicks(f->focusWidget() ? f->focusWidget() : f, "6");
        QCOMPARE(Disziplinen[0].SpoNr, QString("2"));
        QCOMPARE(f->AnzSpoNr->text(), QString("2"));
    }

    void kaliber() {
        DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10");
        d.ScheibeNr1 = 1;
        d.Kaliber = 8;
        WkAkListe* f = öffnen({d});
        // Each invalid text leaves the stored 8 and does not mark the editor changed.
        for (const char* text : {"4", "20", "4,5x"}) {
            f->EinKaliber->setText(text);
            QCOMPARE(Disziplinen[0].Kaliber, 8.0f);
        }
        QVERIFY(!f->Geändert);
        f->EinKaliber->setText("4,5");
        QCOMPARE(Disziplinen[0].Kaliber, 4.5f);
        QVERIFY(f->Geändert);
    }

    void wertungsoption() {
        DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", 4);
        d.WertungsOption = 10;
        WkAkListe* f = öffnen({d});
        // Four series give nine options, matching auswahlListen.
        QCOMPARE(f->WertOptBox->count(), 9);
        QCOMPARE(f->AnzWertOpt->text(), QString("letzte Ser., Anz. 10, 9 ..."));
        QCOMPARE(int(Disziplinen[0].WertungsOption), 10);
        f->AnzWertOpt_Click();
        QVERIFY(!f->WertOptBox->isHidden());
        // Setting the row alone chooses option 7, closes the list and marks the change; here the
        // row index is the option number.
        f->WertOptBox->setCurrentRow(7);
        QCOMPARE(int(Disziplinen[0].WertungsOption), 7);
        QCOMPARE(f->AnzWertOpt->text(), QString("beste 2 Serien"));
        QVERIFY(f->WertOptBox->isHidden());
        QVERIFY(f->Geändert);
    }

    // The open choice lists of the page have the keys: the arrows move the
    // mark without choosing, Enter or a click chooses, and Escape closes the
    // list alone, choosing nothing; the window stays open.
    void auswahlListenTasten_data() {
        QTest::addColumn<QString>("liste");
        QTest::newRow("scoring option") << "WertOptBox";
        QTest::newRow("target") << "ScheibenBox";
        QTest::newRow("interval, its list open") << "SelZwSu popup";
        QTest::newRow("interval, reached by Enter") << "SelZwSu";
    }
    void auswahlListenTasten() {
        QFETCH(QString, liste);
        DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", 12);
        d.WertungsOption = 2;
        d.ScheibeNr1 = 1;
        d.ZwSuNachSer = 3;
        WkAkListe* f = öffnen({d});
        // The QPointer becomes null if the window is deleted, so a closing Escape is caught
        // without touching freed memory.
        QPointer<WkAkListe> fenster = f;
        // Key presses only reach the window once it is active.
        QTRY_VERIFY(f->isActiveWindow());
        const auto gewaehlt = [f, liste] {
            const DisziplinSatz& s = Disziplinen[0];
            return liste.startsWith("SelZwSu") ? int(s.ZwSuNachSer)
                   : liste == "ScheibenBox"    ? int(s.ScheibeNr1)
                                               : int(s.WertungsOption);
        };
        QWidget* offen = nullptr;  // where the keys go while the list is open
        // Opens the list under test and records which widget must now hold the focus.
        const auto oeffnen = [&] {
            if (liste == "WertOptBox") {
                QTest::mouseClick(f->AnzWertOpt, Qt::LeftButton);
                offen = f->WertOptBox;
            } else if (liste == "ScheibenBox") {
                QTest::mouseClick(f->AnzScheibe1, Qt::LeftButton);
                offen = f->ScheibenBox;
            } else {
                // From the final shots Enter goes on to the interval.
                f->DisziplinFeldAktivieren(1, FdFinale);
                // Enter in the final shots cell moves on to the interval combo.
                QTest::keyClick(f->Eingabe, Qt::Key_Return);
                offen = f->SelZwSu;
                if (liste.endsWith("popup")) {
                    // F4 opens the combo's popup, whose view then takes the keys.
                    QTest::keyClick(f->SelZwSu, Qt::Key_F4);
                    QTRY_VERIFY(f->SelZwSu->view()->isVisible());
                    offen = f->SelZwSu->view();
                }
            }
            QCOMPARE(QApplication::focusWidget(), offen);
        };
        const auto istOffen = [&] {
            // The closed interval combo counts as open while it holds the focus; the other lists
            // count as open while they are visible.
            return liste == "SelZwSu" ? f->SelZwSu->hasFocus() : offen->isVisible();
        };

        // Escape after the arrows.
        oeffnen();
        const int vorher = gewaehlt();
        if (liste != "SelZwSu") {  // the closed interval choice takes an arrow at once
            QTest::keyClick(offen, Qt::Key_Down);
            QTest::keyClick(offen, Qt::Key_Down);
            QVERIFY(istOffen());
            QCOMPARE(gewaehlt(), vorher);
        }
        // Escape closes only the list: the window stays and the choice is unchanged.
        QTest::keyClick(offen, Qt::Key_Escape);
        QTRY_VERIFY(!istOffen());
        QVERIFY(fenster && fenster->isVisible());
        QCOMPARE(gewaehlt(), vorher);
        QVERIFY(!f->Geändert);
        // The closed combo has no mark to take, so its Enter part is skipped.
        if (liste == "SelZwSu") return;

        // Enter takes the mark.
        oeffnen();
        // One Down and Return choose the next entry, which differs from the stored value.
        QTest::keyClick(offen, Qt::Key_Down);
        QTest::keyClick(offen, Qt::Key_Return);
        QTRY_VERIFY(!istOffen());
        QVERIFY(fenster && fenster->isVisible());
        QVERIFY(gewaehlt() != vorher);
        QVERIFY(f->Geändert);
    }

    void beschriftungen() {
        WkAkListe* f = öffnen({[] {
            DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", 12);
            d.ZwSuNachSer = 6;
            return d;
        }()});
        // Cell (0, 8) is the third series label; Delete empties it, and the stored label falls
        // back to "S3" while the input stays empty.
        f->DisziplinFeldAktivieren(0, 8);
        QTest::keyClick(f->Eingabe, Qt::Key_Delete);
        QCOMPARE(Disziplinen[0].BezSer[2], QString("S3"));
        QCOMPARE(f->AnzBezSer[2]->text(), QString("S3"));
        QCOMPARE(f->Eingabe->text(), QString());
        // Cell (1, 7) is the second sum label, which falls back to "ZS2".
        f->DisziplinFeldAktivieren(1, 7);
        QTest::keyClick(f->Eingabe, Qt::Key_Delete);
        QCOMPARE(Disziplinen[0].BezZwSu[1], QString("ZS2"));
        // An over-wide text is cut to 400 twips in the measuring font.
        tippen(f, 0, 6, "WWWWWWWWWW");
        const QString bez = Disziplinen[0].BezSer[0];
        // The text is cut to the longest start that fits in 400 twips: one more W would pass that
        // width.
        QVERIFY(bez.size() < 10 && !bez.isEmpty());
        QVERIFY(drucker.TextWidth(bez) <= 400);
        QVERIFY(drucker.TextWidth(bez + "W") > 400);
        QCOMPARE(f->Eingabe->text(), bez);
    }

    // Every caption of both pages shows whole in the window's font.
    void beschriftungenGanz() {
        WkAkListe* f = öffnen({WkAkDatei::disziplin("LG", "1.10")});
        int geprüft = 0;
        for (QLabel* l : f->findChildren<QLabel*>()) {
            // Zelle cells and empty labels are skipped.
            if (qobject_cast<Zelle*>(l) || l->text().isEmpty()) continue;
            const int nötig = QFontMetrics(l->font()).horizontalAdvance(l->text());
            if (nötig > l->contentsRect().width())
                QFAIL(qPrintable(QString("\"%1\" needs %2 px, has %3")
                                     .arg(l->text())
                                     .arg(nötig)
                                     .arg(l->contentsRect().width())));
            ++geprüft;
        }
        // More than 20 labels shows that both pages were built.
        QVERIFY(geprüft > 20);  // both pages
        // The tenths checkbox must be at least as wide as the width it asks for.
        QVERIFY(f->ChkZehntel->sizeHint().width() <= f->ChkZehntel->width());
    }

    // Tab reaches every control of the page, the two targets among them in
    // their line's place, and each shows that it has the focus; a target
    // opens from the keyboard and gives the focus back to its cell; the
    // discipline list, once left, comes back from its place by Enter.
    void tabStopps() {
        DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", 4);
        d.ScheibeNr1 = 1;
        d.ZwSuNachSer = 2;
        WkAkListe* f = öffnen({d});
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        const auto fokus = [] { return QApplication::focusWidget(); };
        f->CmdDisziplinen->setFocus();
        QList<QWidget*> stopps;
        QList<QImage> mitFokus;
        // Tabs until a widget repeats, at most 30 times, grabbing each stop while it holds the
        // focus.
        for (int i = 0; i < 30 && !stopps.contains(fokus()); ++i) {
            stopps << fokus();
            mitFokus << fokus()->grab().toImage();
            QTest::keyClick(fokus(), Qt::Key_Tab);
        }
        // The cycle closes on the disciplines button where it started.
        QCOMPARE(fokus(), static_cast<QWidget*>(f->CmdDisziplinen));
        // Moving the focus to AnzScheibe1 lets every other stop be grabbed again without focus;
        // AnzScheibe1 itself is skipped below.
        f->AnzScheibe1->setFocus();
        // Shown: a number of pixels clearly apart from what they are without it.
        const auto deutlich = [](const QImage& mit, const QImage& ohne) {
            int n = 0;
            for (int y = 0; y < mit.height(); ++y)
                for (int x = 0; x < mit.width(); ++x) {
                    const QColor a = mit.pixelColor(x, y), b = ohne.pixelColor(x, y);
                    if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) +
                            qAbs(a.blue() - b.blue()) >
                        200)
                        ++n;
                }
            return n >= 10;
        };
        QStringList ohneFokusBild;
        for (qsizetype i = 0; i < stopps.size(); ++i)
            if (stopps[i] != f->AnzScheibe1 && !deutlich(mitFokus[i], stopps[i]->grab().toImage()))
                ohneFokusBild << stopps[i]->objectName();
        QVERIFY2(ohneFokusBild.isEmpty(), qPrintable(ohneFokusBild.join(", ")));
        // The tenths box, both targets and the calibre must follow each other in this order in the
        // Tab cycle.
        const QList<QWidget*> zeile{f->ChkZehntel, f->AnzScheibe1, f->AnzScheibe2, f->EinKaliber};
        const qsizetype zehntel = stopps.indexOf(f->ChkZehntel);
        QVERIFY(zehntel >= 0);
        QCOMPARE(stopps.mid(zehntel, 4), zeile);

        // Space opens target 2's list; Enter takes the mark, and Tab goes
        // on from the cell.
        f->AnzScheibe2->setFocus();
        // Space on target 2 opens the shared target list and puts the focus in it.
        QTest::keyClick(fokus(), Qt::Key_Space);
        QVERIFY(f->ScheibenBox->isVisible());
        QCOMPARE(fokus(), static_cast<QWidget*>(f->ScheibenBox));
        QTest::keyClick(fokus(), Qt::Key_Down);
        QTest::keyClick(fokus(), Qt::Key_Return);
        QVERIFY(f->ScheibenBox->isHidden());
        // Down and Return stored 1 as the second target and gave the focus back to the cell.
        QCOMPARE(int(Disziplinen[0].ScheibeNr2), 1);
        QCOMPARE(fokus(), static_cast<QWidget*>(f->AnzScheibe2));
        QTest::keyClick(fokus(), Qt::Key_Tab);
        QCOMPARE(fokus(), static_cast<QWidget*>(f->EinKaliber));
        // F2 on target 1, Escape: nothing chosen, the focus on its cell.
        QTest::keyClick(fokus(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(fokus(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(fokus(), static_cast<QWidget*>(f->AnzScheibe1));
        // F2 also opens the list; Escape closes it, keeping target 1 and returning the focus to
        // its cell.
        QTest::keyClick(fokus(), Qt::Key_F2);
        QVERIFY(f->ScheibenBox->isVisible());
        QTest::keyClick(fokus(), Qt::Key_Down);
        QTest::keyClick(fokus(), Qt::Key_Escape);
        QVERIFY(f->ScheibenBox->isHidden() && f->isVisible());
        QCOMPARE(int(Disziplinen[0].ScheibeNr1), 1);
        QCOMPARE(fokus(), static_cast<QWidget*>(f->AnzScheibe1));
        // The discipline list, hidden since Tab left it: its place is the
        // stop before the tenths, and Enter brings the list back.
        QVERIFY(f->WkListe->isHidden());
        // Two more Backtabs pass the tenths box and reach the discipline name cell.
        QTest::keyClick(fokus(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(fokus(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(fokus(), static_cast<QWidget*>(f->AnzWkName));
        QTest::keyClick(fokus(), Qt::Key_Return);
        QVERIFY(f->WkListe->isVisible());
        QCOMPARE(fokus(), static_cast<QWidget*>(f->WkListe));
        // Once the list has taken over, the name cell itself has NoFocus as its policy.
        QCOMPARE(f->AnzWkName->focusPolicy(), Qt::NoFocus);
    }

    // The Enter walk, the two targets in their line's place: target 2 only
    // where it may be set, as Tab reaches it: the walk and the cell's look
    // follow the same rule.
    void enterReihenfolge_data() {
        QTest::addColumn<int>("scheibe1");
        QTest::addColumn<int>("intervall");
        QTest::addColumn<bool>("zwei");  // target 2 may be set
        QTest::newRow("target 1 set") << 1 << 2 << true;
        QTest::newRow("no target 1") << 0 << 2 << false;
        QTest::newRow("target 1 set, interval not half the series") << 1 << 0 << false;
    }
    void enterReihenfolge() {
        QFETCH(int, scheibe1);
        QFETCH(int, intervall);
        QFETCH(bool, zwei);
        WkAkListe* f = öffnen({[scheibe1, intervall] {
            DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", 4);
            d.ZwSuNachSer = std::uint8_t(intervall);
            d.ScheibeNr1 = std::uint8_t(scheibe1);
            return d;
        }()});
        QCOMPARE(f->AnzScheibe2->isEnabled(), zwei);
        f->DisziplinFeldAktivieren(0, 0);
        QStringList weg;
        // Presses Enter and records where the walk went: the open target list as "Scheibe n" from
        // ScheibeWahl, otherwise the current row and column.
        const auto enter = [&] {
            QTest::keyClick(f->focusWidget(), Qt::Key_Return);
            if (f->ScheibenBox->isVisible()) {
                QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->ScheibenBox));
                weg << QString("Scheibe %1").arg(f->ScheibeWahl);
            } else {
                weg << QString("%1/%2").arg(f->AktZeile).arg(f->AktSpalte);
            }
        };
        enter();  // name -> number
        enter();  // -> series
        enter();  // -> shots
        enter();  // -> target 1
        enter();  // -> target 2, if it may be set
        if (zwei) enter();
        // After the targets, the scoring option list is open and the walk stands at 3/0.
        QVERIFY(!f->WertOptBox->isHidden());  // -> scoring option
        // Tab would not reach target 2 either where the walk passed it by.
        QCOMPARE(f->AnzScheibe2->isEnabled(), zwei);
        // Rows 4 and 5 hold the finalists, the final shots and the interval.
        for (int i = 0; i < 3; ++i) enter();  // -> finalists, final shots, interval
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->SelZwSu));
        // -> series labels 1-4, the sums' labels, series label 1
        const int summen = intervall ? 4 / intervall : 0;
        for (int i = 0; i < 4 + summen + 1; ++i) enter();
        QStringList erwartet{"1/0", "2/0", "2/1", "Scheibe 1"};
        if (zwei) erwartet << "Scheibe 2";
        erwartet << "3/0"
                 << "4/0"
                 << "4/1"
                 << "5/0";
        for (int i = 0; i < 4; ++i) erwartet << QString("%1/0").arg(6 + i);
        for (int i = 0; i < summen; ++i) erwartet << QString("%1/1").arg(6 + i);
        // After the last label the walk starts over at series label 1.
        erwartet << "6/0";
        QCOMPARE(weg, erwartet);
        // Enter in each list took the mark already on the stored value, so nothing changed.
        QCOMPARE(int(Disziplinen[0].ScheibeNr1), scheibe1);
        QVERIFY(!f->Geändert);
    }

    // Escape in an open field drops what was typed in it and keeps the
    // window: the discipline is as it was when the field opened (a series
    // count typed on the way took the interval with it), and what the walk
    // stored before stays.
    void escapeImFeld() {
        WkAkListe* f = öffnen({[] {
            DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10", 4);
            d.ZwSuNachSer = 2;
            return d;
        }()});
        QPointer<WkAkListe> fenster = f;
        QTRY_VERIFY(f->isActiveWindow());
        // Opened by a click, nothing changed before.
        tippen(f, 0, FdSerien, "1");
        QCOMPARE(int(Disziplinen[0].SerienAnzahl), 1);
        QCOMPARE(int(Disziplinen[0].ZwSuNachSer), 0);
        // Escape restores both values and the sum rows and clears the change mark.
        QTest::keyClick(f->Eingabe, Qt::Key_Escape);
        QVERIFY(fenster && fenster->isVisible());
        QVERIFY(f->Eingabe->isHidden());
        QCOMPARE(int(Disziplinen[0].SerienAnzahl), 4);
        QCOMPARE(int(Disziplinen[0].ZwSuNachSer), 2);
        QCOMPARE(f->AnzSerAnz->text(), QString("4"));
        QCOMPARE(f->ZwSuAnzahl, 2);
        QVERIFY(!f->Geändert);

        // In the Enter walk: the name and number typed before stay.
        f->DisziplinFeldAktivieren(0, 0);
        QTest::keyClicks(f->Eingabe, "KK");
        QTest::keyClick(f->Eingabe, Qt::Key_Return);
        // Each Return stores its field before the walk moves on; only the series count typed last
        // is dropped.
        QTest::keyClicks(f->Eingabe, "9.99");
        QTest::keyClick(f->Eingabe, Qt::Key_Return);
        QTest::keyClicks(f->Eingabe, "7");
        QTest::keyClick(f->Eingabe, Qt::Key_Escape);
        QVERIFY(fenster && fenster->isVisible());
        QVERIFY(f->Eingabe->isHidden());
        const DisziplinSatz& d = Disziplinen[0];
        QCOMPARE(d.Name, QString("KK"));
        QCOMPARE(d.SpoNr, QString("9.99"));
        QCOMPARE(int(d.SerienAnzahl), 4);
        // The list entry shows the number and the name joined by " - ".
        QCOMPARE(f->WkListe->itemText(0), QString("9.99 - KK"));
        QVERIFY(f->Geändert);
    }

    // Escape with the discipline list open, after typing a calibre, or in
    // a class cell's input closes only that: the window stays with the
    // values as before, and a second Escape closes it, storing nothing of
    // what Escape dropped.
    void escapeListeUndKaliber_data() {
        QTest::addColumn<QString>("was");
        QTest::newRow("discipline list open") << "liste";
        QTest::newRow("calibre typed") << "kaliber";
        QTest::newRow("class name typed") << "klasse";
        QTest::newRow("class placeholder typed") << "platzhalter";
    }
    void escapeListeUndKaliber() {
        QFETCH(QString, was);
        DisziplinSatz d = WkAkDatei::disziplin("LG", "1.10");
        d.ScheibeNr1 = 1;
        d.Kaliber = 4.5f;
        WkAkListe* f = öffnen({d, WkAkDatei::disziplin("KK", "1.40")});
        QPointer<WkAkListe> fenster = f;
        QTRY_VERIFY(f->isActiveWindow());
        // The file's bytes and the class table are kept, so the test can show that nothing was
        // saved and that the classes came back.
        const QByteArray vorher = datei.bytes();
        const std::vector<KlassenSatz> klassenVorher = Klassen;
        if (was == "klasse" || was == "platzhalter") {
            f->CmdAltersklassen->click();
            // Row 0 is a real class, while the last row is the editor's placeholder.
            const int zeile = was == "klasse" ? 0 : KlassenAnzahl - 1;
            f->KlassenFeldAktivieren(zeile, 1);
            QVERIFY(f->EinAk->isVisible());
            // Each key is stored at once, and the editor is marked changed.
            QTest::keyClicks(f->EinAk, "Neu");
            QCOMPARE(Klassen[size_t(zeile)].Name, QString("Neu"));
            QVERIFY(f->Geändert);
            QTest::keyClick(f->EinAk, Qt::Key_Escape);
            QVERIFY(f->EinAk->isHidden());
            QCOMPARE(Klassen.size(), klassenVorher.size());
            QCOMPARE(Klassen[size_t(zeile)].Name, klassenVorher[size_t(zeile)].Name);
            // The label shows the restored name trimmed.
            QCOMPARE(f->AnzName[zeile]->text(), klassenVorher[size_t(zeile)].Name.trimmed());
            QVERIFY(!f->Geändert);
        } else if (was == "liste") {
            QVERIFY(f->WkListe->isVisible());
            // escapeInOffenerListe must succeed; afterwards the popup is closed and the first
            // discipline is still current.
            QVERIFY(escapeInOffenerListe(f->WkListe));
            QVERIFY(!f->WkListe->view()->isVisible());
            QCOMPARE(f->WkListe->currentIndex(), 0);
            QCOMPARE(f->AktDisziplin, 0);
        } else {
            f->EinKaliber->setFocus();
            QTRY_VERIFY(f->EinKaliber->hasFocus());
            f->EinKaliber->selectAll();
            QTest::keyClicks(f->EinKaliber, "5,0");
            // A valid calibre is stored while it is typed; Escape restores both the text and the
            // value.
            QCOMPARE(Disziplinen[0].Kaliber, 5.0f);
            QTest::keyClick(f->EinKaliber, Qt::Key_Escape);
            QCOMPARE(f->EinKaliber->text(), QString("4,5"));
            QCOMPARE(Disziplinen[0].Kaliber, 4.5f);
            QVERIFY(!f->Geändert);
        }
        QVERIFY(fenster && fenster->isVisible());
        // The second Escape closes the window, and the file must then match its earlier bytes
        // exactly.
        escape(f);
        QTRY_VERIFY(!fenster || !fenster->isVisible());
        QCOMPARE(datei.bytes(), vorher);
    }

    void neueDisziplin() {
        WkAkListe* f = öffnen({WkAkDatei::disziplin("LG", "1.10")});
        // One discipline plus the trailing new entry.
        QCOMPARE(f->WkListe->count(), 2);
        // Activating the trailing entry appends a discipline, without marking a change until text
        // is typed.
        emit f->WkListe->activated(1);
        QCOMPARE(DisziplinenAnzahl, 2);
        QVERIFY(!f->Geändert);
        QCOMPARE(f->Eingabe->text(), QString("neu"));
        // The default name is selected, so typing replaces it.
        QCOMPARE(f->Eingabe->selectedText(), QString("neu"));
        QTest::keyClicks(f->Eingabe, "LG");
        // With no number yet, the entry starts with " - ".
        QCOMPARE(f->WkListe->itemText(1), QString(" - LG"));
        QVERIFY(f->Geändert);
        // After AnzWkName_Click, the trailing entry, now at index 2, is activated to add a third
        // discipline.
        f->AnzWkName_Click();
        emit f->WkListe->activated(2);
        QCOMPARE(DisziplinenAnzahl, 3);
        QCOMPARE(f->WkListe->itemText(2), QString("neu"));
        // Index 2 is the new discipline and index 3 the trailing entry, and both show "neu".
        QCOMPARE(f->WkListe->itemText(3), QString("neu"));
        const DisziplinSatz& d = Disziplinen[2];
        // A new discipline's defaults are 4 series, option 1 and labels up to "S12".
        QCOMPARE(int(d.SerienAnzahl), 4);
        QCOMPARE(int(d.WertungsOption), 1);
        QCOMPARE(d.BezSer[11], QString("S12"));
        QCOMPARE(f->AnzWertOpt->text(), QString("Anzahl Innenzehn"));
    }

    // A loaded discipline with more than twelve series shows twelve rows.
    void mehrAlsZwoelfSerien() {
        // 15 series of 1 shot keep the total at 15; the twelfth row is the last one shown.
        WkAkListe* f = öffnen({WkAkDatei::disziplin("LG", "1.10", 15, 1)});
        QVERIFY(!f->AnzSerNr[11]->isHidden());
        QCOMPARE(f->AnzSerAnz->text(), QString("15"));
    }

    void sortieren_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QStringList>("vorher");
        QTest::addColumn<QStringList>("nachher");
        // Numbers sort as text, so "10" comes before "2"; in every class row the last entry stays
        // last.
        QTest::newRow("class numbers as text")
            << "KlassenSortNummer" << QStringList{"2", "10", "1", "neu"}
            << QStringList{"1", "10", "2", "neu"};
        // Names sort by code: "D" comes before "a", and "Ä" after both.
        QTest::newRow("class names by code")
            << "KlassenSortNamen" << QStringList{"alt", "Ärzte", "Damen", "neu"}
            << QStringList{"Damen", "alt", "Ärzte", "neu"};
        // An empty name splits the list and each part is sorted alone; "neu" stays last although
        // "a", "neu", "z" would be its code order.
        QTest::newRow("an empty name splits")
            << "KlassenSortNamen" << QStringList{"c", "b", "", "z", "a", "neu"}
            << QStringList{"b", "c", "", "a", "z", "neu"};
        // Ranks sort from high to low, and 5a and 5b keep their order.
        QTest::newRow("equal ranks keep order")
            << "KlassenSortRang" << QStringList{"5a", "9", "5b", "neu"}
            << QStringList{"9", "5a", "5b", "neu"};
        // Disciplines without a number go after the others; unlike the classes, every entry here
        // takes part in the sort.
        QTest::newRow("disciplines without number last")
            << "DisziplinenSortNummer" << QStringList{"|x", "2|b", "|y", "1|a"}
            << QStringList{"1|a", "2|b", "|x", "|y"};
        QTest::newRow("discipline names split")
            << "DisziplinenSortNamen" << QStringList{"|b", "|a", "|", "|d", "|c"}
            << QStringList{"|a", "|b", "|", "|c", "|d"};
        // Sorting names by code puts "B" first, and equal names keep their input order.
        QTest::newRow("equal discipline names keep order")
            << "DisziplinenSortNamen" << QStringList{"1|b", "2|a", "3|b", "4|a", "5|B"}
            << QStringList{"5|B", "2|a", "4|a", "1|b", "3|b"};
        QTest::newRow("equal numbers keep order")
            << "DisziplinenSortNummer" << QStringList{"2|x", "1|y", "|w", "2|z", "1|v"}
            << QStringList{"1|y", "1|v", "2|x", "2|z", "|w"};
    }
    void sortieren() {
        QFETCH(QString, art);
        QFETCH(QStringList, vorher);
        QFETCH(QStringList, nachher);
        const bool klassen = art.startsWith("Klassen");
        Klassen.clear();
        Disziplinen.clear();
        for (const QString& v : vorher) {
            if (klassen) {
                // "5a" is rank 5 named "5a"; numbers and names are the text.
                Klassen.push_back(WkAkDatei::klasse(v, v, v.left(1).toInt()));
            } else {
                // The text after '|' is the name, and the part before it is the number.
                Disziplinen.push_back(
                    WkAkDatei::disziplin(v.section('|', 1), v.section('|', 0, 0)));
            }
        }
        KlassenAnzahl = std::int16_t(Klassen.size());
        DisziplinenAnzahl = std::int16_t(Disziplinen.size());
        // The data row names the sort; map::at throws for any name not listed.
        const std::map<QString, void (*)()> sorten{{"KlassenSortNummer", KlassenSortNummer},
                                                   {"KlassenSortNamen", KlassenSortNamen},
                                                   {"KlassenSortRang", KlassenSortRang},
                                                   {"DisziplinenSortNummer", DisziplinenSortNummer},
                                                   {"DisziplinenSortNamen", DisziplinenSortNamen}};
        sorten.at(art)();
        QStringList ist;
        if (klassen)
            ist = klassenNamen();
        else
            for (const DisziplinSatz& d : Disziplinen) ist << d.SpoNr + '|' + d.Name;
        QCOMPARE(ist, nachher);
    }

    void sortierKnoepfe() {
        datei.schreiben({WkAkDatei::disziplin("B", "2"), WkAkDatei::disziplin("A", "1")},
                        {WkAkDatei::klasse("1", "A", 5), WkAkDatei::klasse("2", "B", 9)});
        // Opened without the page switch that öffnen makes, so the class cells and class sort
        // buttons are used first.
        WkAkListe* f = WkAkListe::Aufrufen(&aufrufer, true);
        // Sorting closes this open class input, and the current class goes back to 0.
        f->KlassenFeldAktivieren(1, 1);
        f->findChild<QPushButton*>("CmdSortAKRang")->click();
        // Rank 9 comes before rank 5, and the placeholder stays last.
        QCOMPARE(klassenNamen(), QStringList({"B", "A", "neu"}));
        QCOMPARE(f->AktKlasse, 0);
        QVERIFY(f->EinAk->isHidden());
        QCOMPARE(f->AnzName[0]->text(), QString("B"));
        QVERIFY(f->Geändert);
        f->Geändert = false;
        f->findChild<QPushButton*>("CmdSortAkNummer")->click();
        QVERIFY(f->Geändert);  // also when the order changes back
        f->CmdDisziplinen->click();
        // Sorting the disciplines by name also rebuilds the list texts and shows the first
        // discipline's name.
        f->findChild<QPushButton*>("CmdSortName")->click();
        QCOMPARE(disziplinNamen(), QStringList({"A", "B"}));
        QCOMPARE(f->WkListe->itemText(0), QString("1 - A"));
        QCOMPARE(f->WkListe->itemText(2), QString("neu"));
        QCOMPARE(f->AnzWkName->text(), QString("A"));
    }
};

QTEST_MAIN(TestDisziplinSeite)
#include "tst_disziplinseite.moc"
