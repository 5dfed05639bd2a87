/*
 * Qt Test cases for saving shooters through the editor SEdit, and for the list of found names
 * shown while a new name is typed. Each test builds a SchuetzenDatei in the shared temporary
 * directory and opens the editor, passing true where a new shooter is begun. It drives the editor
 * with QTest key and mouse events and then reads the resulting rows through the global Verbindung
 * connection. init empties the module state before every test and data row, and ScriptedDialogs
 * answers and records the message boxes the editor raises. The last test checks the name lookup of
 * fundNamenAbfrage against a plain LIKE query and against SQLite's query plan.
 */
#include <QGroupBox>
#include <QScrollBar>
#include <QtTest>

#include "SchuetzenFixture.h"
#include "editors/SchuetzeRegeln.h"
#include "lists/NamenZeile.h"
#include "platform/db/TextCompare.h"
#include "platform/ui/ScriptedDialogs.h"

using namespace ZelModul;

// Saving a new or a changed shooter, and the list of existing shooters
// shown while a new name is typed.
class TestSchuetzeSpeichern : public QObject {
    Q_OBJECT
    ui::ScriptedDialogs dialoge;
    // Holds the database files of every test in this class; it lives as long as the test object,
    // so all fixtures share one folder.
    QTemporaryDir dir;
    // Handed with dir to every SchuetzenDatei; it starts at 0.
    int n = 0;

