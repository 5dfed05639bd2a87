/*
 * Tests appending one club database, the source held in quelle, onto another, the target held in
 * ziel, through kol::DateiAnhaengen. The append is reached through the fixture's anhängen helper,
 * by a direct call, or through the main window's MnuDatAn_Click menu handler. Each case builds
 * rows with the fixture helpers verein, schuetze, mitglied, startrecht and setzen, runs the
 * append, and then checks row counts, stored column texts, the returned kol::AnhaengenZähler, the
 * progress recorded in Aufzeichnung and the questions taken by ui::ScriptedDialogs. Each _data
 * method adds the columns and rows that its test of the same name then fetches with QFETCH.
 * Several cases also check that a refused, failed or cancelled append leaves the target content,
 * the source's folder and the temporary folder as they were.
 */
#include "AnhaengenFixture.h"

// AnhaengenFixture is a private base, the default for a class, so the slots reach its members
// ziel, quelle, ordner and quellPfad and its helpers directly, with no qualification.
class TestDateiAnhaengen : public QObject, AnhaengenFixture {
    Q_OBJECT

  private slots:
    // QtTest calls initTestCase once before all cases, init before each case and each data row,
    // and cleanup after each, so every row starts from what vorbereiten sets up.
    void initTestCase() { anfangen(); }
    void init() { vorbereiten(); }
    void cleanup() { aufraeumen(); }

    // Found is what equals as a whole, case folded; what only contains the
    // other's text is someone else.
    void abgleich_data() {
        // Each club value is "name|abbreviation": the test passes teile(...)[0] as the name and
        // teile(...)[1] as the abbreviation.
        QTest::addColumn<QString>("zielVerein");
        QTest::addColumn<QString>("quellVerein");
        QTest::addColumn<QString>("zielSchütze");  // "Vorname|Name"
        QTest::addColumn<QString>("quellSchütze");
        // vereine and schützen are the expected target row counts after the append. Each side
        // holds one club and one shooter, so 1 means the source row was matched and 2 means it was
        // added.
        QTest::addColumn<int>("vereine");
        QTest::addColumn<int>("schützen");
        // The source writes the club with a doubled blank and other case, and the shooter's name
        // in other case. The expected 1 and 1 show that both are still found.
        QTest::newRow("Groß und klein") << "SV Eiche|SVE"
                                        << "sv  EICHE|sve"
                                        << "Jan|MÜLLER"
                                        << "jan|Müller" << 1 << 1;
        // "SV Eichenau" contains "SV Eiche" and "Annabell" contains "Anna", yet the expected 2 and
        // 2 show that both source rows are added.
        QTest::newRow("enthalten") << "SV Eichenau|SVE"
                                   << "SV Eiche|SVE"
                                   << "Annabell|Berg"
                                   << "Anna|Berg" << 2 << 2;
        // The club matches exactly, but the first names "Jana" and "Jan" differ, so only the
        // shooter is added (1, 2).
        QTest::newRow("Zwillinge") << "SV Eiche|SVE"
                                   << "SV Eiche|SVE"
                                   << "Jana|Kern"
                                   << "Jan|Kern" << 1 << 2;
        // Blank names and abbreviations on both sides give 2 and 2: blank values are never taken
        // as a match for each other.
        QTest::newRow("leer") << " | "
                              << " | "
                              << " | "
                              << " | " << 2 << 2;
        // Different characters at the same place, "X" against "'", give no match for the shooter.
        QTest::newRow("Apostroph") << "SV Eiche|SVE"
                                   << "SV Eiche|SVE"
                                   << "Jan|OXNeil"
                                   << "Jan|O'Neil" << 1 << 2;
        // The source's "Meier - Schulz" is found as the target's "Meier-Schulz", so the blanks
        // around a hyphen are tidied away before the names are compared.
        QTest::newRow("Bindestrich") << "SV Eiche|SVE"
                                     << "SV Eiche|SVE"
                                     << "Eva|Meier-Schulz"
                                     << "Eva|Meier - Schulz" << 1 << 1;
    }
    void abgleich() {
        QFETCH(QString, zielVerein);
        QFETCH(QString, quellVerein);
        QFETCH(QString, zielSchütze);
        QFETCH(QString, quellSchütze);
        QFETCH(int, vereine);
        QFETCH(int, schützen);
        // Both clubs get the same place "Adorf" and number "1", so only name and abbreviation
        // differ between the data rows.
        const int zv = ziel->verein("Adorf", teile(zielVerein)[1], "1", teile(zielVerein)[0]);
        // Both shooters get the same kGebAnhang value, so only the names decide whether the source
        // shooter is found.
        ziel->mitglied(ziel->schuetze(teile(zielSchütze)[1], teile(zielSchütze)[0], kGebAnhang),
                       zv);
        const int qv = quelle->verein("Adorf", teile(quellVerein)[1], "1", teile(quellVerein)[0]);
        quelle->mitglied(
            quelle->schuetze(teile(quellSchütze)[1], teile(quellSchütze)[0], kGebAnhang), qv);
        // The returned counter holds only the rows that were added, not the rows that were found.
        const kol::AnhaengenZähler z = anhängen();
        QCOMPARE(ziel->anzahl("Vereinsliste"), vereine);
        QCOMPARE(ziel->anzahl("Schuetzendaten"), schützen);
        // The target started with one row, so the added count is one less than the final count.
        // For example, in "enthalten" there are 2 clubs in the target and a counter of 1.
        QCOMPARE(z.vereine, vereine - 1);
        QCOMPARE(z.schützen, schützen - 1);
        // A found shooter takes the source's spelling, tidied.
        if (schützen == 1)
            QCOMPARE(ziel->wert("SELECT M_Name FROM Schuetzendaten").toString(),
                     ZelModul::BindestrichBereinigen(teile(quellSchütze)[1]).trimmed() + ' ');
    }

