/*
 * Drives the SelVereinDiszi chooser, which lists clubs or disciplines in 11 label rows beside a
 * scroll bar and a sort box. It writes the chosen entry into the caller's AuswahlAntwort slots.
 * Each test gets a fresh database file, opens the chooser with oeffnen and moves the cursor by
 * bar, click or row steps. It then reads back the row texts, the single marked row and the
 * caller's answer. The chosen sort orders live in ZelModul between openings, so init resets both
 * before every test.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "MitgliedFixture.h"
#include "memberships/SelVereinDiszi.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/WindowChain.h"
#include "state/ZelModulFarben.h"

namespace {

// The caller is both the parent window, which the chooser disables while open, and the receiver of
// the answer.
struct Aufrufer : QWidget, AuswahlAntwort {};

// Opens the chooser over the caller as the memberships window does.
SelVereinDiszi* oeffnen(Aufrufer& a, bool vListe) {
    // The answer slots are cleared first so a test can tell what this opening wrote from what an
    // earlier one left. Form_Activate is called so the rows are filled when oeffnen returns.
    auto* s = new SelVereinDiszi;
    s->AufrufForm = &a;
    s->Antwort = &a;
    s->VListe = vListe;
    a.AntwortID = 0;
    a.AntwortNummer.clear();
    a.AntwortKette.clear();
    ui::showChild(&a, s);
    s->Form_Activate();
    return s;
}

// Collects the texts of the rows, dropping trailing empty ones so that the size counts the rows in
// use.
QStringList zeilen(SelVereinDiszi* s) {
    QStringList t;
    for (QLabel* z : s->TZeile) t << z->text();
    while (!t.isEmpty() && t.last().isEmpty()) t.removeLast();
    return t;
}

// Returns the index of the row painted in the marked colour: -1 for none and 99 for more than one,
// so a double mark fails any compare.
int markiert(SelVereinDiszi* s) {
    int n = -1;
    for (int r = 0; r < 11; ++r)
        if (s->TZeile[r]->palette().color(QPalette::Window) == ui::vbColor(ZelModul::FarbeMarkiert))
            n = n < 0 ? r : 99;
    return n;
}

}  // namespace

class TstSelVereinDiszi : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<MitgliedDatei> datei;

  private slots:
    // The file name joins the test function and the data tag without spaces, so each data row
    // works on its own database.
    void init() {
        ZelModul::SelSortVerein = 0;
        ZelModul::SelSortDiszi = 0;
        datei = std::make_unique<MitgliedDatei>(dir.filePath(QStringLiteral("%1.kol").arg(
            QTest::currentTestFunction() + QString(QTest::currentDataTag()).remove(' '))));
        ZelModul::Verbindung = datei->c;
    }
    void cleanup() {
        ZelModul::Verbindung.reset();
        datei.reset();
    }

    void fenster() {
        Aufrufer a;
        auto* s = oeffnen(a, true);
        QVERIFY(!a.isEnabled());
        // The size and the row geometry are given in twips and converted with ui::twipsToPixels.
        QCOMPARE(s->size(), ui::twipsToPixels(QSize(6015, 3750)));
        QCOMPARE(s->BezSort->text(), QString("Sortieren nach:"));
        QCOMPARE(s->CmdHelp->text(), QString("Hilfe"));
        QCOMPARE(s->OKButton->text(), QString("OK"));
        QCOMPARE(s->CancelButton->text(), QString("Abbrechen"));
        QVERIFY(!s->SelSort->isEditable());
        QCOMPARE(s->TZeile[10]->geometry(), ui::twipsToPixels(QRect(120, 3240, 4215, 255)));
        s->close();
    }

    // The bar and the rows for club tables of several sizes.
    void tabelle_data() {
        QTest::addColumn<int>("vereine");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("seite");
        QTest::addColumn<int>("zeilen");
        // max is the last club index, vereine - 1, or 0 when there is none.
        QTest::newRow("25 clubs") << 25 << 24 << 2 << 11;
        QTest::newRow("11 clubs") << 11 << 10 << 1 << 11;
        QTest::newRow("one club") << 1 << 0 << 1 << 1;
        QTest::newRow("none") << 0 << 0 << 1 << 1;
    }
    void tabelle() {
        QFETCH(int, vereine);
        QFETCH(int, max);
        QFETCH(int, seite);
        QFETCH(int, zeilen);
        datei->vereine(vereine);
        ZelModul::SelSortVerein = 2;  // by place: the fixture's order
        Aufrufer a;
        auto* s = oeffnen(a, true);
        QCOMPARE(s->windowTitle(), QString("Auswahl Verein"));
        QCOMPARE(s->TabKopf->text(), QString("Verein"));
        QCOMPARE(s->VScroll->minimum(), 0);
        QCOMPARE(s->VScroll->maximum(), max);
        QCOMPARE(s->VScroll->pageStep(), seite);
        // With no club the list still holds one entry whose row text is not empty, so one row
        // counts.
        QCOMPARE(::zeilen(s).size(), vereine ? zeilen : 1);
        QCOMPARE(markiert(s), 0);
        // Down to the end by the bar: one row at a time, the cursor follows.
        for (int v = 1; v <= max; ++v) s->VScroll->setValue(v);
        QCOMPARE(s->CursorPos(), max);
        QCOMPARE(s->TopPos(), std::max(0, max - 10));
        QCOMPARE(markiert(s), std::min(max, 10));
        if (vereine > 0)
            QCOMPARE(s->TZeile[std::min(max, 10)]->text(), QString("%1  V%1").arg(vereine));
        s->OKButton_Click();
        // OK answers the club's abbreviation; with no club the one empty entry answers an empty
        // text.
        QCOMPARE(a.AntwortKette, vereine ? QString("V%1").arg(vereine) : QString());
        QVERIFY(a.isEnabled());
    }

    // A jump of the bar ends where steps row by row would: the rows scrolled
    // just far enough to show the cursor, only the cursor marked.
    void sprung_data() {
        QTest::addColumn<int>("von");
        QTest::addColumn<int>("ziel");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("zeile");
        // With 30 clubs and 11 rows, a jump to 20 leaves the top at 10 so row 10 holds the cursor.
        // Jumping back from 25 (top 15) to 3 puts it on row 0 with top 3, while back to 20 stays
        // within the rows: top 15, row 5.
        QTest::newRow("within the first rows") << 0 << 7 << 0 << 7;
        QTest::newRow("beyond the last row") << 0 << 20 << 10 << 10;
        QTest::newRow("to the end") << 0 << 29 << 19 << 10;
        QTest::newRow("back above the first row") << 25 << 3 << 3 << 0;
        QTest::newRow("back within the rows") << 25 << 20 << 15 << 5;
    }
    void sprung() {
        QFETCH(int, von);
        QFETCH(int, ziel);
        QFETCH(int, top);
        QFETCH(int, zeile);
        datei->vereine(30);
        ZelModul::SelSortVerein = 2;
        Aufrufer a;
        auto* s = oeffnen(a, true);
        s->VScroll->setValue(von);
        s->VScroll->setValue(ziel);
        QCOMPARE(s->CursorPos(), ziel);
        QCOMPARE(s->TopPos(), top);
        QCOMPARE(markiert(s), zeile);
        // Row r shows club top + r + 1 because the cursor index is 0-based.
        for (int r = 0; r < 11; ++r)
            QCOMPARE(s->TZeile[r]->text(), QString("%1  V%1").arg(top + r + 1));
        s->OKButton_Click();
        QCOMPARE(a.AntwortKette, QString("V%1").arg(ziel + 1));
    }

    // A click below the last entry selects the last entry.
    void klick() {
        datei->vereine(5);
        Aufrufer a;
        auto* s = oeffnen(a, true);
        // Row 8 lies below the five entries, and the bar follows the cursor to 4.
        s->TZeile_Click(8);
        QCOMPARE(s->CursorPos(), 4);
        QCOMPARE(markiert(s), 4);
        QCOMPARE(s->VScroll->value(), 4);
        s->close();
    }

    void runter() {
        datei->vereine(20);
        ZelModul::SelSortVerein = 2;
        Aufrufer a;
        auto* t = oeffnen(a, true);
        // Puts the cursor on the last visible row, index 10 with top 0.
        t->TZeile_Click(10);
        QCOMPARE(t->CursorPos(), 10);
        QCOMPARE(t->TZeile[0]->text(), QString("1  V1"));
        // Stepping down from the last row scrolls by one: cursor 11, top 1, and the mark stays on
        // row 10.
        t->ZeileRunter();
        QCOMPARE(t->TopPos(), 1);
        QCOMPARE(t->TZeile[0]->text(), QString("2  V2"));
        QCOMPARE(t->TZeile[10]->text(), QString("12  V12"));
        QCOMPARE(markiert(t), 10);
        // The bar takes the focus; this is checked only when the window is active.
        QVERIFY(t->VScroll->hasFocus() || !t->isActiveWindow());
        // Stepping up within the rows moves only the mark: the cursor goes to 10, the top stays 1
        // and row 9 is marked.
        t->ZeileHoch();
        QCOMPARE(t->CursorPos(), 10);
        QCOMPARE(t->TopPos(), 1);
        QCOMPARE(markiert(t), 9);
        t->close();
    }

    // The three club orders, remembered for the next opening in the run.
    void vereinsOrdnung() {
        // The arguments are place, abbreviation and number; a row shows the number, two spaces and
        // the abbreviation.
        datei->verein("Zell", "abk", "");
        datei->verein("Aach", "Bogen", "2");
        datei->verein("Mitte", "Adler", "10");
        Aufrufer a;
        auto* s = oeffnen(a, true);
        QCOMPARE(s->SelSort->count(), 3);
        QCOMPARE(s->SelSort->itemText(1), QString("Vereinsabkürzung"));
        // This data gives the same order under indices 0 and 1, so only the switch to 2, by place
        // (Aach, Mitte, Zell), shows a change.
        QCOMPARE(zeilen(s), (QStringList{"  abk", "10  Adler", "2  Bogen"}));
        s->SelSort->setCurrentIndex(2);
        QCOMPARE(zeilen(s), (QStringList{"2  Bogen", "10  Adler", "  abk"}));
        s->SelSort->setCurrentIndex(1);
        QCOMPARE(zeilen(s), (QStringList{"  abk", "10  Adler", "2  Bogen"}));
        s->CancelButton_Click();
        QCOMPARE(a.AntwortID, 0);
        QCOMPARE(a.AntwortKette, QString());
        // The chosen index is kept even after Cancel, and the next opening starts on it.
        QCOMPARE(ZelModul::SelSortVerein, qint16(1));

        auto* t = oeffnen(a, true);
        QCOMPARE(t->SelSort->currentIndex(), 1);
        QCOMPARE(zeilen(t), (QStringList{"  abk", "10  Adler", "2  Bogen"}));
        t->TZeile_Click(1);
        // A double click on the clicked row answers as OK does and enables the caller again.
        t->TZeile_DblClick(1);
        QCOMPARE(a.AntwortKette, QString("Adler"));
        QCOMPARE(a.AntwortNummer, QString("10"));
        QCOMPARE(a.AntwortID, 3);
        QVERIFY(a.isEnabled());
    }

    void disziplinen() {
        disziplinenDatei(dir.path(), {{"1.10", "frei"},
                                      {"1.20", "Über"},
                                      {"1.30", "Zimmer"},
                                      {"1.40", "zz"},
                                      {"1.50", "Luftgewehr"}});
        Aufrufer a;
        auto* s = oeffnen(a, false);
        QCOMPARE(s->windowTitle(), QString("Auswahl Disziplin"));
        QCOMPARE(s->TabKopf->text(), QString("Disziplin"));
        QCOMPARE(s->SelSort->itemText(0), QString("Disziplin- Nummer"));
        QCOMPARE(s->SelSort->itemText(1), QString("Disziplin- Bezeichnung"));
        const QStringList tabelle{"1.10  frei", "1.20  Über", "1.30  Zimmer", "1.40  zz",
                                  "1.50  Luftgewehr"};
        QCOMPARE(zeilen(s), tabelle);
        s->SelSort->setCurrentIndex(1);
        // The expected order is by character code: capitals before lowercase letters, and Ü after
        // z.
        QCOMPARE(zeilen(s), (QStringList{"1.50  Luftgewehr", "1.30  Zimmer", "1.10  frei",
                                         "1.40  zz", "1.20  Über"}));
        s->TZeile_Click(1);
        s->OKButton_Click();
        // A discipline answers no ID, only its number and designation.
        QCOMPARE(a.AntwortID, 0);
        QCOMPARE(a.AntwortNummer, QString("1.30"));
        QCOMPARE(a.AntwortKette, QString("Zimmer"));

        auto* t = oeffnen(a, false);
        QCOMPARE(t->SelSort->currentIndex(), 1);
        t->SelSort->setCurrentIndex(0);
        QCOMPARE(zeilen(t), tabelle);
        // Closed by its close box: the caller's cleared slots stay.
        t->close();
        QCOMPARE(a.AntwortKette, QString());
        QCOMPARE(a.AntwortNummer, QString());
        QVERIFY(a.isEnabled());

        // With no discipline counted the list holds one empty entry, and OK answers nothing.
        ZelModul::DisziplinenAnzahl = 0;
        auto* u = oeffnen(a, false);
        QCOMPARE(u->Liste().size(), size_t(1));
        u->OKButton_Click();
        QCOMPARE(a.AntwortKette, QString());
    }

    // The club table cannot be read: the message, one empty entry, and OK
    // reads as cancelled.
    void lesefehler() {
        // The table is dropped so the read fails while oeffnen loads the list; the scripted dialog
        // answers the error message.
        datei->c->execute("DROP TABLE Vereinsliste");
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Ok);
        Aufrufer a;
        auto* s = oeffnen(a, true);
        QCOMPARE(dialoge.asked().size(), 1);
        QCOMPARE(dialoge.asked()[0].title, QString("Zelvon - Datenbankfehler"));
        QVERIFY(
            dialoge.asked()[0].text.startsWith("Die Vereine konnten nicht gelesen werden.\r\n"));
        QCOMPARE(s->Liste().size(), size_t(1));
        s->OKButton_Click();
        QCOMPARE(a.AntwortKette, QString());
        QVERIFY(a.isEnabled());
    }
};

QTEST_MAIN(TstSelVereinDiszi)
#include "tst_selvereindiszi.moc"
