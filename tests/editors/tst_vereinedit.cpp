/*
 * Drives the club editor through Qt Test, with a fresh club database for each test. Each case
 * builds a file holding some clubs and opens the main window on it, then opens the editor from
 * that window. It then clicks and types into the editor's cells and checks four things: the cells,
 * which buttons are enabled, the shared counters such as VereinPos and VereinAnzahl, and the rows
 * read straight back over Verbindung. The helper blaettern stands for browsing mode, the state
 * that every finished or dropped edit must return to. cleanup deletes leftover editors first, then
 * the main window, then the module state, and releases the file last.
 */
#include <sqlite3.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "../lists/ListenFixture.h"
#include "common/HelpDesk.h"
#include "common/HilfeFenster.h"
#include "editors/VereinEdit.h"
#include "lists/Vl_Zeile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Twips.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulPfade.h"

using namespace ZelModul;

// The club editor on a small club database and the main window.
class TestVereinEdit : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    // Holds every test's database file; anlegen names each new file from n, so no test reuses the
    // file of an earlier one.
    QTemporaryDir dir;
    int n = 0;
    // Declared before haupt, so on destruction the main window goes before the file it was opened
    // on.
    std::unique_ptr<ListenDatei> datei;
    std::unique_ptr<Kolvadin> haupt;

    // The main window on `vereine` clubs, and the editor opened from it.
    VereinEdit* oeffnen(int vereine, bool neu = false) {
        // The file and main window must exist first, since the editor is opened from the main
        // window.
        anlegen(vereine);
        return VereinEdit::öffnen(haupt.get(), neu);
    }
    // The main window on `vereine` clubs "Ort 001".. named "SV 1"..
    void anlegen(int vereine) {
        // The counter gives "v1.kol", "v2.kol" and so on, so each row of a data-driven test also
        // gets its own file.
        datei = std::make_unique<ListenDatei>(dir.filePath(QString("v%1.kol").arg(++n)));
        // With three clubs, club 2 gets place "Ort 002", abbreviation "V2", number "2" and name
        // "SV 2". The zero padding keeps text order equal to number order, so "Ort 010" comes
        // after "Ort 009".
        for (int i = 1; i <= vereine; ++i)
            datei->verein(QString("Ort %1").arg(i, 3, 10, QChar('0')), QString("V%1").arg(i),
                          QString::number(i), QString("SV %1").arg(i));
        haupt = fensterAuf(*datei);
    }
    // Opens a field by its cell and types over its text.
    static void tippen(VereinEdit* e, int feld, const QString& text) {
        // Clicking a cell opens its field; the compare checks that the editor made that field its
        // AktFeld.
        QTest::mouseClick(e->Anz[size_t(feld)], Qt::LeftButton);
        QCOMPARE(e->AktFeld, qint16(feld));
        // A change even where the text stays empty.
        QTest::keyClicks(e->Eingabefeld, "x");
        // Select all, then Backspace removes both the old text and the "x", so the new text
        // replaces the field's text instead of being appended to it.
        e->Eingabefeld->selectAll();
        QTest::keyClick(e->Eingabefeld, Qt::Key_Backspace);
        QTest::keyClicks(e->Eingabefeld, text);
    }
    qint64 vereinsZahl() {
        // Counts rows in the file itself, apart from the editor's own counters, so an insert that
        // the editor only claims is caught.
        return Verbindung->scalar("SELECT COUNT(*) FROM Vereinsliste").toLongLong();
    }
    // Browsing mode: Close and New are usable, Apply and Cancel are not; no edit is pending.
    static bool blaettern(VereinEdit* e) {
        return e->CmdEnde->isEnabled() && e->CmdNeu->isEnabled() &&
               !e->CmdÜbernehmen->isEnabled() && !e->CmdAbbruch->isEnabled();
    }

  private slots:
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    void init() { modulLeeren(); }
    // Top-level widgets are gathered as QPointers first, because deleting one editor may take
    // other widgets with it; a pointer that has turned null is then skipped instead of being
    // deleted twice.
    void cleanup() {
        QList<QPointer<QWidget>> fenster;
        for (QWidget* w : QApplication::topLevelWidgets()) fenster << w;
        for (const QPointer<QWidget>& w : fenster)
            if (w && qobject_cast<VereinEdit*>(w.data())) delete w.data();
        // Editors go first, then the main window, then the module state, and last the file they
        // all read from.
        haupt.reset();
        modulLeeren();
        datei.reset();
    }

    void fensterAufbau() {
        // Opening the editor hides the main window and shows club 1 of 3 in browsing mode, with no
        // input box shown.
        VereinEdit* e = oeffnen(3);
        QVERIFY(e && e->isVisible());
        QVERIFY(!haupt->isVisible());
        QCOMPARE(e->windowTitle(), QString("Verein Detail"));
        QCOMPARE(e->BezFeld[2]->text(), QString("Vereinsabkürzung: "));
        QCOMPARE(e->BezFeld[16]->text(), QString("Ansprechpartner für Wettkämpfe: "));
        QCOMPARE(e->Anz[1]->objectName(), QString("AnzOrt"));
        QCOMPARE(e->Anz[19]->objectName(), QString("AnzAeMail"));
        QCOMPARE(e->Anz[1]->text(), QString("Ort 001"));
        QCOMPARE(e->Anz[3]->text(), QString("V1"));
        QCOMPARE(e->AnzID->text(), QString("1 / 3"));
        QVERIFY(blaettern(e));
        QVERIFY(e->Eingabefeld->isHidden());
        // "&" marks an access key in the second place cell only.
        QVERIFY(e->Anz[9]->buddy() != nullptr);
        QVERIFY(e->Anz[1]->buddy() == nullptr);
        QCOMPARE(e->Anz[1]->textFormat(), Qt::PlainText);

        // Last shows "3 / 3" and disables Next. From club 3, two Back clicks reach club 1, and the
        // third click hits a disabled button, so VereinPos must stay 1.
        QTest::mouseClick(e->CmdLetzter, Qt::LeftButton);
        QCOMPARE(e->AnzID->text(), QString("3 / 3"));
        QVERIFY(!e->CmdNext->isEnabled());
        QTest::mouseClick(e->CmdBack, Qt::LeftButton);
        QTest::mouseClick(e->CmdBack, Qt::LeftButton);
        QTest::mouseClick(e->CmdBack, Qt::LeftButton);
        QCOMPARE(VereinPos, 1);
        QCOMPARE(e->Anz[1]->text(), QString("Ort 001"));
        QVERIFY(!e->CmdBack->isEnabled());
        QVERIFY(e->CmdAnfang->isEnabled());
    }

    // Each row gives a field number, the text typed, the cell text after Apply and the stored
    // column. For example, field 4 typed as "  123  " still shows the spaces but is stored as
    // "123", and an empty entry there is stored as " ". A phone entry "07 / 12-3" loses its "/"
    // and "-" and is stored with a trailing space.
    void speichern_data() {
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("zelle");
        QTest::addColumn<QString>("gespeichert");
        QTest::newRow("Vereinsnummer getrimmt") << 4 << "  123  "
                                                << "  123  "
                                                << "123";
        QTest::newRow("Vereinsnummer leer") << 4 << ""
                                            << ""
                                            << " ";
        QTest::newRow("Telefon") << 10 << "07 / 12-3"
                                 << "07 123"
                                 << "07 123 ";
        QTest::newRow("Telefon Ansprechpartner") << 18 << "0 1-2/3"
                                                 << "0 123"
                                                 << "0 123 ";
        QTest::newRow("Vorsitzender leer") << 5 << ""
                                           << ""
                                           << " ";
        QTest::newRow("Ort getrimmt") << 1 << " Neustadt "
                                      << " Neustadt "
                                      << "Neustadt ";
    }
    void speichern() {
        QFETCH(int, feld);
        QFETCH(QString, getippt);
        QFETCH(QString, zelle);
        QFETCH(QString, gespeichert);
        VereinEdit* e = oeffnen(2);
        // The edit is made on club 2, so the test shows that a row other than the first is
        // written.
        QTest::mouseClick(e->CmdNext, Qt::LeftButton);
        // Kept before editing; it picks the row whose column, named by VereinEdit::spalte(feld),
        // is read back.
        const qint32 id = e->AktVereinsID;
        QVERIFY(blaettern(e));
        tippen(e, feld, getippt);
        // Close is disabled while a typed change is pending.
        QVERIFY(!e->CmdEnde->isEnabled());
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        QVERIFY(blaettern(e));
        QCOMPARE(e->Anz[size_t(feld)]->text(), zelle);
        QCOMPARE(Verbindung
                     ->scalar(QString("SELECT %1 FROM Vereinsliste WHERE VereinsID = ?")
                                  .arg(VereinEdit::spalte(feld)),
                              {id})
                     .toString(),
                 gespeichert);
        QCOMPARE(e->AnzID->text(), QString("2 / 2"));
        // Still two rows: Apply on a club that is shown updates its row and inserts none.
        QCOMPARE(vereinsZahl(), qint64(2));
    }

    // A new club behind seven; after closing the list starts at it, or at
    // its first club when the filter hides it.
    void neuerVerein_data() {
        QTest::addColumn<bool>("gefiltert");
        QTest::newRow("sichtbar") << false;
        QTest::newRow("vom Filter verborgen") << true;
    }
    void neuerVerein() {
        QFETCH(bool, gefiltert);
        anlegen(7);
        if (gefiltert) {
            // The filter keeps all seven "Ort 00n" clubs, so the count below is still 7;
            // DateiÖffnen reloads the list under it.
            haupt->SuchKette = {QStringLiteral("Ort LIKE ?"), {QStringLiteral("Ort%")}};
            haupt->DateiÖffnen();
        }
        QCOMPARE(VereinAnzahl, 7);
        VereinEdit* e = VereinEdit::öffnen(haupt.get(), true);
        QVERIFY(e->NeuModus);
        QCOMPARE(e->AktFeld, qint16(1));
        QVERIFY(e->Eingabefeld->isVisible());
        QVERIFY(e->CmdAbbruch->isEnabled());
        QVERIFY(!e->CmdÜbernehmen->isEnabled());
        QVERIFY(!e->CmdEnde->isEnabled());
        QTest::keyClicks(e->Eingabefeld, "Zell");
        // Apply is enabled as soon as anything is typed.
        QVERIFY(e->CmdÜbernehmen->isEnabled());
        // Return moves on: "Zell" goes into field 1, "SV Zell" into field 2 (read back below as
        // Vereinsname) and "SVZ" into field 3.
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QCOMPARE(e->Eingabefeld->text(), QString());  // Enter types nothing
        QTest::keyClicks(e->Eingabefeld, "SV Zell");
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, "SVZ");
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        // The new club becomes the eighth, shown as "8 / 8", and the editor leaves new mode for
        // browsing.
        QCOMPARE(e->AnzID->text(), QString("8 / 8"));
        QCOMPARE(VereinAnzahl, 8);
        QVERIFY(!e->NeuModus);
        QVERIFY(blaettern(e));
        QCOMPARE(vereinsZahl(), qint64(8));
        const qint32 neu = e->AktVereinsID;
        // The stored name carries a trailing space after the typed text.
        QCOMPARE(
            Verbindung->scalar("SELECT Vereinsname FROM Vereinsliste WHERE VereinsID = ?", {neu})
                .toString(),
            QString("SV Zell "));

        // Close ends the editor and shows the main window again.
        QTest::mouseClick(e->CmdEnde, Qt::LeftButton);
        QVERIFY(haupt->isVisible());
        QCOMPARE(haupt->Vl_Zeile[0]->Vl_Ort(), gefiltert ? QString("Ort 001") : QString("Zell"));
    }

    // Each row gives the text typed into fields 1 to 3 and the field that Apply must reopen. The
    // rows show the order of the checks. With everything empty, field 2 is reopened, so the name
    // is checked first. With only the name given, field 3 comes back, ahead of the empty place. A
    // place of just " " counts as empty and reopens field 1.
    void pflichtfelder_data() {
        QTest::addColumn<QString>("ort");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("abk");
        QTest::addColumn<int>("feld");
        QTest::newRow("nur Vereinsname") << ""
                                         << "SV"
                                         << "" << 3;
        QTest::newRow("alle leer") << ""
                                   << ""
                                   << "" << 2;
        QTest::newRow("Ort fehlt") << " "
                                   << "SV"
                                   << "S" << 1;
    }
    void pflichtfelder() {
        QFETCH(QString, ort);
        QFETCH(QString, name);
        QFETCH(QString, abk);
        QFETCH(int, feld);
        VereinEdit* e = oeffnen(2, true);
        // For an empty place, typing "x" and taking it back leaves the box edited yet empty.
        QTest::keyClicks(e->Eingabefeld, ort.isEmpty() ? QString("x") : ort);
        if (ort.isEmpty()) QTest::keyClick(e->Eingabefeld, Qt::Key_Backspace);
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, name);
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, abk);
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        // A refused Apply reopens the missing field, stays in new mode with Apply usable, and adds
        // no row.
        QCOMPARE(e->AktFeld, qint16(feld));
        QVERIFY(e->Eingabefeld->isVisible());
        QVERIFY(e->NeuModus);
        QVERIFY(e->CmdÜbernehmen->isEnabled());
        QCOMPARE(vereinsZahl(), qint64(2));
    }

    void verwerfen() {
        // After "neu" on a list: the club current before, with its position.
        VereinEdit* e = oeffnen(3);
        QTest::mouseClick(e->CmdNext, Qt::LeftButton);
        QTest::mouseClick(e->CmdNeu, Qt::LeftButton);
        // New clears the cells for the new club.
        QCOMPARE(e->Anz[1]->text(), QString());
        QTest::keyClicks(e->Eingabefeld, "Neu");
        QTest::mouseClick(e->CmdAbbruch, Qt::LeftButton);
        // Cancel brings back club 2, the one shown before New, at its old position.
        QCOMPARE(e->Anz[1]->text(), QString("Ort 002"));
        QCOMPARE(e->AnzID->text(), QString("2 / 3"));
        QVERIFY(blaettern(e));
        QVERIFY(!e->NeuModus);
        QCOMPARE(vereinsZahl(), qint64(3));
    }

    // An empty list: opening starts a new club; "verwerfen" leaves it all
    // empty; typing then starts a new club again instead of writing nowhere.
    void leereListe() {
        // The answer is queued before the editor opens, since the message comes while it opens on
        // an empty file.
        dialoge.answerMessage(ui::Answer::Ok);  // "Die Datei enthält keine Daten!"
        VereinEdit* e = oeffnen(0);
        QVERIFY(e->NeuModus);
        QTest::keyClicks(e->Eingabefeld, "A");
        QTest::mouseClick(e->CmdAbbruch, Qt::LeftButton);
        // After Cancel on an empty list, every cell from 1 to FeldAnzahl and the position text
        // stay empty.
        for (int f = 1; f <= VereinEdit::FeldAnzahl; ++f)
            QVERIFY(e->Anz[size_t(f)]->text().isEmpty());
        QCOMPARE(e->AnzID->text(), QString());
        QVERIFY(!e->CmdAnfang->isEnabled() && !e->CmdNext->isEnabled());
        QVERIFY(e->CmdNeu->isEnabled() && e->CmdEnde->isEnabled());

        tippen(e, 2, "SV Alt");
        QVERIFY(e->NeuModus);
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, "SVA");
        // Field 1 is filled last by clicking back to it, so all three required fields hold text
        // before Apply.
        tippen(e, 1, "Alt");
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        // The first club of the list shows as "1 / 1".
        QCOMPARE(e->AnzID->text(), QString("1 / 1"));
        QCOMPARE(vereinsZahl(), qint64(1));
    }

    // While a field is open: a button's Alt+letter first ends the field with
    // its check, as a click does; Escape closes the field and its cell keeps
    // what it showed, and with nothing else changed the editor browses again.
    void tastenBeiOffenemFeld_data() {
        QTest::addColumn<int>("taste");
        // Each row gives a key, the cell text afterwards, the stored name of club 1, and whether
        // the editor is browsing again.
        QTest::addColumn<QString>("zelle");        // the cell afterwards
        QTest::addColumn<QString>("gespeichert");  // the club's stored name afterwards
        QTest::addColumn<bool>("blaettern");
        QTest::newRow("Alt+B saves the typed field") << int(Qt::Key_B) << "SV Neu"
                                                     << "SV Neu" << true;
        QTest::newRow("Alt+V drops the edit") << int(Qt::Key_V) << "SV 1"
                                              << "SV 1" << true;
        QTest::newRow("Escape drops the field") << int(Qt::Key_Escape) << "SV 1"
                                                << "SV 1" << true;
    }
    void tastenBeiOffenemFeld() {
        QFETCH(int, taste);
        QFETCH(QString, zelle);
        QFETCH(QString, gespeichert);
        QFETCH(bool, blaettern);
        VereinEdit* e = oeffnen(2);
        // Alt shortcuts and Escape go to the active window, so the test waits until the editor has
        // become active.
        QVERIFY(QTest::qWaitForWindowActive(e));
        tippen(e, 2, "SV Neu");
        const auto k = Qt::Key(taste);
        // Letters go with Alt, as button shortcuts; Escape goes alone.
        QTest::keyClick(e->Eingabefeld, k, k == Qt::Key_Escape ? Qt::NoModifier : Qt::AltModifier);
        // QTRY_COMPARE polls while events run, so an action queued by the key has taken effect
        // before the mode is compared.
        QTRY_COMPARE(TestVereinEdit::blaettern(e), blaettern);
        QVERIFY(e->Eingabefeld->isHidden());
        QVERIFY(e->isVisible());
        QCOMPARE(e->Anz[2]->text(), zelle);
        // Trimmed because the stored name carries a trailing space.
        QCOMPARE(Verbindung->scalar("SELECT Vereinsname FROM Vereinsliste WHERE VereinsID = 1")
                     .toString()
                     .trimmed(),
                 gespeichert);
    }

    // Escape in an open field from the keyboard alone: the editor goes back
    // to browsing when every cell shows the club as it was shown, and stays
    // changed when another field holds a change or a new club is begun.
    void escapeOhneAenderung_data() {
        QTest::addColumn<bool>("neu");
        // Rows differ in whether a new club is begun, what field 2 is retyped to, and whether the
        // letter typed into field 3 is taken back. Retyping "SV 1" matches what is shown and
        // counts as no change; "SV Neu" is a change, so the editor keeps Apply enabled.
        QTest::addColumn<QString>("vorher");  // typed over field 2 and taken by Enter
        QTest::addColumn<bool>("zurueck");    // the letter typed in field 3 taken back
        QTest::addColumn<bool>("blaettern");
        QTest::newRow("one field typed in") << false << "" << false << true;
        QTest::newRow("typed and taken back") << false << "" << true << true;
        QTest::newRow("the field before retyped as it was") << false << "SV 1" << false << true;
        QTest::newRow("the field before changed") << false << "SV Neu" << false << false;
        QTest::newRow("a new club") << true << "" << false << false;
    }
    void escapeOhneAenderung() {
        QFETCH(bool, neu);
        QFETCH(QString, vorher);
        QFETCH(bool, zurueck);
        QFETCH(bool, blaettern);
        VereinEdit* e = oeffnen(2, neu);
        QVERIFY(QTest::qWaitForWindowActive(e));
        // When no widget has focus, keys go to the editor itself, so every key has a target.
        const auto fokus = [e]() -> QWidget* {
            return QApplication::focusWidget() ? QApplication::focusWidget() : e;
        };
        const auto taste = [&](Qt::Key k) { QTest::keyClick(fokus(), k); };
        if (!neu) {
            // Tabs until cell 2 has focus, at most 40 times; if focus never arrives, the loop
            // stops and the compare below fails.
            for (int i = 0; i < 40 && fokus() != e->Anz[2]; ++i) taste(Qt::Key_Tab);
            QCOMPARE(fokus(), static_cast<QWidget*>(e->Anz[2]));
        }
        // A shown club: its cell opens; a new club: on from field 1.
        taste(Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(2));
        if (!vorher.isEmpty()) {
            // Ctrl+A selects field 2's text, so the typed text replaces it.
            QTest::keyClick(fokus(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(fokus(), vorher);
        }
        taste(Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(3));
        QTest::keyClicks(fokus(), "W");
        // The "W" in field 3 is removed again when zurueck is set, leaving that field as it was
        // shown.
        if (zurueck) taste(Qt::Key_Backspace);
        QVERIFY(e->CmdAbbruch->isEnabled());
        taste(Qt::Key_Escape);
        QVERIFY(e->Eingabefeld->isHidden());
        QVERIFY(e->isVisible());
        QCOMPARE(TestVereinEdit::blaettern(e), blaettern);
        QCOMPARE(e->CmdÜbernehmen->isEnabled(), !blaettern);
        // First and Last are usable only while browsing.
        for (QPushButton* k : {e->CmdAnfang, e->CmdLetzter}) QCOMPARE(k->isEnabled(), blaettern);
        // Focus returns to cell 3, the field that Escape closed.
        QCOMPARE(fokus(), static_cast<QWidget*>(e->Anz[3]));
        if (!neu) QCOMPARE(e->Anz[3]->text(), QString("V1"));
        // Browsing: Escape now ends the editor, with nothing stored.
        if (blaettern) {
            taste(Qt::Key_Escape);
            QTRY_VERIFY(!e->isVisible());
            // Club 1 is unchanged, its name still stored with the trailing space.
            QCOMPARE(Verbindung->scalar("SELECT Vereinsname FROM Vereinsliste WHERE VereinsID = 1")
                         .toString(),
                     QString("SV 1 "));
        }
    }

    void enterUndSchliessen() {
        VereinEdit* e = oeffnen(2);
        QTest::mouseClick(e->Anz[18], Qt::LeftButton);
        // Return on field 18 moves to 19; Return on 19 wraps round to field 1 with its text
        // selected.
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(19));
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(1));
        QCOMPARE(e->Eingabefeld->text(), QString("Ort 001"));
        QCOMPARE(e->Eingabefeld->selectedText(), QString("Ort 001"));
        // Opening fields is no edit: a move hides the box and shows the next club.
        QVERIFY(blaettern(e));
        QTest::mouseClick(e->CmdNext, Qt::LeftButton);
        QVERIFY(e->Eingabefeld->isHidden());
        QCOMPARE(e->Anz[1]->text(), QString("Ort 002"));

        // Edit mode: the close box on the open field acts as Escape there
        // (the window stays, what was typed goes); with no field open it
        // does nothing. Re-activation keeps the input.
        const QString vorher = e->Anz[5]->text();
        tippen(e, 5, "Meier");
        // With a field open, close() is refused; the open field is closed without its input and
        // the editor browses again.
        QVERIFY(!e->close());
        QVERIFY(e->isVisible());
        QVERIFY(e->Eingabefeld->isHidden());
        QCOMPARE(e->Anz[5]->text(), vorher);
        QVERIFY(e->Blaettermodus());
        tippen(e, 5, "Meier");
        // Activation again keeps the field open with the typed text and the same field number.
        e->Form_Activate();
        QVERIFY(e->Eingabefeld->isVisible());
        QCOMPARE(e->Eingabefeld->text(), QString("Meier"));
        QCOMPARE(e->AktFeld, qint16(5));
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QCOMPARE(e->Anz[5]->text(), QString("Meier"));
        // With a change taken by Return but not applied, close() is still refused even though no
        // field is open.
        QVERIFY(!e->close());
        QVERIFY(e->isVisible());
        // Deactivating towards the help desk while a change is pending leaves the editor shown.
        e->Form_Deactivate(HelpDesk::laden());
        QVERIFY(e->isVisible());
        QTest::mouseClick(e->CmdAbbruch, Qt::LeftButton);
        // Cancel drops "Meier"; the cell is empty again, since anlegen sets nothing in field 5.
        QCOMPARE(e->Anz[5]->text(), QString());
    }

    void deaktivierung() {
        VereinEdit* e = oeffnen(2);
        QPointer<VereinEdit> offen(e);
        QMessageBox box;
        box.setModal(true);
        // Deactivation towards a modal box, the help window or nothing keeps the editor. Only the
        // help desk while browsing hides it and shows the main window again.
        e->Form_Deactivate(&box);
        QVERIFY(offen && e->isVisible());
        QTemporaryDir hilfe;
        QFile seite(hilfe.filePath("Datensatz_bearbeiten.html"));
        QVERIFY(seite.open(QIODevice::WriteOnly));
        seite.write("<p>Hilfe</p>");
        seite.close();
        QVERIFY(HilfeFenster::zeigen(hilfe.path(), "Datensatz_bearbeiten.html"));
        e->Form_Deactivate(HilfeFenster::offen());
        QVERIFY(offen && e->isVisible());
        e->Form_Deactivate(nullptr);
        QVERIFY(offen && e->isVisible());
        HelpDesk* desk = HelpDesk::laden();
        e->Form_Deactivate(desk);
        QVERIFY(!e->isVisible());
        QVERIFY(haupt->isVisible());
        // The test made the desk and the help window, so it deletes them itself.
        delete desk;
        delete HilfeFenster::offen();
    }

    // A store that fails: the message, the mode and the typed cells kept,
    // no row, counters unchanged.
    void speicherFehler() {
        VereinEdit* e = oeffnen(2, true);
        QTest::keyClicks(e->Eingabefeld, "Ort");
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, "Name");
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, "Abk");
        sqlite3* fremd = nullptr;
        // A second connection holds an exclusive transaction on the file, so the editor's insert
        // cannot write. The "5 - " expected in the message is SQLite's busy code.
        QCOMPARE(sqlite3_open(datei->pfad.toUtf8().constData(), &fremd), SQLITE_OK);
        QCOMPARE(sqlite3_exec(fremd, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        dialoge.answerMessage(ui::Answer::Ok);
        // Counts the dialogs asked so far, so exactly one new message is checked.
        const auto vorher = dialoge.asked().size();
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        // The lock is released right after the click, so the second Apply below can store the row.
        sqlite3_exec(fremd, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(fremd);
        QCOMPARE(dialoge.asked().size(), vorher + 1);
        QVERIFY(dialoge.asked().last().text.startsWith(
            "Der Verein konnte nicht gespeichert werden.\r\n5 - "));
        QCOMPARE(dialoge.asked().last().title, QString("Zelvon - Datenbankfehler"));
        QVERIFY(e->NeuModus);
        QVERIFY(e->CmdÜbernehmen->isEnabled() && !e->CmdEnde->isEnabled());
        QCOMPARE(e->Anz[1]->text(), QString("Ort"));
        QCOMPARE(e->Anz[3]->text(), QString("Abk"));
        // Neither VereinAnzahl nor the query's record count moves on a failed store.
        QCOMPARE(VereinAnzahl, 2);
        QCOMPARE(VereinAbfrage->recordCount(), 2);
        QCOMPARE(vereinsZahl(), qint64(2));
        // Once the file is free again the same input is stored.
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        QCOMPARE(e->AnzID->text(), QString("3 / 3"));
        QCOMPARE(vereinsZahl(), qint64(3));
    }

    void groesse() {
        VereinEdit* e = oeffnen(1);
        // At the size given in twips, the cells come out at 10 points and the position counter at
        // 11.
        e->resize(ui::twipsToPixels(QSize(9270, 7230)));
        QCOMPARE(qRound(e->Anz[1]->font().pointSizeF()), 10);
        QCOMPARE(qRound(e->AnzID->font().pointSizeF()), 11);
        // A resize far too small is held near a minimum of 9360 by 7605 twips; the checks allow 40
        // pixels of width and 80 of height below it.
        e->resize(50, 50);
        QVERIFY(e->width() >= ui::twipsToPixelsX(9360) - 40);
        QVERIFY(e->height() >= ui::twipsToPixelsY(7605) - 80);
        // The arrows pack against the record counter.
        QCOMPARE(e->CmdBack->geometry().right() + 1, e->AnzID->x());
        QCOMPARE(e->CmdNext->x(), e->AnzID->geometry().right() + 1);
        QCOMPARE(e->CmdAnfang->geometry().right() + 1, e->CmdBack->x());
    }
};

QTEST_MAIN(TestVereinEdit)
#include "tst_vereinedit.moc"