    // A found row takes the source's non-blank values; blank ones keep the
    // target's; name, abbreviation, birth date and sex are always the source's.
    void gefundeneWerden() {
        // The target club's number is "11", and the source leaves its number blank, so "11" must
        // survive the append.
        const int zv = ziel->verein("Adorf", "SVE", "11", "SV Eiche");
        // Target texts end in one blank, the stored form that the expected strings below also
        // show.
        ziel->setzen("Vereinsliste", zv, "GTel", "0123 45 ");
        ziel->setzen("Vereinsliste", zv, "Vorsitzender", "Alt ");
        // The target's update flag is set; the expected trailing "0" shows that the append clears
        // it on a found row.
        ziel->setzen("Vereinsliste", zv, "V_update", true);
        const int zs = ziel->schuetze("Berg", "Anna", kGebAnhang);
        ziel->setzen("Schuetzendaten", zs, "M_Straße", "Weg 1 ");
        ziel->setzen("Schuetzendaten", zs, "M_Tel", "040 1 ");
        ziel->mitglied(zs, zv);

        // The place and number here are a single blank, so they count as blank and the target's
        // "Adorf" and "11" stay. The name "sv  eiche" matches in spite of its case and doubled
        // blank.
        const int qv = quelle->verein(" ", "sve", " ", "sv  eiche");
        // Expected as "Neu-Mann ": trimmed, hyphen blanks removed, one trailing blank.
        quelle->setzen("Vereinsliste", qv, "Vorsitzender", "  Neu - Mann ");
        // Expected as "0421 1234 ": the brackets, slash and hyphen are removed from the club's
        // phone number.
        quelle->setzen("Vereinsliste", qv, "ATel", "(0421) / 12-34 ");
        const int qs = quelle->schuetze("BERG", "anna", kGebAnhang);
        // Sex is always taken from the source, so the target shooter becomes female (1).
        quelle->setzen("Schuetzendaten", qs, "M_Weiblich", true);
        // The shooter's phone number replaces the target's "040 1 " but keeps the source's form
        // "0421 / 5 ", without the tidying ATel gets.
        quelle->setzen("Schuetzendaten", qs, "M_Tel", "0421 / 5 ");
        quelle->mitglied(qs, qv);
        anhängen();

        // Field by field: the name and abbreviation come from the source, the place, number and
        // GTel keep the target's values, the chairman and ATel come from the source in tidied
        // form, and V_update is cleared.
        QCOMPARE(ziel->wert("SELECT Vereinsname || '|' || VereinsAbk || '|' || Ort || '|' || "
                            "VNummer || '|' || GTel || '|' || Vorsitzender || '|' || ATel || '|' "
                            "|| V_update FROM Vereinsliste")
                     .toString(),
                 QString("sv eiche |sve |Adorf |11 |0123 45 |Neu-Mann |0421 1234 |0"));
        // The names take the source's spelling "anna" and "BERG". The street keeps the target's
        // value because the source has none, and the update flag is cleared.
        QCOMPARE(ziel->wert("SELECT M_Vorname || '|' || M_Name || '|' || M_Straße || '|' || "
                            "M_Tel || '|' || M_Weiblich || '|' || M_update FROM Schuetzendaten")
                     .toString(),
                 QString("anna |BERG |Weg 1 |0421 / 5 |1|0"));
    }

    // Texts as long as their columns: trimmed plus one blank would not fit,
    // so they are taken as the source stores them, and the append goes on.
    void volleSpalten() {
        const int v = quelle->verein("Adorf", "SVA", "1", "SV Adorf");
        // 42 characters fill Ort completely, so no trailing blank can be added and the text must
        // arrive unchanged.
        quelle->setzen("Vereinsliste", v, "Ort", QString(42, u'o'));
        // This value ends in a hyphen and fills the column. The expected value shows it is not
        // trimmed or tidied.
        quelle->setzen("Vereinsliste", v, "Vorsitzender", QString(41, u'v') + "-");
        const int s = quelle->schuetze("Berg", "Anna", kGeb);
        quelle->setzen("Schuetzendaten", s, "M_Ort", QString(42, u'm'));
        const int m = quelle->mitglied(s, v);
        // A membership number of 21 characters is also expected back unchanged.
        quelle->setzen("Mitgliedschaft", m, "Mgl_MglNr", QString(21, u'7'));
        // A start right is inserted by hand, giving a 20-character discipline number for the same
        // check on StartBerecht.
        quelle->c->execute(
            "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) "
            "VALUES (?, ?, 'LG ')",
            {m, QString(20, u'1')});
        // The append must run to the end in spite of the full columns; the checks below read the
        // one row of each table.
        anhängen();
        QCOMPARE(ziel->wert("SELECT Ort || '|' || Vorsitzender FROM Vereinsliste").toString(),
                 QString(42, u'o') + '|' + QString(41, u'v') + "-");
        QCOMPARE(ziel->wert("SELECT M_Ort FROM Schuetzendaten").toString(), QString(42, u'm'));
        QCOMPARE(ziel->wert("SELECT Mgl_MglNr FROM Mitgliedschaft").toString(), QString(21, u'7'));
        QCOMPARE(ziel->wert("SELECT StB_SpO_Nr FROM StartBerecht").toString(), QString(20, u'1'));
    }

