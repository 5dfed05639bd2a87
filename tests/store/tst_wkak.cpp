/*
 * Qt tests for loading the disciplines and age-class file. Helpers build SQLite files of the
 * current or a reduced layout in a temporary folder, `laden` reads them through `WkAkLesen`, and
 * the tests then check the global lists (`Disziplinen`, `Klassen`, `KlassenOffen`, `KlassenWeibl`)
 * and the questions recorded by `ScriptedDialogs`. Qt runs `init` before each test, giving it a
 * fresh dialog script and an empty folder. Answers queued with `antworten` are used up in the
 * order the loader asks its questions, so each test's answer list mirrors the dialog sequence it
 * expects. The cases cover file choice, missing, FIFO and damaged files, text lengths, conversion
 * of older layouts with a `.alt` backup, sport-number cleaning, and keeping a read while the file
 * is unchanged.
 */
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "../Dateizeit.h"
#include "../Fifo.h"
#include "../platform/AndererBenutzer.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/ui/ScriptedDialogs.h"
#include "store/KlasseErmitteln.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"
#include "store/WkAkLesen.h"
#include "store/WkAkUmwandeln.h"

using namespace ZelModul;
using db::FieldType;

namespace {

// A table of the current layout without some columns, or with some retyped.
db::TableDef abgewandelt(db::TableDef t, const QStringList& ohne, const QString& spalte = {},
                         FieldType typ = FieldType::Unknown) {
    // Drops every column named in `ohne`, so a row map built for the full layout still fits,
    // because `einfügen` skips keys the table lacks.
    std::erase_if(t.columns, [&](const db::ColumnDef& c) { return ohne.contains(c.name); });
    // The column named `spalte` gets the new type, with size 60 for text and 0 otherwise; for
    // example, `KlasseBis` retyped as `Long` can hold 40000.
    for (db::ColumnDef& c : t.columns)
        if (c.name == spalte) c = {c.name, typ, typ == FieldType::Text ? 60 : 0};
    return t;
}

// Row map for the `Disziplinen` table. Text values carry a trailing blank, so tests can see the
// loader trim them: `"Luftgewehr "` loads as `"Luftgewehr"`, and labels run `"S1 "` to `"S12 "`
// and `"ZS1 "` to `"ZS6 "`.
QVariantMap disziplin(const QString& name, const QString& spoNr, int serien = 4, int zwSu = 0) {
    QVariantMap z{{"Name", name + " "},  {"Serienanzahl", serien}, {"SchußProSerie", 10},
                  {"WertungsOption", 3}, {"Finale", true},         {"FinalTeilnehmer", 8},
                  {"FinalSchüsse", 20},  {"ZwSuNachSer", zwSu},    {"SpoNr", spoNr + " "},
                  {"ScheibeNr1", 2},     {"ScheibeNr2", 6},        {"Kaliber", 4.65},
                  {"Zehntel", true}};
    for (int n = 1; n <= 12; ++n) z[QString("BezSer%1").arg(n)] = QString("S%1 ").arg(n);
    for (int n = 1; n <= 6; ++n) z[QString("BezZwSu%1").arg(n)] = QString("ZS%1 ").arg(n);
    return z;
}

// `nr` is a `QVariant` so the same helper fills a text or an integer `KlassenNr` column. The
// default name trims the number and adds a blank, so `" 7 "` gives `"Klasse 7 "`; ages are always
// 21 to 45.
QVariantMap wkakKlasse(const QVariant& nr, int rang, bool weibl = false, const QString& name = {}) {
    return {{"Name", name.isEmpty() ? "Klasse " + nr.toString().trimmed() + " " : name},
            {"KlassenNr", nr},
            {"KlasseVon", 21},
            {"KlasseBis", 45},
            {"KlasseWeibl", weibl},
            {"KlassenRang", rang}};
}

// Adds the row's values for the columns the table has.
void einfügen(db::Connection& c, const db::TableDef& t, const QVariantMap& zeile) {
    QStringList namen, marken;
    db::Params p;
    for (const db::ColumnDef& s : t.columns) {
        // Keys the table has no column for are skipped, which lets full rows go into tables
        // reduced by `abgewandelt`.
        if (!zeile.contains(s.name)) continue;
        namen << '"' + s.name + '"';
        marken << "?";
        p.push_back(zeile[s.name]);
    }
    // Column names are quoted identifiers, and the values are bound as parameters in the same
    // order as the names.
    c.execute(QString("INSERT INTO \"%1\" (%2) VALUES (%3)")
                  .arg(t.name, namen.join(","), marken.join(",")),
              p);
}

// Writes a complete file of kind `Disciplines`: both tables, then the discipline rows, then the
// class rows. It closes the connection before any test reads the file.
void datei(const QString& pfad, const db::TableDef& d, const QList<QVariantMap>& disziplinen,
           const db::TableDef& k, const QList<QVariantMap>& klassen) {
    auto c = db::Connection::create(pfad, db::FileKind::Disciplines);
    db::createTable(*c, d);
    db::createTable(*c, k);
    for (const QVariantMap& z : disziplinen) einfügen(*c, d, z);
    for (const QVariantMap& z : klassen) einfügen(*c, k, z);
    c->close();
}

// Column names as stored in the file, compared with the layout's names to tell whether a load
// rewrote the file.
QStringList spalten(const QString& pfad, const QString& tabelle) {
    auto c = db::Connection::open(pfad);
    return c->columns(tabelle);
}

// Only the first `anzahl` entries count. A list can be longer than its count, as after
// `vorigeListen`, which fills two entries but counts one.
QStringList namen(const std::vector<KlassenSatz>& liste, int anzahl) {
    QStringList out;
    for (int i = 0; i < anzahl; ++i) out << liste[size_t(i)].KlassenNr;
    return out;
}

QStringList spaltenNamen(const db::TableDef& t) {
    QStringList out;
    for (const db::ColumnDef& c : t.columns) out << c.name;
    return out;
}

QByteArray wkakInhalt(const QString& pfad) {
    QFile f(pfad);
    // A missing or unreadable file compares as an empty byte array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestWkAk : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Recreated for each test, so `titel` and `texte` hold only that test's questions, and its
    // queued answers do not leak into the next test.
    std::unique_ptr<ui::ScriptedDialogs> dialoge;

    // Queues answers; each question the code asks takes the next one in order.
    void antworten(const QList<ui::Answer>& a) {
        for (ui::Answer x : a) dialoge->answerMessage(x);
    }
    // Titles of every question asked so far in this test, in the order asked.
    QStringList titel() const {
        QStringList t;
        for (const ui::Question& q : dialoge->asked()) t << q.title;
        return t;
    }
    QStringList texte() const { return dialoge->messages(); }

    QString pfad(const QString& name) const { return dir.filePath(name); }

    // Loads without dialogs and hands back the name used.
    QString laden(QString datei) {
        // `WkAkLesen` writes the path it chose into `datei`, which is why the name is returned: an
        // empty name comes back as the chosen file's full path.
        WkAkLesen(datei, dir.path());
        return datei;
    }

    // Derived lists of an earlier good load, to see a failed load keep them.
    void vorigeListen() {
        // Two entries but a count of 1, so a test can check both that the count and the first
        // number survive a failed load.
        KlassenOffen.assign(2, KlassenSatz{});
        KlassenOffen[0].KlassenNr = "vorher";
        KlassenOffenAnzahl = 1;
    }

  private slots:
    void init() {
        dialoge = std::make_unique<ui::ScriptedDialogs>();
        // Removes only plain files. A test that makes a folder, as `fehlgeschlagenesUmschreiben`
        // does, must remove it itself.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(pfad(f));
    }
    void cleanup() { dialoge.reset(); }

    void ladenLiestDieDatei() {
        const QString f = pfad("wkak.pro");
        datei(f, DisziplinenTabelle(),
              {disziplin("Luftgewehr", "1.10", 10, 4), disziplin("Sportpistole", "2.40", 10, 5)},
              AltersklassenTabelle(),
              {wkakKlasse("0 ", 50), wkakKlasse(" 7 ", 100), wkakKlasse("8 ", 101),
               wkakKlasse("9 ", -5), wkakKlasse("12 ", -4), wkakKlasse("21 ", 30, true),
               wkakKlasse("22 ", 30, true), wkakKlasse("23 ", 40, true)});
        laden(f);

        QCOMPARE(DisziplinenAnzahl, 2);
        const DisziplinSatz& d = Disziplinen[0];
        QCOMPARE(d.Name, QString("Luftgewehr"));
        QCOMPARE(d.SpoNr, QString("1.10"));
        QCOMPARE(int(d.SerienAnzahl), 10);
        QCOMPARE(int(d.SchußProSerie), 10);
        QCOMPARE(int(d.WertungsOption), 3);
        QVERIFY(d.Finale && d.Zehntel);
        QCOMPARE(int(d.FinalTeilnehmer), 8);
        QCOMPARE(int(d.FinalSchüsse), 20);
        QCOMPARE(d.BezSer[0], QString("S1"));
        QCOMPARE(d.BezSer[11], QString("S12"));
        QCOMPARE(d.BezZwSu[0], QString("ZS1"));
        QCOMPARE(d.BezZwSu[5], QString("ZS6"));
        QCOMPARE(int(d.ScheibeNr1), 2);
        QCOMPARE(int(d.ScheibeNr2), 6);
        QCOMPARE(d.Kaliber, 4.65f);
        // An intermediate sum must divide the series.
        QCOMPARE(int(d.ZwSuNachSer), 0);
        // This discipline has 10 series and a sum after 5, which divides 10, so 5 stays; the first
        // has a sum after 4, which does not divide 10, and loads as 0.
        QCOMPARE(int(Disziplinen[1].ZwSuNachSer), 5);

        // Numbers come back trimmed (`" 7 "` gives `"7"`), and the row written as `"0 "` loads as
        // `"10"` while its name stays `"Klasse 0"`.
        QCOMPARE(namen(Klassen, KlassenAnzahl),
                 QStringList({"10", "7", "8", "9", "12", "21", "22", "23"}));
        QCOMPARE(Klassen[0].Name, QString("Klasse 0"));
        QCOMPARE(Klassen[0].KlasseVon, 21);
        QCOMPARE(Klassen[0].KlasseBis, 45);
        // Highest rank first, above 100 left out, equal ranks in file order.
        QCOMPARE(namen(KlassenOffen, KlassenOffenAnzahl), QStringList({"7", "10", "12", "9"}));
        // 23 ranks 40 and leads; 21 and 22 both rank 30 and keep their file order.
        QCOMPARE(namen(KlassenWeibl, KlassenWeiblAnzahl), QStringList({"23", "21", "22"}));
        QVERIFY(KlassenWeibl[0].KlasseWeibl);
        // A file already in the current layout is not rewritten, so no backup appears.
        QVERIFY(!QFile::exists(pfad("wkak.alt")));
    }

    // With an empty name the loader looks in its folder; each row lists the files present and the
    // one it must pick.
    void dateiwahl_data() {
        QTest::addColumn<QStringList>("vorhanden");
        QTest::addColumn<QString>("gewählt");
        QTest::newRow("all three")
            << QStringList{"wkak-gkr-qz.pro", "wkakAllgem.pro", "wkak.pro"} << "wkak-gkr-qz.pro";
        QTest::newRow("general and plain")
            << QStringList{"wkakAllgem.pro", "wkak.pro"} << "wkakAllgem.pro";
        QTest::newRow("only plain") << QStringList{"wkak.pro"} << "wkak.pro";
    }
    void dateiwahl() {
        QFETCH(QStringList, vorhanden);
        // `WkAkAnlegen` takes the name by reference, so each entry becomes a full path before
        // creation.
        for (QString f : vorhanden) QVERIFY(WkAkAnlegen(f = pfad(f), {}));
        const QFileInfo gewählt(laden(QString()));
        QCOMPARE(gewählt.path(), dir.path());
        QTEST(gewählt.fileName(), "gewählt");
    }

    void fehlendeDatei() {
        // Yes creates an empty file; nothing more is asked.
        antworten({ui::Answer::Yes});
        // With an empty name and no file present, the loader falls back to `wkak.pro` in the
        // folder.
        QCOMPARE(laden(QString()), pfad("wkak.pro"));
        QCOMPARE(titel(), QStringList{"Zelvon - fehlende Datei"});
        // The created file has the current column layout and no rows.
        QCOMPARE(spalten(pfad("wkak.pro"), "Disziplinen"), spaltenNamen(DisziplinenTabelle()));
        QCOMPARE(DisziplinenAnzahl, 0);
        QCOMPARE(KlassenAnzahl, 0);

        // No, and No again: no file, and the last good class lists stay.
        vorigeListen();
        // Answers in order: No to creating an empty file, OK to the open error, and No to the
        // connection-error question.
        antworten({ui::Answer::No, ui::Answer::Ok, ui::Answer::No});
        laden(pfad("fehlt.pro"));
        // Skips the first title, which belongs to the earlier load in this test.
        QCOMPARE(titel().mid(1), QStringList({"Zelvon - fehlende Datei", "Fehler WkAk-Öffnen",
                                              "Zelvon - Verbindungsfehler"}));
        QVERIFY(!QFile::exists(pfad("fehlt.pro")));
        QCOMPARE(KlassenOffen[0].KlassenNr, QString("vorher"));
        QCOMPARE(KlassenOffenAnzahl, 1);
    }

    // A FIFO under the name is no file: the questions of a missing one,
    // and nothing opens or replaces it.
    void fifo() {
        const QString f = pfad("wkak.pro");
        Fifo fifo(f);
        QVERIFY(fifo.angelegt());
        vorigeListen();
        antworten({ui::Answer::No, ui::Answer::Ok, ui::Answer::No});
        laden(f);
        QCOMPARE(titel(), QStringList({"Zelvon - fehlende Datei", "Fehler WkAk-Öffnen",
                                       "Zelvon - Verbindungsfehler"}));
        // The third message is the text of the connection-error question, the same one a damaged
        // file gets.
        QCOMPARE(texte()[2], "Datei " + f +
                                 " konnte nicht geöffnet werden oder ist beschädigt!\r\n"
                                 "Soll eine leere Datei angelegt werden?");
        // The `Fifo` helper's checks back the claim that nothing opened or replaced the FIFO.
        QCOMPARE(fifo.geöffnet(), 0);
        QVERIFY(fifo.unverändert());
        QVERIFY(Fifo::keinKind());
        QCOMPARE(KlassenOffen[0].KlassenNr, QString("vorher"));
    }

    void defekteDatei_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<int>("disziplinen");
        QTest::newRow("no database") << "keine" << 0;
        // Each case makes the load fail. `disziplinen` is the count left afterwards: where only
        // the class table is faulty, the one discipline read before it stays counted.
        QTest::newRow("300 series") << "300" << 0;
        QTest::newRow("null label") << "null" << 0;
        QTest::newRow("class age beyond 16 bits") << "alter" << 1;
        QTest::newRow("no class number") << "ohneNr" << 1;
        QTest::newRow("labels missing") << "ohneBez" << 0;
    }
    void defekteDatei() {
        QFETCH(QString, fall);
        const QString f = pfad("wkak.pro");
        QVariantMap d = disziplin("LG", "1.10");
        db::TableDef dt = DisziplinenTabelle(), kt = AltersklassenTabelle();
        if (fall == "keine") {
            QFile q(f);
            QVERIFY(q.open(QIODevice::WriteOnly));
            q.write("keine Datenbank");
        } else {
            if (fall == "300") d["Serienanzahl"] = 300;
            if (fall == "null") d["BezSer3"] = QVariant();
            // 40000 needs a wider column than the layout's, so `KlasseBis` is retyped as `Long`
            // before the row is written.
            if (fall == "alter") kt = abgewandelt(kt, {}, "KlasseBis", FieldType::Long);
            if (fall == "ohneNr") kt = abgewandelt(kt, {"KlassenNr"});
            if (fall == "ohneBez")
                dt = abgewandelt(
                    dt, {"BezZwSu6", "SpoNr", "ScheibeNr1", "ScheibeNr2", "Kaliber", "Zehntel"});
            QVariantMap k = wkakKlasse("10 ", 0);
            if (fall == "alter") k["KlasseBis"] = 40000;
            datei(f, dt, {d}, kt, {k});
        }
        const QByteArray vorher = wkakInhalt(f);
        vorigeListen();

        // Yes and OK: the damaged file is kept under the name the question gives.
        antworten({ui::Answer::Ok, ui::Answer::Yes, ui::Answer::Ok});
        laden(f);
        QCOMPARE(titel(), QStringList({"Fehler WkAk-Öffnen", "Zelvon - Verbindungsfehler",
                                       "Zelvon - Sicherheitsabfrage"}));
        QCOMPARE(texte()[1], "Datei " + f +
                                 " konnte nicht geöffnet werden oder ist beschädigt!\r\n"
                                 "Soll eine leere Datei angelegt werden?");
        QVERIFY(texte()[2].startsWith("Achtung! Soll die vorhandene Datei " + f +
                                      " überschrieben werden?"));
        QVERIFY(texte()[2].contains(pfad("wkak_defekt.pro")));
        // The overwrite question defaults to Cancel, so pressing Enter keeps the file.
        QCOMPARE(dialoge->asked()[2].defaultButton, ui::Answer::Cancel);
        // The backup holds the damaged file's exact bytes; in the `"keine"` case these are the
        // plain text written above.
        QCOMPARE(wkakInhalt(pfad("wkak_defekt.pro")), vorher);
        // Once replaced, the file no longer counts as unread.
        QVERIFY(!WkAkUngelesen(f));
        // The replacement is an empty file of the current layout.
        QCOMPARE(spalten(f, "Altersklassen"), spaltenNamen(AltersklassenTabelle()));
        QTEST(int(DisziplinenAnzahl), "disziplinen");
        QCOMPARE(KlassenAnzahl, 0);
        QCOMPARE(KlassenOffen[0].KlassenNr, QString("vorher"));
    }

