/*
 * Tests how shooter and club sheets are filled: a field's binding code picks the shooter, club,
 * start-right or date value that replaces its text, and a picture field's path is kept or dropped.
 * initTestCase builds one list file in a temporary directory with five clubs, five shooters, their
 * memberships and start rights, and fixes today's date. Every test reads and may change that
 * shared file, so later tests see earlier edits. `fuellen` loads a membership with its shooter row
 * and the row of its club, hands both to `SchuetzenBlattFuellen`, and returns the filled copy of
 * the fields.
 */
#include <QtTest>

#include "../lists/ListenDatei.h"
#include "../store/KlassenFixture.h"
#include "platform/db/Recordset.h"
#include "printing/Blattinhalt.h"
#include "printing/StartrechtTexte.h"
#include "state/ZelModulUhr.h"

using namespace druck;

// What a sheet prints: the home-club and start-right texts with their lines,
// and the fill of shooter and club sheets.
class TestBlattinhalt : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The list file shared by all tests; `ohneGeburtsdatum`, `bilder` and `verein` change rows in
    // it for the rest of the run.
    std::unique_ptr<ListenDatei> d;
    QHash<QString, int> mgl;  // "shooter/club" -> Mgl_ID
    // Surname to shooter ID, as returned by `d->schuetze`.
    QHash<QString, int> schuetzen;
    // A 4×4 image saved in initTestCase and stored as Titel's photo, so the file exists when a
    // sheet is filled.
    QString foto;

    // Records the membership under "shooter/abbreviation", the key used by `startrecht` and
    // `fuellen`. The "7" passed here is the value row 26 of `schuetze_data` expects back.
    int mitglied(const QString& schuetze, int verein, const QString& abk, bool stamm) {
        const int id = d->mitglied(schuetzen.value(schuetze), verein, "7");
        d->c->execute("UPDATE Mitgliedschaft SET Mgl_Stamm = ? WHERE Mgl_ID = ?", {stamm, id});
        mgl[schuetze + '/' + abk] = id;
        return id;
    }
    // The trailing spaces imitate padded stored values; the expected texts have none, so the
    // filled lines must come out trimmed.
    void startrecht(const QString& m, const QString& nr, const QString& bez) {
        d->c->execute(
            "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) VALUES (?, ?, ?)",
            {mgl.value(m), nr + ' ', bez + ' '});
    }
    // Starts at index 1, so element 0 is never compared. A line with neither designation nor club
    // abbreviation gives its number alone, e.g. "120"; any other gives "110|Luftgewehr|SVC".
    static QStringList zeilenText(const StartrechtListe& zeilen) {
        QStringList l;
        for (size_t i = 1; i < zeilen.size(); ++i) {
            const StartrechtZeile& z = zeilen[i];
            l << (z.Bezeichnung.isEmpty() && z.VereinsAbk.isEmpty()
                      ? z.Nummer
                      : z.Nummer + '|' + z.Bezeichnung + '|' + z.VereinsAbk);
        }
        return l;
    }
    // The default text is untrimmed; codes that leave a field alone must return it unchanged.
    static LayoutFeld text(qint32 bindung, const QString& t = "[Platzhalter]") {
        LayoutFeld f;
        f.Bindung = bindung;
        f.Text = t;
        return f;
    }
    // Type 1 is a picture field, whose path is kept in `Font`.
    static LayoutFeld bild(qint32 bindung, const QString& pfad = QString()) {
        LayoutFeld f;
        f.Typ = 1;
        f.Bindung = bindung;
        f.Font = pfad;
        return f;
    }
    // The shooter sheet of a membership, filled.
    LayoutFeldListe fuellen(const QString& m, LayoutFeldListe felder,
                            StartrechtZeilenSatz* zeilen = nullptr) {
        // Joins the membership to its shooter by `Mgl_Schütze_ID = M_ID`, then loads the club by
        // `Mgl_Verein_ID`. Without a caller's line set, a local one is used.
        db::Recordset satz(*d->c,
                           "SELECT * FROM Mitgliedschaft INNER JOIN Schuetzendaten ON "
                           "Mgl_Schütze_ID = M_ID WHERE Mgl_ID = ?",
                           {mgl.value(m)});
        db::Recordset verein(*d->c, "SELECT * FROM Vereinsliste WHERE VereinsID = ?",
                             {satz.value("Mgl_Verein_ID")});
        StartrechtZeilenSatz eigene;
        SchuetzenBlattFuellen(felder, zeilen ? *zeilen : eigene, zeileVon(satz), zeileVon(verein),
                              *d->c);
        return felder;
    }

  private slots:
    // Einzel is a member of SVA only, as home club. Mehr has SVA as home and SVB, SVC, SVD
    // besides, with rights 120 at SVB and 110 at SVC. Ohne has no home club. Tausend has rights at
    // SVB and Weg.
    void initTestCase() {
        d = std::make_unique<ListenDatei>(dir.filePath("b.kol"));
        const int a = d->verein("Aach", "SVA", "11", "SV Aach");
        const int b = d->verein("Bonn", "SVB");
        const int c = d->verein("Celle", "SVC");
        const int dd = d->verein("Dorf", "SVD");
        const int weg = d->verein("Weg", "SVW");
        for (const char* s : {"Einzel", "Mehr", "Ohne", "Tausend", "Titel"})
            schuetzen[s] = d->schuetze(s, "Vorn", QDate(1990, 5, 17));
        mitglied("Einzel", a, "SVA", true);
        mitglied("Mehr", a, "SVA", true);
        mitglied("Mehr", b, "SVB", false);
        mitglied("Mehr", c, "SVC", false);
        mitglied("Mehr", dd, "SVD", false);
        startrecht("Mehr/SVB", "120", "Luftpistole");
        startrecht("Mehr/SVC", "110", "Luftgewehr");
        mitglied("Ohne", a, "SVA", false);
        mitglied("Ohne", b, "SVB", false);
        mitglied("Tausend", a, "SVA", true);
        mitglied("Tausend", b, "SVB", false);
        mitglied("Tausend", weg, "SVW", false);
        startrecht("Tausend/SVB", "110", "Luftgewehr");
        startrecht("Tausend/SVW", "1000", "Feldarmbrust");
        // Weg is deleted after its start right is stored, so row "39 Textfolge" sees a right whose
        // club abbreviation is empty.
        d->c->execute("DELETE FROM Vereinsliste WHERE VereinsID = ?", {weg});

        mitglied("Titel", a, "SVA", true);
        foto = dir.filePath("foto.png");
        QImage(4, 4, QImage::Format_RGB32).save(foto);
        d->c->execute(
            "UPDATE Schuetzendaten SET M_Titel = 'Dr. ', M_Plz = '12345 ', M_Ort = 'Aachen ', "
            "M_Straße = 'Weg 1 ', M_Bemerk = 'Notiz ', M_Bild = ?, M_Hochmeld = '77 ' "
            "WHERE M_ID = ?",
            {foto + ' ', schuetzen.value("Titel")});
        // The entry date carries a time; code 34 must print only "03.02.2001".
        d->c->execute(
            "UPDATE Mitgliedschaft SET Mgl_Eintritt = '2001-02-03 10:11:12' "
            "WHERE Mgl_ID = ?",
            {mgl.value("Titel/SVA")});
        // Code 31 looks up the class: Einzel, born 1990, gets "10 - Herren".
        klassenSetzen();
        // Fixes today so codes 36 and 53 print 30.06.2024; cleanupTestCase resets this with a null
        // date.
        ZelModul::HeuteSetzen(QDate(2024, 6, 30));
    }
    void cleanupTestCase() { ZelModul::HeuteSetzen(QDate()); }

    // Code 37 names the home club only on another club's sheet. Code 38 lists rights elsewhere on
    // the home club's sheet, or this club's right on another sheet. Code 39 tables all rights: 110
    // before 120, and "1000" before "110", compared as text.
    void texte_data() {
        QTest::addColumn<QString>("mitgliedschaft");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("zeilen");
        const QStringList keine;
        QTest::newRow("37 eine Mitgliedschaft") << "Einzel/SVA" << 37 << "" << keine;
        QTest::newRow("37 Stammverein selbst") << "Mehr/SVA" << 37 << "" << keine;
        QTest::newRow("37 anderer Verein") << "Mehr/SVB" << 37 << "Stammverein:  SVA" << keine;
        QTest::newRow("37 ohne Stammverein") << "Ohne/SVB" << 37 << "" << keine;
        QTest::newRow("38 Stammverein, Rechte anderswo")
            << "Mehr/SVA" << 38 << "keine Startber. für: " << QStringList{"120", "110"};
        QTest::newRow("38 anderer Verein ohne Recht")
            << "Mehr/SVD" << 38 << "keine Startberechtigung" << keine;
        QTest::newRow("38 anderer Verein mit Recht")
            << "Mehr/SVC" << 38 << "Startber. für: " << QStringList{"110"};
        QTest::newRow("38 ohne Stammverein") << "Ohne/SVB" << 38 << "" << keine;
        QTest::newRow("38 Stammverein ohne Rechte") << "Einzel/SVA" << 38 << "" << keine;
        QTest::newRow("39 Tabelle nach Nummer")
            << "Mehr/SVD" << 39
            << "Startberechtigungen: " << QStringList{"110|Luftgewehr|SVC", "120|Luftpistole|SVB"};
        QTest::newRow("39 Textfolge, Verein verschwunden")
            << "Tausend/SVA" << 39
            << "Startberechtigungen: " << QStringList{"1000|Feldarmbrust|", "110|Luftgewehr|SVB"};
        QTest::newRow("39 keine Rechte") << "Ohne/SVA" << 39 << "" << keine;
    }
    // Both line lists start with a stale "alt" entry, which the filled lists must no longer
    // contain.
    void texte() {
        QFETCH(QString, mitgliedschaft);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QStringList, zeilen);
        StartrechtZeilenSatz satz;
        // Lines left from an earlier sheet must not survive.
        satz.Liste.push_back({"alt", {}, {}});
        satz.Tabelle.push_back({"alt", {}, {}});
        const LayoutFeldListe f = fuellen(mitgliedschaft, {LayoutFeld{}, this->text(code)}, &satz);
        QCOMPARE(f[1].Text, text);
        // `zu(code)` picks the list for 38 and the table for 39; code 37 fills no lines.
        if (code != 37) QCOMPARE(zeilenText(satz.zu(code)), zeilen);
    }

    // A layout with a list and a table field: each keeps its own lines,
    // whatever their order.
    void listeUndTabelle() {
        // On Mehr's SVB sheet the list holds only SVB's right, 120, while the table holds both
        // rights.
        StartrechtZeilenSatz satz;
        fuellen("Mehr/SVB", {LayoutFeld{}, text(38), text(39)}, &satz);
        QCOMPARE(zeilenText(satz.Liste), QStringList{"120"});
        QCOMPARE(zeilenText(satz.Tabelle),
                 (QStringList{"110|Luftgewehr|SVC", "120|Luftpistole|SVB"}));
    }

    // Stored values carry trailing spaces, yet every expected text is trimmed. Name order differs:
    // code 24 gives "Dr. Titel, Vorn", code 25 "Vorn Titel". Codes 45 and 12 are not shooter codes
    // and stay as they are.
    void schuetze_data() {
        QTest::addColumn<QString>("mitgliedschaft");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 getrimmt") << "Titel/SVA" << 0 << "fest";
        QTest::newRow("24 mit Titel") << "Titel/SVA" << 24 << "Dr. Titel, Vorn";
        QTest::newRow("24 ohne Titel") << "Einzel/SVA" << 24 << "Einzel, Vorn";
        QTest::newRow("25 ohne Titel") << "Titel/SVA" << 25 << "Vorn Titel";
        QTest::newRow("21") << "Titel/SVA" << 21 << "Dr.";
        QTest::newRow("26") << "Titel/SVA" << 26 << "7";
        QTest::newRow("27") << "Titel/SVA" << 27 << "17.05.1990";
        QTest::newRow("28") << "Titel/SVA" << 28 << "12345";
        QTest::newRow("29") << "Titel/SVA" << 29 << "Aachen";
        QTest::newRow("30") << "Titel/SVA" << 30 << "Weg 1";
        QTest::newRow("31 unbekannte Hochmeldung") << "Titel/SVA" << 31 << "77 - ?";
        QTest::newRow("31 ermittelt, Hochmeldung leer") << "Einzel/SVA" << 31 << "10 - Herren";
        QTest::newRow("32") << "Titel/SVA" << 32 << "SV Aach";
        QTest::newRow("33") << "Titel/SVA" << 33 << "SVA";
        QTest::newRow("34 mit Uhrzeit") << "Titel/SVA" << 34 << "03.02.2001";
        QTest::newRow("34 ohne Datum") << "Einzel/SVA" << 34 << "";
        QTest::newRow("35") << "Titel/SVA" << 35 << "Notiz";
        QTest::newRow("36 heute") << "Titel/SVA" << 36 << "30.06.2024";
        QTest::newRow("45 Vereinscode bleibt") << "Titel/SVA" << 45 << " [Platzhalter] ";
        QTest::newRow("12 Ergebniscode bleibt") << "Titel/SVA" << 12 << " [Platzhalter] ";
    }
    void schuetze() {
        QFETCH(QString, mitgliedschaft);
        QFETCH(int, code);
        QFETCH(QString, text);
        // The fixed text is padded on both sides, so row 0 shows it is trimmed to "fest".
        const QString vorher = code == 0 ? "  fest  " : " [Platzhalter] ";
        QCOMPARE(fuellen(mitgliedschaft, {LayoutFeld{}, this->text(code, vorher)})[1].Text, text);
    }

    // Birth date 01.01.1900 (none given) prints as it is; no class fits it.
    void ohneGeburtsdatum() {
        // Ohne keeps this birth date for the remaining tests; the birth date itself is printed,
        // and the class falls back to "0 - ?".
        d->c->execute("UPDATE Schuetzendaten SET M_GebDat = '1900-01-01' WHERE M_ID = ?",
                      {schuetzen.value("Ohne")});
        const LayoutFeldListe f = fuellen("Ohne/SVA", {LayoutFeld{}, text(27), text(31)});
        QCOMPARE(f[1].Text, QString("01.01.1900"));
        QCOMPARE(f[2].Text, QString("0 - ?"));
    }

    // Pictures: the shooter's photo, none for the placeholder (by its name,
    // case-sensitive) or a file that is gone, a fixed picture without its
    // file dropped.
    void bilder_data() {
        // A photo is kept only if its file exists and its name differs from "NoPassBild.bmp" in
        // exact case. A fixed picture (binding 0) is kept only while its file exists.
        QTest::addColumn<QString>("mBild");
        QTest::addColumn<int>("bindung");
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("nachher");
        QTest::newRow("Foto") << "foto.png" << 61 << ""
                              << "foto.png";
        QTest::newRow("Platzhalter") << "NoPassBild.bmp" << 61 << ""
                                     << "";
        QTest::newRow("klein geschrieben ist ein Foto") << "nopassbild.png" << 61 << ""
                                                        << "nopassbild.png";
        QTest::newRow("Foto verschoben") << "weg/foto.png" << 61 << ""
                                         << "";
        QTest::newRow("kein Foto") << "" << 61 << ""
                                   << "";
        QTest::newRow("festes Bild da") << "" << 0 << "foto.png"
                                        << "foto.png";
        QTest::newRow("festes Bild fehlt") << "" << 0 << "weg/logo.png"
                                           << "";
    }
    void bilder() {
        QFETCH(QString, mBild);
        QFETCH(int, bindung);
        QFETCH(QString, vorher);
        QFETCH(QString, nachher);
        // An empty name stays empty, so rows without a path do not get the directory's path.
        const auto pfad = [this](const QString& p) { return p.isEmpty() ? p : dir.filePath(p); };
        // Both placeholder-named files exist, so only the name decides whether a photo is dropped.
        for (const char* datei : {"NoPassBild.bmp", "nopassbild.png"})
            QImage(4, 4, QImage::Format_RGB32).save(dir.filePath(datei));
        // An empty name stores NULL; any other path gets a trailing space, as stored values have.
        d->c->execute(
            "UPDATE Schuetzendaten SET M_Bild = ? WHERE M_ID = ?",
            {mBild.isEmpty() ? QVariant() : QVariant(pfad(mBild) + ' '), schuetzen.value("Ohne")});
        const LayoutFeldListe f = fuellen("Ohne/SVA", {LayoutFeld{}, bild(bindung, pfad(vorher))});
        QCOMPARE(f[1].Font, pfad(nachher));
    }

    // Codes 41 to 52 map in order onto `werte`: code 44 gives `werte[3]`, "Vors". Code 22 is a
    // shooter code and stays untrimmed.
    void verein_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        const char* const werte[] = {"SV Aach", "SVA", "11", "Vors", "GN", "GP",
                                     "GO",      "GS",  "AN", "AP",   "AO", "AS"};
        for (int code = 41; code <= 52; ++code)
            QTest::addRow("%d", code) << code << QString(werte[code - 41]);
        QTest::newRow("53 heute") << 53 << "30.06.2024";
        QTest::newRow("0 getrimmt") << 0 << "[Platzhalter]";
        QTest::newRow("22 Schützencode bleibt") << 22 << " [Platzhalter] ";
    }
    void verein() {
        QFETCH(int, code);
        QFETCH(QString, text);
        // Values are stored with trailing spaces, and every row repeats the same update.
        d->c->execute(
            "UPDATE Vereinsliste SET Vorsitzender = 'Vors ', GName = 'GN ', GPlz = 'GP ', "
            "GOrt = 'GO ', GStraße = 'GS ', AName = 'AN ', APlz = 'AP ', AOrt = 'AO ', "
            "AStraße = 'AS ' WHERE VereinsAbk = 'SVA '");
        db::Recordset v(*d->c, "SELECT * FROM Vereinsliste WHERE VereinsAbk = 'SVA '");
        // The fixed picture's file does not exist, so each row expects its path dropped.
        LayoutFeldListe felder{LayoutFeld{}, this->text(code, " [Platzhalter] "),
                               bild(0, "/weg/logo.png")};
        VereinsBlattFuellen(felder, zeileVon(v));
        QCOMPARE(felder[1].Text, text);
        QCOMPARE(felder[2].Font, QString());
    }
};

QTEST_MAIN(TestBlattinhalt)
#include "tst_blattinhalt.moc"