    // One source shooter in two clubs is one target shooter with two
    // memberships, also when his names are blank; the notice counts what
    // was added, each line first when its count is 1.
    void zweiVereine() {
        const int a = quelle->verein("Adorf", "SVA", "1", "SV Adorf");
        const int b = quelle->verein("Bdorf", "SVB", "2", "SV Bdorf");
        // SV Cdorf has no members, so only two clubs reach the target.
        quelle->verein("Cdorf", "SVC", "3", "SV Cdorf");  // no members: not taken over
        const int s = quelle->schuetze("Berg", "Anna", kGebAnhang);
        // This shooter's names are blank, unlike in the "leer" row of abgleich. The shooter is
        // still merged into one target shooter, because both memberships come from the same source
        // row.
        const int leer = quelle->schuetze(" ", " ", kGebAnhang);
        // The padded number "  A-1  " is expected as "A-1 ".
        const int m = quelle->mitglied(s, a, "  A-1  ");
        quelle->setzen("Mitgliedschaft", m, "Mgl_Eintritt", QDate(2001, 2, 3));
        quelle->setzen("Mitgliedschaft", m, "Mgl_Pass", true);
        quelle->mitglied(s, b);
        quelle->mitglied(leer, a);
        quelle->mitglied(leer, b);
        Aufzeichnung anzeige;
        // The Aufzeichnung records the progress notice so its lines can be checked after the run.
        const kol::AnhaengenZähler z = anhängen(anzeige);

        QCOMPARE(ziel->anzahl("Vereinsliste"), 2);
        QCOMPARE(ziel->anzahl("Schuetzendaten"), 2);
        // 2 shooters × 2 clubs give 4 memberships.
        QCOMPARE(ziel->anzahl("Mitgliedschaft"), 4);
        QCOMPARE(z.mitgliedschaften, 4);
        // Ordered by Mgl_ID, so the membership created first, with number A-1, is the one
        // compared. The date, the pass flag 1 and the cleared update flag are expected.
        QCOMPARE(ziel->wert("SELECT Mgl_MglNr || '|' || Mgl_Eintritt || '|' || Mgl_Pass || '|' || "
                            "Mgl_update FROM Mitgliedschaft ORDER BY Mgl_ID")
                     .toString(),
                 QString("A-1 |2001-02-03|1|0"));
        // The notice starts with "beginnen " and then the title "Vereine einlesen".
        QCOMPARE(anzeige.ablauf.mid(0, 2), QStringList({"beginnen ", "titel Vereine einlesen"}));
        QCOMPARE(anzeige.zeile(1), QStringList({" 1 Vereine", " 2 Vereine"}));
        QCOMPARE(anzeige.zeile(2), QStringList({" 1 Schützen", " 2 Schützen"}));
        QCOMPARE(anzeige.zeile(3).last(), QString(" 4 Mitgliedschaften"));
        // offen is back at 0 after the run.
        QCOMPARE(anzeige.offen, 0);
    }

    // The target shooter Anna Berg is a member of SVA (number "T-1") and SVB;
    // the source brings her SVA membership with one start right.
    void startrechte_data() {
        // zielIn names the membership, SVA or SVB, whose start right the target already holds.
        QTest::addColumn<QString>("zielIn");  // club of the target's start right, "" none
        QTest::addColumn<QString>("zielNr");
        QTest::addColumn<QString>("quellNr");
        // The answer is queued only for rows where a conflict question is expected.
        QTest::addColumn<int>("antwort");  // -1 no question, else the ui::Answer
        // rechte is the expected total of target start rights, and inSva is how many of them sit
        // on the SVA membership.
        QTest::addColumn<int>("rechte");
        QTest::addColumn<int>("inSva");
        // The target has no start right, so 2.10 is added to SVA without a question.
        QTest::newRow("neu") << ""
                             << ""
                             << "2.10" << -1 << 1 << 1;
        // The same discipline is already on the same membership, so nothing is asked or added.
        QTest::newRow("dieselbe Mitgliedschaft") << "SVA"
                                                 << "1.10"
                                                 << "1.10" << -1 << 1 << 1;
        // The target holds 1.10 through SVB, and the source's " 1.10 " matches it after trimming.
        // Yes moves the right to SVA, so the total stays 1.
        QTest::newRow("anderer Verein, Ja") << "SVB"
                                            << "1.10"
                                            << " 1.10 " << int(ui::Answer::Yes) << 1 << 1;
        // No keeps the right with SVB, so SVA gets none (inSva 0).
        QTest::newRow("anderer Verein, Nein") << "SVB"
                                              << "1.10"
                                              << "1.10" << int(ui::Answer::No) << 1 << 0;
        // "1.10a" and "1.10A" are not matched, so no question is asked and a second right is added
        // to SVA (2, 1).
        QTest::newRow("Groß und klein") << "SVB"
                                        << "1.10a"
                                        << "1.10A" << -1 << 2 << 1;
    }
    void startrechte() {
        QFETCH(QString, zielIn);
        QFETCH(QString, zielNr);
        QFETCH(QString, quellNr);
        QFETCH(int, antwort);
        QFETCH(int, rechte);
        QFETCH(int, inSva);
        const int sva = ziel->verein("Adorf", "SVA", "1", "SV Adorf");
        const int svb = ziel->verein("Bdorf", "SVB", "2", "SV Bdorf");
        const int s = ziel->schuetze("Berg", "Anna", kGebAnhang);
        // The SVA membership carries the number "T-1", which the last check expects to keep.
        const int ma = ziel->mitglied(s, sva, "T-1");
        const int mb = ziel->mitglied(s, svb);
        // The target's start right goes on the SVA or SVB membership, as zielIn says.
        if (!zielIn.isEmpty()) ziel->startrecht(zielIn == "SVA" ? ma : mb, zielNr);
        // The source has the same shooter in the same club with the number "Q-9", so the source
        // membership is found rather than added.
        const int qm = quelle->mitglied(quelle->schuetze("Berg", "Anna", kGebAnhang),
                                        quelle->verein("Adorf", "SVA", "1", "SV Adorf"), "Q-9");
        quelle->startrecht(qm, quellNr);

        ui::ScriptedDialogs dialoge;
        // The answer is stored as an int in the data row and cast back to ui::Answer here.
        if (antwort >= 0) dialoge.answerMessage(ui::Answer(antwort));
        anhängen();
        if (antwort >= 0) {
            // The first question asked is the conflict, with the fixed title, buttons, default,
            // check box text and message checked below.
            const ui::Question& f = dialoge.asked().at(0);
            QCOMPARE(f.title, QString("Konflikt bei Startberechtigungen"));
            QCOMPARE(f.buttons, ui::Buttons::YesNoCancel);
            QCOMPARE(f.defaultButton, ui::Answer::Yes);
            QCOMPARE(f.checkBox, QString("Für alle weiteren Fälle übernehmen"));
            QCOMPARE(f.icon, ui::Icon::None);
            QCOMPARE(f.text, QString("Für den Schützen Berg, Anna ist bereits eine "
                                     "Startberechtigung für die Disziplin \r\n1.10 - Luftgewehr "
                                     "eingetragen.\r\nSoll diese auf den Verein SVA geändert "
                                     "werden?"));
        }
        QCOMPARE(ziel->anzahl("StartBerecht"), rechte);
        // Counts only the rights on the target's SVA membership.
        QCOMPARE(ziel->wert("SELECT count(*) FROM StartBerecht WHERE StB_Mgl_ID = ?", {ma}).toInt(),
                 inSva);
        // The existing membership is kept as it was.
        QCOMPARE(ziel->anzahl("Mitgliedschaft"), 2);
        // Mgl_MglNr is still "T-1 ", not the source's "Q-9".
        QCOMPARE(ziel->wert("SELECT Mgl_MglNr FROM Mitgliedschaft WHERE Mgl_ID = ?", {ma}),
                 QVariant("T-1 "));
    }

