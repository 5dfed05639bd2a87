/*
 * Checks the main window's menu entries, context popups and related windows against the program's
 * state, one fresh Kolvadin window per test. Most tests set the module globals (database open,
 * club and shooter counts, layout paths, export file), call MenuesAktualisieren or open a fixture
 * file with oeffnen, and then read actions by object name through eintrag. init puts the globals
 * into a known state before each test, and cleanup empties the module again. cleanup also requires
 * that every answer queued on the scripted dialogs was used.
 */
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "../lists/ListenFixture.h"
#include "app/Kolvadin.h"
#include "lists/Sl_Zeile.h"
#include "lists/Vl_Zeile.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/KontextBox.h"
#include "printing/ZelVorschau.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"
#include "store/KolSchema.h"

using namespace ZelModul;

namespace {

// Entries whose state the rule set decides (top-level menus and submenus as
// their entry in the bar or parent menu).
const QStringList regelEintraege = {"MnuAnzeigen",
                                    "MnuAnzeigeAlle",
                                    "MnuAnzeigeSucheV",
                                    "MnuAnzeigeSuchS",
                                    "MnuBearbeiten",
                                    "MnuBearbVAktuell",
                                    "MnuBearbVNeu",
                                    "MnuBearbSchAktuell",
                                    "MnuBearbSchNeu",
                                    "MnuResetPass",
                                    "MnuSetPass",
                                    "MnuResetStB",
                                    "MnuDatAn",
                                    "MnuSelSpeich",
                                    "MnuDruckVerein",
                                    "MnuDruckVListe",
                                    "MnuDruckAdrVerein",
                                    "MnuDruckAdrSchuetze",
                                    "MnuDruckAusweis",
                                    "MnuDruckWkPass",
                                    "MnuDruckWkPassSchütze",
                                    "MnuDruckWkPassVerein",
                                    "MnuDruckWkPassAlle",
                                    "MnuDruckSListe",
                                    "MnuDruckMehrfachMgl",
                                    "MnuDruckStB",
                                    "MnuDruckStat",
                                    "MnuÜbernehmen",
                                    "MnuEx"};

// Entries that no state touches.
const QStringList immerAn = {
    "MnuDateiNeu",      "MnuDateiÖffnen",      "MnuDateiEnde",  "MnuDruckLeer",
    "MnuDruckStatZiel", "MnuEinstellFormula",  "MnuEinstellAK", "MnuEinstellVerzeichnis",
    "MnuEinstellFarbe", "MenüEinstellDrucker", "MnuInfoInfo",   "MnuInfoHelp"};

// Looks the action up among all of the window's children. A name that is not found stops the whole
// run through qFatal instead of returning null, so a renamed entry fails at once.
QAction* eintrag(Kolvadin& k, const QString& name) {
    auto* a = k.findChild<QAction*>(name);
    if (!a) qFatal("no menu entry %s", qPrintable(name));
    return a;
}

// Sets all four layout paths at once. An empty path makes the layout-based print entries
// unavailable, as the "layout paths empty" row of menuezustand expects. A path to a file that does
// not exist still counts as set.
void layoutsSetzen(const QString& pfad) {
    LayoutAusweis = LayoutWkPass = LayoutAdrVerein = LayoutAdrSchuetze = pfad;
}

// Every named entry and menu with its state.
QMap<QString, bool> zustaende(Kolvadin& k) {
    // Keyed by object name, so two snapshots can be compared entry by entry; unnamed actions are
    // skipped.
    QMap<QString, bool> z;
    for (QAction* a : k.findChildren<QAction*>())
        if (!a->objectName().isEmpty()) z[a->objectName()] = a->isEnabled();
    return z;
}

// A submenu is enabled exactly when one of its entries is.
void untermenuesPruefen(Kolvadin& k) {
    // Only submenus are checked: a menu whose parent widget is not a QMenu sits in the menu bar
    // and is skipped just below.
    for (QMenu* m : k.findChildren<QMenu*>()) {
        if (!qobject_cast<QMenu*>(m->parentWidget())) continue;  // a menu of the bar
        bool eintragAn = false;
        for (QAction* a : m->actions()) eintragAn = eintragAn || a->isEnabled();
        // The failure message names the submenu whose entry state disagrees with its entries.
        QVERIFY2(m->menuAction()->isEnabled() == eintragAn, qPrintable(m->objectName()));
    }
}

}  // namespace

