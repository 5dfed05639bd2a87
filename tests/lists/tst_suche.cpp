/*
 * Qt Test cases for the club search dialog SuchVerein and the shooter search window SuchSchütze,
 * both opened through the main window's menu handlers. Each test builds a list file, opens
 * Kolvadin on it, opens a search window and finds it again among the visible top-level widgets by
 * object name, then drives it with simulated keys, mouse clicks and wheel events. The checks look
 * at the main window's club and shooter lists, the filters SuchKette and sSuchKette, positions and
 * marks, and whether the main window is enabled. A double click in the shooter results hands the
 * found member over to the main lists. cleanup deletes leftover search windows and clears the
 * module state.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "ListenFixture.h"
#include "lists/Sl_Zeile.h"
#include "lists/Su_Zeile.h"
#include "lists/SuchSchuetze.h"
#include "lists/SuchVerein.h"
#include "lists/Vl_Zeile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulPfade.h"

using namespace ZelModul;

// The club search and the shooter search window.
class TestSuche : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    // Holds every list file of the run; QTemporaryDir removes the directory and its files when the
    // test object is destroyed.
    QTemporaryDir dir;
    int n = 0;

    // Each call numbers a new file: "s1.kol", then "s2.kol", and so on.
    QString neuerPfad() { return dir.filePath(QString("s%1.kol").arg(++n)); }

    // Returns the first visible top-level widget with that object name, cast without a type check,
    // or nullptr. A window that is hidden therefore counts as closed.
    template <typename Fenster>
    static Fenster* offen(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QString::fromUtf8(name) && w->isVisible())
                return static_cast<Fenster*>(w);
        return nullptr;
    }
    // Clicking the menu handler opens the window, and the lookup returns nullptr if it did not
    // appear.
    static SuchVerein* suchVerein(Kolvadin& f) {
        f.MnuSuchVerein_Click();
        return offen<SuchVerein>("SuchVerein");
    }
    static SuchSchütze* suchSchuetze(Kolvadin& f) {
        f.MnuSuchSchütze_Click();
        return offen<SuchSchütze>("SuchSchütze");
    }
    // Stops at VereinAnzahl, so a filter that leaves one club yields a one-element list that can
    // be compared directly with the expected places.
    static QStringList orte(Kolvadin& f) {
        QStringList l;
        for (int i = 0; i < VereinAnzahl && i < 20; ++i) l << f.Vl_Zeile[i]->Vl_Ort();
        return l;
    }
    // A double click as the window system delivers it: the click first.
    static void doppelklick(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
    }
    // The column index selects what is searched; the data rows use 0 for the place, 1 for the
    // name, 2 for the abbreviation and 3 for the number. The text is cleared before typing so
    // earlier input does not add to it.
    static void suchen(SuchVerein* s, int spalte, const QString& text) {
        s->SuchListe->setCurrentIndex(spalte);
        s->SuchText->clear();
        QTest::keyClicks(s->SuchText, text);
        QTest::mouseClick(s->CmdSuchen, Qt::LeftButton);
    }

    // Four clubs, and a shooter filter that the club search must leave alone.
    std::unique_ptr<Kolvadin> vierVereine() {
        ListenDatei d(neuerPfad());
        // The four strings are written in the order place, abbreviation, number and name, matching
        // the columns the search rows use.
        const int b = d.verein("Bergen", "SV B", "1030", "Schützenverein Bergen");
        d.verein("O'Neil City", "SV O", "0301", "Gilde");
        d.verein("Bremen", "SV R", "300", "Schützenbund");
        d.verein("Celle", "SV C", "3", "Celler Schützen");
        d.mitglied(d.schuetze("Meier", "Hans"), b);
        d.mitglied(d.schuetze("Schulz", "Eva"), b);
        auto f = fensterAuf(d);
        // Setting the shooter filter alone does nothing; the file has to be closed and reopened
        // for it to apply.
        f->sSuchKette = {"M_Name LIKE ?", {"%Meier%"}};
        f->DateiSchließen();
        f->DateiÖffnen();
        return f;
    }

    // The main window on one club with the shooters Name01 .. Name25.
    std::unique_ptr<Kolvadin> fuenfundzwanzigSchuetzen() {
        ListenDatei d(neuerPfad());
        const int v = d.verein("Ort", "SV");
        // One transaction wraps the 25 inserts. The two-digit padding (1 gives "Name01") makes
        // text order equal number order.
        d.c->begin();
        for (int i = 1; i <= 25; ++i)
            d.mitglied(d.schuetze(QString("Name%1").arg(i, 2, 10, QChar('0')), "X"), v);
        d.c->commit();
        return fensterAuf(d);
    }

  private slots:
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    void cleanup() {
        // The windows are collected as QPointers first: if deleting one also destroys another, its
        // pointer turns null and is skipped instead of being deleted twice.
        QList<QPointer<QWidget>> fenster;
        for (QWidget* w : QApplication::topLevelWidgets()) fenster << w;
        for (const QPointer<QWidget>& w : fenster)
            if (w && w->objectName().startsWith("Such")) delete w.data();
        modulLeeren();
    }

    void vereinSuchen_data() {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("gefunden");
        // In the number column "03" matches "1030" and "0301", but not "300" or "3".
        QTest::newRow("number contains 03") << 3 << "03" << QStringList{"Bergen", "O'Neil City"};
        QTest::newRow("apostrophe in the place") << 0 << "O'Neil" << QStringList{"O'Neil City"};
        // A typed % is passed through as a wildcard, and case is ignored, so "b%n" finds both
        // Bergen and Bremen.
        QTest::newRow("typed % is a wildcard") << 0 << "b%n" << QStringList{"Bergen", "Bremen"};
        QTest::newRow("name, any case")
            << 1 << "SCHÜTZEN" << QStringList{"Bergen", "Bremen", "Celle"};
        // "v r" is matched inside the abbreviation "SV R" only.
        QTest::newRow("abbreviation") << 2 << "v r" << QStringList{"Bremen"};
    }
    void vereinSuchen() {
        QFETCH(int, spalte);
        QFETCH(QString, text);
        QFETCH(QStringList, gefunden);
        auto f = vierVereine();
        SuchVerein* s = suchVerein(*f);
        QVERIFY(s);
        // While the search is open, the main window is disabled.
        QVERIFY(!f->isEnabled());
        QCOMPARE(s->windowTitle(), QString("Suchen"));
        suchen(s, spalte, text);
        // A successful search closes the dialog, enables the main window again and marks the first
        // club of the filtered list.
        QVERIFY(!offen<SuchVerein>("SuchVerein"));
        QVERIFY(f->isEnabled());
        QCOMPARE(orte(*f), gefunden);
        QCOMPARE(f->MarkZeile, 1);
        QCOMPARE(VereinPos, 1);
        // The club search must leave the shooter filter's values exactly as they were.
        QVERIFY(f->sSuchKette.werte == std::vector<QVariant>{"%Meier%"});
        // The value typed never becomes part of the SQL text.
        QVERIFY(!f->SuchKette.bedingung.contains(text));
    }

    void keinTreffer_data() {
        QTest::addColumn<ui::Answer>("antwort");
        QTest::newRow("no: all clubs") << ui::Answer::No;
        QTest::newRow("yes: search again") << ui::Answer::Yes;
    }
    void keinTreffer() {
        QFETCH(ui::Answer, antwort);
        auto f = vierVereine();
        SuchVerein* s = suchVerein(*f);
        QVERIFY(s);
        // The answer is queued before the search, because the question is asked during the click.
        dialoge.answerMessage(antwort);
        suchen(s, 0, "Xanten");
        const ui::Question& q = dialoge.asked().last();
        QCOMPARE(q.text, QString("Keine Eintragungen gefunden!\r\nNach anderen Einträgen suchen?"));
        QCOMPARE(q.title, QString("Suche erfolglos"));
        QCOMPARE(q.buttons, ui::Buttons::YesNo);
        QCOMPARE(q.icon, ui::Icon::None);
        // "No" closes the search, clears the club filter and shows all four clubs again.
        if (antwort == ui::Answer::No) {
            QVERIFY(!offen<SuchVerein>("SuchVerein"));
            QCOMPARE(VereinAnzahl, 4);
            QVERIFY(f->SuchKette.leer());
            QVERIFY(f->isEnabled());
            return;
        }
        // "Yes" keeps the dialog open with the old text selected so it can be overtyped. The list
        // stays filtered to zero clubs, and the main window stays disabled.
        QVERIFY(offen<SuchVerein>("SuchVerein"));
        QCOMPARE(s->SuchText->selectedText(), QString("Xanten"));
        QCOMPARE(VereinAnzahl, 0);
        QVERIFY(!f->isEnabled());
        // The close box does nothing; Escape in the text cancels.
        QVERIFY(!s->close());
        QTest::keyClick(s->SuchText, Qt::Key_Escape);
        QVERIFY(!offen<SuchVerein>("SuchVerein"));
        QCOMPARE(VereinAnzahl, 4);
        QVERIFY(f->isEnabled());
    }

    void abbruchUndLeererText() {
        auto f = vierVereine();
        SuchVerein* s = suchVerein(*f);
        suchen(s, 0, "Bre");
        QCOMPARE(orte(*f), QStringList{"Bremen"});

        // An empty text leaves list and filter as they are; Enter searches.
        s = suchVerein(*f);
        QVERIFY(s);
        QTest::keyClick(s->SuchText, Qt::Key_Return);
        QVERIFY(!offen<SuchVerein>("SuchVerein"));
        QCOMPARE(orte(*f), QStringList{"Bremen"});

        s = suchVerein(*f);
        // Abbruch clears the club filter and returns to all four clubs, with the first one marked
        // and current.
        QTest::mouseClick(s->CmdAbbruch, Qt::LeftButton);
        QVERIFY(!offen<SuchVerein>("SuchVerein"));
        QVERIFY(f->SuchKette.leer());
        QCOMPARE(VereinAnzahl, 4);
        QCOMPARE(f->MarkZeile, 1);
        QCOMPARE(VereinAbfrage->text("Ort"), QString("Bergen"));
        // The shooter filter stays: Bergen shows only Meier.
        QCOMPARE(SchuetzenAnzahl, 1);
        QVERIFY(f->isEnabled());
    }

    void schuetzeInDreiVereinen() {
        ListenDatei d(neuerPfad());
        const int s = d.schuetze("Meier", "Hans");
        // The abbreviation also serves as the place, and the one shooter becomes a member of all
        // three clubs.
        for (const char* abk : {"SV A", "SV B", "SV C"}) d.mitglied(s, d.verein(abk, abk));
        d.mitglied(d.schuetze("Schulz", "Hans"), 1);
        auto f = fensterAuf(d);
        SuchSchütze* w = suchSchuetze(*f);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Suche nach Schützen"));
        // The surrounding blanks are trimmed ("  mei " becomes "mei", as checked below), and
        // Return moves the focus to the first-name box.
        QTest::keyClicks(w->EinSuName, "  mei ");
        QTest::keyClick(w->EinSuName, Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->EinSuVorname);
        QTest::keyClicks(w->EinSuVorname, "hans");
        QTest::mouseClick(w->CmdSuch, Qt::LeftButton);
        QCOMPARE(w->EinSuName->text(), QString("mei"));
        // Three hits, one for each of Meier's memberships; Schulz is excluded by the name.
        QCOMPARE(w->AnzSuAnz->text(), QString("3"));
        QStringList vereine;
        // The list is sorted because the order of the hits is not checked. The fourth, unused row
        // shows a single blank.
        for (int i = 0; i < 4; ++i) vereine << w->ErgZeile[i]->S_Verein();
        vereine.sort();
        QCOMPARE(vereine, QStringList({" ", "SV A", "SV B", "SV C"}));
        QCOMPARE(w->ErgZeile[0]->S_Name(), QString("Meier"));

        // Both boxes blank: the last result stays.
        w->EinSuName->setText("  ");
        w->EinSuVorname->clear();
        QTest::mouseClick(w->CmdSuch, Qt::LeftButton);
        QCOMPARE(w->AnzSuAnz->text(), QString("3"));
        // A name box holding only blanks is emptied rather than searched.
        QCOMPARE(w->EinSuName->text(), QString());

        // The close box closes and gives the main window back unchanged.
        QVERIFY(w->close());
        QVERIFY(f->isEnabled());
        QVERIFY(f->SuchKette.leer());
    }

    void fuenfundzwanzigErgebnisse() {
        auto f = fuenfundzwanzigSchuetzen();
        SuchSchütze* w = suchSchuetze(*f);
        QTest::keyClicks(w->EinSuName, "Name");
        QTest::mouseClick(w->CmdSuch, Qt::LeftButton);
        QCOMPARE(w->ErgAnzahl, 25);
        QCOMPARE(w->VScroll->maximum(), 25);
        // For 25 hits the expected page step is 2.
        QCOMPARE(w->VScroll->pageStep(), 2);

        // The slider is pressed, moved one step at a time to 25 and released, just as a drag would
        // move it.
        w->VScroll->setSliderDown(true);
        for (int wert = 1; wert <= 25; ++wert) w->VScroll->setSliderPosition(wert);
        w->VScroll->setSliderDown(false);
        // With ten rows, position 25 puts the mark on row 10, and the page starts at 25 - 10 + 1 =
        // 16.
        QCOMPARE(w->ErgPos, 25);
        QCOMPARE(w->ErgMarkZeile, 10);
        QCOMPARE(w->ErgStart, 16);
        QCOMPARE(w->ErgZeile[9]->S_Name(), QString("Name25"));
        QCOMPARE(w->ErgZeile[0]->S_Name(), QString("Name16"));
        QCOMPARE(w->ErgZeile[9]->BackColor(), FarbeMarkiert);

        // The wheel: one result per notch, towards the user is down.
        auto rad = [&](int delta) {
            // The wheel event goes to a cell of row 4, so it has to reach the list through the row
            // widget.
            QWidget* z = w->ErgZeile[3]->zelle(1);
            const QPoint m = z->rect().center();
            QWheelEvent e(m, z->mapToGlobal(m), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(z, &e);
        };
        // +120 is one notch away from the user, which moves up one hit: 25 becomes 24, the mark
        // moves to row 9, and the page start stays 16.
        rad(120);
        QCOMPARE(w->ErgPos, 24);
        QCOMPARE(w->ErgMarkZeile, 9);
        rad(-120);
        // The second notch down is already at the last hit, so the position stays at 25 instead of
        // running past it.
        rad(-120);
        QCOMPARE(w->ErgPos, 25);
        QCOMPARE(w->VScroll->value(), 25);
    }

    // The found list from the keyboard alone: Tab reaches it as one stop,
    // the arrows, the page keys (a page of ten rows), Home and End move the
    // mark as the scroll bar moves it, and a dotted frame shows the marked
    // row while the list has the focus.
    void tastenBewegenDieMarke() {
        auto f = fuenfundzwanzigSchuetzen();
        SuchSchütze* w = suchSchuetze(*f);
        // The window has to be active for the focus and the key clicks below to take effect.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->EinSuName->setFocus();
        // Keys go to whatever widget has the focus, falling back to the window if none has it.
        const auto taste = [w](Qt::Key k, Qt::KeyboardModifiers m = {}) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k, m);
        };
        QTest::keyClicks(w->EinSuName, "Name");
        // The first Return moves from the name to the first name, the second from there to
        // CmdSuch, and Space then presses the button.
        taste(Qt::Key_Return);
        taste(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->CmdSuch));
        taste(Qt::Key_Space);
        QCOMPARE(w->ErgAnzahl, 25);
        // After the search, the focus goes to the list, represented by its first row.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->ErgZeile[0]));
        auto* rahmen = w->findChild<QWidget*>("ListenFokus");
        QVERIFY(rahmen);

        struct Schritt {
            Qt::Key taste;
            int pos, markZeile, start;
        };
        // Each step gives the expected position, mark row and page start. For example, PageUp from
        // 24 (mark 9, start 16) goes ten back to 14, with the mark on row 1 and the page starting
        // at 14. PageDown from 1 gives 11 with start 2; from 11 it gives 21 with start 12; a third
        // PageDown stops at 25 with start 16.
        const Schritt schritte[] = {
            {Qt::Key_Down, 2, 2, 1},        {Qt::Key_End, 25, 10, 16},
            {Qt::Key_Up, 24, 9, 16},        {Qt::Key_PageUp, 14, 1, 14},
            {Qt::Key_Home, 1, 1, 1},        {Qt::Key_Up, 1, 1, 1},
            {Qt::Key_PageDown, 11, 10, 2},  {Qt::Key_PageDown, 21, 10, 12},
            {Qt::Key_PageDown, 25, 10, 16},
        };
        for (const Schritt& s : schritte) {
            taste(s.taste);
            // QVERIFY2 names the key in the failure message, so a failing step can be told apart.
            QVERIFY2(w->ErgPos == s.pos, qPrintable(QKeySequence(s.taste).toString()));
            QCOMPARE(w->ErgMarkZeile, s.markZeile);
            QCOMPARE(w->ErgStart, s.start);
            QCOMPARE(w->VScroll->value(), s.pos);
            // markZeile is 1-based, so its row widget sits at index markZeile - 1.
            Su_Zeile* marke = w->ErgZeile[s.markZeile - 1];
            QCOMPARE(marke->S_Name(), QString("Name%1").arg(s.pos, 2, 10, QChar('0')));
            QCOMPARE(marke->BackColor(), FarbeMarkiert);
            QVERIFY(rahmen->isVisible());
            QCOMPARE(rahmen->geometry(), marke->geometry());
        }

        // The rows are one Tab stop: from the list Tab goes on to the name,
        // and three Tabs later the list has the focus again.
        taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->EinSuName));
        // The focus frame is shown only while the list has the focus.
        QVERIFY(rahmen->isHidden());
        for (int i = 0; i < 3; ++i) taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->ErgZeile[0]));
        QVERIFY(rahmen->isVisible());
        // The frame comes back on row 10, where the last PageDown left the mark, and Up then
        // continues from position 25.
        QCOMPARE(rahmen->geometry(), w->ErgZeile[9]->geometry());
        taste(Qt::Key_Up);
        QCOMPARE(w->ErgPos, 24);
    }

    void klickAufLeereZeileNimmtLetztes() {
        ListenDatei d(neuerPfad());
        const int v = d.verein("Ort", "SV");
        for (int i = 1; i <= 4; ++i) d.mitglied(d.schuetze(QString("Name%1").arg(i), "X"), v);
        auto f = fensterAuf(d);
        SuchSchütze* w = suchSchuetze(*f);
        QTest::keyClicks(w->EinSuName, "Name");
        QTest::mouseClick(w->CmdSuch, Qt::LeftButton);
        // Row 8 is blank with four hits; clicking it selects the last hit, 4, on row 4.
        QTest::mouseClick(w->ErgZeile[7]->zelle(1), Qt::LeftButton);
        QCOMPARE(w->ErgPos, 4);
        QCOMPARE(w->ErgMarkZeile, 4);
        QCOMPARE(w->VScroll->value(), 4);
        // A double click on a blank row hands nothing over.
        doppelklick(w->ErgZeile[8]->zelle(1));
        // The search window stays open, and no club filter is set.
        QVERIFY(offen<SuchSchütze>("SuchSchütze"));
        QVERIFY(f->SuchKette.leer());
    }

    // The abbreviations contain one another and "_" would match any
    // character: the hand-over still opens the found club and membership.
    // A hand-over onto the second of three matching members: the shooter
    // list shows all three with the found one marked, before and after the
    // editor, and the count is the rows shown.
    void uebergabeZeigtDieKurzeListeGanz() {
        ListenDatei d(neuerPfad());
        const int verein = d.verein("Neuss", "SV Neuss");
        d.mitglied(d.schuetze("Klein-Müller", "Walter"), verein);
        const int mgl = d.mitglied(d.schuetze("Müller", "Walter"), verein);
        d.mitglied(d.schuetze("Müller", "Walter-Hans"), verein);
        // The editor opened later on the found member is expected among the top-level windows, and
        // the checks run against the main lists.
        auto f = fensterAuf(d, true);
        QVERIFY(f);
        SuchSchütze* w = suchSchuetze(*f);
        w->EinSuName->setText("Müller");
        w->EinSuVorname->setText("Walter");
        QTest::mouseClick(w->CmdSuch, Qt::LeftButton);
        QCOMPARE(w->ErgAnzahl, 3);
        // Row 2 holds "Müller, Walter", the membership stored in mgl, as the next line confirms.
        doppelklick(w->ErgZeile[1]->zelle(1));
        QCOMPARE(SchuetzenAbfrage->value("Mgl_ID").toInt(), mgl);

        // This check runs twice: once right after the hand-over and again after the editor is
        // closed. Both times the list shows all three members with the second one marked, and the
        // count matches the rows shown.
        auto pruefen = [&] {
            QCOMPARE(f->AnzSAnz->text(), QString("3"));
            QCOMPARE(f->sBsStart, 1);
            QCOMPARE(f->SMarkzeile, 2);
            QCOMPARE(SchuetzenPos, 2);
            QCOMPARE(f->SchScroll->value(), 2);
            QCOMPARE(SchuetzenAbfrage->value("Mgl_ID").toInt(), mgl);
            QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("Klein-Müller, Walter"));
            QCOMPARE(f->Sl_Zeile[1]->Sl_Name(), QString("Müller, Walter"));
            QCOMPARE(f->Sl_Zeile[2]->Sl_Name(), QString("Müller, Walter-Hans"));
            QCOMPARE(f->Sl_Zeile[3]->Sl_Name(), QString());
            QCOMPARE(f->Sl_Zeile[1]->BackColor(), FarbeMarkiert);
        };
        pruefen();
        // The editor opened on the found member gives the list back the same way.
        QWidget* editor = offen<QWidget>("SEdit");
        QVERIFY(editor);
        editor->close();
        pruefen();
    }

    // Closing the main window while "Suchen" waits for its buttons closes
    // that window too, and the program's event loop ends.
    void hauptfensterSchliessenBeendetDasProgramm() {
        ListenDatei d(neuerPfad());
        d.verein("Bonn", "SVB");
        auto f = fensterAuf(d, true);
        QVERIFY(f);
        const QPointer<SuchVerein> such = suchVerein(*f);
        QVERIFY(such);
        QVERIFY(!f->isEnabled());
        // The zero-delay timer runs only once exec starts. It closes the main window and then asks
        // the loop to quit with code 0.
        QTimer::singleShot(0, f.get(), [&f] {
            f->close();
            QCoreApplication::quit();
        });
        // Only a loop that would not end comes here.
        QTimer wache;
        wache.setSingleShot(true);
        connect(&wache, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        // After five seconds the guard ends the loop with code 1, so a loop that does not end
        // fails the comparison instead of blocking the run.
        wache.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!f->isVisible());
        // A null QPointer means the search window was deleted, which also counts as closed.
        QVERIFY(!such || !such->isVisible());
        // Once the main window has closed, the module's connection is gone.
        QVERIFY(!Verbindung);
    }

    void uebergabeOeffnetDenGefundenen() {
        ListenDatei d(neuerPfad());
        const int gesucht = d.verein("Zell", "SV_Berg");
        const int nord = d.verein("Aachen", "SV_Berg-Nord");
        // "SVxBerg" would match "SV_Berg" if "_" were taken as a wildcard, and "SV_Berg-Nord"
        // contains "SV_Berg".
        const int fremd = d.verein("Bonn", "SVxBerg");
        d.mitglied(d.schuetze("Meierhof", "Hansi"), nord);
        d.mitglied(d.schuetze("Meier", "Hansi"), fremd);
        const int mgl = d.mitglied(d.schuetze("Meier", "Hans"), gesucht);
        auto f = fensterAuf(d);
        SuchSchütze* w = suchSchuetze(*f);
        QTest::keyClicks(w->EinSuName, "Meier");
        QTest::mouseClick(w->CmdSuch, Qt::LeftButton);
        QCOMPARE(w->ErgAnzahl, 3);
        int zeile = -1;
        // The order of the hits is not fixed, so the row is found by its club.
        for (int i = 0; i < 3; ++i)
            if (w->ErgZeile[i]->S_Verein() == "SV_Berg") zeile = i;
        QVERIFY(zeile >= 0);
        doppelklick(w->ErgZeile[zeile]->zelle(1));

        QVERIFY(!offen<SuchSchütze>("SuchSchütze"));
        QVERIFY(f->isEnabled());
        // Both clubs of the filter, the found one current at the top.
        QCOMPARE(VereinAnzahl, 2);
        // Zell is at position 2 of the two clubs, and the page starts there, so it is the top row.
        QCOMPARE(f->BsStart, 2);
        QCOMPARE(VereinAbfrage->value("VereinsID").toInt(), gesucht);
        QCOMPARE(f->Vl_Zeile[0]->Vl_Ort(), QString("Zell"));
        QCOMPARE(VereinPos, 2);
        QCOMPARE(f->VScroll->value(), 2);
        QVERIFY(f->sListeOffen);
        QCOMPARE(SchuetzenAbfrage->value("Mgl_ID").toInt(), mgl);
        QCOMPARE(f->Sl_Zeile[0]->Sl_Name(), QString("Meier, Hans"));
        QCOMPARE(f->Sl_Zeile[0]->BackColor(), FarbeMarkiert);
    }
};

// Generates the main function that runs every TestSuche slot.
QTEST_MAIN(TestSuche)
#include "tst_suche.moc"