    // A shooter keeps one home club: the target's.
    void heimatverein() {
        const int svb = ziel->verein("Bdorf", "SVB", "2", "SV Bdorf");
        const int mb = ziel->mitglied(ziel->schuetze("Berg", "Anna", kGebAnhang), svb);
        // The target's SVB membership is the home membership of the shooter who will be matched.
        ziel->setzen("Mitgliedschaft", mb, "Mgl_Stamm", true);
        const int sva = quelle->verein("Adorf", "SVA", "1", "SV Adorf");
        // Both source shooters mark SVA as home. The first is found in the target, and the second
        // is new.
        for (const char* vorname : {"Anna", "Eva"}) {
            const int m = quelle->mitglied(quelle->schuetze("Berg", vorname, kGebAnhang), sva);
            quelle->setzen("Mitgliedschaft", m, "Mgl_Stamm", true);
        }
        anhängen();
        // Each shooter ends with exactly one home membership. The found shooter keeps the target's
        // SVB, and the new shooter takes SVA from the source.
        QCOMPARE(ziel->wert("SELECT group_concat(M_Vorname || Mgl_Stamm, '|') FROM Schuetzendaten "
                            "JOIN Mitgliedschaft ON M_ID = Mgl_Schütze_ID WHERE Mgl_Stamm <> 0")
                     .toString(),
                 QString("Anna 1|Eva 1"));
        // Three memberships result: the existing SVB one, SVA added for the found shooter, and SVA
        // for the new one.
        QCOMPARE(ziel->anzahl("Mitgliedschaft"), 3);
    }