    // A text that fills its column loads as it is and is saved back so,
    // without the blank that no longer fits; only one longer than its
    // column (written past the file's own check) makes the file damaged at
    // load, before anything is written. A class number is cut when saved.
    void textLaenge_data() {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<int>("laenge");
        QTest::addColumn<QString>("meldung");  // empty: loads without a word
        const QString zuLang =
            "3163 - Der Text der Spalte %1 ist %2 Zeichen lang; gespeichert "
            "werden können höchstens %3.";
        QTest::newRow("name of 39") << "Name" << 39 << QString();
        QTest::newRow("name of 40") << "Name" << 40 << QString();
        QTest::newRow("name of 41") << "Name" << 41 << zuLang.arg("Name").arg(41).arg(40);
        QTest::newRow("series label of 30") << "BezSer5" << 30 << QString();
        QTest::newRow("series label of 31")
            << "BezSer5" << 31 << zuLang.arg("BezSer5").arg(31).arg(30);
        QTest::newRow("sum label of 30") << "BezZwSu2" << 30 << QString();
        QTest::newRow("sum label of 31")
            << "BezZwSu2" << 31 << zuLang.arg("BezZwSu2").arg(31).arg(30);
        QTest::newRow("sport number of 20") << "SpoNr" << 20 << QString();
        QTest::newRow("sport number of 21") << "SpoNr" << 21 << zuLang.arg("SpoNr").arg(21).arg(20);
        QTest::newRow("class name of 30") << "Klasse.Name" << 30 << QString();
        QTest::newRow("class name of 31")
            << "Klasse.Name" << 31 << zuLang.arg("Name").arg(31).arg(30);
        QTest::newRow("class number of 22") << "Klasse.KlassenNr" << 22 << QString();
        QTest::newRow("class number of 23")
            << "Klasse.KlassenNr" << 23 << zuLang.arg("KlassenNr").arg(23).arg(22);
    }
    void textLaenge() {
        QFETCH(QString, spalte);
        QFETCH(int, laenge);
        QFETCH(QString, meldung);
        const QString f = pfad("wkak.pro");
        // A `"Klasse."` prefix selects the class table, and `mid(7)` strips those seven
        // characters, so `"Klasse.KlassenNr"` becomes `"KlassenNr"`.
        const bool klasse = spalte.startsWith("Klasse.");
        const QString name = klasse ? spalte.mid(7) : spalte;
        const QString tabelle = klasse ? "Altersklassen" : "Disziplinen";
        datei(f, DisziplinenTabelle(),
              {disziplin("LG", "1.10"), disziplin("KK", "1.40"), disziplin("LP", "2.10")},
              AltersklassenTabelle(), {wkakKlasse("10 ", 0), wkakKlasse("11 ", 1)});
        // The text goes into the middle row, past the column's check.
        const QString text = QString(laenge - 1, u'x') + u'y';
        {
            auto c = db::Connection::open(f);
            c->execute("PRAGMA ignore_check_constraints = 1");
            // Row 2 is the middle discipline, or the second and last class.
            c->execute(QString("UPDATE \"%1\" SET \"%2\" = ? WHERE rowid = 2").arg(tabelle, name),
                       {text});
        }
        const QByteArray vorher = wkakInhalt(f);
        // Only the too-long cases ask anything: OK to the message, then No to creating an empty
        // file.
        if (!meldung.isEmpty()) antworten({ui::Answer::Ok, ui::Answer::No});
        laden(f);
        // `value(0)` is empty when no message appeared, which matches the rows with an empty
        // `meldung`.
        QCOMPARE(texte().value(0), meldung);
        // Neither outcome leaves a backup or any other file beside the original.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"wkak.pro"});
        if (!meldung.isEmpty()) {
            // The disciplines are read before the classes.
            QCOMPARE(int(klasse ? KlassenAnzahl : DisziplinenAnzahl), 0);
            QCOMPARE(wkakInhalt(f), vorher);
            return;
        }
        QCOMPARE(int(DisziplinenAnzahl), 3);
        QCOMPARE(int(KlassenAnzahl), 2);
        const auto geladen = [&] {
            if (!klasse) {
                const DisziplinSatz& d = Disziplinen[1];
                if (name == "Name") return d.Name;
                if (name == "SpoNr") return d.SpoNr;
                if (name.startsWith("BezSer")) return d.BezSer[size_t(name.mid(6).toInt() - 1)];
                return d.BezZwSu[size_t(name.mid(7).toInt() - 1)];
            }
            return name == "Name" ? Klassen[1].Name : Klassen[1].KlassenNr;
        };
        QCOMPARE(geladen(), text);

        // A save keeps every row, the text as it was and with its blank
        // where that fits.
        WkAkTabellenSchreiben(*db::Connection::open(f));
        int größe = 0;
        for (const db::ColumnDef& c :
             (klasse ? AltersklassenTabelle() : DisziplinenTabelle()).columns)
            if (c.name == name) größe = c.size;
        // `größe` is the column's declared size. A class number is saved as its first 21
        // characters plus a blank. Shorter texts get their blank back: a name of 39 is saved as 40
        // characters. A text that fills its column, such as a name of 40, is saved as it is.
        const QString gespeichert = klasse && name == "KlassenNr" ? text.left(21) + u' '
                                    : laenge < größe              ? text + u' '
                                                                  : text;
        {
            auto c = db::Connection::open(f);
            db::Query q(*c, QString("SELECT \"%1\" FROM \"%2\" ORDER BY rowid").arg(name, tabelle));
            QStringList werte;
            while (q.next()) werte << q.value(0).toString();
            // The save keeps every row, not only the changed one.
            QCOMPARE(werte.size(), klasse ? 2 : 3);
            QCOMPARE(werte.value(1), gespeichert);
        }
        laden(f);
        QCOMPARE(int(DisziplinenAnzahl), 3);
        QCOMPARE(int(KlassenAnzahl), 2);
        // Reloading trims the blank again, so only the cut class number differs from the written
        // text.
        QCOMPARE(geladen(), klasse && name == "KlassenNr" ? text.left(21) : text);
        // Neither load nor the save showed any message.
        QCOMPARE(texte().size(), 0);
    }

