/*
 * Checks the main window's list printouts: the multiple-membership list, the club statistics, the
 * start-rights list, the club questionnaire and the date text of the lists. Each test builds a
 * Datei, a fresh SQLite club file with four clubs, seven shooters, their memberships and optional
 * start rights. Datei installs that file as the module's Verbindung and opens VereinAbfrage on it,
 * the club list whose current row the print functions read. A Drucker then puts a RecordingPrinter
 * in as the printer. The druck function runs, and the test compares the drawn texts, their
 * positions or the dialogs it raised.
 */
#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "../lists/ListenDatei.h"
#include "platform/db/Recordset.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/vb/Conversion.h"
#include "printing/HauptListen.h"
#include "printing/ListenRahmen.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/KolSchema.h"

using namespace ZelModul;

namespace {

// Stored texts are trimmed and get one trailing space, e.g. "Adorf" becomes "Adorf " and the title
// "  " becomes " "; expected texts such as "Verein SV B " and the filter "Ort <> 'Bedorf '" depend
// on that space.
QVariant text(const QString& t) { return t.trimmed() + u' '; }

// Four clubs, seven shooters:
//  Alt: A home.  Bauer: A home, and a club that no longer exists.
//  Dr. Conrad: B, C, no home; start right on C.
//  Dorn (blank title): A, B home; start right on A.
//  Ernst: C (1995), A home (2001), D (2010); start rights C 2.10, C 1.10, D 1.40.
//  Funk: A home and A again.  Graf: D home.
struct Datei {
    // Holds test.kol; the directory and file are removed when Datei goes out of scope.
    QTemporaryDir dir;
    db::ConnectionPtr c;
    // Club ids in insertion order, filled by the constructor; the tests use them to pick the
    // current club.
    int A = 0, B = 0, C = 0, D = 0;

