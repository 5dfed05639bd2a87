/*
 * Drives the main window's club and shooter lists with key presses, mouse clicks, wheel turns,
 * scroll bar actions and head-cell clicks, and checks where the mark, the page start and the
 * queries end up. Each test builds its own database file with ListenDatei and opens it in a shown
 * window through zeigen. Afterwards cleanup empties the shared module state the window left
 * behind. pruefeVereinsliste checks that the club list's page start, marked row, query position,
 * scroll bar and row colour agree, and most tests end with it. The type-ahead timer is stopped on
 * opening, so only the test's own calls age a typed chain.
 */
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "ListenFixture.h"
#include "lists/ListenAbfragen.h"
#include "lists/Sl_Zeile.h"
#include "lists/Vl_Zeile.h"
#include "platform/db/TextCompare.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulPfade.h"

using namespace ZelModul;

// Moving the marks, sorting by a head cell and the type-ahead search.
class TestBlaettern : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    QTemporaryDir dir;
    int n = 0;

    // Numbers the files b1.kol, b2.kol and so on, so each test starts on a file of its own.
    QString neuerPfad() { return dir.filePath(QString("b%1.kol").arg(++n)); }

    // The invariants every move keeps.
    static void pruefeVereinsliste(Kolvadin& f) {
        // BsStart is the club in the first row and MarkZeile the 1-based marked row, so BsStart 2
        // with the mark on row 20 makes club 2 + 20 - 1 = 21 current; the query, scroll bar, row
        // colour and place text must all agree with it.
        QCOMPARE(VereinPos, f.BsStart + f.MarkZeile - 1);
        QCOMPARE(VereinAbfrage->absolutePosition(), VereinPos);
        QCOMPARE(f.VScroll->value(), VereinPos);
        QCOMPARE(f.Vl_Zeile[f.MarkZeile - 1]->BackColor(), FarbeMarkiert);
        QCOMPARE(f.Vl_Zeile[f.MarkZeile - 1]->Vl_Ort(), VereinAbfrage->text("Ort"));
    }
    // Same form as ListenDatei::vereine writes, so ort(21) is the 21st club in place order.
    static QString ort(int i) { return QString("Ort %1").arg(i, 3, 10, QChar('0')); }
    static void taste(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(w, k, m);
    }

    // A shown window on a database, with the type-ahead clock in the test's hand.
    std::unique_ptr<Kolvadin> zeigen(ListenDatei& d) {
        // Shown before the file is opened, since fensterAuf opens it only after the first display;
        // a window that never became active gives null, which each test catches with QVERIFY(f).
        auto f = fensterAuf(d, true);
        if (f) f->SuchKettenTimer->stop();
        return f;
    }

  private slots:
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    // Runs after each test function, so the next window starts without the last one's queries,
    // connection or counts.
    void cleanup() { modulLeeren(); }

    void pfeiltastenVerschiebenDieSeite() {
        ListenDatei d(neuerPfad());
        d.vereine(100);
        d.c->begin();
        // Club 21 is the one the scroll below lands on, so this member appears only once that club
        // is loaded.
        d.mitglied(d.schuetze("Einundzwanzig", "Eva"), 21);
        d.c->commit();
        auto f = zeigen(d);
        QVERIFY(f);

        qint16 zeile = 19;
        // Row index 19 is the 20th and last row of the page, hence MarkZeile 20.
        f->Vl_Zeile_Click(zeile);
        QCOMPARE(f->MarkZeile, 20);
        // Down on the last row shifts the page by one instead of moving the mark: BsStart goes
        // from 1 to 2 and the current club from 20 to 21.
        taste(f->Vl_Zeile[0], Qt::Key_Down);
        QCOMPARE(f->BsStart, 2);
        QCOMPARE(f->MarkZeile, 20);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Ort(), ort(2));
        QCOMPARE(f->Vl_Zeile[19]->Vl_Ort(), ort(21));
        // Row index 18 of the shifted page now shows club 20, unmarked.
        QCOMPARE(f->Vl_Zeile[18]->BackColor(), FarbeTabelle);
        pruefeVereinsliste(*f);
        QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("Einundzwanzig, Eva"));
        QVERIFY(f->Vl_Zeile[0]->hasFocus());

        // Left and right only move the focus.
        taste(f->Vl_Zeile[0], Qt::Key_Right);
        QVERIFY(f->Sl_Zeile[0]->hasFocus());
        taste(f->Sl_Zeile[0], Qt::Key_Left);
        QVERIFY(f->Vl_Zeile[0]->hasFocus());
        QCOMPARE(VereinPos, 21);

        // Up from the top of the page shifts it back; at the first club nothing moves.
        zeile = 0;
        // Row 0 of the page starting at 2 makes club 2 current.
        f->Vl_Zeile_Click(zeile);
        taste(f->Vl_Zeile[0], Qt::Key_Up);
        QCOMPARE(f->BsStart, 1);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Ort(), ort(1));
        pruefeVereinsliste(*f);
        taste(f->Vl_Zeile[0], Qt::Key_Up);
        QCOMPARE(VereinPos, 1);
        pruefeVereinsliste(*f);

        // At the last club Down changes nothing; Page Down and End never do.
        f->VSuchID(100);
        // Home is in the loop too and likewise changes neither value.
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home}) {
            taste(f->Vl_Zeile[0], k);
            QCOMPARE(VereinPos, 100);
            QCOMPARE(f->BsStart, 100);
        }
        pruefeVereinsliste(*f);
    }

    void seitenKlickUndZeilenKlick() {
        ListenDatei d(neuerPfad());
        d.vereine(100);
        auto f = zeigen(d);
        QVERIFY(f);
        // From 1 the page step lands on 11, still inside rows 1 to 20, so only the mark moves.
        f->VScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(VereinPos, 11);
        QCOMPARE(f->MarkZeile, 11);
        QCOMPARE(f->BsStart, 1);
        pruefeVereinsliste(*f);
        // 21 lies past the page: it scrolls just far enough to keep the mark on the last row, 2 +
        // 20 - 1 = 21.
        f->VScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(VereinPos, 21);
        QCOMPARE(f->MarkZeile, 20);
        QCOMPARE(f->BsStart, 2);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Ort(), ort(2));
        pruefeVereinsliste(*f);

        // A real click on a row.
        QTest::mouseClick(f->Vl_Zeile[4]->zelle(1), Qt::LeftButton);
        // Row index 4 on the page starting at 2 gives 2 + 5 - 1 = 6.
        QCOMPARE(VereinPos, 6);
        pruefeVereinsliste(*f);
    }

    // A page click ends where the row steps of the arrow keys end: the same
    // texts cell by cell (a long place cut where a whole page was filled,
    // whole where a step filled the row), the same colours, the same mark.
    void seitenKlickEndetWieZeilenSchritte() {
        ListenDatei d(neuerPfad());
        d.c->begin();
        for (int i = 1; i <= 300; ++i)
            d.verein(QString("Ort %1 mit einem sehr langen Namen").arg(i, 3, 10, QChar('0')),
                     QString("V%1").arg(i), QString::number(i));
        d.c->commit();
        // A snapshot of position, page start, mark, current place, and every cell text and colour
        // of the 20 page rows.
        auto stand = [](Kolvadin& f) {
            QStringList s{QString::number(VereinPos), QString::number(f.BsStart),
                          QString::number(f.MarkZeile), VereinAbfrage->value("Ort").toString()};
            for (int i = 0; i < 20; ++i) {
                for (ZeilenZelle* z : f.Vl_Zeile[i]->zellen()) s << z->text();
                s << QString::number(f.Vl_Zeile[i]->BackColor());
            }
            return s;
        };
        // Page steps of 30 rows: within the page, across it, and back.
        const int schritte[] = {30, 30, 30, -30, -30, -30};
        QList<QStringList> geklickt, geschritten;
        {
            auto f = zeigen(d);
            QVERIFY(f);
            for (int n : schritte) {
                f->VScroll->triggerAction(n > 0 ? QAbstractSlider::SliderPageStepAdd
                                                : QAbstractSlider::SliderPageStepSub);
                geklickt << stand(*f);
            }
        }
        // The first window went with its scope; emptying the module lets the second start from the
        // same state.
        modulLeeren();
        {
            auto f = zeigen(d);
            QVERIFY(f);
            for (int n : schritte) {
                // The same distance as the page step, one Down or Up at a time on row 0.
                for (int i = 0; i < std::abs(n); ++i)
                    taste(f->Vl_Zeile[0], n > 0 ? Qt::Key_Down : Qt::Key_Up);
                geschritten << stand(*f);
            }
        }
        // Each entry pairs one page step with its run of row steps, so a mismatch shows at which
        // step they part.
        QCOMPARE(geklickt, geschritten);
    }

    void klickAufLeereZeileNimmtDieLetzte() {
        ListenDatei d(neuerPfad());
        d.vereine(5);
        auto f = zeigen(d);
        QVERIFY(f);
        // Five clubs leave row index 11 empty; the click takes the last club, club 5 on row 5.
        QTest::mouseClick(f->Vl_Zeile[11]->zelle(1), Qt::LeftButton);
        QCOMPARE(VereinPos, 5);
        QCOMPARE(f->MarkZeile, 5);
        pruefeVereinsliste(*f);
    }

    // The shooter list follows the club only when the drag ends.
    void daumenZiehenOeffnetSchuetzenErstAmEnde() {
        ListenDatei d(neuerPfad());
        d.vereine(40);
        d.c->begin();
        // Club v gets the single member Name<v>, so the shooter list shows which club was last
        // loaded.
        for (int v = 1; v <= 40; ++v) d.mitglied(d.schuetze(QString("Name%1").arg(v), "X"), v);
        d.c->commit();
        auto f = zeigen(d);
        QVERIFY(f);
        f->VScroll->setSliderDown(true);
        // Positions 2, 5, ... 38: the club follows each one while the shooters stay those of club
        // 1.
        for (int wert = 2; wert <= 40; wert += 3) {
            f->VScroll->setSliderPosition(wert);
            QCOMPARE(VereinPos, wert);
            QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("Name1, X"));
        }
        // At 40 the page starts at 21 with the mark on its last row: 21 + 20 - 1 = 40.
        f->VScroll->setSliderPosition(40);
        QCOMPARE(f->MarkZeile, 20);
        QCOMPARE(f->BsStart, 21);
        QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("Name1, X"));
        // Releasing the slider ends the drag, and only then are club 40's shooters read.
        f->VScroll->setSliderDown(false);
        QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("Name40, X"));
        pruefeVereinsliste(*f);
    }

    void mausradFolgtDerMaus() {
        ListenDatei d(neuerPfad());
        d.vereine(3);
        d.c->begin();
        for (int i = 0; i < 3; ++i) d.mitglied(d.schuetze(QString("S%1").arg(i), "X"), 1);
        d.c->commit();
        auto f = zeigen(d);
        QVERIFY(f);
        // One wheel event at the widget's centre; -120 is one notch down, 120 one notch up.
        auto rad = [&](QWidget* w, int delta) {
            const QPoint mitte = w->rect().center();
            QWheelEvent e(mitte, w->mapToGlobal(mitte), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
        };
        // The wheel goes to the club scroll bar until the mouse passes over the shooter list.
        QCOMPARE(f->RadScroll, f->VScroll);
        QTest::mouseMove(f->Sl_Zeile[1]->zelle(1));
        QCOMPARE(f->RadScroll, f->SchScroll);
        rad(f->Sl_Zeile[1]->zelle(1), -120);
        QCOMPARE(SchuetzenPos, 2);
        QCOMPARE(f->SMarkzeile, 2);
        rad(f->SchScroll, -120);  // over the scroll bar too, still one row per notch
        QCOMPARE(SchuetzenPos, 3);
        rad(f->Sl_Zeile[1]->zelle(1), -120);  // the end holds
        QCOMPARE(SchuetzenPos, 3);
        QCOMPARE(VereinPos, 1);

        QTest::mouseMove(f->Vl_Zeile[0]->zelle(0));
        rad(f->Vl_Zeile[0]->zelle(0), -120);
        QCOMPARE(VereinPos, 2);
        rad(f->Vl_Zeile[0]->zelle(0), 120);
        QCOMPARE(VereinPos, 1);
        pruefeVereinsliste(*f);
    }

    void kopfKlickSortiertUndBehaeltFilter() {
        ListenDatei d(neuerPfad());
        // In place order the abbreviations run Z, C, B, A, and in abbreviation order the clubs are
        // Celle, Bremen, Aurich, Ahaus, so the two sorts differ.
        d.verein("Celle", "A-Club", "3");
        d.verein("Aurich", "C-Club", "1");
        d.verein("Bremen", "B-Club", "2");
        d.verein("Ahaus", "Z-Club", "9");
        auto f = zeigen(d);
        QVERIFY(f);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Ort(), QString("Ahaus"));
        // Leaves out number 9, Ahaus; trim is needed because texts are stored with a trailing
        // blank. It takes effect on reopening, which leaves three clubs.
        f->SuchKette = {"trim(VNummer) <> ?", {"9"}};
        f->DateiSchließen();
        f->DateiÖffnen();
        QCOMPARE(VereinAnzahl, 3);

        // The place column is sorted already: nothing is read again, so the
        // mark stays where it was.
        QTest::mouseClick(f->Vl_Zeile[1]->zelle(1), Qt::LeftButton);
        // Row index 20 holds the head cells; cell 1 is the place column.
        QTest::mouseClick(f->Vl_Zeile[20]->zelle(1), Qt::LeftButton);
        QCOMPARE(VereinPos, 2);
        pruefeVereinsliste(*f);

        // Cell 2 is the abbreviation column: the list is read again with the filter kept, Celle's
        // A-Club comes first, and the mark returns to row 1.
        QTest::mouseClick(f->Vl_Zeile[20]->zelle(2), Qt::LeftButton);
        QCOMPARE(f->SortNach, QString("VereinsAbk"));
        QVERIFY(f->Vl_Zeile[20]->zelle(2)->cellFont().bold());
        QVERIFY(!f->Vl_Zeile[20]->zelle(1)->cellFont().bold());
        QCOMPARE(VereinAnzahl, 3);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Verein(), QString("A-Club"));
        QCOMPARE(f->Vl_Zeile[2]->Vl_Verein(), QString("C-Club"));
        QCOMPARE(f->MarkZeile, 1);
        pruefeVereinsliste(*f);
    }

    void tippenSucht_data() {
        QTest::addColumn<QStringList>("orte");
        QTest::addColumn<QList<int>>("tasten");
        QTest::addColumn<QString>("gefunden");
        QTest::addColumn<QString>("kette");
        const QStringList orte = {"Aachen", "Ärzte",  "Augsburg", "bergen",
                                  "Berlin", "Bremen", "Celle"};
        // The chain is kept in capitals while the lower-case bergen is found.
        QTest::newRow("BER, any case")
            << orte << QList<int>{Qt::Key_B, Qt::Key_E, Qt::Key_R} << "bergen"
            << "BER";
        // X after B finds nothing and is not kept; the mark stays on bergen.
        QTest::newRow("B then X stays on B") << orte << QList<int>{Qt::Key_B, Qt::Key_X} << "bergen"
                                             << "B";
        // With X dropped, R makes the chain BR, which passes bergen and Berlin and stops at
        // Bremen.
        QTest::newRow("B X R goes on from B")
            << orte << QList<int>{Qt::Key_B, Qt::Key_X, Qt::Key_R} << "Bremen"
            << "BR";
        QTest::newRow("Ä among the A places")
            << orte << QList<int>{Qt::Key_Adiaeresis, Qt::Key_R} << "Ärzte"
            << "ÄR";
        // No place starts with Z: the chain keeps it, but the list stays on its first club.
        QTest::newRow("nothing after Z") << orte << QList<int>{Qt::Key_Z} << "Aachen"
                                         << "Z";
    }
    void tippenSucht() {
        QFETCH(QStringList, orte);
        QFETCH(QList<int>, tasten);
        QFETCH(QString, gefunden);
        QFETCH(QString, kette);
        ListenDatei d(neuerPfad());
        for (const QString& o : orte) d.verein(o);
        auto f = zeigen(d);
        QVERIFY(f);
        // The found club ends up at the top of the page with the mark on it.
        for (int k : tasten) taste(f->Vl_Zeile[0], Qt::Key(k));
        QCOMPARE(f->vTippKette, kette);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Ort(), gefunden);
        QCOMPARE(f->MarkZeile, 1);
        pruefeVereinsliste(*f);
    }

    void ketteVerfaelltNachFuenfTakten() {
        ListenDatei d(neuerPfad());
        d.verein("Bergen");
        d.verein("Celle");
        auto f = zeigen(d);
        QVERIFY(f);
        taste(f->Vl_Zeile[0], Qt::Key_C);
        QCOMPARE(f->vTippKette, QString("C"));
        // The timer is stopped, so each call is one tick: four leave the chain and the fifth
        // clears it.
        for (int i = 0; i < 4; ++i) f->SuchKettenTimer_Timer();
        QCOMPARE(f->vTippKette, QString("C"));
        f->SuchKettenTimer_Timer();
        QCOMPARE(f->vTippKette, QString());
        // A new chain: B finds Bergen again.
        taste(f->Vl_Zeile[0], Qt::Key_B);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Ort(), QString("Bergen"));
        // Typing in the club list leaves the shooter list's chain empty.
        QCOMPARE(f->sTippKette, QString());
    }

    void ziffernBlockUndSchuetzen() {
        ListenDatei d(neuerPfad());
        // Numbers 12, 71 and 75 share a first digit in two cases, so the chain needs two digits to
        // tell 71 from 75.
        d.verein("A", "", "12");
        d.verein("B", "", "71");
        d.verein("C", "", "75");
        d.c->begin();
        // All three shooters are in club 3 (number 75); by surname they sort Maier, Müller, Mxyz,
        // and by birth date Mxyz, Maier, Müller.
        d.mitglied(d.schuetze("Maier", "Zoe", QDate(1950, 1, 1)), 3, "5");
        d.mitglied(d.schuetze("Müller", "Anna", QDate(1960, 1, 1)), 3, "4");
        d.mitglied(d.schuetze("Mxyz", "Bea", QDate(1940, 1, 1)), 3, "6");
        d.c->commit();
        auto f = zeigen(d);
        QVERIFY(f);
        QTest::mouseClick(f->Vl_Zeile[20]->zelle(0), Qt::LeftButton);
        QCOMPARE(f->SortNach, QString("VNummer"));
        // A keypad 7 counts like the main-row digit.
        taste(f->Vl_Zeile[0], Qt::Key_7, Qt::KeypadModifier);
        taste(f->Vl_Zeile[0], Qt::Key_5);
        QCOMPARE(f->vTippKette, QString("75"));
        QCOMPARE(f->Vl_Zeile[0]->VL_Nummer(), QString("75"));
        QCOMPARE(SchuetzenAnzahl, 3);

        // Surnames only; M and the key of Ü find Müller.
        taste(f->Sl_Zeile[0], Qt::Key_M);
        taste(f->Sl_Zeile[0], Qt::Key_Udiaeresis);
        QCOMPARE(f->sTippKette, QString("MÜ"));
        QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("Müller, Anna"));
        QCOMPARE(SchuetzenPos, 2);
        QCOMPARE(f->SchScroll->value(), 2);

        // Sorted by birth date nothing is searched.
        QTest::mouseClick(f->Sl_Zeile[20]->zelle(2), Qt::LeftButton);
        QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("Mxyz, Bea"));
        // Cleared by hand, since the stopped timer never ages the MÜ chain.
        f->sTippKette.clear();
        taste(f->Sl_Zeile[0], Qt::Key_M);
        QCOMPARE(SchuetzenPos, 1);
        QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("Mxyz, Bea"));
    }

    // Type-ahead folds as the list sorts: a sorted list never has a match
    // after the walk has passed.
    void tippFaltungFolgtDerSortierung() {
        QStringList texte = {"Ärzte",  "aachen",      "Augsburg", "Öhringen", "Oberhof",
                             "ßtadt",  "Straße",      "Zell",     "über",     "Ulm",
                             "éclair", "Eckernförde", "  Bad",    "bad"};
        // Sorted the way the list sorts, on trimmed text, while tippVergleich below gets the
        // untrimmed text such as "  Bad".
        std::sort(texte.begin(), texte.end(), [](const QString& a, const QString& b) {
            return db::jetCompare(a.trimmed(), b.trimmed()) < 0;
        });
        for (const QString& kette :
             {QString("A"), QString("Ä"), QString("O"), QString("SS"), QString("ß"), QString("U"),
              QString("E"), QString("B"), QString("ST")}) {
            // Once a text reports Vorbei, no later one may report Gefunden; otherwise a walk that
            // stops there would miss a match.
            bool vorbei = false;
            for (const QString& t : texte) {
                const auto r = kol::tippVergleich(t, kette);
                QVERIFY2(!(vorbei && r == kol::TippTreffer::Gefunden), qPrintable(kette + " " + t));
                if (r == kol::TippTreffer::Vorbei) vorbei = true;
            }
        }
        QCOMPARE(kol::tippVergleich("Ärzte", "A"), kol::TippTreffer::Gefunden);
        // A null value neither matches nor ends the walk.
        QCOMPARE(kol::tippVergleich(QVariant(), "A"), kol::TippTreffer::Weiter);
        QCOMPARE(kol::tippVergleich("Celle", "B"), kol::TippTreffer::Vorbei);
    }
};

// Creates the application object and runs the private slots, with initTestCase first and cleanup
// after each test function.
QTEST_MAIN(TestBlaettern)
#include "tst_blaettern.moc"