    void defekteDateiBleibt_data() {
        QTest::addColumn<QList<ui::Answer>>("folge");
        // Both answer lists leave the damaged file in place: one declines the empty file, the
        // other declines overwriting.
        QTest::newRow("no empty file") << QList<ui::Answer>{ui::Answer::Ok, ui::Answer::No};
        QTest::newRow("not overwritten")
            << QList<ui::Answer>{ui::Answer::Ok, ui::Answer::Yes, ui::Answer::Cancel};
    }
    void defekteDateiBleibt() {
        const QString f = pfad("wkak.pro");
        QVariantMap d = disziplin("LG", "1.10");
        // 300 series makes the file count as damaged, as in `defekteDatei`.
        d["Serienanzahl"] = 300;
        datei(f, DisziplinenTabelle(), {d}, AltersklassenTabelle(), {});
        const QByteArray vorher = wkakInhalt(f);
        QFETCH(QList<ui::Answer>, folge);
        antworten(folge);
        laden(f);
        QCOMPARE(wkakInhalt(f), vorher);
        // No backup or empty file was made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"wkak.pro"});

        // The file left in place is known as unread, under any spelling of
        // its name, until it is replaced: Cancel keeps it, OK keeps it
        // under its "_defekt" name and puts an empty file in its place.
        QVERIFY(WkAkUngelesen(f));
        // The `"/./"` spelling names the same file and is still recognised.
        QVERIFY(WkAkUngelesen(dir.path() + "/./wkak.pro"));
        QVERIFY(!WkAkUngelesen(pfad("andere.pro")));
        antworten({ui::Answer::Cancel});
        // With Cancel on the safety question, the replacement reports failure and leaves the bytes
        // alone.
        QVERIFY(!WkAkErsetzen(f, dir.path()));
        QCOMPARE(wkakInhalt(f), vorher);
        QVERIFY(WkAkUngelesen(f));
        antworten({ui::Answer::Ok});
        QVERIFY(WkAkErsetzen(f, dir.path()));
        // Skips the titles of the load's questions, one per queued answer; each of the two
        // replacement calls asked the safety question.
        QCOMPARE(titel().mid(folge.size()),
                 QStringList({"Zelvon - Sicherheitsabfrage", "Zelvon - Sicherheitsabfrage"}));
        QCOMPARE(wkakInhalt(pfad("wkak_defekt.pro")), vorher);
        QVERIFY(!WkAkUngelesen(f));
        laden(f);
        // The replacement file is empty, so the load finds no disciplines.
        QCOMPARE(DisziplinenAnzahl, 0);
        QVERIFY(!WkAkUngelesen(f));
    }