    // A failure late in the run leaves the target as it was.
    void fehler_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<long>("nummer");
        // Each row gives the fault to inject and the error number expected from the thrown error.
        QTest::newRow("Verein fehlt") << "verein" << long(db::err::NoCurrentRecord);
        QTest::newRow("Vorname Null") << "vorname" << 94L;
        QTest::newRow("Geburtsdatum Null") << "geburt" << 94L;
        QTest::newRow("Vereinsname Null") << "vereinsname" << 94L;
    }
    void fehler() {
        QFETCH(QString, fall);
        QFETCH(long, nummer);
        // The target holds one shooter in one club before the failing run.
        ziel->mitglied(ziel->schuetze("Berg", "Anna", kGebAnhang),
                       ziel->verein("Adorf", "SVA", "1", "SV Adorf"));
        const int a = quelle->verein("Bdorf", "SVB", "2", "SV Bdorf");
        const int b = quelle->verein("Cdorf", "SVC", "3", "SV Cdorf");
        // The first source shooter, with a start right, is processed before the fault is reached,
        // which shows the run was under way.
        quelle->startrecht(quelle->mitglied(quelle->schuetze("Kern", "Jan", kGebAnhang), a),
                           "1.10");
        // The second source shooter carries the fault chosen by fall.
        const int s = quelle->schuetze("Kern", "Eva", kGebAnhang);
        // This points a membership at club id 999, which the case never creates.
        if (fall == "verein") quelle->mitglied(s, 999);
        if (fall == "vorname") quelle->setzen("Schuetzendaten", s, "M_Vorname", QVariant());
        if (fall == "geburt") quelle->setzen("Schuetzendaten", s, "M_GebDat", QVariant());
        // The club name is set to null on SVC, the club the faulty shooter joins on the next line.
        if (fall == "vereinsname") quelle->setzen("Vereinsliste", b, "Vereinsname", QVariant());
        // The shooter joins SVC in every row, so in the "verein" row the shooter has two
        // memberships.
        quelle->mitglied(s, b);
        // A snapshot of the whole target, compared after the failure.
        const QStringList vorher = ziel->inhalt();

        Aufzeichnung anzeige;
        // Either error type may be thrown; both carry the number to compare.
        try {
            anhängen(anzeige);
            QFAIL("no failure");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), nummer);
        } catch (const vb::VbError& e) {
            QCOMPARE(e.number(), nummer);
        }
        QCOMPARE(anzeige.offen, 0);
        // The shooter line had already counted one shooter when the fault struck.
        QVERIFY(anzeige.zeile(2).contains(" 1 Schützen"));  // it was under way
        // The target must equal its snapshot, so the work of the first shooter was undone too.
        QCOMPARE(ziel->inhalt(), vorher);
    }

    // A source that a killed program left with its log: every row the
    // engine sees comes over, and no byte of the source or its logs
    // changes, nor does a file appear beside it.
    void quelleMitProtokoll_data() {
        QTest::addColumn<QString>("art");
        // Each row names the kind of log state that getötetLiegenLassen leaves behind.
        QTest::newRow("Zeilen nur im -wal") << "wal";
        QTest::newRow("heißes -journal") << "journal";
        QTest::newRow("Log-Modus ohne -wal") << "walleer";
    }
    void quelleMitProtokoll() {
        QFETCH(QString, art);
        // Each index i adds its own club "SV i" and shooter "Name i" with one membership, so every
        // index adds one of each.
        const auto mitglieder = [this](int von, int bis) {
            for (int i = von; i < bis; ++i)
                quelle->mitglied(
                    quelle->schuetze(QString("Name %1").arg(i), "Jan", kGebAnhang),
                    quelle->verein("Ort", QString("V%1").arg(i), "1", QString("SV %1").arg(i)));
        };
        // Five rows are written in the ordinary way before the source is left with its log.
        mitglieder(0, 5);
        const QString liegen = ordner.filePath("liegen");
        // Any folder left over from an earlier row is removed first.
        QDir(liegen).removeRecursively();
        QVERIFY(QDir().mkpath(liegen));
        QString pfad = liegen + "/quelle.kol";
        // getötetLiegenLassen gets the source connection, the kind of log, a callback that adds
        // rows 5 to 7, and the path where the source is left.
        getötetLiegenLassen(
            *quelle->c, art, [&] { mitglieder(5, 8); }, pfad);
        // A snapshot of the folder, so that the unchanged source and logs and any new file beside
        // them can be detected.
        const auto vorher = ordnerInhalt(liegen);

        Aufzeichnung anzeige;
        const kol::AnhaengenZähler z =
            kol::DateiAnhaengen(pfad, *ziel->c, anzeige, kol::KonfliktFragen);
        // 8 = 5 rows written before plus 3 rows written through the callback, so the rows kept
        // only in the log are read as well.
        QCOMPARE(z.vereine, 8);
        QCOMPARE(z.mitgliedschaften, 8);
        QCOMPARE(ziel->anzahl("Vereinsliste"), 8);
        QCOMPARE(ordnerInhalt(liegen), vorher);
    }

    // Only regular files are a source's logs: a FIFO, a link to a device or
    // a folder under the name of its journal or log refuses the source at
    // once as no club database. Nothing is read from it, nothing is written
    // beside the source, into the target or the temporary folder.
    void seitendateiKeineDatei_data() {
        QTest::addColumn<QString>("ende");
        QTest::addColumn<QString>("art");
        // Two log names × three kinds give six rows.
        for (const char* ende : {"-journal", "-wal"})
            for (const char* art : {"FIFO", "Verweis auf /dev/zero", "Ordner"})
                QTest::addRow("%s als %s", art, ende) << QString(ende) << QString(art);
    }
    void seitendateiKeineDatei() {
        QFETCH(QString, ende);
        QFETCH(QString, art);
        quelle->mitglied(quelle->schuetze("Kern", "Jan", kGebAnhang),
                         quelle->verein("Cdorf", "SVC", "3", "SV Cdorf"));
        // The fixture's connection is closed so that nothing holds the source open while its log
        // names are replaced.
        quelle->c->close();
        const QString seite = quellPfad + ende;
        const auto vorher = ordnerInhalt(ordner.path());
        // The FIFO object is kept so the test can later check that it was never opened or changed.
        std::unique_ptr<Fifo> fifo;
        if (art == "FIFO") {
            fifo = std::make_unique<Fifo>(seite);
            QVERIFY(fifo->angelegt());
        } else if (art == "Ordner") {
            QVERIFY(QDir().mkdir(seite));
        } else {
            QVERIFY(QFile::link("/dev/zero", seite));
        }
        const QStringList zielVorher = ziel->inhalt();
        // pfad is passed in by non-const reference; the refused call is expected to leave it
        // empty.
        QString pfad = quellPfad;
        Aufzeichnung anzeige;
        // The timer backs the check below that the refusal did not come from reading a FIFO or
        // /dev/zero.
        QElapsedTimer uhr;
        uhr.start();
        try {
            kol::DateiAnhaengen(pfad, *ziel->c, anzeige, kol::KonfliktFragen);
            QFAIL("appended");
        } catch (const db::DbError& e) {
            // Each of the six kinds is reported as NotADatabase with the same message.
            QCOMPARE(e.number(), long(db::err::NotADatabase));
            QCOMPARE(e.description(), QString("Die Datei ist keine Vereinsdatenbank."));
        }
        // Refused without reading: a FIFO opened would wait for a writer and
        // /dev/zero never ends, nor would the copy of either. The bound only
        // keeps a reading that gives up by itself from passing, with room
        // for a disk that other programs keep busy.
        QVERIFY2(uhr.elapsed() < 20000, qPrintable(QString::number(uhr.elapsed())));
        QCOMPARE(pfad, QString());
        QCOMPARE(ziel->inhalt(), zielVorher);
        // The run's temporary folder must hold no entries after the refusal.
        QCOMPARE(QDir(ordner.filePath("tmp")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        if (fifo) {
            QCOMPARE(fifo->geöffnet(), 0);
            QVERIFY(fifo->unverändert());
            fifo.reset();
        }
        // A folder needs removeRecursively, while QFile::remove handles the FIFO node and the
        // link, so the folder compare can pass.
        if (art == "Ordner") QVERIFY(QDir(seite).removeRecursively());
        QFile::remove(seite);
        QCOMPARE(ordnerInhalt(ordner.path()), vorher);
    }

    // A log gone between the look and the copy (a writer's journal at its
    // commit) is a change of the source: the copy is made again. A source
    // that changes at every look ends as in use, under the name the user
    // chose, never that of one of its files.
    void seitendateiVerschwunden_data() {
        // immer selects whether the journal reappears at every look or vanishes only once.
        QTest::addColumn<bool>("immer");
        QTest::newRow("gone once") << false;
        QTest::newRow("changing at every look") << true;
    }
    void seitendateiVerschwunden() {
        QFETCH(bool, immer);
        // Three shooters, each in a club of their own, give three memberships to append.
        for (int i = 0; i < 3; ++i)
            quelle->mitglied(
                quelle->schuetze(QString("Name %1").arg(i), "Jan", kGebAnhang),
                quelle->verein("Ort", QString("V%1").arg(i), "1", QString("SV %1").arg(i)));
        quelle->c->close();
        // A journal that is not hot: the engine passes over it.
        const QString journal = quellPfad + "-journal";
        // Opening for writing creates an empty journal.
        const auto anlegen = [&] {
            QFile f(journal);
            return f.open(QIODevice::WriteOnly);
        };
        QVERIFY(anlegen());
        int geschaut = 0;
        // The hook runs at named stages of the copy. At each "copy-look" it counts the look and
        // toggles the journal: it removes the journal if present, or recreates it when immer is
        // set.
        db::faultHook = [&](const char* stufe) {
            if (std::strcmp(stufe, "copy-look") != 0) return;
            ++geschaut;
            if (QFile::exists(journal))
                QFile::remove(journal);
            else if (immer)
                anlegen();
        };
        const QStringList zielVorher = ziel->inhalt();
        QString pfad = quellPfad;
        Aufzeichnung anzeige;
        // Gone once: look 1 removes the journal, which is seen as a change, so the copy is made
        // again. Look 2 leaves things alone, so the run succeeds after 2 looks with 3 memberships.
        if (!immer) {
            const kol::AnhaengenZähler z =
                kol::DateiAnhaengen(pfad, *ziel->c, anzeige, kol::KonfliktFragen);
            QCOMPARE(z.mitgliedschaften, 3);
            QCOMPARE(geschaut, 2);
            return;
        }
        try {
            kol::DateiAnhaengen(pfad, *ziel->c, anzeige, kol::KonfliktFragen);
            QFAIL("appended");
        } catch (const db::DbError& e) {
            // Changing at every look ends as FileLocked. The message names quellPfad, the path the
            // user chose.
            QCOMPARE(e.number(), long(db::err::FileLocked));
            QCOMPARE(e.description(),
                     "Die Datei '" + quellPfad + "' wird von einem anderen Programm verwendet.");
        }
        // More than one look shows the copy was retried before giving up.
        QVERIFY(geschaut > 1);
        QCOMPARE(ziel->inhalt(), zielVorher);
        QCOMPARE(QDir(ordner.filePath("tmp")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // Through the menu entry of the main window, where nothing is appended:
    // the window keeps the open database with its lists.
    // A source whose shooter holds twelve start rights the target gives him
    // through another club: "for all" asks once; Cancel, at any question,
    // leaves the target as it was, removes the run's files and says so.
    void vieleKonflikte_data() {
        // An answer of 10 or more means the same answer with "for all" ticked; see the decoding
        // with % 10 below.
        QTest::addColumn<QList<int>>("antworten");  // answers in turn; +10: with the check box
        // verschoben also sets the expected total of questions and whether the closing notice
        // appears.
        QTest::addColumn<int>("verschoben");        // start rights moved; -1: cancelled
        QTest::newRow("Ja für alle") << QList<int>{int(ui::Answer::Yes) + 10} << 12;
        // No keeps the first right, then "Yes for all" moves the other 11 without asking again.
        QTest::newRow("Nein, dann Ja für alle")
            << QList<int>{int(ui::Answer::No), int(ui::Answer::Yes) + 10} << 11;
        QTest::newRow("Nein für alle") << QList<int>{int(ui::Answer::No) + 10} << 0;
        QTest::newRow("Abbrechen") << QList<int>{int(ui::Answer::Cancel)} << -1;
        QTest::newRow("Ja, Ja, Abbrechen")
            << QList<int>{int(ui::Answer::Yes), int(ui::Answer::Yes), int(ui::Answer::Cancel)}
            << -1;
        // Cancel ends the run even with the box ticked, so nothing is moved.
        QTest::newRow("Abbrechen trotz Haken") << QList<int>{int(ui::Answer::Cancel) + 10} << -1;
    }
    void vieleKonflikte() {
        QFETCH(QList<int>, antworten);
        QFETCH(int, verschoben);
        // The target holds the shooter in SVA with "T-1" and in SVB, where all twelve start rights
        // sit.
        const int sva = ziel->verein("Adorf", "SVA", "1", "SV Adorf");
        const int svb = ziel->verein("Bdorf", "SVB", "2", "SV Bdorf");
        const int s = ziel->schuetze("Berg", "Anna", kGebAnhang);
        ziel->mitglied(s, sva, "T-1");
        const int mb = ziel->mitglied(s, svb);
        const int qm = quelle->mitglied(quelle->schuetze("Berg", "Anna", kGebAnhang),
                                        quelle->verein("Adorf", "SVA", "1", "SV Adorf"), "Q-9");
        // A second source shooter in SVC gives the file a third club, so a finished run shows 3
        // clubs.
        quelle->mitglied(quelle->schuetze("Kern", "Jan", kGebAnhang),
                         quelle->verein("Cdorf", "SVC", "3", "SV Cdorf"));
        // The disciplines run from i = 0 to 11, that is 1.10 to 1.21, on the target's SVB
        // membership and the source's SVA membership. This makes twelve conflicts.
        for (int i = 0; i < 12; ++i) {
            const QString nr = QString("1.%1").arg(10 + i);
            ziel->startrecht(mb, nr);
            quelle->startrecht(qm, nr);
        }
        // The source is closed so that the window's menu can open it from disk.
        quelle->c->close();
        ZelModul::VereinsDatei = ordner.filePath("vereine.kol");
        ui::ScriptedDialogs dialoge;
        auto fenster = fensterAuf(*ziel);
        // The window opens the target through its own connection, so the checks have to read
        // through that connection.
        ziel->c = ZelModul::Verbindung;  // as the window opened it
        const QStringList vorher = ziel->inhalt();
        dialoge.answerOpenFile(quellPfad);
        // a % 10 gives the answer, and a >= 10 ticks the check box.
        for (int a : antworten) dialoge.answerMessage(ui::Answer(a % 10), a >= 10);
        // A cancelled run ends with a notice that takes Ok.
        if (verschoben < 0) dialoge.answerMessage(ui::Answer::Ok);
        fenster->MnuDatAn_Click();
        // Every scripted answer has been used, so no expected question was left unasked.
        QCOMPARE(dialoge.pending(), 0);
        // One question per answer given, the closing message aside.
        const QList<ui::Question>& gefragt = dialoge.asked();
        // Question 0 is the file choice, then one question per answer, then the notice if
        // cancelled. For example, "Ja, Ja, Abbrechen" gives 1 + 3 + 1 = 5 questions.
        QCOMPARE(gefragt.size(), 1 + antworten.size() + (verschoben < 0 ? 1 : 0));
        for (int i = 1; i <= antworten.size(); ++i)
            QCOMPARE(gefragt[i].title, QString("Konflikt bei Startberechtigungen"));
        if (verschoben < 0) {
            const ui::Question& m = gefragt.last();
            QCOMPARE(m.text, "Das Anhängen der Datei " + quellPfad +
                                 " wurde abgebrochen.\r\nEs wurde nichts angehängt.");
            QCOMPARE(m.title, QString("Hinweis"));
            QCOMPARE(m.buttons, ui::Buttons::Ok);
            QCOMPARE(ziel->inhalt(), vorher);
        } else {
            // Moved rights leave SVB, so 12 − verschoben remain there and the total stays 12.
            QCOMPARE(
                ziel->wert("SELECT count(*) FROM StartBerecht WHERE StB_Mgl_ID = ?", {mb}).toInt(),
                12 - verschoben);
            QCOMPARE(ziel->anzahl("StartBerecht"), 12);
            // The rest of the file came in.
            QCOMPARE(ziel->anzahl("Vereinsliste"), 3);
        }
        // The window is enabled again and the database is still open after the run, whether it
        // finished or was cancelled.
        QVERIFY(fenster->isEnabled());
        QVERIFY(ZelModul::DatenbankOffen);
        // Nothing of the run is left in the temporary folder.
        QCOMPARE(QDir(ordner.filePath("tmp")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    void menueOhneWirkung_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("meldung");  // %1: the chosen path
        QTest::addColumn<QString>("titel");
        // An empty path stands for a file dialog that was cancelled; no message follows.
        QTest::newRow("abgebrochen") << "abbrechen"
                                     << ""
                                     << "";
        // A link to the open target, reached through "/./", so its path text differs from
        // ziel->pfad and is still recognised as the open file.
        QTest::newRow("die offene Datei") << "verweis"
                                          << "Die geöffnete Datei kann nicht an sich selbst "
                                             "angehängt werden!"
                                          << "Hinweis";
        // The membership pointing at club 999 below makes this read fail. %1 is replaced by the
        // chosen path.
        QTest::newRow("Fehler") << "fehler"
                                << "Fehler beim Einlesen der Datei %1\r\n3021 - Entweder BOF "
                                   "oder EOF ist True, oder der aktuelle Datensatz wurde "
                                   "gelöscht. Der angeforderte Vorgang benötigt einen aktuellen "
                                   "Datensatz."
                                << "Datenbankfehler";
        QTest::newRow("keine Datenbank") << "keine"
                                         << "Fehler beim Einlesen der Datei \r\n3343 - Die "
                                            "Datei ist keine Vereinsdatenbank."
                                         << "Datenbankfehler";
        QTest::newRow("FIFO") << "FIFO"
                              << "Fehler beim Einlesen der Datei \r\n3343 - Die "
                                 "Datei ist keine Vereinsdatenbank."
                              << "Datenbankfehler";
    }
    void menueOhneWirkung() {
        QFETCH(QString, fall);
        QFETCH(QString, meldung);
        QFETCH(QString, titel);
        // The target holds two clubs, which VereinAnzahl must still show afterwards.
        ziel->mitglied(ziel->schuetze("Berg", "Anna", kGebAnhang), ziel->verein("Adorf", "SVA"));
        ziel->verein("Bdorf", "SVB");
        quelle->mitglied(quelle->schuetze("Kern", "Jan", kGebAnhang),
                         quelle->verein("Cdorf", "SVC", "3", "SV Cdorf"));
        // This membership to club id 999 is present in every row, but only the "Fehler" row reads
        // the file far enough to reach it.
        quelle->mitglied(quelle->schuetze("Kern", "Jan", kGebAnhang), 999);
        quelle->c->close();
        QString pfad = quellPfad;
        if (fall == "abbrechen") pfad.clear();
        if (fall == "verweis") {
            QVERIFY(QFile::link(ziel->pfad, ordner.filePath("verweis.kol")));
            pfad = ordner.path() + "/./verweis.kol";
        }
        if (fall == "keine") {
            pfad = ordner.filePath("text.kol");
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A line of text stands in place of a database file.
            f.write("Vereinsliste;Ort\r\n");
        }
        std::unique_ptr<Fifo> fifo;
        if (fall == "FIFO") {
            pfad = ordner.filePath("fifo.kol");
            fifo = std::make_unique<Fifo>(pfad);
            QVERIFY(fifo->angelegt());
        }
        ZelModul::VereinsDatei = ordner.filePath("vereine.kol");
        ui::ScriptedDialogs dialoge;
        auto fenster = fensterAuf(*ziel);
        // The title is kept to show the window was not switched to another file.
        const QString kopf = fenster->windowTitle();
        ziel->c = ZelModul::Verbindung;  // as the window opened it
        const QStringList vorher = ziel->inhalt();
        dialoge.answerOpenFile(pfad);
        if (!meldung.isEmpty()) dialoge.answerMessage(ui::Answer::Ok);
        fenster->MnuDatAn_Click();
        // The first question is always the open-file dialog. Its initial folder matches the folder
        // of the VereinsDatei set above.
        const ui::Question& wahl = dialoge.asked().at(0);
        QCOMPARE(wahl.title, QString("Datenbank öffnen"));
        QCOMPARE(wahl.filter, QString("Kolvadinwerk (*.kol)|*.kol"));
        QCOMPARE(wahl.initialDir, ordner.path() + '/');
        QCOMPARE(wahl.proposedName, QString("*.kol"));
        if (!meldung.isEmpty()) {
            const ui::Question& m = dialoge.asked().last();
            // Only a message containing %1 gets the path filled in.
            QCOMPARE(m.text, meldung.contains("%1") ? meldung.arg(pfad) : meldung);
            QCOMPARE(m.title, titel);
            QCOMPARE(m.icon, ui::Icon::None);
        }
        // The window still shows the target's file, title, club count and content, so nothing was
        // appended or reopened.
        QCOMPARE(fenster->DateiName, ziel->pfad);
        QCOMPARE(fenster->windowTitle(), kopf);
        QVERIFY(ZelModul::DatenbankOffen);
        QCOMPARE(ZelModul::VereinAnzahl, 2);
        QVERIFY(fenster->isEnabled());
        QCOMPARE(ziel->inhalt(), vorher);
        if (fifo) {
            QCOMPARE(fifo->geöffnet(), 0);
            QVERIFY(fifo->unverändert());
            QVERIFY(Fifo::keinKind());
        }
    }

    // A source of an older layout is appended from a converted copy, also
    // one in a read-only mode; the file itself stays as it was. The lists
    // show the result.
    void menueAltesFormat_data() {
        QTest::addColumn<int>("modus");
        // Two Unix modes for the old file: 0644 lets the owner write, while 0444 is read-only for
        // all.
        QTest::newRow("beschreibbar") << 0644;
        QTest::newRow("schreibgeschützt") << 0444;
    }
    void menueAltesFormat() {
        QFETCH(int, modus);
        ziel->mitglied(ziel->schuetze("Berg", "Anna", kGebAnhang), ziel->verein("Adorf", "SVA"));
        // The fixture's source is dropped and its file deleted, so alteDatei can write an
        // old-layout file at the same path.
        quelle.reset();
        QFile::remove(quellPfad);
        alteDatei(quellPfad);
        QCOMPARE(::chmod(QFile::encodeName(quellPfad).constData(), mode_t(modus)), 0);
        // The file's bytes are saved to prove the conversion works on a copy.
        const QByteArray bytes = dateiBytes(quellPfad);
        ui::ScriptedDialogs dialoge;
        auto fenster = fensterAuf(*ziel, true);
        QVERIFY(fenster);
        const QString kopf = fenster->windowTitle();
        // The file list shows no converted copy is left in the folder afterwards.
        const QStringList dateien = QDir(ordner.path()).entryList(QDir::Files);
        dialoge.answerOpenFile(quellPfad);
        fenster->MnuDatAn_Click();
        QCOMPARE(dateiBytes(quellPfad), bytes);
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files), dateien);
        // Two clubs: the target's SVA plus the club from the old file.
        QCOMPARE(ZelModul::VereinAnzahl, 2);
        QCOMPARE(fenster->windowTitle(), kopf);
        // After the append, focus returns to the first list row.
        QCOMPARE(fenster->focusWidget(), fenster->Sl_Zeile[0]);
        // The old file's shooter arrives in the target with the club SVK, read through the
        // window's connection.
        QCOMPARE(ZelModul::Verbindung
                     ->scalar("SELECT M_Name || Vereinsname FROM Schuetzendaten JOIN "
                              "Mitgliedschaft ON M_ID = Mgl_Schütze_ID JOIN Vereinsliste ON "
                              "VereinsID = Mgl_Verein_ID WHERE VereinsAbk = 'SVK '")
                     .toString(),
                 QString("Kern SV Kdorf "));
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDateiAnhaengen)
#include "tst_dateianhaengen.moc"
