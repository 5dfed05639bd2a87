/*
 * Tests the column list options window DruckOpt and the column and birthday list printing behind
 * it, SpaltenlisteDrucken and GeburtstagslisteDrucken. SpaltenDatei builds a file with one club
 * and the given shooters, and installs its connection and the shooter and club queries as the
 * program's globals. SpaltenDrucker installs a recording printer. Window tests drive DruckOpt by
 * clicks and keys and check the remembered columns, sizes and orientations that init resets. Print
 * tests fill a Spalten set and an order, then check the recorded pages, texts, fonts, positions
 * and the messages asked through ScriptedDialogs.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>

#include "../lists/ListenDatei.h"
#include "platform/db/Recordset.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/print/TextRoom.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Conversion.h"
#include "platform/widgets/PreviewPage.h"
#include "printing/DruckOpt.h"
#include "printing/ZelModulDruckOpt.h"
#include "printing/ZelVorschau.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulUhr.h"
#include "store/KolSchema.h"

using namespace ZelModul;

namespace {

// Stores each text trimmed with exactly one trailing blank, as the club row's literals are stored,
// so printing always meets padded fields. An empty text becomes a single blank.
QVariant spaltenText(const QString& t) { return t.trimmed() + u' '; }

// Shooter fields by position, all empty by default. An invalid date is stored as a NULL birth
// date.
struct Schuetze {
    QString titel, name, vorname, plz, ort, strasse, hochmeld, bemerk;
    QDate geb;
    Schuetze(QString t = {}, QString n = {}, QString v = {}, QString p = {}, QString o = {},
             QString s = {}, QString h = {}, QString b = {}, QDate g = {})
        : titel(t),
          name(n),
          vorname(v),
          plz(p),
          ort(o),
          strasse(s),
          hochmeld(h),
          bemerk(b),
          geb(g) {}
};
}  // namespace
// Lets Schuetze serve as a QTest data column in texte.
Q_DECLARE_METATYPE(Schuetze)
namespace {

// One club with the given shooters as the main window's shooter list, in
// insertion order.
struct SpaltenDatei {
    // Owns the file's directory, which is removed with the struct.
    QTemporaryDir dir;
    db::ConnectionPtr c;
    explicit SpaltenDatei(const QList<Schuetze>& schuetzen) {
        const QString pfad = dir.filePath("t.kol");
        c = leereVereinsdatei(pfad);
        c->execute(
            "INSERT INTO Vereinsliste (Ort, VereinsAbk, GName, GPlz, GOrt) VALUES "
            "('Adorf ', 'SV A ', NULL, '12345 ', 'Adorf ')");
        // Each shooter gets a data row and then a membership in club 1, linked through the row id
        // just inserted. An empty registered class is stored as "0".
        for (const Schuetze& s : schuetzen) {
            c->execute(
                "INSERT INTO Schuetzendaten (M_Titel, M_Name, M_Vorname, M_Plz, M_Ort, "
                "M_Straße, M_Hochmeld, M_Bemerk, M_GebDat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {spaltenText(s.titel), spaltenText(s.name), spaltenText(s.vorname),
                 spaltenText(s.plz), spaltenText(s.ort), spaltenText(s.strasse),
                 spaltenText(s.hochmeld.isEmpty() ? "0" : s.hochmeld), spaltenText(s.bemerk),
                 s.geb.isValid() ? QVariant(s.geb) : QVariant()});
            c->execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                "Mgl_Stamm) VALUES (?, 1, '7 ', 1)",
                {c->lastInsertId()});
        }
        Verbindung = c;
        // Ordered by Mgl_ID, so the shooter query walks the shooters in insertion order.
        SchuetzenAbfrage = std::make_unique<db::Recordset>(
            *c,
            "SELECT * FROM Mitgliedschaft INNER JOIN Schuetzendaten ON Mgl_Schütze_ID = M_ID "
            "ORDER BY Mgl_ID");
        VereinAbfrage = std::make_unique<db::Recordset>(*c, "SELECT * FROM Vereinsliste");
    }
    // The queries are released before the connection they were opened on.
    ~SpaltenDatei() {
        SchuetzenAbfrage.reset();
        VereinAbfrage.reset();
        Verbindung.reset();
    }
};

struct SpaltenDrucker {
    print::RecordingPrinter p;
    explicit SpaltenDrucker(double breite = 0, double hoehe = 0) {
        if (breite > 0) p.setWidth(breite);
        if (hoehe > 0) p.setHeight(hoehe);
        print::setPrinter(&p);
        DruckerLesen();
        p.setFontSize(10);
    }
    ~SpaltenDrucker() { print::setPrinter(nullptr); }
    QList<QStringList> seiten() const {
        QList<QStringList> s;
        // value(0) gives an empty job when nothing was printed, so seiten() is then empty.
        for (const auto& seite : p.jobs().value(0)) {
            QStringList t;
            for (const auto& op : seite.ops) t << op.text;
            s << t;
        }
        return s;
    }
};

// A printer order in Arial. Size 0 means automatic and quer means landscape.
druck::SpaltenlisteAuftrag auftrag(qint16 groesse = 0, bool quer = false) {
    druck::SpaltenlisteAuftrag a;
    a.drucker = true;
    a.schrift = "Arial";
    a.groesse = groesse;
    a.quer = quer;
    return a;
}

// Fills the contents from column 1 onward; column 0 is left untouched.
void spalten(druck::Spalten& s, std::initializer_list<int> inhalte) {
    int i = 1;
    for (int n : inhalte) s[i++].Inhalt = qint16(n);
}

// Longer than any head, so a column holding it takes its width from this text.
const QString lang = QStringLiteral("Eine Bemerkung, viel länger als jede Kopfzeile");

}  // namespace

class TestSpaltenliste : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        // Every test starts with no remembered columns, automatic size and portrait for both
        // kinds.
        std::fill(std::begin(SDruckSpalten), std::end(SDruckSpalten), 0);
        std::fill(std::begin(VDruckSpalten), std::end(VDruckSpalten), 0);
        SDruckGroesse = VDruckGroesse = 0;
        SDruckQuer = VDruckQuer = false;
        // A fixed today, so the ages printed in the birthday tests do not depend on the day the
        // tests run.
        HeuteSetzen(QDate(2026, 6, 1));
    }
    void cleanup() {
        for (auto art : {DruckOpt::Art::Schuetzen, DruckOpt::Art::Vereine})
            if (DruckOpt* w = DruckOpt::geladen(art)) delete w;
        if (ZelVorschau* v = ZelVorschau::geladen()) v->Schliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void ersteOeffnung_data();
    void ersteOeffnung();
    void spaltenRuecken();
    void wiederOeffnen();
    void oeffnerStelltZeileWieder();
    void tastenInDerListe_data();
    void tastenInDerListe();
    void spaltenPerTab_data();
    void spaltenPerTab();
    void tabAusDerListe_data();
    void tabAusDerListe();
    void anpassung_data();
    void anpassung();
    void breitenBeiGefundenerGroesse();
    void texte_data();
    void texte();
    void seitenumbruch_data();
    void seitenumbruch();
    void geburtstage();
    void geburtstagsMonatLaeuftWeiter();
    void vorschauQuer_data();
    void vorschauQuer();
    void koepfeImDruckbereich_data();
    void koepfeImDruckbereich();
};

void TestSpaltenliste::ersteOeffnung_data() {
    QTest::addColumn<bool>("schuetzen");
    QTest::newRow("shooters") << true;
    QTest::newRow("clubs") << false;
}

void TestSpaltenliste::ersteOeffnung() {
    QFETCH(bool, schuetzen);
    DruckOpt& w = DruckOpt::Laden(schuetzen ? DruckOpt::Art::Schuetzen : DruckOpt::Art::Vereine);
    QCOMPARE(w.windowTitle(), schuetzen ? "Druckoptionen Schützen" : "Druckoptionen Vereine");
    for (int k = 0; k < w.anzahl; ++k) QCOMPARE(w.AnzDrOption[k]->text(), "(nicht drucken)");
    // The shooter window has ten column cells and the club window nine. Only the shooter window
    // has the birthday box.
    QCOMPARE(w.anzahl, schuetzen ? 10 : 9);
    // Both buttons stay disabled until at least one column is chosen.
    QVERIFY(!w.CmdDruck->isEnabled());
    QVERIFY(!w.CmdVorschau->isEnabled());
    QCOMPARE(w.DrFontGr->currentText(), "auto");
    QVERIFY(w.Hochformat[0]->isChecked());
    QCOMPARE(w.ChkGebuList != nullptr, schuetzen);
    QCOMPARE(w.AnzSpalte[0]->font().family(), "Arial");
    QVERIFY(w.DrOptListe->isHidden());
}

void TestSpaltenliste::spaltenRuecken() {
    DruckOpt& w = DruckOpt::Laden(DruckOpt::Art::Schuetzen);
    // Opens the list of cell k and picks row inhalt. Row 0 is "(nicht drucken)", which empties the
    // cell.
    auto waehle = [&](int k, int inhalt) {
        w.AnzDrOption_Click(k);
        w.DrOptListe->setCurrentRow(inhalt);
    };
    waehle(0, 1);
    waehle(1, 2);
    waehle(2, 3);
    QVERIFY(w.CmdDruck->isEnabled());
    // With three cells filled, a choice in cell 7 lands in the first free cell, index 3.
    waehle(6, 8);  // slot 7 moves up to slot 4
    QCOMPARE(w.AnzDrOption[3]->text(), "Telefon");
    QCOMPARE(w.AnzDrOption[6]->text(), "(nicht drucken)");
    // Emptying cell 2 closes the gap, so the cells read Mgl.-Nr., Geb.-Dat., Telefon and then an
    // empty cell.
    waehle(1, 0);  // clearing slot 2 moves 3 and 4 up
    QStringList t;
    for (int k = 0; k < 4; ++k) t << w.AnzDrOption[k]->text();
    QCOMPARE(t, (QStringList{"Mgl.-Nr.", "Geb.-Dat.", "Telefon", "(nicht drucken)"}));
    // Each emptying of cell 1 moves the rest up, so three of them clear all three remaining
    // columns.
    for (int k : {0, 0, 0}) waehle(k, 0);
    QVERIFY(!w.CmdDruck->isEnabled());
    QVERIFY(!w.CmdVorschau->isEnabled());
}

void TestSpaltenliste::wiederOeffnen() {
    QWidget haupt;
    for (const QString groesse : {"14", "16", "20", "24"}) {
        DruckOpt& w = DruckOpt::Laden(DruckOpt::Art::Schuetzen);
        w.AufrufKOl = &haupt;
        // Disabled as an opener would be, so the test can show that closing the window enables it
        // again.
        haupt.setEnabled(false);
        w.AnzDrOption_Click(0);
        w.DrOptListe->setCurrentRow(11);
        w.DrFontGr->setCurrentText(groesse);
        w.Hochformat[1]->setChecked(true);
        w.ChkGebuList->click();
        QVERIFY(w.Geburtstagsliste);
        w.close();  // the title bar's close acts as "Ende"
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(haupt.isEnabled());
        QCOMPARE(SDruckGroesse, qint16(groesse.toInt()));
        // A new window shows the remembered size, landscape and column "Alter". The birthday box
        // is not remembered.
        DruckOpt& neu = DruckOpt::Laden(DruckOpt::Art::Schuetzen);
        QCOMPARE(neu.DrFontGr->currentText(), groesse);
        QVERIFY(neu.Hochformat[1]->isChecked());
        QCOMPARE(neu.AnzDrOption[0]->text(), "Alter");
        QVERIFY(!neu.ChkGebuList->isChecked());
        QVERIFY(!neu.Geburtstagsliste);
        neu.CmdAbbruch->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Index 1 of the remembered columns is the first cell.
    QCOMPARE(SDruckSpalten[1], qint16(11));
    QVERIFY(SDruckQuer);
}

void TestSpaltenliste::oeffnerStelltZeileWieder() {
    SpaltenDatei f({{"", "A", "a"}, {"", "B", "b"}, {"", "C", "c"}});
    // Moves the shooter query off its first row, so restoring that row is a real test.
    SchuetzenAbfrage->moveNext();
    const int vorher = SchuetzenAbfrage->value("M_ID").toInt();
    SpaltenDrucker d;
    QWidget haupt;
    // DruckOptOeffnen does not return while the window is open, so these steps are queued to run
    // from inside it.
    QTimer::singleShot(0, [&] {
        DruckOpt* w = DruckOpt::geladen(DruckOpt::Art::Schuetzen);
        QVERIFY(w && !haupt.isEnabled());
        w->AnzDrOption_Click(0);
        w->DrOptListe->setCurrentRow(2);
        w->CmdDruck->click();  // walks the list to its end
        w->CmdAbbruch->click();
    });
    druck::DruckOptOeffnen(&haupt, DruckOpt::Art::Schuetzen);
    QVERIFY(haupt.isEnabled());
    // Printing walked the query to its end, yet afterwards the query stands on the row it had
    // before.
    QCOMPARE(SchuetzenAbfrage->value("M_ID").toInt(), vorher);
    QCOMPARE(d.p.jobs().size(), 1);
}

// An open column list has the keys: the arrows move its mark (not the font
// size behind it) without choosing, Enter takes the marked entry.
void TestSpaltenliste::tastenInDerListe_data() { ersteOeffnung_data(); }

void TestSpaltenliste::tastenInDerListe() {
    QFETCH(bool, schuetzen);
    DruckOpt& w = DruckOpt::Laden(schuetzen ? DruckOpt::Art::Schuetzen : DruckOpt::Art::Vereine);
    w.show();
    w.AnzDrOption_Click(0);
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.DrOptListe));
    // Down three times and Up once leaves the mark on row 2.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(w.focusWidget(), k);
    QVERIFY(w.DrOptListe->isVisible());
    QCOMPARE(w.DrOptListe->currentRow(), 2);
    // Moving the mark neither chooses the column nor changes the size combo.
    QCOMPARE(w.Spalten[1].Inhalt, qint16(0));
    QCOMPARE(w.DrFontGr->currentText(), "auto");
    QTest::keyClick(w.focusWidget(), Qt::Key_Return);
    QVERIFY(w.DrOptListe->isHidden());
    QCOMPARE(w.Spalten[1].Inhalt, qint16(2));
    QVERIFY(w.CmdDruck->isEnabled());
    w.CmdAbbruch->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window from the keyboard alone: Tab walks the column cells in their
// order and then the options and buttons below them; Space, F4 and Alt+Down
// open a cell's list, which gives the focus back to its cell; after the
// page view the focus is on "Vorschau" again, one Tab before "Drucken".
void TestSpaltenliste::spaltenPerTab_data() { ersteOeffnung_data(); }

void TestSpaltenliste::spaltenPerTab() {
    QFETCH(bool, schuetzen);
    SpaltenDatei f({{"", "A", "a"}, {"", "B", "b"}});
    SpaltenDrucker d;
    DruckOpt& w = DruckOpt::Laden(schuetzen ? DruckOpt::Art::Schuetzen : DruckOpt::Art::Vereine);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const auto fokus = [] { return QApplication::focusWidget(); };
    const auto taste = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(fokus() ? fokus() : &w, k, m);
    };
    // Starts from Abbruch, so the next Tab wraps to the first cell.
    w.CmdAbbruch->setFocus();
    QList<QWidget*> folge(w.AnzDrOption, w.AnzDrOption + w.anzahl);
    if (w.ChkGebuList) folge << w.ChkGebuList;
    // With nothing chosen, Drucken and Vorschau are disabled and are skipped. Of the two
    // orientation buttons only the checked one is reached.
    folge << w.Hochformat[0] << w.DrFontGr << w.CmdAbbruch;  // nothing to print yet
    QList<QWidget*> erreicht;
    for (int i = 0; i < folge.size(); ++i) {
        taste(Qt::Key_Tab);
        erreicht << fokus();
    }
    QCOMPARE(erreicht, folge);

    // A cell shows that it has the focus.
    taste(Qt::Key_Tab);
    QLabel* zelle = w.AnzDrOption[0];
    QCOMPARE(fokus(), static_cast<QWidget*>(zelle));
    // Grabbing the cell with and without focus must give different images.
    const QImage mit = zelle->grab().toImage();
    w.CmdAbbruch->setFocus();
    QVERIFY(zelle->grab().toImage() != mit);
    zelle->setFocus();

    struct Wahl {
        Qt::Key taste;
        Qt::KeyboardModifiers mit;
        int runter;  // Down presses in the open list; -1: Escape
        int inhalt;
    };
    // Space with two Downs picks row 2, F4 with one Down picks row 1, and Alt+Down then Escape
    // leaves the cell empty.
    const Wahl wahlen[] = {
        {Qt::Key_Space, {}, 2, 2}, {Qt::Key_F4, {}, 1, 1}, {Qt::Key_Down, Qt::AltModifier, -1, 0}};
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(fokus(), static_cast<QWidget*>(w.AnzDrOption[k]));
        taste(wahlen[k].taste, wahlen[k].mit);
        QVERIFY(w.DrOptListe->isVisible());
        QCOMPARE(fokus(), static_cast<QWidget*>(w.DrOptListe));
        for (int i = 0; i < wahlen[k].runter; ++i) taste(Qt::Key_Down);
        taste(wahlen[k].runter < 0 ? Qt::Key_Escape : Qt::Key_Return);
        QVERIFY(w.DrOptListe->isHidden());
        QVERIFY(w.isVisible());
        // Cell k holds column k + 1, since Spalten counts from 1.
        QCOMPARE(w.Spalten[k + 1].Inhalt, qint16(wahlen[k].inhalt));
        QCOMPARE(fokus(), static_cast<QWidget*>(w.AnzDrOption[k]));
        taste(Qt::Key_Tab);
    }

    // To "Vorschau", the page view, and back.
    for (int i = 0; i < 20 && fokus() != w.CmdVorschau; ++i) taste(Qt::Key_Tab);
    QCOMPARE(fokus(), static_cast<QWidget*>(w.CmdVorschau));
    taste(Qt::Key_Space);
    ZelVorschau* v = ZelVorschau::geladen();
    QVERIFY(v && v->isVisible());
    // The options window stays disabled while the preview is open.
    QVERIFY(!w.isEnabled());
    v->Schliessen();
    // The options window is re-enabled and gets its focus back after the preview closes, so these
    // are polled.
    QTRY_VERIFY(w.isEnabled());
    QTRY_COMPARE(fokus(), static_cast<QWidget*>(w.CmdVorschau));
    taste(Qt::Key_Tab);
    QCOMPARE(fokus(), static_cast<QWidget*>(w.CmdDruck));
    w.CmdAbbruch->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Tab out of an open column list takes its marked entry, as Enter does,
// closes the list and goes on from its cell; Escape with a list open
// closes the list alone, also where the focus has left it.
void TestSpaltenliste::tabAusDerListe_data() { ersteOeffnung_data(); }

void TestSpaltenliste::tabAusDerListe() {
    QFETCH(bool, schuetzen);
    const auto art = schuetzen ? DruckOpt::Art::Schuetzen : DruckOpt::Art::Vereine;
    // QPointer turns null when the window is deleted, which the final Escape relies on.
    QPointer<DruckOpt> w = &DruckOpt::Laden(art);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const auto fokus = [] { return QApplication::focusWidget(); };
    const auto taste = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(fokus() ? fokus() : w.data(), k, m);
    };
    w->AnzDrOption[0]->setFocus();
    taste(Qt::Key_Space);
    taste(Qt::Key_Down);
    taste(Qt::Key_Down);
    // Tab takes row 2 into the first cell's column and moves on to the second cell.
    taste(Qt::Key_Tab);
    QVERIFY(w->DrOptListe->isHidden());
    QCOMPARE(w->Spalten[1].Inhalt, qint16(2));
    QCOMPARE(fokus(), static_cast<QWidget*>(w->AnzDrOption[1]));
    taste(Qt::Key_Space);
    taste(Qt::Key_Down);
    // Shift+Tab takes row 1 into the second cell's column and moves back to the first cell.
    taste(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(w->DrOptListe->isHidden());
    QCOMPARE(w->Spalten[2].Inhalt, qint16(1));
    QCOMPARE(fokus(), static_cast<QWidget*>(w->AnzDrOption[0]));

    // The list open, the focus moved on by the mouse: Escape closes the list.
    taste(Qt::Key_Space);
    taste(Qt::Key_Down);
    w->DrFontGr->setFocus();
    // With the focus moved away, Escape closes only the open list and returns the focus to the
    // cell that opened it.
    taste(Qt::Key_Escape);
    QVERIFY(w && w->isVisible());
    QVERIFY(w->DrOptListe->isHidden());
    QCOMPARE(w->Spalten[1].Inhalt, qint16(2));
    QCOMPARE(fokus(), static_cast<QWidget*>(w->AnzDrOption[0]));
    // Without a list open, Escape is "Ende", and the columns stay chosen.
    taste(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second Escape acts as "Ende". The window is deleted once deferred deletes are delivered.
    QVERIFY(!w);
    const qint16* gemerkt = schuetzen ? SDruckSpalten : VDruckSpalten;
    QCOMPARE(gemerkt[1], qint16(2));
    QCOMPARE(gemerkt[2], qint16(1));
}

void TestSpaltenliste::anpassung_data() {
    QTest::addColumn<int>("zuschlag");     // sheet width: table at 5.8 pt + 1000 + this; 0: A4
    QTest::addColumn<int>("groesse");      // chosen size, 0 auto
    QTest::addColumn<double>("gedruckt");  // 0: the message
    // 99999 marks the row that uses the fixed 40000-twip sheet instead of a measured one.
    QTest::newRow("fits at 13.0") << 99999 << 0 << 13.0;
    QTest::newRow("fits only at 5.8, width + 1000 = sheet") << 0 << 0 << 5.8;
    QTest::newRow("never fits") << -1 << 0 << 0.0;
    // A sheet 2000 twips wider than the remark needs at 5.8 points is still too narrow at a chosen
    // 24 points.
    QTest::newRow("chosen size too wide") << 2000 << 24 << 0.0;
}

void TestSpaltenliste::anpassung() {
    QFETCH(int, zuschlag);
    QFETCH(int, groesse);
    QFETCH(double, gedruckt);
    SpaltenDatei f({{"", "A", "a", "", "", "", "", lang}});
    double breite = 40000;
    if (zuschlag != 99999) {
        SpaltenDrucker m;
        m.p.setFontName("Arial");
        float letzte = 13.2f;  // the last size the automatic fit tries
        // 13.2 − 37 × 0.2 = 5.8, the smallest size the automatic fit reaches.
        for (int i = 0; i < 37; ++i) letzte = float(double(letzte) - 0.2);
        m.p.setFontSize(letzte);
        // The remark's width is rounded by vb::CInt before the 1000 and the row's allowance are
        // added.
        breite = vb::CInt(m.p.TextWidth(lang)) + 1000 + zuschlag;
    }
    // A square sheet, so turning it to landscape does not change its width.
    SpaltenDrucker d(breite, breite);  // square: the orientation leaves the width
    Ausrichtung = 1;
    ui::ScriptedDialogs dialoge;
    if (gedruckt == 0) dialoge.answerMessage(ui::Answer::Ok);
    druck::Spalten sp;
    spalten(sp, {10});
    qint16 abstand = 0;
    druck::SpaltenlisteDrucken(auftrag(qint16(groesse), true), sp, abstand);
    // The printer's own orientation and size are left as they were. The recorded page setup shows
    // orientation 2 for the landscape order.
    QCOMPARE(d.p.Orientation(), 1);
    QCOMPARE(d.p.FontSize(), 10.0);
    if (gedruckt == 0) {
        QCOMPARE(
            dialoge.messages(),
            QStringList{"Die Blattbreite ist für den Druck zu klein!\r\nReduzieren Sie die "
                        "auszugebenden Spalten oder stellen Sie eine kleinere Schriftgröße ein."});
        QCOMPARE(dialoge.asked()[0].title, "Hinweis");
        QVERIFY(d.p.jobs().isEmpty());
    } else {
        QCOMPARE(d.p.jobs().size(), 1);
        // Column 10 holds the remark, so the last operation on the first page is the remark text.
        const auto& op = d.p.jobs()[0][0].ops.last();
        QCOMPARE(op.text, lang);
        QVERIFY(qAbs(op.font.size - gedruckt) < 0.001);
        QCOMPARE(d.p.jobs()[0][0].setup.orientation, 2);
    }
}

// Sizes are tried one after another; each column ends as wide as its head
// or its widest text at the size that fits, whichever texts led before.
void TestSpaltenliste::breitenBeiGefundenerGroesse() {
    const QStringList namen = {"Iiiiiiiiiiiiiiiiiii", "Mmmmmmmmmmmmmmm", "Wwwwwwwwwwwwww", "Lilli",
                               "Ätzmüller-Mömmes"};
    const QStringList bemerkungen = {"kurz", lang, lang + "!", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                                     QString(50, u'i')};
    QList<Schuetze> liste;
    for (int i = 0; i < namen.size(); ++i)
        liste << Schuetze("", namen[i], "Vorname", "", "", "", "", bemerkungen[i]);
    SpaltenDatei f(liste);
    // Each column as it is at a size: head or widest text, whichever is wider.
    auto breiten = [&](float groesse) {
        SpaltenDrucker m;
        m.p.setFontName("Arial");
        m.p.setFontSize(groesse);
        m.p.setFontBold(true);
        qint32 name = vb::CInt(m.p.TextWidth("Name, Vorname"));
        qint32 bemerkung = vb::CInt(m.p.TextWidth("Bemerkung"));
        const qint32 abstand = vb::CInt(m.p.TextWidth("--"));
        m.p.setFontBold(false);
        for (int i = 0; i < namen.size(); ++i) {
            name = std::max(name, qint32(vb::CInt(m.p.TextWidth(namen[i] + ", Vorname"))));
            bemerkung = std::max(bemerkung, qint32(vb::CInt(m.p.TextWidth(bemerkungen[i]))));
        }
        return std::array<qint32, 3>{name, bemerkung, abstand};
    };
    // The sheet takes the table at 11.0 points: a dozen sizes are tried.
    const auto bei11 = breiten(11.0f);
    // The sheet is exactly as wide as the table at 11.0 points plus 1000, so the fit must step
    // down to 11.0 or below.
    const double blatt = bei11[0] + bei11[2] + bei11[1] + 1000;
    SpaltenDrucker d(blatt, blatt);
    druck::Spalten sp;
    spalten(sp, {2, 10});
    qint16 abstand = 0;
    druck::SpaltenlisteDrucken(auftrag(0, true), sp, abstand);
    QCOMPARE(d.p.jobs().size(), 1);
    // The size the fit found is read from the first drawn operation.
    const float groesse = float(d.p.jobs()[0][0].ops.first().font.size);
    QVERIFY(groesse < 12.0f);
    // SpaltenlisteDrucken writes the widths and the gap back into sp and abstand. They must equal
    // a fresh measurement at the found size, whatever led at earlier sizes.
    const auto erwartet = breiten(groesse);
    QCOMPARE(qint32(sp[1].Breite), erwartet[0]);
    QCOMPARE(qint32(sp[2].Breite), erwartet[1]);
    QCOMPARE(qint32(abstand), erwartet[2]);
}

void TestSpaltenliste::texte_data() {
    QTest::addColumn<Schuetze>("s");
    QTest::addColumn<QStringList>("zeile");  // name, address, registered class (empty: not drawn)
    QTest::newRow("all parts") << Schuetze{"Dr.", "Meier", "Eva", "12345", "Ort", "Weg 1", "", ""}
                               << QStringList{"Dr. Meier, Eva", "12345 Ort, Weg 1"};
    // The column is measured without the comma and the leading blank; the
    // blank goes where the text would not fit its column with it.
    QTest::newRow("no first name, no postcode")
        << Schuetze{"", "Meier", "", "", "Ort", "Weg 1", "0", ""}
        << QStringList{"Meier", "Ort, Weg 1"};
    QTest::newRow("street alone") << Schuetze{"", "", "Eva", "", "", "Weg 1", "", ""}
                                  << QStringList{"Eva", " Weg 1"};
    // An address with no parts is drawn as one blank, while a registered class of 0, which an
    // empty one is stored as, draws nothing. An unknown number prints with " - ?".
    QTest::newRow("registered class unknown") << Schuetze{"", "Meier", "Eva", "", "", "", "77", ""}
                                              << QStringList{"Meier, Eva", " ", "77 - ?"};
}

void TestSpaltenliste::texte() {
    QFETCH(Schuetze, s);
    SpaltenDatei f({s});
    SpaltenDrucker d;
    druck::Spalten sp;
    // Contents 2, 7 and 5 give the heads Name, Vorname; Anschrift; and Hochmeldung.
    spalten(sp, {2, 7, 5});
    qint16 abstand = 0;
    druck::SpaltenlisteDrucken(auftrag(), sp, abstand);
    const QStringList t = d.seiten().value(0);
    QCOMPARE(t.mid(0, 3), (QStringList{"Name, Vorname", "Anschrift", "Hochmeldung"}));
    QTEST(t.mid(3), "zeile");
}

void TestSpaltenliste::seitenumbruch_data() {
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<QList<int>>("jeSeite");  // data rows per page
    // An empty list still prints one page with the head row alone.
    QTest::newRow("empty list: head row alone") << 0 << QList<int>{0};
    QTest::newRow("one page full, no empty page") << 3 << QList<int>{3};
    QTest::newRow("breaks after the third row") << 5 << QList<int>{3, 2};
}

void TestSpaltenliste::seitenumbruch() {
    QFETCH(int, zeilen);
    QList<Schuetze> liste;
    for (int i = 0; i < zeilen; ++i) liste << Schuetze{"", QString("N%1").arg(i), "v"};
    SpaltenDatei f(liste);
    SpaltenDrucker m;
    m.p.setFontName("Arial");
    m.p.setFontSize(13.0f);
    // lh is the line height at 13.0 points, the size the one-column list is printed in here.
    const int lh = vb::CInt(m.p.TextHeight("Hq"));
    // Head row at 700, rows from 700 + 2 lh; after three rows y passes H - 5 lh.
    SpaltenDrucker d(0, 700 + 2 * lh + 3 * lh + 5 * lh - 1);
    druck::Spalten sp;
    spalten(sp, {1});
    qint16 abstand = 0;
    druck::SpaltenlisteDrucken(auftrag(), sp, abstand);
    QList<int> jeSeite;
    for (const QStringList& s : d.seiten()) {
        // Every page begins with the head of column 1, so the data rows per page are the texts
        // minus one.
        QCOMPARE(s.value(0), "Mgl.-Nr.");
        jeSeite << s.size() - 1;
    }
    QTEST(jeSeite, "jeSeite");
}

void TestSpaltenliste::geburtstage() {
    // The shooter with no date is left out. The others are grouped by month with a heading and
    // head row per month, and ordered by day within a month.
    SpaltenDatei f({{"", "Erster", "Max", "", "", "", "", "", QDate(1990, 3, 17)},
                    {"Dr.", "Zweiter", "Eva", "", "", "", "", "", QDate(1985, 3, 2)},
                    {"", "Dritter", "Udo", "", "", "", "", "", QDate(1970, 3, 17)},
                    {"", "Ohne", "Datum", "", "", "", "", "", QDate()},
                    {"", "Alt", "", "", "", "", "", "", QDate(1900, 1, 1)}});
    SpaltenDrucker d;
    druck::Spalten sp;
    spalten(sp, {2, 3, 11});
    qint16 abstand = 0;
    druck::GeburtstagslisteDrucken(auftrag(), sp, abstand);
    const QStringList t = d.seiten().value(0);
    const QStringList kopf{"Name, Vorname", "Geb.-Dat.", "Alter"};
    const QStringList erwartet =
        QStringList{"Geburtstage im Januar"} + kopf +
        QStringList{"Alt", "01.01.1900", "  126", "Geburtstage im März"} + kopf +
        QStringList{"Dr. Eva Zweiter", "02.03.1985", "  41", "Max Erster", "17.03.1990", "  36",
                    "Udo Dritter",     "17.03.1970", "  56"};
    QCOMPARE(t, erwartet);
    // "Alter" right-aligned at four fifths of its column.
    const auto& ops = d.p.jobs()[0][0].ops;
    const auto& kopfAlter = ops[3];
    const auto& alter = ops[6];
    QCOMPARE(kopfAlter.text, "Alter");
    d.p.setFontName("Arial");
    d.p.setFontSize(13.0f);
    d.p.setFontBold(true);
    const double b = vb::CInt(d.p.TextWidth("Alter"));
    d.p.setFontBold(false);
    // The age's right end must lie within one twip of the head's x plus 0.8 times the head's bold,
    // rounded width.
    QVERIFY(qAbs(alter.from.x() + d.p.TextWidth("  126") - (kopfAlter.from.x() + 0.8 * b)) <= 1);
}

void TestSpaltenliste::geburtstagsMonatLaeuftWeiter() {
    QList<Schuetze> liste;
    for (int i = 1; i <= 5; ++i)
        liste << Schuetze{"", QString("N%1").arg(i), "", "", "", "", "", "", QDate(1980, 5, i)};
    SpaltenDatei f(liste);
    SpaltenDrucker m;
    m.p.setFontName("Arial");
    m.p.setFontSize(13.0f);
    const int lh = vb::CInt(m.p.TextHeight("Hq"));
    // Heading at 700 + lh, head row, then rows from 700 + 4 lh; three rows fit.
    SpaltenDrucker d(0, 700 + 4 * lh + 3 * lh + 3 * lh - 1);
    druck::Spalten sp;
    spalten(sp, {2});
    qint16 abstand = 0;
    druck::GeburtstagslisteDrucken(auftrag(), sp, abstand);
    const auto seiten = d.seiten();
    QCOMPARE(seiten.size(), 2);
    QCOMPARE(seiten[0], (QStringList{"Geburtstage im Mai", "Name, Vorname", "N1", "N2", "N3"}));
    QCOMPARE(seiten[1], (QStringList{"Name, Vorname", "N4", "N5"}));
}

void TestSpaltenliste::vorschauQuer_data() {
    QTest::addColumn<int>("hoehe");  // client height of the preview, twips
    QTest::newRow("full HD screen: a page and the next one's top") << 15500;
    QTest::newRow("lower than a page") << 9000;
    QTest::newRow("all three pages in view") << 40000;
}

// A landscape list of three pages in the preview: the counter names the
// page at the top, and the page buttons step through every page.
void TestSpaltenliste::vorschauQuer() {
    QFETCH(int, hoehe);
    QList<Schuetze> liste;
    // 75 rows, printed landscape at automatic size, fill three pages.
    for (int i = 0; i < 75; ++i) liste << Schuetze{"", QString("N%1").arg(i), "v"};
    SpaltenDatei f(liste);
    SpaltenDrucker d;
    druck::Spalten sp;
    spalten(sp, {1, 2});
    qint16 abstand = 0;
    druck::SpaltenlisteAuftrag a = auftrag(0, true);
    a.drucker = false;
    druck::SpaltenlisteDrucken(a, sp, abstand);
    ZelVorschau* v = ZelVorschau::geladen();
    QVERIFY(v);
    QCOMPARE(v->SeitenAnzahl, 3);
    const double seite = v->Seite(1).Height();
    // A landscape page is as high as the portrait width and as wide as the portrait height.
    QCOMPARE(seite, double(HochBreite));
    QCOMPARE(v->Seite(1).Width(), double(HochHoehe));
    v->showNormal();
    // The preview is sized in twips: 20000 wide and the row's height high.
    v->resize(ui::twipsToPixels(QSize(20000, hoehe)));
    QCoreApplication::processEvents();
    v->Form_Activate();

    const QList<QPushButton*> schritte = {v->CmdRunter, v->CmdRunter, v->CmdRunter,
                                          v->CmdHoch,   v->CmdHoch,   v->CmdHoch};
    // Down stops at page 3 and Up stops at page 1.
    const QList<int> erwartet = {2, 3, 3, 2, 1, 1};
    QCOMPARE(v->AnzSeite->text(), " 1 /  3");
    for (qsizetype i = 0; i < schritte.size(); ++i) {
        schritte[i]->click();
        const int n = erwartet[i];
        QCOMPARE(v->AnzSeite->text(), QString(" %1 /  3").arg(n));
        // The page stands at the top wherever the scroll range reaches it.
        if (vb::CLng((n - 1) * seite / 100) <= v->VScroll->maximum())
            QVERIFY2(qAbs(v->Seite(n).y()) <= ui::twipsToPixelsY(100),
                     qPrintable(QString::number(i)));
    }
    // Scrolled to the end, the last page is the current one; a step before,
    // the page at the top.
    if (v->VScroll->maximum() > 0) {
        v->VScroll->setValue(v->VScroll->maximum());
        QCOMPARE(v->AnzSeite->text(), " 3 /  3");
        v->VScroll->setValue(v->VScroll->maximum() - 1);
        // One step short of the end, the counter names the page whose top range holds the value:
        // value × 100 / seite, plus 1.
        const int oben = int(v->VScroll->value() * 100 / seite) + 1;
        QCOMPARE(v->AnzSeite->text(), QString(" %1 /  3").arg(oben));
    }
}

void TestSpaltenliste::koepfeImDruckbereich_data() {
    QTest::addColumn<int>("papier");
    QTest::addColumn<bool>("quer");
    // Row names give the paper codes: 9 is A4 and 11 is A5.
    QTest::addColumn<int>("rand");     // unprintable border on each side, twips
    QTest::addColumn<int>("groesse");  // chosen size, 0 auto
    QTest::addColumn<bool>("gedruckt");
    QTest::newRow("A4 landscape, no border") << 9 << true << 0 << 0 << true;
    // At the size where the sheet takes the table, the printable width
    // does not: a smaller size is tried.
    QTest::newRow("A5 landscape, office border") << 11 << true << 720 << 0 << true;
    QTest::newRow("A5 landscape, chosen size within the sheet, not the printable width")
        << 11 << true << 720 << 11 << false;
    QTest::newRow("A5 portrait, chosen size") << 11 << false << 0 << 11 << false;
}

// Every column of the club list stands inside the printable area with its
// head printed whole in the list's size, or the list is refused.
void TestSpaltenliste::koepfeImDruckbereich() {
    QFETCH(int, papier);
    QFETCH(bool, quer);
    QFETCH(int, rand);
    QFETCH(int, groesse);
    QFETCH(bool, gedruckt);
    // One club and no shooters.
    SpaltenDatei f({});
    print::RecordingPrinter p;
    p.setUnprintable(QMarginsF(rand, rand, rand, rand));
    p.setPaperSize(papier);
    print::setPrinter(&p);
    DruckerLesen();
    ui::ScriptedDialogs dialoge;
    if (!gedruckt) dialoge.answerMessage(ui::Answer::Ok);
    druck::Spalten sp;
    // All nine club columns are chosen.
    spalten(sp, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    qint16 abstand = 0;
    druck::SpaltenlisteAuftrag a = auftrag(qint16(groesse), quer);
    // Selects the club list.
    a.schuetzen = false;
    druck::SpaltenlisteDrucken(a, sp, abstand);
    print::setPrinter(nullptr);
    if (!gedruckt) {
        QVERIFY(p.jobs().isEmpty());
        QCOMPARE(dialoge.messages().size(), 1);
        QVERIFY(dialoge.messages()[0].startsWith("Die Blattbreite ist für den Druck zu klein!"));
        return;
    }
    QCOMPARE(p.jobs().size(), 1);
    const auto& seite = p.jobs()[0][0];
    const QSizeF papierGroesse = seite.setup.sizeTwips();
    // The printable area in page coordinates, starting at 0: the paper size less the border on
    // both sides.
    const QRectF bereich(0, 0, papierGroesse.width() - 2 * rand, papierGroesse.height() - 2 * rand);
    const QStringList koepfe = druck::VereinInhalte().mid(1);
    QStringList gedruckteKoepfe;
    for (const auto& op : seite.ops) {
        // Only bold text operations are heads. Each must be in the list's size and lie wholly
        // inside the printable area.
        if (op.kind != print::DrawOp::Kind::Text || !op.font.bold) continue;
        gedruckteKoepfe << op.text;
        QCOMPARE(op.font.size, seite.ops.first().font.size);
        print::Canvas messer;
        messer.setFontName(op.font.name);
        messer.setFontSize(op.font.size);
        messer.setFontBold(true);
        QVERIFY2(
            print::insideRoom(print::textBox(messer, op.text, op.from.x(), op.from.y()), bereich),
            qPrintable(op.text));
    }
    // Every club head except entry 0 is printed, in order.
    QCOMPARE(gedruckteKoepfe, koepfe);
}

QTEST_MAIN(TestSpaltenliste)
#include "tst_spaltenliste.moc"