    void alteDatei_data() {
        QTest::addColumn<QString>("fall");
        QTest::newRow("no targets, no ages") << "alt";
        QTest::newRow("no tenths") << "zehntel";
        QTest::newRow("numeric class number") << "numerisch";
    }
    void alteDatei() {
        QFETCH(QString, fall);
        const QString f = pfad("wkak.pro");
        db::TableDef dt = DisziplinenTabelle(), kt = AltersklassenTabelle();
        QList<QVariantMap> klassen{wkakKlasse("10 ", 50), wkakKlasse("11 ", 40, true),
                                   wkakKlasse("12 ", 40)};
        if (fall == "alt") {
            // The oldest layout lacks the target and calibre columns in disciplines and the age,
            // sex and rank columns in classes.
            dt = abgewandelt(dt, {"ScheibeNr1", "ScheibeNr2", "Kaliber", "Zehntel"});
            kt = abgewandelt(kt, {"KlasseVon", "KlasseBis", "KlasseWeibl", "KlassenRang"});
        }
        if (fall == "zehntel") dt = abgewandelt(dt, {"Zehntel"});
        if (fall == "numerisch") {
            // The class number becomes an integer column; 0, 11 and 12 are stored as numbers, not
            // text.
            kt = abgewandelt(kt, {}, "KlassenNr", FieldType::Integer);
            klassen = {wkakKlasse(0, 50), wkakKlasse(11, 40, true), wkakKlasse(12, 40)};
        }
        // A class without a name is loaded but left out of the new file.
        klassen << wkakKlasse("13 ", 30, false, " ");
        datei(f, dt, {disziplin("LG", "1.10"), disziplin("ZF", "2.45"), disziplin("X", "3.10")}, kt,
              klassen);
        // An earlier backup is replaced.
        QFile alt(pfad("wkak.alt"));
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.close();
        const QByteArray vorher = wkakInhalt(f);

        laden(f);
        QCOMPARE(DisziplinenAnzahl, 3);
        // The blank-named class is still loaded here, making four.
        QCOMPARE(KlassenAnzahl, 4);
        QCOMPARE(namen(Klassen, KlassenAnzahl), QStringList({"10", "11", "12", "13"}));
        // Only the `"numerisch"` case keeps the `Zehntel` column and its true value; where the
        // column is missing the flag loads false.
        QCOMPARE(Disziplinen[0].Zehntel, fall == "numerisch");
        if (fall == "alt") {
            // Filled-in target numbers and calibre for the rows LG 1.10, ZF 2.45 and X 3.10, in
            // that order.
            const std::tuple<int, int, float> erwartet[] = {
                {1, 0, 4.5f}, {5, 6, 9.65f}, {0, 0, 4.5f}};
            for (int i = 0; i < 3; ++i) {
                const DisziplinSatz& d = Disziplinen[size_t(i)];
                QCOMPARE(std::tuple(int(d.ScheibeNr1), int(d.ScheibeNr2), d.Kaliber), erwartet[i]);
            }
            // Without the class columns, the third class gets rank 2, ages 10 to 99, and no female
            // flag. So all four classes are open, and the highest rank comes first.
            QCOMPARE(Klassen[2].KlassenRang, 2);
            QCOMPARE(Klassen[2].KlasseVon, 10);
            QCOMPARE(Klassen[2].KlasseBis, 99);
            QVERIFY(!Klassen[1].KlasseWeibl);
            QCOMPARE(namen(KlassenOffen, KlassenOffenAnzahl),
                     QStringList({"13", "12", "11", "10"}));
        } else {
            QCOMPARE(int(Disziplinen[0].ScheibeNr1), 2);
            // Here class 11 is female and left out; the rest follow ranks 50, 40 and 30.
            QCOMPARE(namen(KlassenOffen, KlassenOffenAnzahl), QStringList({"10", "12", "13"}));
        }

        // The file read is the backup; the new one has the current layout
        // and loads the same without another rewrite.
        QCOMPARE(wkakInhalt(pfad("wkak.alt")), vorher);
        QCOMPARE(spalten(f, "Disziplinen"), spaltenNamen(DisziplinenTabelle()));
        QCOMPARE(spalten(f, "Altersklassen"), spaltenNamen(AltersklassenTabelle()));
        // A copy, taken before the reload overwrites the list, to compare the filled-in values
        // with what the rewritten file gives.
        const DisziplinSatz zweite = Disziplinen[1];
        // Removing the backup shows whether the second load makes another one.
        QVERIFY(QFile::remove(pfad("wkak.alt")));
        laden(f);
        QVERIFY(!QFile::exists(pfad("wkak.alt")));
        // The blank-named class was not written into the new file, so only three remain.
        QCOMPARE(namen(Klassen, KlassenAnzahl), QStringList({"10", "11", "12"}));
        QCOMPARE(Disziplinen[1].Kaliber, zweite.Kaliber);
        QCOMPARE(Disziplinen[1].ScheibeNr2, zweite.ScheibeNr2);
        QCOMPARE(Disziplinen[1].Zehntel, zweite.Zehntel);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"wkak.pro"});
    }

    void alteDateiOhneDisziplinen() {
        // The disciplines test needs a row; the classes keep their own ages.
        const QString f = pfad("wkak.pro");
        datei(f, abgewandelt(DisziplinenTabelle(), {"ScheibeNr1", "ScheibeNr2", "Kaliber"}), {},
              AltersklassenTabelle(), {wkakKlasse("10 ", 50, true)});
        laden(f);
        QCOMPARE(Klassen[0].KlasseVon, 21);
        QVERIFY(Klassen[0].KlasseWeibl);
        QCOMPARE(KlassenWeiblAnzahl, 1);
        // With no discipline row, the file is not rewritten and no backup is made.
        QVERIFY(!QFile::exists(pfad("wkak.alt")));
    }

    void fehlgeschlagenesUmschreiben() {
        // The old backup cannot make room: a folder holds its name.
        const QString f = pfad("wkak.pro");
        QVERIFY(QDir().mkpath(pfad("wkak.alt/innen")));
        datei(f, abgewandelt(DisziplinenTabelle(), {"Zehntel"}), {disziplin("LG", "1.10")},
              AltersklassenTabelle(), {wkakKlasse("10 ", 0)});
        const QByteArray vorher = wkakInhalt(f);
        // The load still succeeds from the old file, which stays byte for byte as it was.
        laden(f);
        QCOMPARE(KlassenAnzahl, 1);
        QCOMPARE(wkakInhalt(f), vorher);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"wkak.pro"});
        // `init` removes only files, so the blocking folder is removed here.
        QVERIFY(QDir(pfad("wkak.alt")).removeRecursively());
    }

    // A finished disciplines file of the user's under the conversion's
    // temporary name is no leftover: it stays, and the old file is read in
    // its older form, left as it is.
    void fertigeDateiUnterNeu() {
        const QString f = pfad("wkak.pro");
        datei(f, abgewandelt(DisziplinenTabelle(), {"Zehntel"}), {disziplin("LG", "1.10")},
              AltersklassenTabelle(), {wkakKlasse("10 ", 0)});
        // `f + ".neu"` is the name the conversion uses for the file it builds; this one is a
        // complete file of the current layout.
        datei(f + ".neu", DisziplinenTabelle(), {disziplin("ZF", "2.45")}, AltersklassenTabelle(),
              {wkakKlasse("11 ", 0)});
        const QByteArray vorher = wkakInhalt(f), neu = wkakInhalt(f + ".neu");
        laden(f);
        // The single class read is the old file's, not the one in `.neu`.
        QCOMPARE(KlassenAnzahl, 1);
        QCOMPARE(wkakInhalt(f), vorher);
        QCOMPARE(wkakInhalt(f + ".neu"), neu);
        QVERIFY(QFile::remove(f + ".neu"));
    }

    // Another program has the file open: it is read in its older form and
    // left as it is, to be rewritten at a later start.
    void alteDateiInAndererHand() {
        const QString f = pfad("wkak.pro");
        datei(f, abgewandelt(DisziplinenTabelle(), {"Zehntel"}), {disziplin("LG", "1.10")},
              AltersklassenTabelle(), {wkakKlasse("10 ", 0)});
        const QByteArray vorher = wkakInhalt(f);
        {
            // `anderer` keeps the file open until the end of this block; `hält` checks that it
            // does.
            AndererBenutzer anderer(f);
            QVERIFY(anderer.hält());
            laden(f);
            QCOMPARE(KlassenAnzahl, 1);
            QCOMPARE(wkakInhalt(f), vorher);
            QVERIFY(!QFile::exists(pfad("wkak.alt")));
        }
        // Once the other user is gone, the load rewrites the file and leaves a backup, which
        // `QFile::remove` then proves exists.
        laden(f);
        QCOMPARE(spalten(f, "Disziplinen"), spaltenNamen(DisziplinenTabelle()));
        QVERIFY(QFile::remove(pfad("wkak.alt")));
    }

    void spoNr_data() {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("bereinigt");
        QTest::addColumn<int>("schlüssel");
        // Dots, commas and slashes are dropped and a star becomes `x`. A colon stays only as the
        // second character, as in `"1:10"`, and goes later, as in `"12:10"`. The key reads the
        // cleaned digits, stopping at the kept colon (1) or the `x` (110) but passing blanks
        // (230); a number with no digits gives 0.
        QTest::newRow("dot") << "1.10"
                             << "110" << 110;
        QTest::newRow("star") << "1.10*"
                              << "110x" << 110;
        QTest::newRow("early colon stays") << "1:10"
                                           << "1:10" << 1;
        QTest::newRow("later colon goes") << "12:10"
                                          << "1210" << 1210;
        QTest::newRow("comma and slash") << "2,4/5"
                                         << "245" << 245;
        QTest::newRow("blanks") << " 2 . 30 "
                                << " 2  30 " << 230;
        QTest::newRow("no digit") << "LG"
                                  << "LG" << 0;
    }
    void spoNr() {
        QFETCH(QString, nr);
        QTEST(SpoNrBereinigen(nr), "bereinigt");
        QTEST(int(SpoNrSchlüssel(nr)), "schlüssel");
    }

    void zuGrosseNummer() {
        // Beyond 16 bits the load fails as for a damaged file.
        const QString f = pfad("wkak.pro");
        // `"4.00.00"` cleans to `"40000"`, a key too large for 16 bits.
        datei(f, abgewandelt(DisziplinenTabelle(), {"ScheibeNr1", "ScheibeNr2", "Kaliber"}),
              {disziplin("LG", "4.00.00")}, AltersklassenTabelle(), {});
        // OK to the error, then No to creating an empty file.
        antworten({ui::Answer::Ok, ui::Answer::No});
        laden(f);
        QVERIFY(texte()[0].startsWith("6 - "));
        QCOMPARE(DisziplinenAnzahl, 0);
    }

    void mitgelieferteDatei() {
        // Every age a shooter may have gets a class, for both sexes.
        const QString f = pfad("wkakAllgem.pro");
        // The shipped file is copied from the folder named by `KOL_PROGRAM_DIR`, so loading never
        // touches the original.
        QVERIFY(QFile::copy(qEnvironmentVariable("KOL_PROGRAM_DIR") + "/wkakAllgem.pro", f));
        laden(f);
        QVERIFY(DisziplinenAnzahl > 0);
        QCOMPARE(Disziplinen[0].SpoNr, QString("1.10"));
        QCOMPARE(Disziplinen[0].Kaliber, 4.5f);
        for (bool weiblich : {false, true}) {
            for (int alter = 10; alter <= 120; ++alter) {
                QString nr, name;
                // The birth date is 1 June of 2024 minus the age, with 2024 as the reference year;
                // a name of `"?"` marks an age with no class.
                KlasseErmitteln(QDate(2024 - alter, 6, 1), weiblich, nr, name, 2024);
                QVERIFY2(name != "?", qPrintable(QString("age %1").arg(alter)));
            }
        }
        // The shipped file already has the current layout and is not rewritten.
        QVERIFY(!QFile::exists(pfad("wkakAllgem.alt")));
    }

    // A load keeps what it read while the file stays as it was; any write
    // or replacement of the file is read again.
    void gelesenBleibt_data() {
        QTest::addColumn<QString>("änderung");
        QTest::addColumn<QString>("name");
        // `name` is the first discipline's name after the second load: the file's values when
        // nothing changed or it was changed on disk, the in-memory value when the tables were
        // saved from memory.
        QTest::newRow("unchanged: the file's tables, not memory's") << ""
                                                                    << "Luftgewehr";
        QTest::newRow("row written, same size") << "zeile"
                                                << "Luftpistol";
        QTest::newRow("tables saved") << "speichern"
                                      << "im Speicher";
        QTest::newRow("replaced by another file") << "ersetzt"
                                                  << "Armbrust";
        QTest::newRow("written by another program, time put back") << "fremd"
                                                                   << "Luftpistol";
    }
    void gelesenBleibt() {
        QFETCH(QString, änderung);
        const QString f = pfad("wkak.pro");
        datei(f, DisziplinenTabelle(), {disziplin("Luftgewehr", "1.10")}, AltersklassenTabelle(),
              {wkakKlasse("1 ", 10)});
        QVERIFY(zeitenZurueck(f));  // the read is kept from now on
        laden(f);
        QCOMPARE(Disziplinen[0].Name, QString("Luftgewehr"));
        // Changing memory shows whether the second load restores the read it kept or uses the
        // lists as they stand.
        Disziplinen[0].Name = "im Speicher";
        KlassenOffenAnzahl = 0;

        const QByteArray name = QFile::encodeName(f);
        struct stat vorher {};
        // Takes the times before any change, for the `"fremd"` case to put back.
        QCOMPARE(::stat(name.constData(), &vorher), 0);
        if (änderung == "zeile") {
            db::Connection::open(f)->execute("UPDATE Disziplinen SET Name = 'Luftpistol '");
        } else if (änderung == "speichern") {
            WkAkTabellenSchreiben(*db::Connection::open(f));
        } else if (änderung == "ersetzt") {
            datei(pfad("neu.pro"), DisziplinenTabelle(), {disziplin("Armbrust", "5.10")},
                  AltersklassenTabelle(), {wkakKlasse("1 ", 10)});
            QCOMPARE(::rename(QFile::encodeName(pfad("neu.pro")).constData(), name.constData()), 0);
        } else if (änderung == "fremd") {
            sqlite3* h = nullptr;
            QCOMPARE(sqlite3_open(name.constData(), &h), SQLITE_OK);
            QCOMPARE(sqlite3_exec(h, "UPDATE Disziplinen SET Name = 'Luftpistol '", nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(h);
            // Restores the access and modification times, so after the write only the content
            // tells the change.
            const timespec zeiten[2] = {vorher.st_atim, vorher.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, name.constData(), zeiten, 0), 0);
        }
        laden(f);
        QTEST(Disziplinen[0].Name, "name");
        QCOMPARE(DisziplinenAnzahl, 1);
        QCOMPARE(KlassenOffenAnzahl, 1);
        // None of these loads asks anything.
        QVERIFY(dialoge->asked().isEmpty());
    }

    void anlegen() {
        QString leer = "  ";
        // A blank name makes `WkAkAnlegen` create `WkAk.pro` in the given folder and write that
        // full path back into `leer`.
        QVERIFY(WkAkAnlegen(leer, dir.path()));
        QCOMPARE(leer, pfad("WkAk.pro"));
        QCOMPARE(db::Connection::open(leer)->kind(), db::FileKind::Disciplines);

        antworten({ui::Answer::Ok});
        // A second call with the now-filled path fails and shows an error message titled `"Zelvon
        // - Fehler"`.
        QVERIFY(!WkAkAnlegen(leer, dir.path()));
        QVERIFY(
            texte()[0].startsWith("Fehler beim Überprüfen / Anlegen der Datei " + leer + "\r\n"));
        QCOMPARE(titel()[0], QString("Zelvon - Fehler"));
    }
};

QTEST_GUILESS_MAIN(TestWkAk)
#include "tst_wkak.moc"
