/*
 * Qt Test cases that open the main window Kolvadin on list files built in a temporary directory,
 * then check the club and shooter lists, their scroll bars, counters, marked rows and module-wide
 * state such as VereinAnzahl, VereinPos and VereinAbfrage. Each test builds its own file with
 * ListenDatei and opens it through fensterAuf, or through the constructor for the start file.
 * Because the recordsets and counters are shared module state, cleanup calls modulLeeren after
 * every test. ScriptedDialogs answers any message box the window raises, so nothing waits for a
 * user.
 */
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

#include "ListenFixture.h"
#include "lists/Sl_Zeile.h"
#include "lists/Vl_Zeile.h"
#include "platform/db/TextCompare.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulPfade.h"

using namespace ZelModul;

// The two lists of the main window: recordsets, pages, scroll bars, layout.
class TestListen : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    // Holds every list file of the run; QTemporaryDir removes the directory and its files when the
    // test object is destroyed.
    QTemporaryDir dir;
    int n = 0;

    // The counter makes each path unique within the run: the first call gives "l1.kol", the next
    // "l2.kol", so no test reopens another test's file.
    QString neuerPfad() { return dir.filePath(QString("l%1.kol").arg(++n)); }

    // Reads the place column of the 20 visible club rows; rows past the last club are expected to
    // give an empty string.
    static QStringList orte(Kolvadin& f) {
        QStringList l;
        for (int i = 0; i < 20; ++i) l << f.Vl_Zeile[i]->Vl_Ort();
        return l;
    }
    // Returns the 1-based number of the single row painted FarbeMarkiert, 0 if none is, and -1 as
    // soon as a second one turns up. For example, with rows 0 and 3 marked, gefunden becomes 1 at
    // i = 0 and the loop returns -1 at i = 3.
    static int markierteZeile(Kolvadin& f) {
        int gefunden = 0;
        for (int i = 0; i < 20; ++i)
            if (f.Vl_Zeile[i]->BackColor() == FarbeMarkiert) {
                if (gefunden) return -1;
                gefunden = i + 1;
            }
        return gefunden;
    }

  private slots:
    // The program folder comes from the environment once, before any test runs.
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    // Clears the module state after each test so counts and recordsets do not carry over into the
    // next one.
    void cleanup() { modulLeeren(); }

    // In these rows the expected large step is 1 for 5 and 9 clubs and 2 for 25 clubs.
    void scrollBarFolgtDerAnzahl_data() {
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<int>("grossSchritt");
        QTest::newRow("5") << 5 << 1;
        QTest::newRow("9") << 9 << 1;
        QTest::newRow("25") << 25 << 2;
    }
    void scrollBarFolgtDerAnzahl() {
        QFETCH(int, anzahl);
        QFETCH(int, grossSchritt);
        ListenDatei d(neuerPfad());
        d.vereine(anzahl);
        auto f = fensterAuf(d);

        QCOMPARE(VereinAnzahl, anzahl);
        QCOMPARE(f->VScroll->minimum(), 1);
        QCOMPARE(f->VScroll->maximum(), anzahl);
        QCOMPARE(f->VScroll->pageStep(), grossSchritt);
        QCOMPARE(f->VScroll->value(), 1);
        QVERIFY(f->VScroll->isEnabled());
        QCOMPARE(f->AnzVAnz->text(), QString::number(anzahl));
        const QStringList o = orte(*f);
        // Places are written with three digits, so row 0 must read "Ort 001", and every row at or
        // past anzahl must be empty.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(o[i],
                     i < anzahl ? QString("Ort %1").arg(i + 1, 3, 10, QChar('0')) : QString());
        // After opening, the first club is both marked and current, and the recordset, scroll bar
        // and page start all stand at position 1.
        QCOMPARE(markierteZeile(*f), 1);
        QCOMPARE(f->MarkZeile, 1);
        QCOMPARE(f->BsStart, 1);
        QCOMPARE(VereinPos, 1);
        QCOMPARE(VereinAbfrage->absolutePosition(), 1);
    }

    void langerOrtWirdBeimFuellenGekuerzt() {
        ListenDatei d(neuerPfad());
        const QString ort = "Sankt Johann im Walde-Obertal";  // 29 characters
        d.verein(ort + "x", "SV");
        auto f = fensterAuf(d);
        // The 30-character place is cut to its first 23 characters when the row is filled; the
        // club column is unaffected.
        QCOMPARE(f->Vl_Zeile[0]->Vl_Ort(), (ort + "x").left(23));
        QCOMPARE(f->Vl_Zeile[0]->Vl_Verein(), QString("SV"));
    }

    void vSuchIdSetztDenVereinAnDenSeitenanfang_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("pos");
        QTest::newRow("last of 100") << 100 << 100;
        // An ID that does not exist falls back to position 1 rather than leaving the list on club
        // 50.
        QTest::newRow("unknown id") << 4711 << 1;
    }
    void vSuchIdSetztDenVereinAnDenSeitenanfang() {
        QFETCH(int, id);
        QFETCH(int, pos);
        ListenDatei d(neuerPfad());
        d.vereine(100);
        auto f = fensterAuf(d);
        // Start from elsewhere, so the call has to move.
        f->VSuchID(50);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Ort(), QString("Ort 050"));

        f->VSuchID(id);
        QCOMPARE(f->BsStart, pos);
        QCOMPARE(VereinPos, pos);
        QCOMPARE(f->MarkZeile, 1);
        QCOMPARE(f->VScroll->value(), pos);
        QCOMPARE(markierteZeile(*f), 1);
        QCOMPARE(VereinAbfrage->value("VereinsID").toInt(), pos);
        const QStringList o = orte(*f);
        // Rows past club 100 stay empty; for pos 100 only row 0 shows "Ort 100".
        for (int i = 0; i < 20; ++i)
            QCOMPARE(o[i], pos + i <= 100 ? QString("Ort %1").arg(pos + i, 3, 10, QChar('0'))
                                          : QString());
    }

    void schuetzenNachNameDannVorname() {
        ListenDatei d(neuerPfad());
        const int v = d.verein("Bergen", "SV B");
        const int andere = d.verein("Celle", "SV C");
        d.mitglied(d.schuetze("Müller", "Zoe", QDate(1900, 1, 1)), v, "7");
        d.mitglied(d.schuetze("mueller", "Anna", QDate(1980, 5, 17)), v, "3");
        d.mitglied(d.schuetze("Müller", "Anton"), v, "12");
        d.mitglied(d.schuetze("Adler", "Xaver", QDate(1975, 2, 3)), v, "1");
        // Aaron would sort first, but he belongs to the other club and must not appear in the list
        // of the marked club.
        d.mitglied(d.schuetze("Aaron", "Fremd"), andere, "99");
        auto f = fensterAuf(d);

        QStringList namen, daten, nummern;
        for (int i = 0; i < 5; ++i) {
            namen << f->Sl_Zeile[i]->Sl_Name();
            daten << f->Sl_Zeile[i]->Sl_Gebu();
            nummern << f->Sl_Zeile[i]->Sl_MglNr();
        }
        // Umlauts sort with their base letter, case does not matter.
        QCOMPARE(namen, QStringList(
                            {"Adler, Xaver", "mueller, Anna", "Müller, Anton", "Müller, Zoe", ""}));
        // Dates are shown as dd.MM.yyyy, and a shooter without a birth date (Anton) gets an empty
        // cell.
        QCOMPARE(daten, QStringList({"03.02.1975", "17.05.1980", "", "01.01.1900", ""}));
        QCOMPARE(nummern, QStringList({"1", "3", "12", "7", ""}));
        QCOMPARE(SchuetzenAnzahl, 4);
        QCOMPARE(f->AnzSAnz->text(), QString("4"));
        QCOMPARE(f->SchScroll->maximum(), 4);
        QVERIFY(f->sListeOffen);
        QCOMPARE(f->Sl_Zeile[0]->BackColor(), FarbeMarkiert);
    }

    void leereVereinslisteUndVereinOhneMitglieder() {
        ListenDatei d(neuerPfad());
        dialoge.answerMessage(ui::Answer::Ok);  // an empty file is rebuilt with a notice
        auto f = fensterAuf(d);
        QVERIFY(DatenbankOffen);
        QCOMPARE(VereinAnzahl, 0);
        QCOMPARE(f->AnzVAnz->text(), QString("0"));
        QCOMPARE(f->AnzSAnz->text(), QString("0"));
        // With no clubs there is nothing to scroll or mark, so the scroll bar is disabled and no
        // row is marked.
        QVERIFY(!f->VScroll->isEnabled());
        QVERIFY(!f->ScrollEn);
        QVERIFY(!f->sListeOffen);
        QCOMPARE(markierteZeile(*f), 0);

        ListenDatei e(neuerPfad());
        e.verein("Leer");
        // The window is destroyed first and the module state cleared next, before the second file
        // is opened into a fresh window.
        f.reset();
        modulLeeren();
        f = fensterAuf(e);
        QCOMPARE(VereinAnzahl, 1);
        QVERIFY(f->sListeOffen);
        QCOMPARE(SchuetzenAnzahl, 0);
        QVERIFY(!f->SchScroll->isEnabled());
        QCOMPARE(f->AnzSAnz->text(), QString("0"));
    }

    // Filters hold their values apart from the SQL text: an apostrophe or a
    // percent sign in a value is only ever itself.
    void filterMitHochkommaUndProzent() {
        ListenDatei d(neuerPfad());
        const int v = d.verein("Dorf", "SV 100%");
        d.verein("Dorf", "SV 1000");
        d.verein("Dorf", "SV 100");
        d.mitglied(d.schuetze("O'Neil", "Pat"), v);
        d.mitglied(d.schuetze("ONeil", "Pat"), v);
        d.mitglied(d.schuetze("O'Neill", "Sam"), v);
        auto f = fensterAuf(d);

        // The escaped value matches only "SV 100%"; an unescaped percent sign would also have
        // matched "SV 1000" and "SV 100".
        f->SuchKette = {"VereinsAbk LIKE ? ESCAPE '\\'", {"%" + db::likeEscape("100%") + "%"}};
        // "%O'Neil%" also matches "O'Neill", but the first-name value "%Pat%" drops Sam, and
        // "ONeil" never matches, so exactly one shooter remains.
        f->sSuchKette = {"M_Name LIKE ? AND M_Vorname LIKE ?", {"%O'Neil%", "%Pat%"}};
        // The filters take effect only when the file is closed and opened again.
        f->DateiSchließen();
        f->DateiÖffnen();
        QCOMPARE(VereinAnzahl, 1);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Verein(), QString("SV 100%"));
        QCOMPARE(SchuetzenAnzahl, 1);
        QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("O'Neil, Pat"));

        // With both filters cleared, a reopen brings back all three clubs.
        f->SuchFilterLeeren();
        f->DateiSchließen();
        f->DateiÖffnen();
        QCOMPARE(VereinAnzahl, 3);
    }

    // The start file opens at the first display; the frames share the
    // window 8355 : 6555 and each holds 21 rows on whole pixels.
    void startDateiUndAnordnung() {
        ListenDatei d(neuerPfad());
        const int v = d.verein("Bergen", "SV B");
        d.verein("Celle", "SV C");
        d.mitglied(d.schuetze("Adler", "Xaver"), v, "1");
        // The fixture's connection is closed before the window opens the same path itself.
        d.c->close();
        Kolvadin f(d.pfad);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.DateiName, d.pfad);
        QCOMPARE(f.Vl_Zeile[0]->Vl_Ort(), QString("Bergen"));
        QCOMPARE(f.Sl_Zeile[0]->Sl_Name(), QString("Adler, Xaver"));
        // Index 20 is the header row, which shows the column captions rather than data.
        QCOMPARE(f.Vl_Zeile[20]->Vl_Ort(), QString("Ort"));
        QCOMPARE(f.Sl_Zeile[20]->Sl_Name(), QString("Name, Vorname"));

        for (QSize groesse : {QSize(800, 600), QSize(1280, 900)}) {
            f.resize(groesse);
            QTRY_COMPARE(f.size(), groesse);
            const double innen = ui::pixelsToTwipsX(f.centralWidget()->width());
            // The club frame takes 8355 of 14910 (8355 + 6555) parts of the inner width, within 30
            // twips of rounding.
            QVERIFY(qAbs(ui::pixelsToTwipsX(f.VL_Rahmen->width()) - innen * 8355 / 14910) < 30);
            // The shooter frame starts exactly where the club frame ends.
            QCOMPARE(f.SL_Rahmen->x(), f.VL_Rahmen->width());
            for (bool verein : {true, false}) {
                QList<ZeilenSteuerung*> zeilen;
                for (int k = 0; k <= 20; ++k)
                    zeilen << (verein ? static_cast<ZeilenSteuerung*>(f.Vl_Zeile[k])
                                      : f.Sl_Zeile[k]);
                const QLabel* bez = verein ? f.BezVAnz : f.BezSAnz;
                const QScrollBar* s = verein ? f.VScroll : f.SchScroll;
                // The header row 20 sits above row 0, so their distance is one row step.
                const int schritt = zeilen[0]->y() - zeilen[20]->y();
                QVERIFY(schritt > 0);
                for (int k = 1; k < 20; ++k) QCOMPARE(zeilen[k]->y() - zeilen[k - 1]->y(), schritt);
                // Neighbours share one pixel: the borders coincide.
                QCOMPARE(zeilen[0]->height(), schritt + 1);
                // The last data row must end above the count label.
                QVERIFY(zeilen[19]->geometry().bottom() < bez->y());
                QCOMPARE(s->y(), zeilen[20]->y());
                QCOMPARE(s->geometry().bottom(), zeilen[19]->geometry().bottom());
                // The scroll bar's right edge stays two pixels inside the width of the label's
                // parent.
                QCOMPARE(s->geometry().right(), bez->parentWidget()->width() - 1 - 2);
            }
        }
        f.close();
    }
};

// Generates the main function that runs every TestListen slot.
QTEST_MAIN(TestListen)
#include "tst_listen.moc"
