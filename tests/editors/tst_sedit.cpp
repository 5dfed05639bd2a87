/*
 * Qt Test cases for the shooter editor window SEdit and for the rules it uses. hochmeldungListe,
 * hochmeldungAuswahl and DatumPruefen are called directly; everything else is reached through the
 * window. The GUI tests build a SchuetzenDatei in the shared temporary directory and open the
 * editor on its first shooter or on a new one. They drive cells and inputs with QTest events and
 * check the cells Anz, the current field AktFeld, the buttons and the rows read through
 * Verbindung. init clears the module state before every test and data row, and the date tests use
 * fixture helpers to open a date input, type into it and leave it.
 */
#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include "SchuetzenFixture.h"
#include "app/FensterVerbinden.h"
#include "editors/SchuetzeRegeln.h"
#include "lists/Sl_Zeile.h"
#include "memberships/ZelMitgliedStart.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/VbColor.h"
#include "text/GetippteDaten.h"

using namespace ZelModul;
using namespace kol::schuetze;

// The shooter editor window: the shown row, field editing, the Hochmeldung
// list, dates, buttons, deleted rows, closing.
class TestSEdit : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    // Shared by all fixtures of this class; it lives as long as the test object.
    QTemporaryDir dir;
    int n = 0;

  private slots:
    // The program folder is read once from KOL_PROGRAM_DIR, before all tests.
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    // Runs before each test and each data row, so rows never see each other's module state.
    void init() { modulLeeren(); }

    // klasse is the class shown for the birth date and sex, and hochText the Hochmeldung shown.
    // Code 0 shows with a leading blank (" 0 - keine"), an unknown code shows as "77 - ?", and a
    // birth date that no class covers shows "0 - ?".
    void anzeige_data() {
        QTest::addColumn<QDate>("geb");
        QTest::addColumn<bool>("weiblich");
        QTest::addColumn<QString>("hochmeld");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("hochText");
        QTest::newRow("Herren, keine Hochmeldung") << QDate(1990, 5, 1) << false << "0"
                                                   << "10 - Herren"
                                                   << " 0 - keine";
        QTest::newRow("Damen, Hochmeldung Senioren") << QDate(1990, 5, 1) << true << "12"
                                                     << "20 - Damen"
                                                     << "12 - Senioren";
        QTest::newRow("unbekannte Hochmeldung") << QDate(2015, 1, 1) << false << "77"
                                                << "14 - Jugend"
                                                << "77 - ?";
        QTest::newRow("keine Klasse passt") << QDate(1900, 1, 1) << false << "0"
                                            << "0 - ?"
                                            << " 0 - keine";
    }
    void anzeige() {
        QFETCH(QDate, geb);
        QFETCH(bool, weiblich);
        QFETCH(QString, hochmeld);
        QFETCH(QString, klasse);
        QFETCH(QString, hochText);
        SchuetzenDatei d(dir, n);
        // The name holds "&" and umlauts, to check that they are shown as typed.
        d.mitglied("Müller & Söhne", "Jörg", geb, hochmeld, weiblich);
        SEdit* e = d.editor();
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->windowTitle(), QString("Schütze - Detail"));
        QCOMPARE(e->Anz[2]->text(), QString("Müller & Söhne"));
        QCOMPARE(e->Anz[4]->text(), geb.toString("dd.MM.yyyy"));
        QCOMPARE(e->Anz[15]->text(), QString());  // no entry date stored: empty
        QCOMPARE(e->AnzAkString->text(), klasse);
        QCOMPARE(e->Anz[6]->text(), hochText);
        QCOMPARE(e->ChkWeiblich->isChecked(), weiblich);
        QCOMPARE(e->AnzVerein->text(), QString("SV Eins"));
        // With one member, the counter shows row 1 of 1.
        QCOMPARE(e->AnzID->text(), QString("1 / 1"));
        // With no picture stored, the path of the default NoPassBild.bmp is used.
        QVERIFY(e->BildPfad.endsWith("/NoPassBild.bmp"));
        // Browse mode: there is nothing to take over yet, and closing is allowed.
        QVERIFY(!e->CmdÜbernehmen->isEnabled() && e->CmdEnde->isEnabled());
        QVERIFY(e->CmdVereineStartber->isEnabled() && e->CmdNext->isEnabled());
    }

    // A club without members: "verwerfen" of the new shooter clears to the
    // display's defaults with only "Neu" and "Ende".
    void leererVerein() {
        // Opened on an empty club, the editor begins a new shooter at once; Ende stays grey until
        // that shooter is dropped.
        SchuetzenDatei d(dir, n);
        SEdit* e = d.editor(true);
        QVERIFY(e->NeuModus);
        QCOMPARE(e->Anz[4]->text(), QString("01.01.1900"));
        QCOMPARE(e->Anz[15]->text(), Heute().toString("dd.MM.yyyy"));
        QVERIFY(!e->CmdEnde->isEnabled() && e->CmdAbbruch->isEnabled());
        // Afterwards both dates show 01.01.1990, not the new shooter's 01.01.1900 and today.
        QTest::mouseClick(e->CmdAbbruch, Qt::LeftButton);
        QCOMPARE(e->Anz[4]->text(), QString("01.01.1990"));
        QCOMPARE(e->Anz[15]->text(), QString("01.01.1990"));
        QCOMPARE(e->Anz[6]->text(), QString(" 0 - keine"));
        QVERIFY(e->CmdNeu->isEnabled() && e->CmdEnde->isEnabled());
        for (QPushButton* k : {e->CmdAnfang, e->CmdNext, e->CmdÜbernehmen, e->CmdAbbruch,
                               e->CmdVereineStartber, e->CmdDruckPass})
            QVERIFY(!k->isEnabled());
    }

    // Each list begins with " 0 - keine" and ends with "101 - Auflage"; the classes in between
    // depend on the rank of the shown class, named in the row. A class of rank 0, or no class at
    // all, gets nothing in between.
    void hochmeldung_data() {
        QTest::addColumn<bool>("ohneNull");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QStringList>("liste");
        QTest::newRow("Rang -2") << false << "14 - Jugend"
                                 << QStringList{" 0 - keine", "13 - Junioren", "12 - Senioren",
                                                "101 - Auflage"};
        QTest::newRow("Rang 2") << false << "10 - Herren"
                                << QStringList{" 0 - keine", "11 - Altersklasse", "12 - Senioren",
                                               "101 - Auflage"};
        QTest::newRow("Rang 0") << false << "12 - Senioren"
                                << QStringList{" 0 - keine", "101 - Auflage"};
        QTest::newRow("keine Klasse")
            << false << "0 - ?" << QStringList{" 0 - keine", "101 - Auflage"};
        QTest::newRow("ohne Rang 0, positiv")
            << true << "10 - Herren"
            << QStringList{" 0 - keine", "11 - Altersklasse", "101 - Auflage"};
        QTest::newRow("ohne Rang 0, negativ")
            << true << "13 - Junioren" << QStringList{" 0 - keine", "101 - Auflage"};
    }
    void hochmeldung() {
        QFETCH(bool, ohneNull);
        QFETCH(QString, klasse);
        QFETCH(QStringList, liste);
        // These three classes are given the last values 2, 1 and -1, so no class of rank 0 is
        // present; otherwise the default classes are set.
        if (ohneNull)
            klassenSetzen({::klasse("10", "Herren", 21, 45, 2),
                           ::klasse("11", "Altersklasse", 46, 55, 1),
                           ::klasse("13", "Junioren", 17, 20, -1)});
        else
            klassenSetzen();
        // The second argument is false in every row.
        QCOMPARE(hochmeldungListe(klasse, false), liste);
    }

    // The shown text is matched by its code number: "12 - x" names neither entry, yet code 12
    // picks index 2, the later of the two twelves. " 0 - keine" gives index 0, and an unknown code
    // falls back to index 0.
    void hochmeldungAuswahl_data() {
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<int>("index");
        QTest::newRow("gleiche Nummer: die spätere") << "12 - x" << 2;
        QTest::newRow("keine") << " 0 - keine" << 0;
        QTest::newRow("unbekannt: die erste") << "77 - ?" << 0;
    }
    void hochmeldungAuswahl() {
        QFETCH(QString, gezeigt);
        QFETCH(int, index);
        const QStringList liste{" 0 - keine", "12 - A", "12 - B", "101 - C"};
        QCOMPARE(kol::schuetze::hochmeldungAuswahl(liste, gezeigt), index);
    }

    // A date must be complete and real: 29 February 2024 passes and 31 February does not. Any mask
    // placeholder, an empty text or a day part that is too long fails, while eight bare digits
    // pass.
    void datum_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gilt");
        QTest::newRow("31. Februar") << "31.02.2024" << false;
        QTest::newRow("29. Februar") << "29.02.2024" << true;
        QTest::newRow("leere Maske") << "__.__.____" << false;
        QTest::newRow("nur Tag") << "12.__.____" << false;
        QTest::newRow("dreistelliges Jahr") << "12.03.198_" << false;
        QTest::newRow("Maskentext, zweistelliges Jahr") << "01.01.99__" << false;
        QTest::newRow("Maskentext, Lücke im Monat") << "13._4.1980" << false;
        QTest::newRow("Rücktaste im Jahr") << "13.04.19_0" << false;
        QTest::newRow("nur Ziffern") << "12032024" << true;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("zu groß") << "99999.01.2024" << false;
    }
    void datum() {
        QFETCH(QString, text);
        QFETCH(bool, gilt);
        QCOMPARE(DatumPruefen(text), gilt);
    }

    // Typed into the date input: accepted with carry, refused keeps the field.
    void datumEingabe() {
        SchuetzenDatei d(dir, n);
        d.mitglied("Meier", "Hans", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        // A click on the birth date cell opens the date input over it, with a hint.
        QTest::mouseClick(e->Anz[4], Qt::LeftButton);
        QVERIFY(e->EinGebDat->isVisible());
        QCOMPARE(e->EinGebDat->toolTip(),
                 QString("Das Geburtsdatum bitte in der Form TT.MM.JJJJ eingeben"));
        e->EinGebDat->selectAll();
        // Typing digits alone already switches to edit mode, before Return.
        QTest::keyClicks(e->EinGebDat, "02032008");
        QVERIFY(editModus(e));
        QTest::keyClick(e->EinGebDat, Qt::Key_Return);
        // Return stores the date with dots, shows the class for it (born 2008: Jugend) and moves
        // on to field 5.
        QCOMPARE(e->Anz[4]->text(), QString("02.03.2008"));
        QCOMPARE(e->AnzAkString->text(), QString("14 - Jugend"));
        QCOMPARE(e->AktFeld, qint16(5));

        // A date not stored as typed, or half typed, opens the field again.
        for (const char* getippt : {"12031", "31022008"}) {
            // "12031" is half a date and "31022008" is no real date. Each refusal reopens the
            // input on field 4 with the last good date, and the cell keeps that date.
            QTest::mouseClick(e->Anz[4], Qt::LeftButton);
            e->EinGebDat->selectAll();
            QTest::keyClicks(e->EinGebDat, getippt);
            QTest::keyClick(e->EinGebDat, Qt::Key_Return);
            QCOMPARE(e->AktFeld, qint16(4));
            QVERIFY(e->EinGebDat->isVisible());
            QCOMPARE(e->EinGebDat->text(), QString("02.03.2008"));
            QCOMPARE(e->Anz[4]->text(), QString("02.03.2008"));
        }

        // A two-digit year is read by the two-digit rule.
        QTest::mouseClick(e->Anz[4], Qt::LeftButton);
        e->EinGebDat->selectAll();
        // "010199" has a two-digit year, and it is read as 1999.
        QTest::keyClicks(e->EinGebDat, "010199");
        QTest::keyClick(e->EinGebDat, Qt::Key_Return);
        QCOMPARE(e->Anz[4]->text(), QString("01.01.1999"));

        // An empty entry date opens as today.
        e->Anz[15]->clear();
        // With the entry cell emptied, the input opens on today's date.
        QTest::mouseClick(e->Anz[15], Qt::LeftButton);
        QCOMPARE(e->EinGebDat->text(), Heute().toString("dd.MM.yyyy"));
    }

    void enterFolge() {
        SchuetzenDatei d(dir, n);
        d.mitglied("Meier", "Hans", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        // Enter walks the fields in order. From 14 it goes to the entry date 15 and then round to
        // field 1. From the birth date it goes to 5, the sex box, then to 6, the Hochmeldung list,
        // which opens on " 0 - keine", and then on to 7.
        QTest::mouseClick(e->Anz[14], Qt::LeftButton);
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(15));
        QVERIFY(e->EinGebDat->isVisible());
        QTest::keyClick(e->EinGebDat, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(1));
        QVERIFY(e->Eingabefeld->isVisible());
        QTest::mouseClick(e->Anz[4], Qt::LeftButton);
        QTest::keyClick(e->EinGebDat, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(5));
        QTest::keyClick(e->ChkWeiblich, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(6));
        QVERIFY(e->HochListe->isVisible());
        QCOMPARE(e->HochListe->currentText(), QString(" 0 - keine"));
        QTest::keyClick(e->HochListe, Qt::Key_Return);
        QCOMPARE(e->AktFeld, qint16(7));
        // Opening fields and Enter change nothing: still browse mode.
        QVERIFY(e->CmdEnde->isEnabled());
    }

    void weiblichZweimal() {
        SchuetzenDatei d(dir, n);
        d.mitglied("Meier", "Hans", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        // Each click on the sex box shows the class again; the second click brings back the stored
        // value, yet the editor stays in edit mode.
        QTest::mouseClick(e->ChkWeiblich, Qt::LeftButton);
        QCOMPARE(e->AnzAkString->text(), QString("20 - Damen"));
        QVERIFY(editModus(e));
        QTest::mouseClick(e->ChkWeiblich, Qt::LeftButton);
        QCOMPARE(e->AnzAkString->text(), QString("10 - Herren"));
        QVERIFY(editModus(e));
        // Edit mode: the close box does nothing.
        QVERIFY(!e->close());
        QVERIFY(e->isVisible());
        // Activating the window again keeps the unsaved state: the box stays unchecked and the
        // editor stays in edit mode.
        e->Form_Activate();
        QVERIFY(e->ChkWeiblich->isChecked() == false && editModus(e));
    }

    // The shown row deleted elsewhere: the list is read anew and the editor
    // stands on the row the rule names, with a count one lower.
    void geloeschteZeile_data() {
        // zeilen is how many rows exist and geloescht is the 1-based row deleted; danach and
        // zaehler are the name and counter shown afterwards, both empty when the only row goes.
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("geloescht");
        QTest::addColumn<QString>("danach");
        QTest::addColumn<QString>("zaehler");
        QTest::newRow("mittlere: die vorige") << 3 << 2 << "A"
                                              << "1 / 2";
        QTest::newRow("erste: die nächste") << 3 << 1 << "B"
                                            << "1 / 2";
        QTest::newRow("letzte: die vorige") << 3 << 3 << "B"
                                            << "2 / 2";
        QTest::newRow("einzige: leer") << 1 << 1 << ""
                                       << "";
    }
    void geloeschteZeile() {
        QFETCH(int, zeilen);
        QFETCH(int, geloescht);
        QFETCH(QString, danach);
        QFETCH(QString, zaehler);
        SchuetzenDatei d(dir, n);
        QList<int> ids;
        for (int i = 0; i < zeilen; ++i)
            ids << d.mitglied(QString(QChar('A' + i)), "X", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        // The editor starts on row 1 and each Next moves one row, so geloescht - 1 clicks reach
        // the row to delete.
        for (int i = 1; i < geloescht; ++i) QTest::mouseClick(e->CmdNext, Qt::LeftButton);
        QCOMPARE(e->AktMglID, ids[geloescht - 1]);
        // Only the membership is deleted, outside the editor; the editor takes no notice until
        // Form_Activate.
        Verbindung->execute("DELETE FROM Mitgliedschaft WHERE Mgl_ID = ?", {ids[geloescht - 1]});
        e->Form_Activate();
        QCOMPARE(e->Anz[2]->text(), danach);
        QCOMPARE(e->AnzID->text(), zaehler);
        QCOMPARE(SchuetzenAnzahl, zeilen - 1);
        // No trap: ">" goes on to the end and stops there.
        for (int i = 0; i < zeilen; ++i) QTest::mouseClick(e->CmdNext, Qt::LeftButton);
        // zeilen clicks are more than the rows left, so Next runs to the last row, position zeilen
        // - 1, and turns grey; with one row none is left, and the check is skipped.
        if (zeilen > 1) {
            QCOMPARE(SchuetzenPos, zeilen - 1);
            QVERIFY(!e->CmdNext->isEnabled());
        }
    }

    // Closing: the main window back with the row shown last marked (a list
    // that fits on one page is shown whole); the first row when the filter
    // hides it.
    void schliessen_data() {
        // gefiltert sets a filter on the main window that the last shown row does not meet.
        QTest::addColumn<bool>("gefiltert");
        QTest::newRow("sichtbar") << false;
        QTest::newRow("gefiltert") << true;
    }
    // Escape in an open field closes it and its cell shows what it showed
    // before, also a new shooter's name, which goes into its cell as it is
    // typed; Alt+B saves with the open date checked and taken over.
    void tastenBeiOffenemFeld_data() {
        QTest::addColumn<bool>("neu");
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("taste");
        QTest::addColumn<QString>("zelle");    // the cell afterwards
        QTest::addColumn<QString>("geboren");  // the stored birth date afterwards
        QTest::newRow("Escape in the date")
            << false << 4 << "02031985" << int(Qt::Key_Escape) << "01.05.1990"
            << "1990-05-01";
        QTest::newRow("Escape in a new name") << true << 2 << "Neu" << int(Qt::Key_Escape) << ""
                                              << "1990-05-01";
        QTest::newRow("Alt+B in the date")
            << false << 4 << "02031985" << int(Qt::Key_B) << "02.03.1985"
            << "1985-03-02";
    }
    void tastenBeiOffenemFeld() {
        QFETCH(bool, neu);
        QFETCH(int, feld);
        QFETCH(QString, text);
        QFETCH(int, taste);
        QFETCH(QString, zelle);
        QFETCH(QString, geboren);
        SchuetzenDatei d(dir, n);
        d.mitglied("Adam", "A", QDate(1990, 5, 1));
        SEdit* e = d.editor(neu);
        // Waits for the window to be active, so that after the click the focus widget is the input
        // that the click opened.
        QVERIFY(QTest::qWaitForWindowActive(e));
        QTest::mouseClick(e->Anz[size_t(feld)], Qt::LeftButton);
        QWidget* offen = QApplication::focusWidget();
        QVERIFY(offen && offen->window() == e);
        QTest::keyClicks(offen, text);
        QVERIFY(e->CmdAbbruch->isEnabled());
        const auto k = Qt::Key(taste);
        // Escape is sent plain, and B with Alt.
        QTest::keyClick(offen, k, k == Qt::Key_Escape ? Qt::NoModifier : Qt::AltModifier);
        // QTRY_VERIFY waits until the input is hidden instead of checking only once.
        QTRY_VERIFY(offen->isHidden());
        QCOMPARE(e->Anz[size_t(feld)]->text(), zelle);
        // Escape leaves a shown shooter unchanged; a new one stays begun.
        QCOMPARE(e->Blaettermodus(), k != Qt::Key_Escape || !neu);
        // The first ten characters hold the date part; the stored 1990-05-01 shows that nothing
        // was saved on Escape.
        QCOMPARE(Verbindung->scalar("SELECT M_GebDat FROM Schuetzendaten").toString().left(10),
                 geboren);
    }

    // Undo and redo give back what was typed with the text: a redone date
    // is taken as it was when first typed, by Enter and by Alt+B
    // ("übernehmen"); places emptied and given back by redo stay empty.
    void datumZurueck_data() {
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("tasten");  // as datumTasten reads them
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<bool>("altB");
        QTest::addColumn<QDate>("gespeichert");  // null: refused
        // Rows are built for both date fields, 4 and 15, once with Enter and once with Alt+B; the
        // Alt+B variant gets only the first two key sequences.
        const QDate mai2020(2020, 5, 1);
        for (const int feld : {4, 15})
            for (const bool altB : {false, true}) {
                // zeile adds a row named after the field, the case and the key, and fills the
                // columns in their order.
                const auto zeile = [&](const char* name, const char* tasten, const char* gezeigt,
                                       QDate gespeichert) {
                    QTest::addRow("%s, %s, %s", feld == 4 ? "geboren" : "Eintritt", name,
                                  altB ? "Alt+B" : "Enter")
                        << feld << QString::fromUtf8(tasten) << QString::fromUtf8(gezeigt) << altB
                        << gespeichert;
                };
                // Each input opens on 03.06.1954; gezeigt is the masked text after the keys, and
                // gespeichert is the date kept, null when refused.
                zeile("zweistellig, Strg+Umschalt+Z", "1.5.20↶↷", "1_.5_.20__", mai2020);
                zeile("vierstellig, Strg+Umschalt+Z", "1.5.2020↶↷", "1_.5_.2020", mai2020);
                if (altB) continue;
                // Undone once, the input shows its opening date again, and that date is then
                // stored unchanged.
                zeile("zweistellig, Strg+Z", "1.5.20↶", "03.06.1954", QDate(1954, 6, 3));
                zeile("zweistellig, Strg+Y", "1.5.20↶⟳", "1_.5_.20__", mai2020);
                zeile("verworfenes x", "15.08.77x↶⟳", "15.08.77__", {1977, 8, 15});
                // With the last year places empty, "03.06.19__" is refused, so nothing new is
                // stored.
                zeile("Rücktaste, zurück und wieder", "⇥⌫⌫↶↶↷↷", "03.06.19__", QDate());
            }
    }
    void datumZurueck() {
        QFETCH(int, feld);
        QFETCH(QString, tasten);
        QFETCH(QString, gezeigt);
        QFETCH(bool, altB);
        QFETCH(QDate, gespeichert);
        SchuetzenDatei d(dir, n);
        // Opens the input of the given field on a shooter whose date there is 03.06.1954.
        const OffenesDatum o = datumOeffnen(d, feld, QDate(1954, 6, 3));
        QVERIFY(o.f);
        QVERIFY(QTest::qWaitForWindowActive(o.e));
        datumTasten(o.f, tasten);
        QCOMPARE(o.f->displayText(), gezeigt);
        // verworfen reports whether the typed input was dropped; here it must still be kept.
        QVERIFY(!o.f->verworfen());
        if (!altB) {
            // On the Enter path, datumVerlassen checks the stored date, and that ends the row.
            datumVerlassen(o, gespeichert);
            return;
        }
        QTest::keyClick(o.f, Qt::Key_B, Qt::AltModifier);
        // With Alt+B, a refused date leaves the opened date stored; the Alt+B rows here both store
        // 1 May 2020.
        const QDate bleibt = gespeichert.isValid() ? gespeichert : QDate(1954, 6, 3);
        // QTRY_COMPARE polls until the stored date matches.
        QTRY_COMPARE(datumGespeichert(o), bleibt);
        QCOMPARE(o.e->Anz[size_t(feld)]->text(), bleibt.toString("dd.MM.yyyy"));
    }

    // Alt+B in a date field only opened: "übernehmen" is grey, and the key
    // is no letter for the field; it stays open on its date, selected.
    void altBNurGeoeffnet_data() {
        QTest::addColumn<int>("feld");
        QTest::newRow("geboren am") << 4;
        QTest::newRow("Eintritt") << 15;
    }
    void altBNurGeoeffnet() {
        QFETCH(int, feld);
        SchuetzenDatei d(dir, n);
        const OffenesDatum o = datumOeffnen(d, feld, QDate(1954, 6, 3));
        QVERIFY(o.f);
        QVERIFY(QTest::qWaitForWindowActive(o.e));
        // Nothing has been typed yet, so "übernehmen" is grey.
        QVERIFY(!o.e->CmdÜbernehmen->isEnabled());
        QTest::keyClick(o.f, Qt::Key_B, Qt::AltModifier);
        // Alt+B neither saves nor closes: the input keeps its date, fully selected, and the editor
        // stays in browse mode.
        QVERIFY(o.f->isVisible());
        QCOMPARE(o.f->displayText(), o.alt);
        QCOMPARE(o.f->selectedText(), o.alt);
        QVERIFY(!o.f->verworfen());
        QVERIFY(o.e->Blaettermodus());
        // The key was left to the window.
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_B, Qt::AltModifier, "b");
        // Sent directly, the key event comes back unaccepted, so the input passes it on and no "b"
        // is typed.
        QApplication::sendEvent(o.f, &alt);
        QVERIFY(!alt.isAccepted());
        QCOMPARE(o.f->displayText(), o.alt);
        // Leaving keeps the old date stored.
        datumVerlassen(o, QDate(1954, 6, 3));
    }

    void schliessen() {
        QFETCH(bool, gefiltert);
        SchuetzenDatei d(dir, n);
        // Four rows; the last one, Dorn, is the one shown when the editor closes.
        for (const char* name : {"Adam", "Berg", "Christ", "Dorn"})
            d.mitglied(name, "X", QDate(1990, 1, 1));
        SEdit* e = d.editor();
        // While the editor is open, the main window is hidden.
        QVERIFY(!d.haupt->isVisible());
        QTest::mouseClick(e->CmdLetzter, Qt::LeftButton);
        QCOMPARE(e->Anz[2]->text(), QString("Dorn"));
        // The filter is set only on the main window's search; of the four names, only Berg
        // contains an e.
        if (gefiltert) d.haupt->sSuchKette = {"M_Name LIKE ?", {"%e%"}};
        QTest::mouseClick(e->CmdEnde, Qt::LeftButton);
        QVERIFY(d.haupt->isVisible());
        // Unfiltered, the first row shown is Adam and the mark is on row 4, Dorn. Filtered, Dorn
        // is gone, and Berg, row 1, becomes both the marked row and the query's current row.
        QCOMPARE(d.haupt->Sl_Zeile[0]->Sl_Name(),
                 gefiltert ? QString("Berg, X") : QString("Adam, X"));
        QCOMPARE(d.haupt->SMarkzeile, gefiltert ? 1 : 4);
        QCOMPARE(SchuetzenAbfrage->text("M_Name"), gefiltert ? QString("Berg") : QString("Dorn"));
    }

    // "weitere Mitgliedschaften / Startberechtigungen" opens the memberships
    // window on the shown shooter while the editor waits disabled; closing
    // it gives the editor back.
    void mitgliedschaften() {
        FensterVerbinden();
        SchuetzenDatei d(dir, n);
        const int mgl = d.mitglied("Müller", "Jörg", QDate(1970, 3, 4));
        // Looks up the person behind the membership, so that a second membership in another club
        // can be added to the same person.
        const int schuetze =
            d.datei->c->scalar("SELECT Mgl_Schütze_ID FROM Mitgliedschaft WHERE Mgl_ID = ?", {mgl})
                .toInt();
        // Gives the person a title, which the memberships window must show before the name.
        d.datei->c->execute("UPDATE Schuetzendaten SET M_Titel = 'Dr. '");
        d.datei->mitglied(schuetze, d.datei->verein("Ort 2", "V2"));
        SEdit* e = d.editor();
        ZelMitgliedStart* fenster = nullptr;
        bool wartet = false;
        // The check runs from a zero-delay timer: the click below returns only once the
        // memberships window is closed, so the timer fires from the event loop that runs while it
        // is open.
        QTimer::singleShot(0, [&] {
            // The window is looked for among the visible top-level widgets; if none is found the
            // checks are skipped, and the test fails on fenster below.
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<ZelMitgliedStart*>(t); m && m->isVisible()) fenster = m;
            if (!fenster) return;
            // Records whether the editor was disabled while the memberships window was open.
            wartet = !e->isEnabled();
            QCOMPARE(fenster->SchützeID, schuetze);
            QCOMPARE(fenster->VereinID, d.verein);
            QCOMPARE(fenster->S_Name, QString("Dr. Müller"));
            QCOMPARE(fenster->S_Vorname, QString("Jörg"));
            QCOMPARE(fenster->S_GebDat, QDate(1970, 3, 4));
            // Two memberships: the fixture's own and the one in "Ort 2".
            QCOMPARE(fenster->MglAnzahl(), 2);
            // Closing the window here ends the wait inside the click.
            fenster->CmdEnde_Click();
        });
        QTest::mouseClick(e->CmdVereineStartber, Qt::LeftButton);
        QVERIFY(fenster);
        QVERIFY(wartet);
        QVERIFY(e->isEnabled());
        QVERIFY(e->isVisible());
        // The editor's name cell still shows the name without the title.
        QCOMPARE(e->Anz[2]->text(), QString("Müller"));
    }
};

QTEST_MAIN(TestSEdit)
#include "tst_sedit.moc"