// Two clubs; Anna only in Bonn, Bernd at home in Bonn and also in Kiel (two
// start rights through Kiel), Carl only in Kiel.
class TestMenue : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Counts the fixture files, so each call writes a new m1.kol, m2.kol and so on inside the
    // temporary folder.
    int n = 0;
    // Answers that tests queue here are used by the program's dialogs; cleanup requires that none
    // are left over.
    ui::ScriptedDialogs dialoge;

    // Builds the two-club Bonn/Kiel database, with `weitereVereine` extra clubs, and returns its
    // path. kontextLage passes 20 so the club list fills its last visible row.
    QString fixture(int weitereVereine = 0) {
        ListenDatei d(dir.filePath(QString("m%1.kol").arg(++n)));
        d.bonnKiel(weitereVereine);
        return d.pfad;
    }

  private slots:
    void initTestCase() {
        // The program folder comes from the environment, so the test binary finds the program's
        // own files.
        ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR"));
        QVERIFY(dir.isValid());
    }

    void init() {
        // The layout path is non-empty, so menu rules treat the layouts as present even though no
        // such file is read.
        layoutsSetzen("/nirgends/form.lay");  // set, but no such file
        ExportDateiVorhanden = true;
        SchriftName = "Arial";
    }

    void cleanup() {
        // Runs after each test. The pending count must be zero: an answer queued but never asked
        // for means the expected dialog did not come.
        modulLeeren();
        QCOMPARE(dialoge.pending(), 0);
    }

    void anfangszustand() {
        // Right after construction: the import entry is hidden and disabled, the preview is the
        // chosen statistics target, and both popups are hidden.
        Kolvadin k(" ");
        QVERIFY(!eintrag(k, "MnuÜbernehmen")->isVisible());
        QVERIFY(!eintrag(k, "MnuÜbernehmen")->isEnabled());
        QVERIFY(eintrag(k, "MnuDruckStatZielVorschau")->isChecked());
        QVERIFY(!eintrag(k, "MnuDruckStatZielPrinter")->isChecked());
        QCOMPARE(eintrag(k, "MnuResetPass")->text(), QString("\"Ausweis erhalten\" rücksetzen"));
        QCOMPARE(eintrag(k, "MnuSetPass")->text(), QString("\"Ausweis erhalten\" setzen"));
        QCOMPARE(eintrag(k, "MnuEinForm_3")->text(), QString("Adresse &Verein"));
        QVERIFY(!k.KontextVerein->isVisible());
        QVERIFY(!k.KontextSchütze->isVisible());
    }

    // Columns: whether a database is open, the club and shooter counts, whether layout paths are
    // set, whether the export file exists, and the rule entries expected to be enabled.
    void menuezustand_data() {
        QTest::addColumn<bool>("offen");
        QTest::addColumn<int>("vereine");
        QTest::addColumn<int>("schuetzen");
        QTest::addColumn<bool>("layouts");
        QTest::addColumn<bool>("ausfuhr");
        QTest::addColumn<QStringList>("an");

        // The entries an open database enables even with no clubs. The lists below build on each
        // other as clubs and shooters are added.
        const QStringList leer = {"MnuAnzeigen", "MnuBearbeiten", "MnuBearbVNeu", "MnuDatAn"};
        const QStringList einVerein =
            leer + QStringList{"MnuAnzeigeAlle",   "MnuAnzeigeSucheV", "MnuAnzeigeSuchS",
                               "MnuBearbVAktuell", "MnuBearbSchNeu",   "MnuResetPass",
                               "MnuSetPass",       "MnuResetStB",      "MnuSelSpeich",
                               "MnuDruckVerein",   "MnuDruckVListe",   "MnuDruckStat"};
        const QStringList einSchuetze =
            einVerein + QStringList{"MnuBearbSchAktuell", "MnuDruckSListe"};
        const QStringList layouts = {"MnuDruckAdrSchuetze", "MnuDruckAusweis", "MnuDruckWkPass",
                                     "MnuDruckWkPassVerein", "MnuDruckWkPassAlle"};
        const QStringList zwei = {"MnuDruckMehrfachMgl", "MnuDruckStB"};

        // Without a database, no entry in regelEintraege may be enabled.
        QTest::newRow("no database") << false << 0 << 0 << true << true << QStringList{};
        QTest::newRow("zero clubs") << true << 0 << 0 << true << true << leer;
        QTest::newRow("one club") << true << 1 << 0 << true << true
                                  << einVerein + QStringList{"MnuDruckAdrVerein", "MnuEx"};
        // The same state as "one club" without the export file: only MnuEx drops out.
        QTest::newRow("one club, no export file")
            << true << 1 << 0 << true << false << einVerein + QStringList{"MnuDruckAdrVerein"};
        QTest::newRow("one shooter")
            << true << 1 << 1 << true << true
            << einSchuetze + layouts + QStringList{"MnuDruckAdrVerein", "MnuEx"};
        // A second club adds the entries in `zwei`, which need more than one club.
        QTest::newRow("two clubs")
            << true << 2 << 1 << true << true
            << einSchuetze + layouts + zwei + QStringList{"MnuDruckAdrVerein", "MnuEx"};
        // Empty layout paths remove the five layout entries and MnuDruckAdrVerein, while MnuEx
        // stays.
        QTest::newRow("layout paths empty")
            << true << 2 << 1 << false << true << einSchuetze + zwei + QStringList{"MnuEx"};
    }
    void menuezustand() {
        QFETCH(bool, offen);
        QFETCH(int, vereine);
        QFETCH(int, schuetzen);
        QFETCH(bool, layouts);
        QFETCH(bool, ausfuhr);
        QFETCH(QStringList, an);

        // The globals are set after construction and then applied by one MenuesAktualisieren call,
        // so only that call decides the states checked below.
        Kolvadin k(" ");
        if (!layouts) layoutsSetzen("");
        ExportDateiVorhanden = ausfuhr;
        DatenbankOffen = offen;
        VereinAnzahl = vereine;
        SchuetzenAnzahl = schuetzen;
        k.MenuesAktualisieren();

        // Each rule entry must be enabled exactly when the row's list names it; the message names
        // the failing entry.
        for (const QString& name : regelEintraege)
            QVERIFY2(eintrag(k, name)->isEnabled() == an.contains(name), qPrintable(name));
        for (const QString& name : immerAn)
            QVERIFY2(eintrag(k, name)->isEnabled(), qPrintable(name));
        // MnuEx is hidden, not only disabled, when there is no export file.
        QCOMPARE(eintrag(k, "MnuEx")->isVisible(), ausfuhr);
        QVERIFY(!eintrag(k, "MnuÜbernehmen")->isVisible());

        untermenuesPruefen(k);

        // The popups' print entries follow the menu's.
        QCOMPARE(k.KontextSchütze->Eintrag(1)->isEnabled(),
                 eintrag(k, "MnuDruckAusweis")->isEnabled());
        QCOMPARE(k.KontextSchütze->Eintrag(2)->isEnabled(),
                 eintrag(k, "MnuDruckAdrSchuetze")->isEnabled());
        QVERIFY(!k.KontextSchütze->Eintrag(4)->isEnabled());
        QVERIFY(!k.KontextSchütze->Eintrag(6)->isEnabled());
        QCOMPARE(k.KontextVerein->Eintrag(1)->isEnabled(),
                 eintrag(k, "MnuDruckAdrVerein")->isEnabled());
        QVERIFY(!k.KontextVerein->Eintrag(3)->isEnabled());
    }

    // A list run disables the main window and enables it again at its end,
    // beside the preview: no menu changes its state by that.
    void zustandNachListendruck_data() {
        QTest::addColumn<bool>("layouts");
        QTest::addColumn<bool>("offen");
        // Data columns: whether layout paths are set, and whether a database is opened or only the
        // menus are refreshed.
        QTest::newRow("one shooter, layout paths empty") << false << true;
        QTest::newRow("one shooter, layout paths set") << true << true;
        QTest::newRow("no database") << true << false;
    }
    void zustandNachListendruck() {
        QFETCH(bool, layouts);
        QFETCH(bool, offen);
        if (!layouts) layoutsSetzen("");
        // The smallest file with one shooter, Anna, a member of Bonn.
        ListenDatei d(dir.filePath(QString("m%1.kol").arg(++n)));
        d.mitglied(d.schuetze("Anna", "A"), d.verein("Bonn"));
        // A recording printer is installed before DruckerLesen reads the printer setup. It is
        // removed again at the end of the test.
        print::RecordingPrinter p;
        print::setPrinter(&p);
        DruckerLesen();
        Kolvadin k(" ");
        if (offen) {
            oeffnen(k, d.pfad);
            QCOMPARE(SchuetzenAnzahl, 1);
        } else {
            k.MenuesAktualisieren();
        }
        // Snapshot of every named entry, taken before the run.
        const QMap<QString, bool> vorher = zustaende(k);
        if (offen) {
            // Prints to the default target, the preview. The preview must have at least one page,
            // and closing it ends the run.
            eintrag(k, "MnuDruckStatVerein")->trigger();
            QVERIFY(ZelVorschau::geladen() && ZelVorschau::geladen()->SeitenAnzahl > 0);
            ZelVorschau::geladen()->Schliessen();
        } else {
            // Without a database, the same disable and enable that a run does is made by hand.
            k.setEnabled(false);
            k.setEnabled(true);
        }
        QVERIFY(k.isEnabled());
        const QMap<QString, bool> nachher = zustaende(k);
        // Every entry seen before must have the same state now. value() gives false for a name
        // that disappeared, which fails an entry that was enabled.
        for (auto it = vorher.begin(); it != vorher.end(); ++it)
            QVERIFY2(nachher.value(it.key()) == it.value(), qPrintable(it.key()));
        untermenuesPruefen(k);
        print::setPrinter(nullptr);
    }

    // The pass of the current shooter: only on a home-membership row, and
    // only when the shooter holds a start right in any membership.
    void wettkampfpassEinzeln_data() {
        // `verein` goes to VSuchID and `mitgliedschaft` to SSuchID. In the fixture, membership 2
        // is Bernd's home row in Bonn, and he holds start rights through Kiel.
        QTest::addColumn<int>("verein");
        QTest::addColumn<int>("mitgliedschaft");
        QTest::addColumn<bool>("layout");
        QTest::addColumn<bool>("an");
        QTest::newRow("home row, start right in the other club") << 1 << 2 << true << true;
        QTest::newRow("row of the second club") << 2 << 3 << true << false;
        QTest::newRow("home row without start rights") << 1 << 1 << true << false;
        QTest::newRow("no pass layout") << 1 << 2 << false << false;
    }
    void wettkampfpassEinzeln() {
        QFETCH(int, verein);
        QFETCH(int, mitgliedschaft);
        QFETCH(bool, layout);
        QFETCH(bool, an);
        Kolvadin k(" ");
        // Only the pass layout is cleared; the other layout paths stay set.
        if (!layout) LayoutWkPass.clear();
        oeffnen(k, fixture());
        k.VSuchID(verein);
        QVERIFY(k.SSuchID(mitgliedschaft));
        // WkPassDruckbar does not look at the layout. In the "no pass layout" row it still gives
        // true for the same home row as the first row, while the menu entry below is off.
        QCOMPARE(k.WkPassDruckbar(), layout ? an : true);
        QCOMPARE(eintrag(k, "MnuDruckWkPassSchütze")->isEnabled(), an);
        // Popup entry 6 of the shooter popup follows the single-pass menu entry.
        QCOMPARE(k.KontextSchütze->Eintrag(6)->isEnabled(), an);
    }

    void wettkampfpassFolgtDerMarke() {
        Kolvadin k(" ");
        oeffnen(k, fixture());  // Bonn: Anna, then Bernd
        // Anna's row is marked first, and she holds no start right, so the single pass is off.
        QVERIFY(!eintrag(k, "MnuDruckWkPassSchütze")->isEnabled());
        qint16 zeile = 0, taste = 40, shift = 0;
        // A key press on the first shooter row moves the mark to the next shooter, Bernd, as the
        // name check confirms. The entry then follows the new mark.
        k.Sl_Zeile_KeyDown(zeile, taste, shift);
        QCOMPARE(SchuetzenAbfrage->text("M_Name"), QString("Bernd"));
        QVERIFY(eintrag(k, "MnuDruckWkPassSchütze")->isEnabled());
        QVERIFY(k.KontextSchütze->Eintrag(6)->isEnabled());
    }

    // Which list, which cell of the marked row is right-clicked, and which row. Row 19 is the last
    // visible row and needs the 20 extra clubs.
    void kontextLage_data() {
        QTest::addColumn<bool>("schuetzen");
        QTest::addColumn<int>("zelle");
        QTest::addColumn<int>("zeile");
        QTest::newRow("club cell 0") << false << 0 << 0;
        QTest::newRow("club cell 1") << false << 1 << 0;
        QTest::newRow("club cell 2") << false << 2 << 0;
        QTest::newRow("club, last row") << false << 1 << 19;
        QTest::newRow("shooter cell 0") << true << 0 << 0;
        QTest::newRow("shooter cell 1") << true << 1 << 0;
        QTest::newRow("shooter cell 2") << true << 2 << 1;
    }
    void kontextLage() {
        QFETCH(bool, schuetzen);
        QFETCH(int, zelle);
        QFETCH(int, zeile);
        Kolvadin k(" ");
        // The window is shown so that frame and row geometry are real before positions are
        // compared in twips.
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        oeffnen(k, fixture(20));
        // The row is marked first, since the popup opens only on the marked row.
        qint16 index = qint16(zeile);
        if (schuetzen)
            k.Sl_Zeile_Click(index);
        else
            k.Vl_Zeile_Click(index);

        ZeilenSteuerung* z =
            schuetzen ? static_cast<ZeilenSteuerung*>(k.Sl_Zeile[zeile]) : k.Vl_Zeile[zeile];
        QGroupBox* rahmen = schuetzen ? k.SL_Rahmen : k.VL_Rahmen;
        KontextBox* box = schuetzen ? k.KontextSchütze : k.KontextVerein;
        QTest::mousePress(z->zelle(zelle), Qt::RightButton);
        QVERIFY(box->isVisible());
        // The popup is placed inside the list's frame, so its Left and Top are relative to that
        // frame.
        QCOMPARE(box->parentWidget(), rahmen);

        const double breite = ui::pixelsToTwipsX(rahmen->width());
        const double hoehe = ui::pixelsToTwipsY(rahmen->height());
        if (zelle == 0) QCOMPARE(box->Left(), 220);
        if (zelle == 1)
            QCOMPARE(box->Left(), schuetzen ? int(qRound64(breite * 2040) / 6225)
                                            : int(qRound64(breite * 1080) / 8055));
        // For cell 2 the popup's right edge keeps 255 (shooters) or 800 (clubs) twips from the
        // frame's right edge, within half a twip.
        if (zelle == 2)
            QVERIFY(qAbs(breite - box->Left() - box->Width() - (schuetzen ? 255 : 800)) <= 0.5);
        // A popup placed at the row's top would pass the frame's bottom only on row 19.
        const bool unten = qRound(z->Top()) + box->Height() > hoehe;
        QCOMPARE(unten, zeile == 19);
        // Otherwise the popup's top edge lines up with the rounded top of the row.
        if (unten)  // the popup ends with the row
            QVERIFY(qAbs(box->Top() + box->Height() - (z->Top() + z->Height())) <= 0.5);
        else
            QCOMPARE(box->Top(), qRound(z->Top()));
        // Opening one list's popup leaves the other list's popup hidden.
        QVERIFY(!(schuetzen ? k.KontextVerein : k.KontextSchütze)->isVisible());
    }

    void kontextNurAufDerMarkiertenZeile() {
        Kolvadin k(" ");
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        oeffnen(k, fixture());
        // Three right presses that must not open the popup: an unmarked club, the head row at
        // index 20, and row 2, which holds no club since the fixture has only two.
        QTest::mousePress(k.Vl_Zeile[1]->zelle(1), Qt::RightButton);  // a club, not marked
        QVERIFY(!k.KontextVerein->isVisible());
        QTest::mousePress(k.Vl_Zeile[20]->zelle(1), Qt::RightButton);  // head row
        QVERIFY(!k.KontextVerein->isVisible());
        QTest::mousePress(k.Vl_Zeile[2]->zelle(1), Qt::RightButton);  // no club there
        QVERIFY(!k.KontextVerein->isVisible());

        QTest::mousePress(k.Vl_Zeile[0]->zelle(1), Qt::RightButton);
        QVERIFY(k.KontextVerein->isVisible());
        // A whole right click (press and release) leaves it open, also when
        // another window was active before: one click is enough.
        k.KontextVerein->hide();
        QWidget anderes;
        anderes.show();
        anderes.activateWindow();
        QTest::mouseClick(k.Vl_Zeile[0]->zelle(1), Qt::RightButton);
        // The short wait lets any delayed closing happen before the popup is checked.
        QTest::qWait(50);
        QVERIFY(k.KontextVerein->isVisible());
        // Any press on a row closes it, so one popup at most is open.
        QTest::mousePress(k.Sl_Zeile[0]->zelle(1), Qt::RightButton);
        QVERIFY(!k.KontextVerein->isVisible());
        QVERIFY(k.KontextSchütze->isVisible());
        // Opening a top-level menu closes it too.
        QMenu* datei = k.findChild<QMenu*>("MnuDatei");
        // Opening the File menu must close the shooter popup; the menu is closed again at the end.
        datei->popup(QPoint());
        QVERIFY(!k.KontextSchütze->isVisible());
        datei->close();
    }

    // One right click on the marked row opens the popup, also right after a
    // click in the other list.
    void kontextNachFokusInDerAnderenListe() {
        Kolvadin k(" ");
        k.show();
        k.activateWindow();
        // The window must be active, so the later clicks move the keyboard focus between the two
        // lists.
        QVERIFY(QTest::qWaitForWindowActive(&k));
        oeffnen(k, fixture());
        // The second shooter: the club's click below brings the first back.
        QTest::mouseClick(k.Sl_Zeile[1]->zelle(1), Qt::LeftButton);
        // The mark is counted from 1: the click on row index 1 marks row 2.
        QCOMPARE(k.SMarkzeile, 2);
        QTest::mouseClick(k.Vl_Zeile[0]->zelle(1), Qt::RightButton);
        // QTRY waits for the popup, since it may show only after pending events are handled.
        QTRY_VERIFY(k.KontextVerein->isVisible());
        QTest::mouseClick(k.Vl_Zeile[0]->zelle(1), Qt::LeftButton);
        QVERIFY(!k.KontextVerein->isVisible());
        QTest::mouseClick(k.Sl_Zeile[0]->zelle(1), Qt::RightButton);
        QTRY_VERIFY(k.KontextSchütze->isVisible());
    }

    void kontextEintragHandelt() {
        Kolvadin k(" ");
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        oeffnen(k, fixture());
        QTest::mousePress(k.Sl_Zeile[0]->zelle(0), Qt::RightButton);
        QVERIFY(k.KontextSchütze->isVisible());
        // The delete question is answered Cancel, so the shooter stays. The check below only reads
        // the question's text, which names the marked shooter.
        dialoge.answerMessage(ui::Answer::Cancel);
        QTest::mouseClick(k.KontextSchütze->Eintrag(5), Qt::LeftButton);  // "löschen"
        QVERIFY(!k.KontextSchütze->isVisible());
        QCOMPARE(dialoge.messages().last(), QString("Eintrag >> Anna, A << endgültig löschen?"));
    }

    void farben() {
        Kolvadin k(" ");
        oeffnen(k, fixture());
        // Colours change only in the globals here; the widgets keep their old colours until
        // SetzFarben runs.
        FarbeTabelle = 0xF0F0F0;
        FarbeKopf = 0x00C0C0;
        FarbeSchrift = 0x800000;
        FarbeMenue = 0xC0C0C0;
        FarbeMenueMarkiert = 0x0000FF;
        SchriftName = "Times New Roman";
        QCOMPARE(k.Vl_Zeile[0]->BackColor(), FarbeMarkiert);

        // Hovering entry 2 highlights only that entry, and the highlight stays after the popup is
        // hidden.
        k.KontVerein_MouseMove(2);
        QCOMPARE(k.KontextVerein->Eintrag(2)->BackColor(), FarbeMenueMarkiert);
        QCOMPARE(k.KontextVerein->Eintrag(2)->ForeColor(), FarbeTabelle);
        QCOMPARE(k.KontextVerein->Eintrag(1)->BackColor(), FarbeMenue);
        k.KontextVerein->hide();
        QCOMPARE(k.KontextVerein->Eintrag(2)->BackColor(), FarbeMenueMarkiert);

        // SetzFarben recolours every row, including the marked one, puts the head row (index 20)
        // in FarbeKopf and clears the popup highlight.
        k.SetzFarben();
        QVERIFY(k.FarbenGesetzt);
        QCOMPARE(SchriftName, QString("Times New Roman"));
        QCOMPARE(k.VL_Rahmen->font().family(), QString("Times New Roman"));
        for (int i = 0; i < 20; ++i) {
            // The marked row too, until the pages are filled again.
            QCOMPARE(k.Vl_Zeile[i]->BackColor(), FarbeTabelle);
            QCOMPARE(k.Sl_Zeile[i]->ForeColor(), FarbeSchrift);
        }
        QCOMPARE(k.Sl_Zeile[20]->BackColor(), FarbeKopf);
        QCOMPARE(k.KontextVerein->Eintrag(2)->BackColor(), FarbeMenue);
        QCOMPARE(k.KontextSchütze->Eintrag(6)->ForeColor(), FarbeSchrift);

        // Puts the colour globals back to the Standard values.
        FarbeTabelle = Standard::Tabelle;
        FarbeKopf = Standard::Kopf;
        FarbeSchrift = Standard::Schrift;
        FarbeMenue = Standard::Menue;
        FarbeMenueMarkiert = Standard::MenueMarkiert;
    }

    void unbekannteSchriftWirdArial() {
        Kolvadin k(" ");
        // A font name that is not installed is replaced by Arial, both in the global and in the
        // widgets.
        SchriftName = "Keine Solche Schrift";
        k.SetzFarben();
        QCOMPARE(SchriftName, QString("Arial"));
        QCOMPARE(k.VL_Rahmen->font().family(), QString("Arial"));
        QCOMPARE(k.BezSAnz->font().family(), QString("Arial"));
    }

    void alleZeigtAlleVereine() {
        Kolvadin k(" ");
        const QString pfad = fixture();
        // The search condition is set before opening, so only the club whose Ort matches "Kiel "
        // is loaded: one club.
        k.SuchKette.bedingung = "Ort = ?";
        k.SuchKette.werte = {QString("Kiel ")};
        oeffnen(k, pfad);
        QCOMPARE(VereinAnzahl, 1);
        // Showing all clubs empties both search chains and reloads both clubs, Bonn first.
        k.MnuAnzeigeAlle_Click();
        QVERIFY(k.SuchKette.leer());
        QVERIFY(k.sSuchKette.leer());
        QCOMPARE(VereinAnzahl, 2);
        QCOMPARE(VereinAbfrage->text("Ort"), QString("Bonn"));
    }

    // The opened window disables the main window and enables it on closing.
    void fensterSperrenDasHauptfenster_data() {
        // Entry to trigger, object name of the window expected to open (empty: none), and whether
        // a file is opened first.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fenster");
        QTest::addColumn<bool>("datenbank");
        QTest::newRow("club search") << "MnuAnzeigeSucheV"
                                     << "SuchVerein" << true;
        QTest::newRow("shooter search") << "MnuAnzeigeSuchS"
                                        << "SuchSchütze" << true;
        QTest::newRow("search without database") << "MnuAnzeigeSucheV"
                                                 << "" << false;
        QTest::newRow("directories") << "MnuEinstellVerzeichnis"
                                     << "ZelDirSel" << false;
        QTest::newRow("colours") << "MnuEinstellFarbe"
                                 << "ZelFarben" << false;
    }
    void fensterSperrenDasHauptfenster() {
        QFETCH(QString, name);
        QFETCH(QString, fenster);
        QFETCH(bool, datenbank);
        Kolvadin k(" ");
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        if (datenbank) oeffnen(k, fixture());
        eintrag(k, name)->trigger();
        // QPointer, so a window deleted on closing reads as null. Of several visible windows, the
        // last one found is kept.
        QPointer<QWidget> offen;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &k && w->isVisible() && !qobject_cast<QMenu*>(w)) offen = w;
        // Without a database the search opens nothing, and the main window stays enabled.
        if (fenster.isEmpty()) {
            QVERIFY(!offen);
            QVERIFY(k.isEnabled());
            return;
        }
        QVERIFY(offen);
        QCOMPARE(offen->objectName(), fenster);
        QVERIFY(!k.isEnabled());
        // The club search closes only through its button.
        if (auto* abbruch = offen->findChild<QPushButton*>("CmdAbbruch"))
            abbruch->click();
        else
            offen->close();
        // QTRY, since the main window may be enabled again only through pending events.
        QTRY_VERIFY(k.isEnabled());
        QTRY_VERIFY(!offen || !offen->isVisible());
    }

    void disziplinenOhneDatei_data() {
        QTest::addColumn<QString>("pfad");
        // A path of spaces only, or a path to a file that does not exist.
        QTest::newRow("empty") << QString("  ");
        QTest::newRow("missing file") << QString("/nirgends/wkak.pro");
    }
    void disziplinenOhneDatei() {
        QFETCH(QString, pfad);
        Kolvadin k(" ");
        // The disciplines path is a global, so it is restored right after the trigger, before any
        // check can fail.
        const QString vorher = DateiWkAk;
        DateiWkAk = pfad;
        // The hint is answered OK. The checks read the last question asked: its text, title,
        // buttons and icon.
        dialoge.answerMessage(ui::Answer::Ok);
        eintrag(k, "MnuEinstellAK")->trigger();
        DateiWkAk = vorher;
        const ui::Question& q = dialoge.asked().last();
        QCOMPARE(q.text,
                 QString("Bitte erst über <Einstellungen / Verzeichnisse> die Datenbank mit den "
                         "Informationen\r\nzu den Disziplinen und Wettkampfklassen einstellen."));
        QCOMPARE(q.title, QString("Zelvon - Hinweis"));
        QCOMPARE(q.buttons, ui::Buttons::Ok);
        QCOMPARE(q.icon, ui::Icon::None);
        // After the hint, the main window is still enabled, so no disciplines window opened.
        QVERIFY(k.isEnabled());
    }

    void ausgabeziel() {
        Kolvadin k(" ");
        // The two target entries act as a radio pair, and StatZielDrucker is true only while the
        // printer is chosen.
        eintrag(k, "MnuDruckStatZielVorschau")->trigger();  // already chosen: stays so
        QVERIFY(eintrag(k, "MnuDruckStatZielVorschau")->isChecked());
        eintrag(k, "MnuDruckStatZielPrinter")->trigger();
        QVERIFY(k.StatZielDrucker);
        QVERIFY(!eintrag(k, "MnuDruckStatZielVorschau")->isChecked());
        QVERIFY(eintrag(k, "MnuDruckStatZielPrinter")->isChecked());
        eintrag(k, "MnuDruckStatZielVorschau")->trigger();
        QVERIFY(!k.StatZielDrucker);
        QVERIFY(eintrag(k, "MnuDruckStatZielVorschau")->isChecked());
        QVERIFY(!eintrag(k, "MnuDruckStatZielPrinter")->isChecked());
    }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestMenue)
#include "tst_menue.moc"
