/*
 * Tests DateiUmwandeln, which converts club database files of older layouts in place to the
 * current layout. AlteDatei builds an old file from level-dependent table definitions. Each test
 * then converts it through umwandeln and checks the closed result with zeilen, anzahl and
 * hatAktuellesFormat, the calls recorded by Anzeige, and the messages and answers of
 * ScriptedDialogs. Failures are injected through kol::umwandelnFaultHook (reset in cleanup), file
 * permissions, another holder of the file, or a forked process killed mid-run. init gives every
 * test a fresh temporary directory holding "vereine.kol", with the conversion copy "vereine.kon"
 * beside it.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "../platform/AndererBenutzer.h"
#include "common/UmwandelnHinweis.h"
#include "common/ZelHinweis.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/LockFile.h"
#include "platform/db/Schema.h"
#include "platform/ui/ScriptedDialogs.h"
#include "store/DateiUmwandeln.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"

using db::FieldType;

namespace {

// ebenen builds the file with DatenbankErstellen instead of AlteDatei when a row's level equals
// this value.
constexpr int kAktuell = 99;  // a file made in the current layout
// Title of the one dialog that fehlschlag expects for every failed conversion.
const QString kFehlerTitel = QStringLiteral("Zelvon - Fehler");

// What the main window would show, in order.
struct Anzeige : kol::UmwandelnAnzeige {
    // Each callback appends one string. For example, hinweisZeile(2, "3 Vereine") is stored as "2:
    // 3 Vereine". Tests compare the whole list, its first two entries or its last two.
    QStringList ablauf;
    void warteZeiger(bool an) override { ablauf << (an ? "warten an" : "warten aus"); }
    void hinweisBeginnen(const QString& zeile1) override { ablauf << "beginnen " + zeile1; }
    void hinweisZeile(int zeile, const QString& text) override {
        ablauf << QString::number(zeile) + ": " + text;
    }
    void hinweisBeenden() override { ablauf << "beenden"; }
    // The regex is anchored, so zeile(2) does not also pick up entries such as "12: …", which
    // contain "2: ".
    QStringList zeile(int nr) const {
        return ablauf.filter(QRegularExpression("^" + QString::number(nr) + ": "));
    }
};

// The club and shooter tables as older versions wrote them: level 1 has no
// club number, levels 1 to 3 no business name, level 2 no shooters, level 3
// shooters without picture, registration, member number and entry date.
db::TableDef alteVereinsliste(int ebene) {
    // Column 0 is the AutoNumber key. zeileEinfügen starts at index 1, so the database assigns the
    // ids that verein returns.
    db::TableDef t{"Vereinsliste", {{"VereinsID", FieldType::AutoNumber}}, {}};
    // Every level has these 17 text columns of width 72; only VNummer and GName depend on the
    // level.
    for (const char* c :
         {"Ort", "Vereinsname", "VereinsAbk", "Vorsitzender", "GStraße", "GPlz", "GOrt", "GTel",
          "GeMail", "GHomePage", "AName", "AFunktion", "AStraße", "APlz", "AOrt", "ATel", "AeMail"})
        t.columns.push_back({c, FieldType::Text, 72});
    // Levels 2 to 7 add only the club number, so vereinsTexte's level-2 row keeps "4711" but gets
    // a blank GName.
    if (ebene >= 2) t.columns.push_back({"VNummer", FieldType::Text, 22});
    if (ebene >= 8) t.columns.push_back({"GName", FieldType::Text, 42});
    return t;
}

// The shooter table. AlteDatei creates it only from level 3, so levels 1 and 2 have no shooters at
// all.
db::TableDef alteSchuetzendaten(int ebene) {
    db::TableDef t{"Schuetzendaten",
                   {{"M_ID", FieldType::AutoNumber},
                    {"M_Verein", FieldType::Long},
                    {"M_Titel", FieldType::Text, 30},
                    {"M_Vorname", FieldType::Text, 30},
                    {"M_Name", FieldType::Text, 30},
                    {"M_GebDat", FieldType::Date},
                    {"M_Weiblich", FieldType::YesNo}},
                   {}};
    for (const char* c : {"M_Straße", "M_Plz", "M_Ort", "M_Tel", "M_Mail", "M_Bemerk"})
        t.columns.push_back({c, FieldType::Text, 42});
    // Levels 3 to 7 build the same table; the four columns below appear only from level 8.
    if (ebene >= 8) {
        t.columns.push_back({"M_Hochmeld", FieldType::Text, 22});
        t.columns.push_back({"M_Bild", FieldType::Text, 255});
        t.columns.push_back({"Mgl_Nummer", FieldType::Text, 21});
        t.columns.push_back({"M_Eintritt", FieldType::Date});
    }
    return t;
}

// Builds one INSERT over every column except the key. Each value comes from werte if that key is
// present, else from standard, else a single blank. Columns missing at a lower level are never
// named, so their defaults are ignored. For example, a level-2 club with no werte gets VNummer
// "4711" and Vorsitzender " ".
qint64 zeileEinfügen(db::Connection& c, const db::TableDef& t, const QVariantHash& standard,
                     const QVariantHash& werte) {
    QStringList spalten, fragen;
    db::Params p;
    for (size_t i = 1; i < t.columns.size(); ++i) {
        const QString& n = t.columns[i].name;
        spalten << '"' + n + '"';
        fragen << "?";
        // The test checks contains, not the value, so an explicit QVariant() in werte is stored as
        // Null (as M_Eintritt and M_Bild are in einePersonInDreiVereinen) rather than falling back
        // to a default.
        p.push_back(werte.contains(n) ? werte.value(n) : standard.value(n, QStringLiteral(" ")));
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(t.name, spalten.join(','), fragen.join(',')),
              p);
    // The new row's key, used as the club id that schütze stores in M_Verein.
    return c.lastInsertId();
}

// A club database file of an older layout, filled row by row.
class AlteDatei {
  public:
    // Creates the file as a ClubDatabase with the tables of the given level; the connection stays
    // open until schließen.
    AlteDatei(const QString& pfad, int ebene)
        : ebene_(ebene), vereine_(alteVereinsliste(ebene)), schützen_(alteSchuetzendaten(ebene)) {
        c_ = db::Connection::create(pfad, db::FileKind::ClubDatabase);
        db::createTable(*c_, vereine_);
        if (ebene >= 3) db::createTable(*c_, schützen_);
    }
    qint64 verein(const QVariantHash& werte = {}) {
        // Default texts end in one blank, except VNummer. Tests that expect these values, such as
        // level3Mitglieder, rely on them.
        static const QVariantHash standard = {{"Ort", "Adorf "},
                                              {"Vereinsname", "SV Adorf "},
                                              {"VereinsAbk", "SVA "},
                                              {"VNummer", "4711"},
                                              {"GName", "Geschäftsstelle "}};
        return zeileEinfügen(*c_, vereine_, standard, werte);
    }
    void schütze(qint64 verein, const QVariantHash& werte = {}) {
        // M_Hochmeld "0 " and Mgl_Nummer "7 " apply only from level 8. At level 3 these columns do
        // not exist, and the conversion must supply its own values.
        QVariantHash standard = {{"M_Verein", verein},
                                 {"M_Vorname", "Anna "},
                                 {"M_Name", "Berg "},
                                 {"M_GebDat", QDate(1980, 5, 1)},
                                 {"M_Weiblich", true},
                                 {"M_Straße", "Weg 1 "},
                                 {"M_Hochmeld", "0 "},
                                 {"Mgl_Nummer", "7 "},
                                 {"M_Eintritt", QDate(2001, 2, 3)}};
        QVariantHash w = werte;
        // The club passed as argument always wins over any M_Verein in werte.
        w.insert("M_Verein", verein);
        zeileEinfügen(*c_, schützen_, standard, w);
    }
    // Tests close the file before converting, so no connection of their own is open during
    // DateiUmwandeln.
    void schließen() { c_->close(); }

  private:
    int ebene_;
    db::TableDef vereine_, schützen_;
    db::ConnectionPtr c_;
};

QByteArray inhalt(const QString& pfad) {
    // An empty path yields empty bytes without touching the file system, as does a missing or
    // unreadable file. This lets unlesbar's "leer" row compare contents before and after.
    if (pfad.isEmpty()) return {};
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList dateien(const QString& ordner) {
    // Hidden entries are included, so a hidden file left beside the database also breaks the
    // comparisons against {"vereine.kol"}.
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden);
}

// Rows of a query on a closed file, as "a|b|c" lines (Null as "<null>").
QStringList zeilen(const QString& pfad, const QString& sql) {
    // Opened without a file kind, so even a converted file can be read; it is closed before
    // returning so no connection outlives the query.
    auto c = db::Connection::open(pfad);
    QStringList out;
    db::Query q(*c, sql);
    while (q.next()) {
        QStringList z;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QVariant v = q.value(i);
            // Dates come out as ISO text (QDate(1980, 5, 1) gives "1980-05-01"), booleans as
            // "true"/"false", and Null as "<null>".
            z << (v.isNull()                       ? QStringLiteral("<null>")
                  : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                   : v.toString());
        }
        out << z.join('|');
    }
    c->close();
    return out;
}

int anzahl(const QString& pfad, const QString& tabelle) {
    // count(*) yields one row with one field, so the first line is the number.
    return zeilen(pfad, "SELECT count(*) FROM " + tabelle).value(0).toInt();
}

// For each table in kol::clubTables, compares the file's column names, in order, with the
// definition. Any missing, extra or reordered column returns false.
bool hatAktuellesFormat(const QString& pfad) {
    auto c = db::Connection::open(pfad, db::FileKind::ClubDatabase);
    for (const db::TableDef& t : kol::clubTables()) {
        QStringList soll;
        for (const db::ColumnDef& s : t.columns) soll << s.name;
        if (c->columns(t.name) != soll) return false;
    }
    return true;
}

}  // namespace

class TestUmwandeln : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> ordner;
    QString pfad;

    // The copy path that kopiePfad's first row expects for a ".kol" file.
    QString kopie() const { return ordner->filePath("vereine.kon"); }

    // Converts the file at `pfad`; the path that comes back.
    QString umwandeln(Anzeige* a = nullptr) {
        // DateiUmwandeln takes the name by reference and may change it. Tests expect pfad back
        // when the file may open, and an empty string when it may not.
        QString name = pfad;
        DateiUmwandeln(name, a);
        return name;
    }

  private slots:
    void init() {
        ordner = std::make_unique<QTemporaryDir>();
        pfad = ordner->filePath("vereine.kol");
    }
    // A hook set by one test must not fire in the next; the fault tests throw from it.
    void cleanup() { kol::umwandelnFaultHook = nullptr; }

    // Club v gets v + 1 shooters from level 3, so two clubs give 1 + 2 = 3 shooters and 3
    // memberships. The first names differ, so no two rows merge into one person.
    void ebenen_data() {
        QTest::addColumn<int>("ebene");
        QTest::addColumn<int>("vereine");
        QTest::addColumn<int>("schuetzen");
        QTest::addColumn<bool>("leer");
        QTest::newRow("level 1") << 1 << 2 << 0 << false;
        QTest::newRow("level 2") << 2 << 2 << 0 << false;
        QTest::newRow("level 3") << 3 << 2 << 3 << false;
        QTest::newRow("level 8") << 8 << 2 << 3 << false;
        // A level-8 file without clubs converts but triggers the "no data" message, which the
        // queued Ok answers.
        QTest::newRow("level 8 without clubs") << 8 << 0 << 0 << true;
    }

    // Every older layout ends in the current one, in place, with no copy left.
    void ebenen() {
        QFETCH(int, ebene);
        QFETCH(int, vereine);
        QFETCH(int, schuetzen);
        QFETCH(bool, leer);
        if (ebene == kAktuell) {
            DatenbankErstellen(pfad);
        } else {
            AlteDatei alt(pfad, ebene);
            for (int v = 0; v < vereine; ++v) {
                const qint64 id = alt.verein({{"Ort", QString("Ort %1 ").arg(v)}});
                if (ebene >= 3)
                    for (int s = 0; s <= v; ++s)
                        alt.schütze(id, {{"M_Vorname", QString("Vorname%1%2 ").arg(v).arg(s)}});
            }
            alt.schließen();
        }
        ui::ScriptedDialogs dialoge;
        // Ok is queued only where a message is expected.
        if (leer) dialoge.answerMessage(ui::Answer::Ok);
        Anzeige a;

        // Success returns the same path: the converted file replaces the old one under its own
        // name.
        QCOMPARE(umwandeln(&a), pfad);
        QCOMPARE(dialoge.messages(),
                 leer ? QStringList{"Die Datei enthält keine Daten!"} : QStringList{});
        QVERIFY(hatAktuellesFormat(pfad));
        QCOMPARE(anzahl(pfad, "Vereinsliste"), vereine);
        QCOMPARE(anzahl(pfad, "Schuetzendaten"), schuetzen);
        QCOMPARE(anzahl(pfad, "Mitgliedschaft"), schuetzen);
        // Only the database remains, so the ".kon" copy is gone after a successful run.
        QCOMPARE(dateien(ordner->path()), QStringList{"vereine.kol"});
        QCOMPARE(a.ablauf.first(), "warten an");
        QCOMPARE(a.ablauf.mid(1, 1), QStringList{"beginnen Datei umwandeln"});
        // The notice is ended before the wait cursor is switched off.
        QCOMPARE(a.ablauf.mid(a.ablauf.size() - 2), (QStringList{"beenden", "warten aus"}));
        // The last line-2 entry carries the final club count, e.g. "2: 2 Vereine".
        if (vereine) QCOMPARE(a.zeile(2).last(), QString("2: %1 Vereine").arg(vereine));
    }

    void aktuellesFormatBleibt_data() {
        QTest::addColumn<QString>("bild");
        QTest::addColumn<bool>("vereine");
        // Rows vary the first shooter's picture (a path, or Null via a null QString) and whether a
        // club row exists.
        QTest::newRow("picture path") << "/bilder/a.jpg " << true;
        QTest::newRow("first shooter without picture") << QString() << true;
        QTest::newRow("no club") << QString() << false;
    }

    // A file in the current layout is not touched, not even its bytes; one
    // without clubs neither, as it needs no change, but it is still told.
    void aktuellesFormatBleibt() {
        QFETCH(QString, bild);
        QFETCH(bool, vereine);
        // The file starts in the current layout; rows are added through a plain connection before
        // its bytes are taken.
        DatenbankErstellen(pfad);
        {
            auto c = db::Connection::open(pfad);
            if (vereine) c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Adorf ')");
            c->execute("INSERT INTO Schuetzendaten (M_Name, M_Bild) VALUES ('Berg ', ?)",
                       {bild.isNull() ? QVariant() : bild});
            c->close();
        }
        const QByteArray vorher = inhalt(pfad);
        ui::ScriptedDialogs dialoge;
        if (!vereine) dialoge.answerMessage(ui::Answer::Ok);
        Anzeige a;
        QCOMPARE(umwandeln(&a), pfad);
        QCOMPARE(dialoge.messages(),
                 vereine ? QStringList{} : QStringList{"Die Datei enthält keine Daten!"});
        // Identical bytes: no write at all, not even a rewrite with the same data.
        QCOMPARE(inhalt(pfad), vorher);
        // Only the wait cursor is switched; no notice is started for a file that needs no change.
        QCOMPARE(a.ablauf, (QStringList{"warten an", "warten aus"}));
        QCOMPARE(dateien(ordner->path()), QStringList{"vereine.kol"});
    }

    // One person in three clubs is one shooter with three memberships: the
    // first row gives the name, e-mail and picture, later rows the title,
    // sex and registration, and their address where they have one.
    void einePersonInDreiVereinen() {
        AlteDatei alt(pfad, 8);
        // Three clubs with ids 1, 2 and 3. The four shooter rows below become two persons.
        const qint64 v1 = alt.verein(), v2 = alt.verein(), v3 = alt.verein();
        alt.schütze(v1, {{"M_Titel", "Dr. "},
                         {"M_Straße", "Weg 1 "},
                         {"M_Mail", "a@x.de "},
                         {"M_Bild", "a.jpg "},
                         {"M_Hochmeld", "3"},
                         {"Mgl_Nummer", "12 "}});
        // A street of only a blank does not replace "Weg 1 ", while the telephone "0123 / 45-6" is
        // cleaned to "0123 456 ".
        alt.schütze(v2, {{"M_Straße", " "},
                         {"M_Tel", "0123 / 45-6"},
                         {"M_Mail", "b@x.de "},
                         {"Mgl_Nummer", "34"},
                         {"M_Eintritt", QVariant()}});
        // Different names make Carl a second person, even though he shares the birth date and club
        // 2.
        alt.schütze(v2, {{"M_Vorname", "Carl "}, {"M_Name", "Dorn "}, {"M_Weiblich", false}});
        // The last Anna row brings the address "Gasse 2 " and the registration " 5 ", stored as "5
        // ". Its Null picture does not erase the first row's "a.jpg ".
        alt.schütze(v3, {{"M_Straße", "Gasse 2 "},
                         {"M_Hochmeld", " 5 "},
                         {"Mgl_Nummer", QVariant()},
                         {"M_Bild", QVariant()}});
        alt.schließen();
        ui::ScriptedDialogs dialoge;
        Anzeige a;

        QCOMPARE(umwandeln(&a), pfad);
        // Anna: title " " from the later rows, "Gasse 2 " as the last given address, the telephone
        // from club 2, e-mail and picture from the first row, and "5 " from the last row. Carl
        // keeps the defaults. M_Hilfsmittel is a new column, filled with a blank.
        QCOMPARE(
            zeilen(
                pfad,
                "SELECT M_ID, M_Titel, M_Vorname, M_Name, M_GebDat, M_Weiblich, M_Straße, M_Tel, "
                "M_Mail, M_Hochmeld, M_Bild, M_Hilfsmittel FROM Schuetzendaten"),
            (QStringList{"1| |Anna |Berg |1980-05-01|true|Gasse 2 |0123 456 |a@x.de |5 |a.jpg | ",
                         "2| |Carl |Dorn |1980-05-01|false|Weg 1 | | |0 | | "}));
        // One membership per old row, in old row order. Club 2's Null entry date becomes
        // 1990-01-01, and club 3's Null member number becomes a blank.
        QCOMPARE(zeilen(pfad,
                        "SELECT Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, "
                        "Mgl_Pass "
                        "FROM Mitgliedschaft"),
                 (QStringList{"1|1|12 |2001-02-03|false|false", "1|2|34 |1990-01-01|false|false",
                              "2|2|7 |2001-02-03|false|false", "1|3| |2001-02-03|false|false"}));
        QCOMPARE(a.zeile(3), (QStringList{"3: 1 Schützen", "3: 2 Schützen"}));
        QCOMPARE(a.zeile(2), (QStringList{"2: 1 Vereine", "2: 2 Vereine", "2: 3 Vereine"}));
    }

    void personen_data() {
        QTest::addColumn<QString>("vorname2");
        QTest::addColumn<QString>("name2");
        QTest::addColumn<QVariant>("gebDat2");
        QTest::addColumn<QStringList>("personen");
        // The birth date of the first person, so every row except the last one matches it.
        const QVariant tag = QDate(1980, 5, 1);
        QTest::newRow("same person") << "Mary-Ann "
                                     << "O'Neil " << tag << QStringList{"Mary-Ann |O'Neil "};
        QTest::newRow("surname in capitals")
            << "Mary-Ann "
            << "O'NEIL " << tag << QStringList{"Mary-Ann |O'Neil ", "Mary-Ann |O'NEIL "};
        QTest::newRow("apostrophe is no wildcard")
            << "Mary-Ann "
            << "O_Neil " << tag << QStringList{"Mary-Ann |O'Neil ", "Mary-Ann |O_Neil "};
        // "Mary - Ann" and " O'Neil" clean to "Mary-Ann " and "O'Neil ", so the second row merges
        // with the first person.
        QTest::newRow("blanks around the hyphen")
            << "Mary - Ann"
            << " O'Neil" << tag << QStringList{"Mary-Ann |O'Neil "};
        // Trimmed plus one blank would not fit: kept as the old file has it.
        QTest::newRow("name as long as its column")
            << "Mary-Ann " << QString(21, u'x') << tag
            << QStringList{"Mary-Ann |O'Neil ", "Mary-Ann |" + QString(21, u'x')};
        QTest::newRow("other birth date") << "Mary-Ann "
                                          << "O'Neil " << QVariant(QDate(1980, 5, 2))
                                          << QStringList{"Mary-Ann |O'Neil ", "Mary-Ann |O'Neil "};
    }

    // A person is found again in the second club only by exactly the same
    // cleaned names and the same birth date.
    void personen() {
        QFETCH(QString, vorname2);
        QFETCH(QString, name2);
        QFETCH(QVariant, gebDat2);
        QFETCH(QStringList, personen);
        AlteDatei alt(pfad, 8);
        // Each row is in its own club, so a match can only come from comparing across clubs.
        alt.schütze(alt.verein(), {{"M_Vorname", "Mary-Ann "}, {"M_Name", "O'Neil "}});
        alt.schütze(alt.verein(),
                    {{"M_Vorname", vorname2}, {"M_Name", name2}, {"M_GebDat", gebDat2}});
        alt.schließen();
        ui::ScriptedDialogs dialoge;

        QCOMPARE(umwandeln(), pfad);
        QCOMPARE(zeilen(pfad, "SELECT M_Vorname, M_Name FROM Schuetzendaten ORDER BY M_ID"),
                 personen);
        // Two memberships either way: one person in two clubs, or two persons with one each.
        QCOMPARE(anzahl(pfad, "Mitgliedschaft"), 2);
    }

    // Club texts are cleaned and stored with exactly one trailing blank; an
    // empty place becomes a single blank, so the file opens afterwards.
    void vereinsTexte_data() {
        QTest::addColumn<int>("ebene");
        QTest::addColumn<QString>("vNummer");
        QTest::addColumn<QString>("gName");
        QTest::newRow("level 1") << 1 << " "
                                 << " ";
        // Levels 1 and 2 have no GName, which becomes a blank; level 1 also lacks VNummer.
        QTest::newRow("level 2") << 2 << "4711"
                                 << " ";
        QTest::newRow("level 8") << 8 << "4711"
                                 << "Haus-Nord ";
    }

    void vereinsTexte() {
        QFETCH(int, ebene);
        QFETCH(QString, vNummer);
        QFETCH(QString, gName);
        AlteDatei alt(pfad, ebene);
        alt.verein({{"Ort", QVariant()},
                    {"AOrt", QVariant()},
                    {"Vereinsname", " SV  Adorf "},
                    {"Vorsitzender", "Hans - Peter"},
                    {"GTel", "0123-"},
                    {"ATel", "0123 / 45-67 "},
                    {"GeMail", " a@b.de"},
                    {"GName", "Haus - Nord"}});
        alt.schließen();
        ui::ScriptedDialogs dialoge;

        QCOMPARE(umwandeln(), pfad);
        QCOMPARE(
            zeilen(
                pfad,
                "SELECT Ort, AOrt, VereinsName, Vorsitzender, GTel, ATel, GeMail, VNummer, GName "
                "FROM Vereinsliste"),
            QStringList{" | |SV Adorf |Hans-Peter |0123 |0123 4567 |a@b.de |" + vNummer + "|" +
                        gName});
        auto c = db::Connection::open(pfad, db::FileKind::ClubDatabase);
        // cleanUpClubs on the converted file must return 0.
        QCOMPARE(kol::cleanUpClubs(*c), 0);
    }

    // Level 3 has none of the level-8 shooter columns. Registration becomes "0 ", picture and
    // member number become blanks, and the entry date becomes 1990-01-01.
    void level3Mitglieder() {
        AlteDatei alt(pfad, 3);
        alt.schütze(alt.verein());
        alt.schließen();
        ui::ScriptedDialogs dialoge;

        QCOMPARE(umwandeln(), pfad);
        QCOMPARE(zeilen(pfad,
                        "SELECT M_Hochmeld, M_Bild, Mgl_MglNr, Mgl_Eintritt FROM Schuetzendaten "
                        "JOIN Mitgliedschaft ON Mgl_Schütze_ID = M_ID"),
                 QStringList{"0 | | |1990-01-01"});
    }

    void hochmeldung_data() {
        QTest::addColumn<QVariant>("alt");
        QTest::addColumn<QString>("neu");
        // A number is trimmed and given one trailing blank ("  7" becomes "7 "). Null or text that
        // is no number becomes "0 ".
        QTest::newRow("number") << QVariant("12 ") << "12 ";
        QTest::newRow("blanks around") << QVariant("  7") << "7 ";
        QTest::newRow("zero") << QVariant("0 ") << "0 ";
        QTest::newRow("missing") << QVariant() << "0 ";
        QTest::newRow("no number") << QVariant("abc") << "0 ";
    }

    void hochmeldung() {
        QFETCH(QVariant, alt);
        QFETCH(QString, neu);
        AlteDatei datei(pfad, 8);
        datei.schütze(datei.verein(), {{"M_Hochmeld", alt}});
        datei.schließen();
        ui::ScriptedDialogs dialoge;
        QCOMPARE(umwandeln(), pfad);
        QCOMPARE(zeilen(pfad, "SELECT M_Hochmeld FROM Schuetzendaten"), QStringList{neu});
    }

    // Not a club database: the path comes back empty, nothing is asked and
    // nothing is written.
    void unlesbar_data() {
        QTest::addColumn<QString>("art");
        // Four inputs that are not club databases. "fremd" is a database of another kind, whose
        // only table is Disziplinen.
        QTest::newRow("missing") << "fehlt";
        QTest::newRow("text file") << "text";
        QTest::newRow("empty path") << "leer";
        QTest::newRow("database without clubs table") << "fremd";
    }

    void unlesbar() {
        QFETCH(QString, art);
        if (art == "text") {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Vereine\r\n");
        } else if (art == "fremd") {
            auto c = db::Connection::create(pfad, db::FileKind::Disciplines);
            c->execute("CREATE TABLE Disziplinen (Nr INTEGER)");
            c->close();
        } else if (art == "leer") {
            pfad.clear();
        }
        const QStringList vorher = dateien(ordner->path());
        // With the empty path, both reads return empty bytes, so the check still holds.
        const QByteArray bytes = inhalt(pfad);
        ui::ScriptedDialogs dialoge;
        Anzeige a;
        QCOMPARE(umwandeln(&a), QString());
        QCOMPARE(dateien(ordner->path()), vorher);
        QCOMPARE(inhalt(pfad), bytes);
        // The wait cursor is shown and removed, but no notice is started.
        QCOMPARE(a.ablauf, (QStringList{"warten an", "warten aus"}));
    }

    void fehlerBeimErkennen_data() {
        QTest::addColumn<QString>("schritt");
        // Each name is a step at which the fault hook is called while the file's layout is
        // examined.
        for (const char* s : {"Vereinsliste", "VNummer", "Schuetzendaten", "M_Bild", "Mgl_Nummer"})
            QTest::newRow(s) << s;
    }

    // A read error while the layout is tested is no missing table: the file
    // stays as it is, is not opened, and the user is told.
    void fehlerBeimErkennen() {
        QFETCH(QString, schritt);
        AlteDatei alt(pfad, 8);
        alt.schütze(alt.verein());
        alt.schließen();
        const QByteArray vorher = inhalt(pfad);
        kol::umwandelnFaultHook = [&](const QString& s) {
            // Fires only at this row's step, with code 10. The message shows it as "10 - disk I/O
            // error".
            if (s == schritt) throw db::DbError(10, "disk I/O error");
        };
        ui::ScriptedDialogs dialoge;
        // Answers the single error message; the title differs from kFehlerTitel used for
        // conversion failures.
        dialoge.answerMessage(ui::Answer::Ok);
        Anzeige a;

        QCOMPARE(umwandeln(&a), QString());
        QCOMPARE(dialoge.messages(),
                 QStringList{"Datei >" + pfad +
                             "< konnte nicht geöffnet werden!\r\n10 - disk I/O error"});
        QCOMPARE(dialoge.asked().first().title, "Zelvon - Datenbankfehler");
        QCOMPARE(inhalt(pfad), vorher);
        QCOMPARE(dateien(ordner->path()), QStringList{"vereine.kol"});
        QCOMPARE(a.ablauf, (QStringList{"warten an", "warten aus"}));
    }

    void fehlschlag_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("fehler");
        // Each row's expected text follows the general failure sentence. "%1" is replaced by pfad
        // before comparing, and the "lang" row checks only the code prefix.
        QTest::newRow("replacing fails") << "ersetzen"
                                         << "\r\n28 - No space left on device";
        QTest::newRow("write-protected file") << "schreibgeschützt"
                                              << "\r\n3027 - Die Datei '%1' ist schreibgeschützt.";
        QTest::newRow("name longer than the new column") << "lang"
                                                         << "\r\n275 - ";
        QTest::newRow("open in another program through SQLite")
            << "fremd"
            << "\r\n3045 - Die Datei '%1' wird von einem anderen Programm verwendet.";
    }

    // A failed conversion shows its message, leaves the old file as it was
    // and no copy beside it, ends the notice, and does not let the file open.
    void fehlschlag() {
        QFETCH(QString, art);
        QFETCH(QString, fehler);
        AlteDatei alt(pfad, 8);
        alt.schütze(alt.verein(),
                    {{"M_Name", art == "lang" ? QString(22, u'x') : QString("Berg ")}});
        alt.schließen();
        if (art == "ersetzen")
            kol::umwandelnFaultHook = [](const QString& s) {
                if (s == "ersetzen") throw db::DbError(28, "No space left on device");
            };
        if (art == "schreibgeschützt")
            QFile::setPermissions(pfad, QFile::ReadOwner | QFile::ReadUser);
        std::optional<AndererBenutzer> anderer;
        if (art == "fremd") {
            // Another holder keeps the file open through SQLite; hält confirms the hold is in
            // place before converting.
            anderer.emplace(pfad, AndererBenutzer::Sqlite);
            QVERIFY(anderer->hält());
        }
        const QByteArray vorher = inhalt(pfad);
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Ok);
        Anzeige a;

        QCOMPARE(umwandeln(&a), QString());
        // Exactly one dialog: the failure message, with no further question.
        QCOMPARE(dialoge.asked().size(), 1);
        QCOMPARE(dialoge.asked().first().title, kFehlerTitel);
        QVERIFY2(dialoge.messages().first().startsWith(
                     "Beim Konvertieren der Datei ist ein Fehler aufgetreten!" +
                     QString(fehler).replace("%1", pfad)),
                 qPrintable(dialoge.messages().first()));
        // The other holder is released before the file's bytes are read back.
        anderer.reset();
        QCOMPARE(inhalt(pfad), vorher);
        QCOMPARE(dateien(ordner->path()), QStringList{"vereine.kol"});
        // The notice was started, so it must be ended even on failure.
        QCOMPARE(a.ablauf.mid(a.ablauf.size() - 2), (QStringList{"beenden", "warten aus"}));
    }

    void vorhandeneKopie_data() {
        QTest::addColumn<bool>("loeschen");
        QTest::newRow("kept") << false;
        QTest::newRow("deleted") << true;
    }

    // A file that has the copy's name is only replaced when the user says so.
    void vorhandeneKopie() {
        QFETCH(bool, loeschen);
        // A level-2 file with one club, beside a file of the user's that already has the copy's
        // name.
        AlteDatei alt(pfad, 2);
        alt.verein();
        alt.schließen();
        {
            QFile f(kopie());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("eigene Datei");
        }
        const QByteArray vorher = inhalt(pfad);
        ui::ScriptedDialogs dialoge;
        // Answers are consumed in order: first the delete question, then, on No, the explanation
        // that follows.
        dialoge.answerMessage(loeschen ? ui::Answer::Yes : ui::Answer::No);

        if (!loeschen) dialoge.answerMessage(ui::Answer::Ok);

        QCOMPARE(umwandeln(), loeschen ? pfad : QString());
        QStringList gefragt{"Die vorhandene Datei\r\n" + kopie() + "\r\nlöschen?"};
        // Kept: the user is told why the file does not open.
        if (!loeschen)
            gefragt << "Die Datei >" + pfad +
                           "< wird nicht geöffnet: Sie hat ein älteres Format, und ihre "
                           "Umwandlung braucht den Namen der vorhandenen Datei\r\n" +
                           kopie() +
                           "\r\nBitte benennen Sie diese Datei um oder verschieben Sie sie, dann "
                           "wird die Datei beim nächsten Öffnen umgewandelt.";
        QCOMPARE(dialoge.messages(), gefragt);
        QCOMPARE(dialoge.asked().first().title, "Löschen bestätigen");
        // No is the default button, so confirming by default keeps the user's file.
        QCOMPARE(dialoge.asked().first().defaultButton, ui::Answer::No);
        if (!loeschen) QCOMPARE(dialoge.asked().last().title, "Zelvon - Hinweis");
        if (loeschen) {
            QVERIFY(hatAktuellesFormat(pfad));
            // After Yes, the user's file was replaced, used as the copy, and removed with the
            // successful run.
            QVERIFY(!QFile::exists(kopie()));
        } else {
            QCOMPARE(inhalt(pfad), vorher);
            QCOMPARE(inhalt(kopie()), QByteArray("eigene Datei"));
        }
    }

    // The copy of a run that was killed is no file of the user's: the next
    // opening converts without a question. The copy of a run that lives
    // (another program converting the file) is neither asked about nor
    // touched: the file is in use.
    void kopieEinesLaufs_data() {
        QTest::addColumn<bool>("lebt");
        // HeldLock on pfad stands for the main window holding the file while it opens it.
        QTest::addColumn<bool>("gehalten");  // the file's lock held, as the main window opens
        QTest::newRow("killed run") << false << false;
        QTest::newRow("killed run, opened by the main window") << false << true;
        QTest::newRow("live run") << true << false;
    }
    void kopieEinesLaufs() {
        QFETCH(bool, lebt);
        QFETCH(bool, gehalten);
        AlteDatei alt(pfad, 8);
        alt.schütze(alt.verein());
        alt.schließen();
        const QByteArray vorher = inhalt(pfad);
        int da[2], ende[2];
        // da tells the parent the child reached the replace step; ende lets a live child wait
        // until the parent has checked.
        QVERIFY(pipe(da) == 0 && pipe(ende) == 0);
        const pid_t lauf = fork();
        if (lauf == 0) {
            // Runs in the child only. At "ersetzen" the copy exists but has not replaced the file;
            // the child reports this, optionally waits, then kills itself so nothing after this
            // step runs.
            kol::umwandelnFaultHook = [&](const QString& s) {
                if (s != "ersetzen") return;
                char x = 1;
                (void)!write(da[1], &x, 1);
                if (lebt) (void)!read(ende[0], &x, 1);
                ::raise(SIGKILL);
            };
            QString name = pfad;
            // Reaches _exit only if the hook never kills the child. _exit skips the test
            // framework's exit handling in the forked copy.
            DateiUmwandeln(name);
            ::_exit(0);
        }
        char x = 0;
        // Blocks until the child is at the replace step, so the copy exists when checked.
        QCOMPARE(read(da[0], &x, 1), ssize_t(1));
        // A killed run is reaped first, so the parent converts only after the child is gone.
        if (!lebt) QCOMPARE(waitpid(lauf, nullptr, 0), lauf);
        QVERIFY(QFile::exists(kopie()));
        // The half-finished copy's bytes, which a live run's file must keep.
        const QByteArray halb = inhalt(kopie());
        ui::ScriptedDialogs dialoge;
        if (lebt) dialoge.answerMessage(ui::Answer::Ok);

        // The live run holds the file alone: the opening waits for it, here
        // not long.
        const int frist = db::lockWaitMs;
        // With the live child holding the file, the opening waits for the lock; 200 ms bounds that
        // wait, and the old value is restored afterwards.
        db::lockWaitMs = 200;
        std::optional<db::HeldLock> sperre;
        if (gehalten) sperre.emplace(pfad);
        const QString name = umwandeln();
        sperre.reset();
        db::lockWaitMs = frist;
        // A killed run's copy is converted over without a question; a live run's file does not
        // open.
        QCOMPARE(name, lebt ? QString() : pfad);
        if (lebt) {
            QCOMPARE(dialoge.messages(),
                     QStringList{"Datei >" + pfad +
                                 "< konnte nicht geöffnet werden!\r\n3045 - Die Datei '" + pfad +
                                 "' wird von einem anderen Programm verwendet."});
            // Neither the live run's copy nor the file is touched.
            QCOMPARE(inhalt(kopie()), halb);
            QCOMPARE(inhalt(pfad), vorher);
            (void)!write(ende[1], &x, 1);
            // Releases the child, which then kills itself at the step it reached, and reaps it.
            QCOMPARE(waitpid(lauf, nullptr, 0), lauf);
        } else {
            QVERIFY(dialoge.asked().isEmpty());
            QVERIFY(hatAktuellesFormat(pfad));
            // One shooter, one membership: the killed run's copy did not add rows.
            QCOMPARE(anzahl(pfad, "Mitgliedschaft"), 1);
        }
        ::close(da[0]);
        ::close(da[1]);
        ::close(ende[0]);
        ::close(ende[1]);
    }

    // In the main window: disabled with the wait cursor and the notice
    // counting while the conversion runs, usable again afterwards.
    void hinweisImHauptfenster() {
        AlteDatei alt(pfad, 8);
        alt.schütze(alt.verein());
        alt.schließen();
        QWidget haupt;
        haupt.show();
        // The real notice class on a shown widget, in place of the Anzeige recorder.
        kol::UmwandelnHinweis anzeige(&haupt);
        QStringList währenddessen;
        // Takes a snapshot at the replace step, after all clubs and shooters were counted.
        kol::umwandelnFaultHook = [&](const QString& s) {
            if (s != "ersetzen") return;
            ZelHinweis* h = anzeige.hinweis();
            währenddessen << QString::number(haupt.isEnabled())
                          << QString::number(haupt.cursor().shape())
                          << QString::number(h && h->isVisible());
            if (h) währenddessen << h->Zeile1->text() << h->Zeile2->text() << h->Zeile3->text();
        };
        ui::ScriptedDialogs dialoge;
        QString name = pfad;
        DateiUmwandeln(name, &anzeige);

        QCOMPARE(name, pfad);
        // During the run the window is disabled with the wait cursor, and the notice is visible
        // with the title and both counts.
        QCOMPARE(währenddessen, (QStringList{"0", QString::number(Qt::WaitCursor), "1",
                                             "Datei umwandeln", "1 Vereine", "1 Schützen"}));
        QVERIFY(haupt.isEnabled());
        QCOMPARE(haupt.cursor().shape(), Qt::ArrowCursor);
        // The notice object is gone after the run, not just hidden.
        QVERIFY(!anzeige.hinweis());
    }

    void kopiePfad_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("kopie");
        // The last extension is replaced by ".kon", whatever its length. A name without one gets
        // ".kon" appended, ignoring a dot in the directory. A ".kon" file gets ".kon.kon", so the
        // copy never has the file's own name.
        QTest::newRow("kol") << "/d/vereine.kol"
                             << "/d/vereine.kon";
        QTest::newRow("long extension") << "/d/vereine.daten"
                                        << "/d/vereine.kon";
        QTest::newRow("no extension") << "/d.x/vereine"
                                      << "/d.x/vereine.kon";
        QTest::newRow("itself a kon file") << "/d/vereine.kon"
                                           << "/d/vereine.kon.kon";
    }

    void kopiePfad() {
        QFETCH(QString, datei);
        QFETCH(QString, kopie);
        QCOMPARE(kol::umwandelnKopiePfad(datei), kopie);
    }
};

// Generates main, which runs each private slot as a test, with init before and cleanup after each.
QTEST_MAIN(TestUmwandeln)
#include "tst_umwandeln.moc"