    // Counts the rows of a table over the global connection; the name is spliced into the
    // statement text, and the callers pass only the fixed names Schuetzendaten and Mitgliedschaft.
    static qint64 zahl(const char* tabelle) {
        return Verbindung->scalar(QString("SELECT COUNT(*) FROM %1").arg(tabelle)).toLongLong();
    }
    // A new shooter typed field by field from the title on.
    static void neuTippen(SEdit* e, const QString& name, const QString& vorname,
                          const QString& geb) {
        // The first Return leaves the field open at the start, the title, whether or not a title
        // was typed, so the name lands in field 2 and the first name in field 3; pruefung relies
        // on these numbers when it checks AktFeld.
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, name);
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, vorname);
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        // Selecting first makes the typed digits replace the date shown when the input opens,
        // instead of being inserted into it.
        e->EinGebDat->selectAll();
        QTest::keyClicks(e->EinGebDat, geb);
        QTest::keyClick(e->EinGebDat, Qt::Key_Return);
    }
    // Returns the found names in list order, skipping rows whose name is blank after trimming so
    // that unused rows are left out; the names themselves are returned untrimmed.
    static QStringList fundNamen(SEdit* e) {
        QStringList l;
        for (NamenZeile* z : e->FundZeile)
            if (!z->F_Name().trimmed().isEmpty()) l << z->F_Name();
        return l;
    }

  private slots:
    // Runs once before all tests; the program folder is read from the KOL_PROGRAM_DIR environment
    // variable.
    void initTestCase() { ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    // Runs before every test function and every data row, so no row sees module state left by the
    // one before.
    void init() { modulLeeren(); }

    // Each row leaves exactly one required input wrong; feld is the field the refused save must
    // return to (2 name, 3 first name, 4 birth date). A first name of one blank counts as missing,
    // and the empty birth date is made by clearing the cell rather than by typing.
    void pruefung_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("geb");
        QTest::addColumn<int>("feld");
        QTest::newRow("Name fehlt") << ""
                                    << "Hans"
                                    << "01011990" << 2;
        QTest::newRow("Vorname fehlt") << "Meier"
                                       << " "
                                       << "01011990" << 3;
        QTest::newRow("Geburtsdatum leer") << "Meier"
                                           << "Hans"
                                           << "" << 4;
    }
    void pruefung() {
        QFETCH(QString, name);
        QFETCH(QString, vorname);
        QFETCH(QString, geb);
        QFETCH(int, feld);
        // One existing member makes both tables start at one row, so counts of one afterwards show
        // that the refused save wrote nothing.
        SchuetzenDatei d(dir, n);
        d.mitglied("Alt", "A", QDate(1980, 1, 1));
        SEdit* e = d.editor(true);
        // The title goes into the field that is open first; neuTippen then moves on from it.
        QTest::keyClicks(e->Eingabefeld, "Dr.");
        neuTippen(e, name, vorname, "01011990");
        // neuTippen always types a valid date, so the empty-date row clears the birth date cell
        // afterwards to reach that check.
        if (geb.isEmpty()) e->Anz[4]->clear();
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        // A refused save puts the focus back on the faulty field and keeps the editor in new and
        // edit mode.
        QCOMPARE(e->AktFeld, qint16(feld));
        QVERIFY(e->NeuModus && editModus(e));
        QCOMPARE(zahl("Schuetzendaten"), qint64(1));
        QCOMPARE(zahl("Mitgliedschaft"), qint64(1));
    }

    // The same person (name, first name and birth date, case counts) is
    // reused unchanged; a membership is always added.
    void person_data() {
        // personen is the expected number of person rows afterwards: 1 when the typed person
        // matches the stored one and is reused, 2 when a new one is made.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("personen");
        QTest::newRow("gleich") << "Schmidt" << 1;
        QTest::newRow("kleiner Anfangsbuchstabe") << "schmidt" << 2;
        QTest::newRow("Apostroph") << "O'Brien" << 1;
    }
    void person() {
        QFETCH(QString, name);
        QFETCH(int, personen);
        SchuetzenDatei d(dir, n);
        // Only the apostrophe row stores its own name; the other rows store "Schmidt", so
        // "schmidt" differs from it by case alone.
        const QString gespeichert = name == "O'Brien" ? "O'Brien" : "Schmidt";
        const int alt = d.mitglied(gespeichert, "Eva", QDate(1970, 3, 4));
        SEdit* e = d.editor(true);
        neuTippen(e, name, "Eva", "04031970");
        // The street (field 9) is typed to show whether the person row was written: a reused
        // person keeps its stored street.
        feldTippen(e, 9, "Neue Straße 1");
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        QVERIFY(!e->NeuModus && e->CmdEnde->isEnabled());
        QCOMPARE(zahl("Schuetzendaten"), qint64(personen));
        QCOMPARE(zahl("Mitgliedschaft"), qint64(2));
        const QVariant strasse = Verbindung->scalar(
            "SELECT M_Straße FROM Schuetzendaten INNER JOIN Mitgliedschaft ON M_ID = "
            "Mgl_Schütze_ID WHERE Mgl_ID = ?",
            {e->AktMglID});
        // With a reused person the street read back is the stored empty value; a new person has
        // the typed street stored with one trailing blank, as the stored texts in these tests are.
        QCOMPARE(strasse.toString(), personen == 1 ? QString() : QString("Neue Straße 1 "));
        // In every row a new membership is made, with an id other than the old one and Mgl_Stamm
        // 0.
        QVERIFY(e->AktMglID != alt);
        QCOMPARE(
            Verbindung
                ->scalar("SELECT Mgl_Stamm FROM Mitgliedschaft WHERE Mgl_ID = ?", {e->AktMglID})
                .toInt(),
            0);
    }

    // hochIndex is the entry chosen in the Hochmeldung list, and hochmeld is the stored code with
    // its trailing blank. Index 2 is "12 - Senioren", so that row stores "12 ".
    void schreibregel_data() {
        QTest::addColumn<int>("hochIndex");
        QTest::addColumn<QString>("hochmeld");
        QTest::newRow("keine") << 0 << "0 ";
        QTest::newRow("Senioren") << 2 << "12 ";
    }
    void schreibregel() {
        QFETCH(int, hochIndex);
        QFETCH(QString, hochmeld);
        SchuetzenDatei d(dir, n);
        const int alt = d.mitglied("Alt", "A", QDate(1980, 1, 1));
        // Gives the existing shooter an aid, stored padded, so the test can see it shown trimmed
        // and then not carried into a new shooter.
        d.datei->c->execute("UPDATE Schuetzendaten SET M_Hilfsmittel = 'Brille ' WHERE M_ID = 1");
        SEdit* e = d.editor();
        QCOMPARE(e->Anz[7]->text(), QString("Brille"));
        QTest::mouseClick(e->CmdNeu, Qt::LeftButton);
        QCOMPARE(e->Anz[7]->text(), QString());  // aids not carried into "Neu"
        QCOMPARE(e->Anz[6]->text(), QString("0 - keine"));
        neuTippen(e, "Neu", "Nina", "01011990");
        // Return on the checkbox moves on to the Hochmeldung list, which must then be open.
        QTest::keyClick(e->ChkWeiblich, Qt::Key_Return);
        QVERIFY(e->HochListe->isVisible());
        QCOMPARE(e->HochListe->itemText(2), QString("12 - Senioren"));
        e->HochListe->setCurrentIndex(hochIndex);
        QTest::keyClick(e->HochListe, Qt::Key_Return);
        // After Return on the list, the single-line input is open on field 7, the aids, so this
        // text is what lands in M_Hilfsmittel.
        QTest::keyClicks(e->Eingabefeld, "Rollstuhl");
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        QVERIFY(e->AktMglID != alt);
        QCOMPARE(Verbindung->scalar("SELECT M_Hochmeld FROM Schuetzendaten WHERE M_Name = 'Neu '")
                     .toString(),
                 hochmeld);
        // No picture was chosen, so the stored path is the default NoPassBild.bmp with its
        // trailing blank.
        QVERIFY(Verbindung->scalar("SELECT M_Bild FROM Schuetzendaten WHERE M_Name = 'Neu '")
                    .toString()
                    .endsWith("/NoPassBild.bmp "));
        QCOMPARE(
            Verbindung->scalar("SELECT M_Hilfsmittel FROM Schuetzendaten WHERE M_Name = 'Neu '")
                .toString(),
            QString("Rollstuhl "));
        // A new membership gets today's date, from Heute(), as its entry date.
        QCOMPARE(
            Verbindung
                ->scalar("SELECT Mgl_Eintritt FROM Mitgliedschaft WHERE Mgl_ID = ?", {e->AktMglID})
                .toDate(),
            Heute());
    }

    // A changed shooter: both rows updated; an empty entry date stored as none.
    void aendern() {
        // The fixture stores no entry date, so Mgl_Eintritt starts empty and must still be null
        // after saving.
        SchuetzenDatei d(dir, n);
        d.mitglied("Alt", "A", QDate(1980, 1, 1));
        SEdit* e = d.editor();
        // Field 12 takes the phone number and field 14 the membership number, as the columns
        // checked below show.
        feldTippen(e, 12, "07 / 12-3");
        feldTippen(e, 14, "M-7");
        QTest::mouseClick(e->Anz[13], Qt::LeftButton);
        // Ticking the pass box is stored as Mgl_Pass 1.
        QTest::mouseClick(e->ChkPass, Qt::LeftButton);
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        QVERIFY(e->CmdEnde->isEnabled());
        // The typed "07 / 12-3" is stored as "07 123 ": the slash and the dash are gone and the
        // text is padded with one blank.
        QCOMPARE(Verbindung->scalar("SELECT M_Tel FROM Schuetzendaten").toString(),
                 QString("07 123 "));
        QCOMPARE(Verbindung->scalar("SELECT Mgl_MglNr FROM Mitgliedschaft").toString(),
                 QString("M-7 "));
        QVERIFY(Verbindung->scalar("SELECT Mgl_Eintritt FROM Mitgliedschaft").isNull());
        QCOMPARE(Verbindung->scalar("SELECT Mgl_Pass FROM Mitgliedschaft").toInt(), 1);
        // The birth date was not touched and is written back unchanged.
        QCOMPARE(Verbindung->scalar("SELECT M_GebDat FROM Schuetzendaten").toDate(),
                 QDate(1980, 1, 1));
    }

    // After an insert the list is read anew and walked to the new row; a
    // filter that hides it leaves the list, and the cells, on the first row.
    void nachEinfuegen_data() {
        // gefiltert puts a search condition on the main list that the new name does not meet.
        QTest::addColumn<bool>("gefiltert");
        QTest::newRow("sichtbar") << false;
        QTest::newRow("gefiltert") << true;
    }
    void nachEinfuegen() {
        QFETCH(bool, gefiltert);
        SchuetzenDatei d(dir, n);
        // Eleven names are stored; "Ac", typed below, sorts between "Ab" and "Ba", so it becomes
        // row 3 of 12.
        for (const char* name : {"Aa", "Ab", "Ba", "Bb", "Bc", "Ca", "Cb", "Da", "Db", "Ea", "Eb"})
            d.mitglied(name, "X", QDate(1980, 1, 1));
        d.oeffnen();
        if (gefiltert) {
            // Only names starting with E stay in the list; STabÖffnen reads the list again under
            // that condition, which leaves Ea and Eb.
            d.haupt->sSuchKette = {"M_Name LIKE ?", {"E%"}};
            d.haupt->STabÖffnen();
        }
        SEdit* e = d.editor(true);
        neuTippen(e, "Ac", "X", "01011990");
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        if (!gefiltert) {
            // Unfiltered, the editor stands on the new row, shown as 3 of 12, and the shared query
            // stands on it too.
            QCOMPARE(e->AnzID->text(), QString("3 / 12"));
            QCOMPARE(SchuetzenPos, 3);
            QCOMPARE(SchuetzenAbfrage->text("M_Name"), QString("Ac"));
        } else {
            // Filtered, the new row is hidden, so the editor shows the first of the two rows, Ea,
            // and the shared query stands on the same row as the cells.
            QCOMPARE(e->AnzID->text(), QString("1 / 2"));
            QCOMPARE(SchuetzenAnzahl, 2);
            QCOMPARE(e->Anz[2]->text(), QString("Ea"));
            QCOMPARE(SchuetzenAbfrage->text("M_Name"), e->Anz[2]->text());
        }
        // There are twelve memberships in both rows: the filter hides the new row but does not
        // stop it from being saved.
        QCOMPARE(zahl("Mitgliedschaft"), qint64(12));
    }

    // A failing membership insert: nothing written, the message, input kept.
    void speicherFehler() {
        SchuetzenDatei d(dir, n);
        d.mitglied("Alt", "A", QDate(1980, 1, 1));
        d.oeffnen();
        // The trigger aborts every insert into Mitgliedschaft, so the save fails; the person count
        // staying at one below shows that no person row was kept either.
        Verbindung->execute(
            "CREATE TRIGGER sperre BEFORE INSERT ON Mitgliedschaft "
            "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
        SEdit* e = d.editor(true);
        neuTippen(e, "Neu", "Nina", "01011990");
        // The answer is queued before the click, because the error box appears while the click is
        // being handled.
        dialoge.answerMessage(ui::Answer::Ok);
        QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
        // Only the fixed first line, ended by CR LF, is checked; the rest of the message is not.
        QVERIFY(dialoge.messages().last().startsWith(
            "Der Schütze konnte nicht gespeichert werden.\r\n"));
        QCOMPARE(dialoge.asked().last().title, QString("Zelvon - Datenbankfehler"));
        QCOMPARE(zahl("Schuetzendaten"), qint64(1));
        QCOMPARE(zahl("Mitgliedschaft"), qint64(1));
        // The failed save leaves the editor in new and edit mode, with the typed name and date
        // still in their cells.
        QVERIFY(e->NeuModus && editModus(e));
        QCOMPARE(e->Anz[2]->text(), QString("Neu"));
        QCOMPARE(e->Anz[4]->text(), QString("01.01.1990"));
    }

    void fundListe() {
        SchuetzenDatei d(dir, n);
        // Of these eight names, the prefix "M" must find only the three starting with M.
        for (const char* name :
             {"Müller", "Maier", "Mahler", "Schulz", "O'Neil", "Oster", "100%ig", "100 Jahre"})
            d.mitglied(name, "X", QDate(1980, 1, 1));
        SEdit* e = d.editor(true);
        // Return leaves the title, so "M" is typed into the name field, and that starts the
        // search.
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, "M");
        QVERIFY(e->FundRahmen->isVisible());
        // The three names are shown in collated order Mahler, Maier, Müller, with the first one
        // marked, and the bar runs from 1 to 3, one step per found name.
        QCOMPARE(e->FundAnzahl, 3);
        QCOMPARE(fundNamen(e), (QStringList{"Mahler", "Maier", "Müller"}));
        QCOMPARE(e->FundZeile[0]->BackColor(), FarbeMarkiert);
        QCOMPARE(e->ScrollNamen->minimum(), 1);
        QCOMPARE(e->ScrollNamen->maximum(), 3);
        // A click below the last marks the last; a double click there does nothing.
        e->FundZeile_Click(7);
        // Row index 7 lies below the three filled rows, so the click marks the last found name,
        // position 3.
        QCOMPARE(e->FundPos, 3);
        QCOMPARE(e->FundZeile[2]->BackColor(), FarbeMarkiert);
        // A double click below the list takes nothing over, and the frame stays open.
        e->FundZeile_DblClick(7);
        QVERIFY(e->FundRahmen->isVisible());
        // The double click takes the person over and opens the Hochmeldung.
        e->FundZeile_Click(0);
        // Index 0 is Mahler: the double click copies the name and birth date, shows the class for
        // them, and moves on to field 6, the Hochmeldung list.
        e->FundZeile_DblClick(0);
        QCOMPARE(e->Anz[2]->text(), QString("Mahler"));
        QCOMPARE(e->Anz[4]->text(), QString("01.01.1980"));
        QCOMPARE(e->AnzAkString->text(), QString("10 - Herren"));
        QVERIFY(!e->FundRahmen->isVisible());
        QCOMPARE(e->AktFeld, qint16(6));

        // These prefixes hold a quote and a LIKE wildcard. "O'" must not find Oster, and "100%"
        // must not find "100 Jahre", so the percent sign is matched as text; "Mai" leaves only
        // Maier.
        const std::pair<const char*, QStringList> praefixe[] = {
            {"O'", {"O'Neil"}}, {"100%", {"100%ig"}}, {"Mai", {"Maier"}}};
        for (const auto& [text, namen] : praefixe) {
            // Field 2 is typed anew each time, so each prefix starts a fresh search.
            feldTippen(e, 2, QString::fromUtf8(text));
            QCOMPARE(fundNamen(e), namen);
        }
        // Nothing found: the frame hides, bar and wheel move nothing.
        feldTippen(e, 2, "Zz");
        QVERIFY(!e->FundRahmen->isVisible());
        QCOMPARE(e->FundAnzahl, 0);
        QVERIFY(!e->ScrollNamen->isEnabled());
        // The wheel message carries its delta, -120 (one notch down), in the upper 16 bits of
        // wParam.
        int uMsg = MsgHook::MouseWheel, wParam = -120 << 16, l = 0, r = 0;
        e->Msg_Before(uMsg, wParam, l, r);
        QCOMPARE(e->FundPos, 1);
    }

    void fundBlaettern() {
        SchuetzenDatei d(dir, n);
        // There are 25 names, M01 to M25, zero-padded so that their text order is their number
        // order; that is more than the 11 rows the list shows at once.
        for (int i = 1; i <= 25; ++i)
            d.mitglied(QString("M%1").arg(i, 2, 10, QChar('0')), "X", QDate(1980, 1, 1));
        SEdit* e = d.editor(true);
        QTest::keyClick(e->Eingabefeld, Qt::Key_Return);
        QTest::keyClicks(e->Eingabefeld, "M");
        QCOMPARE(e->FundAnzahl, 25);
        // The bar pages by 2.
        QCOMPARE(e->ScrollNamen->pageStep(), 2);
        // Down past row 11 and back up past the top.
        for (int i = 0; i < 11; ++i) e->FundZeileRunter();
        // Eleven steps down from 1 reach 12; since the window holds 11 rows, its start moves to 2
        // and it shows M02 to M12.
        QCOMPARE(e->FundPos, 12);
        QCOMPARE(e->FundBsStart, 2);
        QCOMPARE(e->FundZeile[10]->F_Name(), QString("M12"));
        QCOMPARE(e->FundZeile[0]->F_Name(), QString("M02"));
        // Eleven steps up go back to 1, and the window scrolls back to M01 to M11.
        for (int i = 0; i < 11; ++i) e->FundZeileHoch();
        QCOMPARE(e->FundPos, 1);
        QCOMPARE(e->FundZeile[0]->F_Name(), QString("M01"));
        QCOMPARE(e->FundZeile[10]->F_Name(), QString("M11"));
        // The bar and the wheel move the mark.
        e->ScrollNamen->setValue(20);
        // Setting the bar moves the position to its value; FundMarkZeile counts from 1, hence the
        // minus one when indexing the rows.
        QCOMPARE(e->FundPos, 20);
        QCOMPARE(e->FundZeile[size_t(e->FundMarkZeile - 1)]->F_Name(), QString("M20"));
        int uMsg = MsgHook::MouseWheel, wParam = -120 << 16, l = 0, r = 0;
        e->Msg_Before(uMsg, wParam, l, r);
        // One wheel notch down moves one name on, from 20 to 21.
        QCOMPARE(e->FundPos, 21);
        e->ScrollNamen->setValue(25);
        // At the last name, 25, the wheel moves no further.
        e->Msg_Before(uMsg, wParam, l, r);
        QCOMPARE(e->FundPos, 25);
    }

    // The found names read through the name index's ranges are exactly those
    // a LIKE over every shooter finds, in the same order.
    void fundNamenAusDemIndex() {
        // A list file without the editor, on which the name lookup is run directly.
        ListenDatei d(dir.filePath("fund.kol"));
        const char* const namen[][2] = {{"Müller", "Hans"},
                                        {"müller", "Hans"},
                                        {"MÜLLER", "Hans"},
                                        {"Müller", "Hans"},
                                        {"Mueller", "Anna"},
                                        {"Mûller", "Eva"},
                                        {"Maß", "Jo"},
                                        {"MASS", "Jo"},
                                        {"masse", "Jo"},
                                        {"Strauß", "Udo"},
                                        {"STRAUSS", "Udo"},
                                        {"O'Neil", "Pat"},
                                        {"o'neil", "pat"},
                                        {"100%ig", "A"},
                                        {"100_a", "B"},
                                        {"100xa", "C"},
                                        {"Ärger", "D"},
                                        {"ärger", "d"},
                                        {"Arger", "D"},
                                        {"İlhan", "E"},
                                        {"ilhan", "e"},
                                        {"Ilhan", "E"},
                                        {"\u212Aelvin", "K"},
                                        {"kelvin", "k"},
                                        {"Zoë", "Z"},
                                        {"ZOË", "z"},
                                        {nullptr, "Hanna"},
                                        {nullptr, "hans"},
                                        {"Müller-Lüdenscheidt", "Hans"},
                                        {"Mü", "Hans"}};
        // A null pointer gives a null QString, so those two shooters have no name, and a LIKE on
        // the name never matches them.
        for (const auto& [name, vorname] : namen)
            d.schuetze(name ? QString::fromUtf8(name) : QString(), QString::fromUtf8(vorname));
        // Each pair is a name prefix and a first-name prefix; an empty part is left out of both
        // queries.
        const char* const suchen[][2] = {
            {"M", ""},      {"m", ""},      {"Mü", ""},      {"MÜ", ""},  {"mü", ""},
            {"Müller", ""}, {"MüLLeR", ""}, {"Müller-", ""}, {"Maß", ""}, {"MASS", ""},
            {"maß", ""},    {"Strauß", ""}, {"O'", ""},      {"o'N", ""}, {"100%", ""},
            {"100_", ""},   {"%", ""},      {"_", ""},       {"Ä", ""},   {"ä", ""},
            {"A", ""},      {"i", ""},      {"I", ""},       {"İ", ""},   {"k", ""},
            {"\u212A", ""}, {"zoë", ""},    {"Zz", ""},      {"", "Ha"},  {"", "hans"},
            {"Mü", "h"},    {"m", "HANS"},  {"Müller", "x"}};
        for (const auto& [name, vorname] : suchen) {
            const QString n = QString::fromUtf8(name), v = QString::fromUtf8(vorname);
            QStringList teile;
            db::Params werte;
            // An empty name adds no condition, so {"", "Ha"} searches on the first name alone.
            if (!n.isEmpty()) {
                teile << "M_Name LIKE ? ESCAPE '\\'";
                // The search text is escaped for LIKE, with backslash as the escape character
                // named in the clause, and '%' is appended so that it works as a prefix.
                werte.push_back(db::likeEscape(n) + '%');
            }
            if (!v.isEmpty()) {
                teile << "M_Vorname LIKE ? ESCAPE '\\'";
                werte.push_back(db::likeEscape(v) + '%');
            }
            // Reads M_ID from every row in order, so the two results are compared by row and by
            // order, not by the text shown.
            const auto schluessel = [](db::Recordset rs) {
                QList<int> ids;
                for (; !rs.eof(); rs.moveNext()) ids << rs.value("M_ID").toInt();
                return ids;
            };
            // The reference result: a LIKE over every shooter, sorted with the JET collation by
            // name and then by first name.
            const QList<int> alle = schluessel(
                db::Recordset(*d.c,
                              "SELECT * FROM Schuetzendaten WHERE " + teile.join(" AND ") +
                                  " ORDER BY M_Name COLLATE JET, M_Vorname COLLATE JET",
                              werte));
            // The query under test; its rows must be the same ids in the same order.
            const kol::schuetze::FundAbfrage a = kol::schuetze::fundNamenAbfrage(n, v);
            QCOMPARE(schluessel(db::Recordset(*d.c, a.sql, a.werte)), alle);
            if (!n.isEmpty()) {
                // With a name given, the plan must be a range search on IdxNamen that reads only
                // the index; column 3 of EXPLAIN QUERY PLAN is the detail text. A search on the
                // first name alone has no name range, so its plan is not checked.
                db::Query plan(*d.c, "EXPLAIN QUERY PLAN " + a.sql, a.werte);
                QString schritte;
                while (plan.next()) schritte += plan.value(3).toString() + '\n';
                QVERIFY2(schritte.contains("SEARCH Schuetzendaten USING COVERING INDEX IdxNamen "
                                           "(M_Name>? AND M_Name<?)"),
                         qPrintable(schritte));
            }
        }
        // likePrefixRanges gives ranges for a real prefix and none for an empty one.
        QVERIFY(!db::likePrefixRanges("Müller").empty());
        QVERIFY(db::likePrefixRanges("").empty());
    }
};

QTEST_MAIN(TestSchuetzeSpeichern)
#include "tst_schuetzespeichern.moc"