    // With startrechte false, StartBerecht stays empty; the statistics row "no start rights" uses
    // this.
    explicit Datei(bool startrechte = true) {
        const QString pfad = dir.filePath("test.kol");
        c = leereVereinsdatei(pfad);
        A = verein("Adorf", "SV A", "1");
        B = verein("Bedorf", "SV B", "2");
        C = verein("Cedorf", "SV C", "3");
        D = verein("Dedorf", "SV D", "4");
        mitglied(schuetze("Alt", "Anna"), A, true, 2000);
        const int bauer = schuetze("Bauer", "Bernd");
        mitglied(bauer, A, true, 2001);
        // Club id 999 has no row in Vereinsliste, so Bauer has only one membership in a club that
        // exists; mehrfachAlle expects him absent.
        mitglied(bauer, 999, false, 2003);
        const int conrad = schuetze("Conrad", "Carla", "Dr.", QDate(1970, 3, 4));
        mitglied(conrad, B, false, 2005);
        // Membership ids are kept because start rights hang on a membership, not on a shooter.
        const int conradC = mitglied(conrad, C, false, 2010);
        const int dorn = schuetze("Dorn", "Dieter", "  ");
        const int dornA = mitglied(dorn, A, false, 2000);
        mitglied(dorn, B, true, 1990);
        const int ernst = schuetze("Ernst", "Emil");
        const int ernstC = mitglied(ernst, C, false, 1995);
        mitglied(ernst, A, true, 2001);
        const int ernstD = mitglied(ernst, D, false, 2010);
        const int funk = schuetze("Funk", "Frieda");
        mitglied(funk, A, true, 2002);
        // Two memberships in the same club A; with A current, Funk is printed twice.
        mitglied(funk, A, false, 2004);
        mitglied(schuetze("Graf", "Gustav"), D, true, 2003);
        if (startrechte) {
            startrecht(conradC, "5.1", "Luftpistole");
            startrecht(dornA, "3.1", "Bogen");
            startrecht(ernstC, "2.10", "KK Gewehr");
            startrecht(ernstC, "1.10", "Luftgewehr");
            startrecht(ernstD, "1.40", "Armbrust");
        }
        // The print functions read the global connection, not c; the global is reset in the
        // destructor.
        Verbindung = c;
        // With no arguments the list is unfiltered and stays on its first row, Adorf, i.e. club A.
        vereinsliste();
    }
    ~Datei() {
        // The recordset was built on *c, so it is dropped before the connection.
        VereinAbfrage.reset();
        Verbindung.reset();
    }
    int verein(const QString& ort, const QString& abk, const QString& nr) {
        c->execute(
            "INSERT INTO Vereinsliste (Ort, VereinsAbk, VNummer, Vereinsname, GPlz, GOrt) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {text(ort), text(abk), text(nr), text("Verein " + abk), text("12345"), text(ort)});
        return int(c->lastInsertId());
    }
    int schuetze(const QString& name, const QString& vorname, const QString& titel = " ",
                 const QDate& geb = QDate(1980, 1, 1)) {
        c->execute(
            "INSERT INTO Schuetzendaten (M_Name, M_Vorname, M_Titel, M_GebDat) VALUES (?, ?, ?, ?)",
            {text(name), text(vorname), text(titel), geb});
        return int(c->lastInsertId());
    }
    // The member number is the year as text and the entry date is 1 January of it, e.g. 1995 gives
    // "1995 " and 01.01.1995 in the expected lines.
    int mitglied(int schuetze, int verein, bool stamm, int jahr) {
        c->execute(
            "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
            "Mgl_Eintritt, Mgl_Stamm) VALUES (?, ?, ?, ?, ?)",
            {schuetze, verein, text(QString::number(jahr)), QDate(jahr, 1, 1), stamm});
        return int(c->lastInsertId());
    }
    void startrecht(int mgl, const QString& nr, const QString& bez) {
        c->execute(
            "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) VALUES (?, ?, ?)",
            {mgl, text(nr), text(bez)});
    }
    // The main window's club list, optionally filtered, on the given club.
    void vereinsliste(int aktuell = 0, const QString& filter = QString()) {
        // filter is spliced in before ORDER BY, so it must be empty or a WHERE clause; rows come
        // in Ort order under the JET collation.
        VereinAbfrage = std::make_unique<db::Recordset>(
            *c, "SELECT * FROM Vereinsliste " + filter + " ORDER BY Ort COLLATE JET");
        // Steps forward to the club with id aktuell; an id not in the list leaves the recordset at
        // eof, and 0 leaves it on the first row.
        while (aktuell && !VereinAbfrage->eof() &&
               VereinAbfrage->value("VereinsID").toInt() != aktuell)
            VereinAbfrage->moveNext();
    }
};

// Installs its recorder as the printer and reads the printer settings through it; a height above 0
// shortens the page so that lists break.
struct Drucker {
    print::RecordingPrinter p;
    explicit Drucker(double hoehe = 0) {
        if (hoehe > 0) p.setHeight(hoehe);
        print::setPrinter(&p);
        DruckerLesen();
    }
    // Unsets the printer so no later code draws into a destroyed recorder.
    ~Drucker() { print::setPrinter(nullptr); }
    // The texts of the one job, per page.
    QList<QStringList> seiten() const {
        QList<QStringList> s;
        // Zero or several jobs give an empty list, so a test expecting pages fails instead of
        // mixing jobs.
        if (p.jobs().size() != 1) return s;
        for (const auto& seite : p.jobs()[0]) {
            QStringList t;
            for (const auto& op : seite.ops)
                if (op.kind == print::DrawOp::Kind::Text) t << op.text;
            s << t;
        }
        return s;
    }
    QStringList alle() const {
        QStringList t;
        for (const auto& s : seiten()) t += s;
        return t;
    }
    // The first drawn text equal to `text`.
    print::DrawOp op(const QString& text) const {
        // value(0) yields no pages when there is no job, so the default op with empty text comes
        // back.
        for (const auto& seite : p.jobs().value(0))
            for (const auto& o : seite.ops)
                if (o.text == text) return o;
        return {};
    }
};

// The texts that follow `anfang` up to the next name or the end.
QStringList nach(const QStringList& t, const QString& anfang, int n) {
    const int i = t.indexOf(anfang);
    // Returns up to n texts after the first occurrence of anfang, fewer at the end of the list,
    // and none if anfang is not found.
    return i < 0 ? QStringList() : t.mid(i + 1, n);
}

}  // namespace

class TestHauptlisten : public QObject {
    Q_OBJECT
  private slots:
    // Each test starts from the same print font.
    void init() { DruckSchrift = "Arial"; }
    void mehrfachAlle();
    void mehrfachAktuellerVerein();
    void mehrfachNamensfolge();
    void mehrfachUmbruchWiederholtNamen();
    void fehlgeschlagenerLaufGibtDateiFrei();
    void statistik_data();
    void statistik();
    void statistikSummenAufNeuerSeite();
    void startrechte_data();
    void startrechte();
    void fragebogen();
    void fragebogenOhneVerein();
    void datumText_data();
    void datumText();
};

void TestHauptlisten::mehrfachAlle() {
    Datei f;
    Drucker d;
    QWidget haupt;
    druck::ListeMehrfachMgl(&haupt, true, true);
    const QStringList t = d.alle();
    QVERIFY(!t.contains("Alt, Anna"));
    // Alt has a single membership; Bauer's second club does not exist.
    QVERIFY(!t.contains("Bauer, Bernd"));  // its second club is gone
    QStringList namen;
    for (const QString& s : t)
        if (s.contains(", ") && !s.startsWith("Liste") && s != "Name, Vorname") namen << s;
    QCOMPARE(namen,
             (QStringList{"Dr. Conrad, Carla", "Dorn, Dieter", "Ernst, Emil", "Funk, Frieda"}));
    // Ernst: by entry date, the home club's line marked.
    QCOMPARE(nach(t, "Ernst, Emil", 13),
             (QStringList{"01.01.1980", "SV C", "01.01.1995", "1995", "SV A", "01.01.2001", "2001",
                          "X", "SV D", "01.01.2010", "2010", "Funk, Frieda", "01.01.1980"}));
    const auto x = d.op("X");
    // The home mark sits half a date width right of the "Stamm-V." column head, and the page
    // number lines up with that head.
    QCOMPARE(x.from.x(), d.op("Stamm-V.").from.x() + BreiteDatum / 2);
    QCOMPARE(d.op("Seite 1").from.x(), d.op("Stamm-V.").from.x());
    QCOMPARE(t.count("X"), 3);  // Dorn, Ernst, Funk
}

void TestHauptlisten::mehrfachAktuellerVerein() {
    Datei f;
    // Club D is current: Ernst is a member of D, Conrad is not.
    f.vereinsliste(f.D);
    Drucker d;
    QWidget haupt;
    druck::ListeMehrfachMgl(&haupt, true, false);
    const QStringList t = d.alle();
    QVERIFY(t.contains("Ernst, Emil"));
    QVERIFY(!t.contains("Dr. Conrad, Carla"));
    QVERIFY(nach(t, "Ernst, Emil", 9).contains("SV A"));  // clubs beyond the current one
    // Printing leaves the club list on the club it started on.
    QCOMPARE(VereinAbfrage->value("VereinsID").toInt(), f.D);
}

// Name order as the engine sorts: no name first, a name decides before the
// first name even where only case differs, equal names in the order of
// their records; a shooter twice in the current club is listed twice, as
// the club's join of shooters and memberships gives him.
void TestHauptlisten::mehrfachNamensfolge() {
    Datei f;
    // Inserted without M_Name, so the line prints as ", Zora" and sorts first.
    f.c->execute("INSERT INTO Schuetzendaten (M_Vorname, M_GebDat) VALUES ('Zora ', '1975-05-05')");
    const int ohneName = int(f.c->lastInsertId());
    f.mitglied(ohneName, f.A, true, 2001);
    f.mitglied(ohneName, f.B, false, 2002);
    // Same name as Ernst up to case: it is expected after "Ernst, Emil" although Anton sorts
    // before Emil.
    const int klein = f.schuetze("ernst", "Anton");
    f.mitglied(klein, f.B, true, 2001);
    f.mitglied(klein, f.C, false, 2002);
    // A second Dorn with the same names, a later record and a different birth date, so the two
    // lines can be told apart.
    const int dorn2 = f.schuetze("Dorn", "Dieter", " ", QDate(1990, 5, 5));
    f.mitglied(dorn2, f.C, true, 2001);
    f.mitglied(dorn2, f.A, false, 2002);
    const auto namen = [](const QStringList& t) {
        QStringList n;
        for (int i = 0; i < t.size(); ++i)
            if (t[i].contains(", ") && !t[i].startsWith("Liste") && t[i] != "Name, Vorname")
                n << t[i] + " " + t.value(i + 1);
        return n;
    };
    QWidget haupt;
    {
        // The first Drucker is scoped so that it unsets its printer before the second one installs
        // a fresh recorder.
        Drucker d;
        druck::ListeMehrfachMgl(&haupt, true, true);
        QCOMPARE(namen(d.alle()),
                 (QStringList{", Zora 05.05.1975", "Dr. Conrad, Carla 04.03.1970",
                              "Dorn, Dieter 01.01.1980", "Dorn, Dieter 05.05.1990",
                              "Ernst, Emil 01.01.1980", "ernst, Anton 01.01.1980",
                              "Funk, Frieda 01.01.1980"}));
    }
    f.vereinsliste(f.A);
    Drucker d;
    // With A current: Conrad and Anton have no A membership and are absent, Funk comes twice, the
    // nameless shooter still comes first.
    druck::ListeMehrfachMgl(&haupt, true, false);
    QCOMPARE(namen(d.alle()),
             (QStringList{", Zora 05.05.1975", "Dorn, Dieter 01.01.1980", "Dorn, Dieter 05.05.1990",
                          "Ernst, Emil 01.01.1980", "Funk, Frieda 01.01.1980",
                          "Funk, Frieda 01.01.1980"}));
}

void TestHauptlisten::mehrfachUmbruchWiederholtNamen() {
    Datei f;
    // Room for the head and two lines under it: three lines break.
    Drucker messen;
    // The measuring recorder lets SpaltenBreiten set ZeilenHoehe for Arial at size 11 before the
    // page height is derived from it.
    messen.p.setFontName("Arial");
    SpaltenBreiten(11.0f, false);
    const qint32 zh = ZeilenHoehe;
    Drucker d(700 + 2 * vb::CLng(1.2 * zh) + 4 * zh + 1);
    QWidget haupt;
    druck::ListeMehrfachMgl(&haupt, true, true);
    const auto seiten = d.seiten();
    QVERIFY(seiten.size() >= 3);
    // Ernst's three lines run over a page end: the next page repeats the name.
    int mitErnst = 0;
    for (const auto& s : seiten) {
        if (s.contains("Ernst, Emil")) {
            ++mitErnst;
            // A page that carries Ernst also carries the list title.
            QVERIFY(s.contains("Mehrfachmitgliedschaften"));
        }
        QVERIFY(s.contains("Name, Vorname"));  // no page without lines
    }
    // Ernst's lines are split over exactly two pages.
    QCOMPARE(mitErnst, 2);
}

// The lists read under one lock of the file; a run that fails on the way
// gives it up: another program can write at once.
void TestHauptlisten::fehlgeschlagenerLaufGibtDateiFrei() {
    Datei f;
    // The filter matches no club, so there is no current club and the run fails.
    f.vereinsliste(0, "WHERE Ort = 'nirgends'");  // no current club
    Drucker d;
    ui::ScriptedDialogs dialoge;
    dialoge.answerMessage(ui::Answer::Ok);
    QWidget haupt;
    druck::ListeMehrfachMgl(&haupt, true, false);
    QCOMPARE(dialoge.messages().size(), 1);
    QVERIFY(dialoge.messages()[0].startsWith("Beim Drucken ist ein Fehler aufgetreten!"));
    QVERIFY(d.p.jobs().isEmpty());
    // No transaction is left open after the failure.
    QVERIFY(!f.c->inTransaction());
    sqlite3* anderer = nullptr;
    // A second connection that gets an exclusive lock and commits shows that the file is no longer
    // locked.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(f.c->path()).constData(), &anderer,
                             SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(anderer, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(anderer);
}

void TestHauptlisten::statistik_data() {
    QTest::addColumn<int>("umfang");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("startrechte");
    QTest::addColumn<QStringList>("zeilen");  // number, abbreviation and counts per club
    QTest::addColumn<QStringList>("saetze");
    // Scope 1 prints the current club A only: six memberships of five shooters, and no totals.
    QTest::newRow("current club") << 1 << QString() << true
                                  << QStringList{"1", "SV A", "6", "5", "2"} << QStringList();
    QTest::newRow("shown clubs, in list order")
        << 2 << "WHERE Ort <> 'Bedorf '" << true
        << QStringList{"1", "SV A", "6", "5",    "2", "3", "SV C", "2",
                       "2", "1",    "4", "SV D", "2", "1", "1"}
        << QStringList();
    const QStringList alle{"1", "SV A", "6", "5", "2", "2", "SV B", "2", "2", "2",
                           "3", "SV C", "2", "2", "1", "4", "SV D", "2", "1", "1"};
    QTest::newRow("all clubs with totals")
        << 3 << QString() << true << alle
        << QStringList{"In der Datenbank sind 4 Vereine erfasst.",
                       "7 Schützen sind mit 13 Mitgliedschaften angemeldet.",
                       "Für 5 Schützen sind Mehrfachmitgliedschaften vermerkt.",
                       "Für 3 Schützen sind insgesamt 5 Startberechtigungen eingetragen."};
    QTest::newRow("no start rights")
        << 3 << QString() << false
        << QStringList{"1", "SV A", "6", "5", "1", "2", "SV B", "2", "2", "0",
                       "3", "SV C", "2", "2", "1", "4", "SV D", "2", "1", "1"}
        << QStringList{"In der Datenbank sind 4 Vereine erfasst.",
                       "7 Schützen sind mit 13 Mitgliedschaften angemeldet.",
                       "Für 5 Schützen sind Mehrfachmitgliedschaften vermerkt.",
                       "Für 0 Schützen sind insgesamt 0 Startberechtigungen eingetragen."};
}

void TestHauptlisten::statistik() {
    QFETCH(int, umfang);
    QFETCH(QString, filter);
    QFETCH(bool, startrechte);
    QFETCH(QStringList, zeilen);
    QFETCH(QStringList, saetze);
    Datei f(startrechte);
    f.vereinsliste(f.A, filter);
    Drucker d;
    QWidget haupt;
    druck::StatistikDrucken(&haupt, true, umfang);
    const QStringList t = d.alle();
    // The club rows start right after the column title "f. andere Vereine".
    QCOMPARE(t.mid(t.indexOf("f. andere Vereine") + 1, zeilen.size()), zeilen);
    QCOMPARE(t.mid(t.size() - saetze.size()), saetze);
    // Without totals the list does not end with a sentence.
    if (saetze.isEmpty()) QVERIFY(!t.last().endsWith("."));
    QCOMPARE(VereinAbfrage->value("VereinsID").toInt(), f.A);
}

void TestHauptlisten::statistikSummenAufNeuerSeite() {
    Datei f;
    Drucker messen;
    messen.p.setFontName("Arial");
    SpaltenBreiten(11.0f, false);
    const qint32 zh = ZeilenHoehe;
    // The four clubs fill the first page; the totals need a second.
    Drucker d(700 + 2 * vb::CLng(1.2 * zh) + 2 * zh + 9 * zh);
    QWidget haupt;
    druck::StatistikDrucken(&haupt, true, 3);
    const auto seiten = d.seiten();
    QCOMPARE(seiten.size(), 2);
    // The second page repeats the title and carries the page number, then the four total
    // sentences: six texts in all.
    QCOMPARE(seiten[1].mid(0, 2), (QStringList{"Vereinsstatistik", "Seite 2"}));
    QCOMPARE(seiten[1].size(), 6);
    QVERIFY(seiten[1][2].startsWith("In der Datenbank"));
}

void TestHauptlisten::startrechte_data() {
    QTest::addColumn<bool>("alle");
    QTest::addColumn<QStringList>("zeilen");
    QTest::newRow("home members of all clubs")
        << true << QStringList{"Dorn, Dieter",     "SV B", "3.1 - Bogen",       "SV A",
                               "Ernst, Emil",      "SV A", "1.10 - Luftgewehr", "SV C",
                               "2.10 - KK Gewehr", "SV C", "1.40 - Armbrust",   "SV D"};
    QTest::newRow("members of the current club")
        << false << QStringList{"Dorn, Dieter",     "SV B", "3.1 - Bogen",       "SV A",
                                "Ernst, Emil",      "SV A", "1.10 - Luftgewehr", "SV C",
                                "2.10 - KK Gewehr", "SV C", "1.40 - Armbrust",   "SV D"};
}

void TestHauptlisten::startrechte() {
    QFETCH(bool, alle);
    QFETCH(QStringList, zeilen);
    Datei f;
    f.vereinsliste(f.A);
    Drucker d;
    QWidget haupt;
    druck::ListeStartrechte(&haupt, true, alle);
    const QStringList t = d.alle();
    QCOMPARE(t.mid(t.indexOf("für Verein") + 1), zeilen);
    QVERIFY(!t.contains("Dr. Conrad, Carla"));  // no home membership / not a member of A
    // The section heading for second clubs is printed bold.
    QCOMPARE(d.op("Startberechtigungen für Zweitvereine").font.bold, true);
}

void TestHauptlisten::fragebogen() {
    Datei f;
    f.vereinsliste(f.B);
    Drucker d;
    druck::FragebogenVerein("Arial");
    QCOMPARE(d.p.jobs().size(), 1);
    const auto& ops = d.p.jobs()[0][0].ops;
    // The recorder is reset to the form's heading font only to measure its line step r: the text
    // height of "Hq" plus 20, rounded as CInt does.
    d.p.setFontName("Arial");
    d.p.setFontSize(14);
    d.p.setFontBold(true);
    const int r = vb::CInt(d.p.TextHeight("Hq") + 20);
    // Rows start two steps below the first heading at 1000; labels sit on multiples of r, values
    // 20 below their row.
    const int t = 1000 + 2 * r;
    QCOMPARE(d.op("Gespeicherte Vereinsangaben:").from.y(), 1000.0);
    QCOMPARE(d.op("vollständiger Vereinsname:").from.y(), double(t));
    QCOMPARE(d.op("Ansprechpartner für Wettkämpfe:").from.y(), double(t + 7 * r));
    QCOMPARE(d.op("e-Mail:").from.y(), double(t + 5 * r));
    QCOMPARE(d.op("12345  Bedorf ").from.y(), double(t + 20 + 3 * r));
    QCOMPARE(d.op("Verein SV B ").from.y(), double(t + 20));
    int waagrecht = 0;
    for (const auto& op : ops) {
        if (op.kind != print::DrawOp::Kind::Line) continue;
        // Each rule ends at most 200 short of the scale width; every horizontal rule ends exactly
        // there.
        QVERIFY(op.to.x() <= vb::CLng(d.p.ScaleWidth()) - 200);
        if (op.from.y() == op.to.y()) {
            ++waagrecht;
            QCOMPARE(op.to.x(), double(vb::CLng(d.p.ScaleWidth()) - 200));
        } else {
            // No vertical rule crosses row 7.
            QVERIFY(op.to.y() <= t + 7 * r || op.from.y() >= t + 8 * r);
        }
    }
    // The form draws 15 horizontal rules.
    QCOMPARE(waagrecht, 15);
}

// Without a current club the filled form reports the failure and prints nothing.
void TestHauptlisten::fragebogenOhneVerein() {
    Datei f;
    f.vereinsliste(0, "WHERE Ort = 'nirgends'");
    Drucker d;
    ui::ScriptedDialogs dialoge;
    dialoge.answerMessage(ui::Answer::Ok);
    druck::FragebogenVerein("Arial");
    QCOMPARE(dialoge.messages().size(), 1);
    QVERIFY(dialoge.messages()[0].startsWith("Beim Drucken ist ein Fehler aufgetreten!\r\n"));
    QCOMPARE(dialoge.asked()[0].title, QStringLiteral("Zelvon - Fehler"));
    QVERIFY(d.p.jobs().isEmpty());
    // No job is left open after the failure.
    QVERIFY(!d.p.jobOpen());
}

// Dates of the lists, with and without the format parser.
void TestHauptlisten::datumText_data() {
    QTest::addColumn<QVariant>("datum");
    QTest::addColumn<QString>("text");
    QTest::newRow("leer") << QVariant() << QString();
    // Text that is not a date gives an empty string, as does an empty value.
    QTest::newRow("Text") << QVariant("kein Datum") << QString();
    QTest::newRow("einstellig") << QVariant(QDate(2024, 3, 7)) << "07.03.2024";
    QTest::newRow("zweistellig") << QVariant(QDate(1999, 12, 31)) << "31.12.1999";
    // The time part is dropped.
    QTest::newRow("Zeit") << QVariant(QDateTime(QDate(1905, 10, 1), QTime(13, 5))) << "01.10.1905";
    QTest::newRow("Jahr 1000") << QVariant(QDate(1000, 1, 1)) << "01.01.1000";
    QTest::newRow("Jahr 9999") << QVariant(QDate(9999, 12, 31)) << "31.12.9999";
    // Years below 1000 are zero-padded to four digits.
    QTest::newRow("Jahr 999") << QVariant(QDate(999, 5, 6)) << "06.05.0999";
    QTest::newRow("Jahr 10000") << QVariant(QDate(10000, 5, 6))
                                << QDate(10000, 5, 6).toString("dd.MM.yyyy");
}

void TestHauptlisten::datumText() {
    QFETCH(QVariant, datum);
    QFETCH(QString, text);
    QCOMPARE(druck::DatumText(datum), text);
}

QTEST_MAIN(TestHauptlisten)
#include "tst_hauptlisten.moc"
