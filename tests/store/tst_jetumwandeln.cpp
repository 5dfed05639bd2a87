// The steps after the copy of an old program's file: the conversion of older
// layouts on the copy, keeping the original, the renames, kill safety and
// the read-only case, for club databases (opening and appending),
// disciplines files and layouts. A stand-in source yields the tables
// through the reader's interface; the file itself only carries the header
// by which a Jet file is recognised.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstring>

#include "../Prozesszustand.h"
#include "app/Kolvadin.h"
#include "common/UmwandelnHinweis.h"
#include "common/ZelHinweis.h"
#include "editors/EditorFenster.h"
#include "exchange/AuswahlSpeichern.h"
#include "exchange/DateiAnhaengen.h"
#include "layout/engine/LayoutDatei.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Recordset.h"
#include "platform/db/TempFiles.h"
#include "platform/jet/JetFile.h"
#include "platform/jet/MdbReader.h"
#include "platform/jet/TableCopy.h"
#include "platform/ui/ScriptedDialogs.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/DateiUmwandeln.h"
#include "store/Klassen.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"
#include "store/WkAkDatei.h"
#include "store/WkAkLesen.h"

using db::FieldType;

namespace {

struct Tabelle {
    db::TableDef def;
    std::vector<jet::Row> zeilen;
    // The count of rows the table says it holds; -1 for none.
    qint64 gespeichert = -1;

    // A row from values by column name; texts not given are a single blank,
    // anything else Null.
    void zeile(const QVariantHash& werte) {
        jet::Row r;
        for (const db::ColumnDef& c : def.columns)
            r.push_back(werte.contains(c.name)      ? werte.value(c.name)
                        : c.type == FieldType::Text ? QVariant(QStringLiteral(" "))
                                                    : QVariant());
        zeilen.push_back(r);
    }
};

// The stand-in: the tables of an old program's file, as the reader yields them.
class Quelle : public jet::TableSource {
  public:
    explicit Quelle(std::vector<Tabelle> t, std::vector<jet::CopyReport::LostIndex> verloren = {})
        : tabellen_(std::move(t)), verloren_(std::move(verloren)) {}
    std::vector<jet::CopyReport::LostIndex> lostIndexes() override { return verloren_; }
    qint64 storedRows(const db::TableDef& def) override {
        for (const Tabelle& t : tabellen_)
            if (t.def.name == def.name) return t.gespeichert;
        return -1;
    }
    std::vector<db::TableDef> tables() override {
        std::vector<db::TableDef> d;
        for (const Tabelle& t : tabellen_) d.push_back(t.def);
        return d;
    }
    void readRows(const db::TableDef& def, const jet::RowSink& sink) override {
        for (const Tabelle& t : tabellen_)
            if (t.def.name == def.name)
                for (const jet::Row& r : t.zeilen) sink(r);
    }

  private:
    std::vector<Tabelle> tabellen_;
    std::vector<jet::CopyReport::LostIndex> verloren_;
};

void quelleSetzen(const std::vector<Tabelle>& tabellen,
                  const std::vector<jet::CopyReport::LostIndex>& verloren = {}) {
    jet::openSource = [tabellen, verloren](const QString&) {
        return std::make_unique<Quelle>(tabellen, verloren);
    };
}

// A Jet file whose table "Disziplinen" holds names and series labels only,
// read by the reader itself, as the two tables of a disciplines file: its
// columns where it has them, plain values in the others, no class.
class DisziplinenAusJet : public jet::TableSource {
  public:
    explicit DisziplinenAusJet(const QString& pfad) : jet_(pfad) {
        for (const db::TableDef& t : jet_.tables())
            if (t.name == "Disziplinen") quelle_ = t;
        ziel_ = ZelModul::DisziplinenTabelle();
        for (db::ColumnDef& c : ziel_.columns)
            for (const db::ColumnDef& q : quelle_.columns)
                if (q.name.compare(c.name, Qt::CaseInsensitive) == 0) c.size = q.size;
    }
    std::vector<db::TableDef> tables() override {
        return {ziel_, ZelModul::AltersklassenTabelle()};
    }
    qint64 storedRows(const db::TableDef& t) override {
        return t.name == "Disziplinen" ? jet_.storedRows(quelle_) : -1;
    }
    void readRows(const db::TableDef& t, const jet::RowSink& sink) override {
        if (t.name != "Disziplinen") return;
        jet_.readRows(quelle_, [&](const jet::Row& q) {
            jet::Row r;
            for (const db::ColumnDef& c : ziel_.columns) {
                QVariant v = c.type == FieldType::Text    ? QVariant(QStringLiteral(" "))
                             : c.type == FieldType::YesNo ? QVariant(false)
                                                          : QVariant(1);
                for (size_t i = 0; i < quelle_.columns.size(); ++i)
                    if (quelle_.columns[i].name.compare(c.name, Qt::CaseInsensitive) == 0) v = q[i];
                r.push_back(v);
            }
            sink(r);
        });
    }

  private:
    jet::MdbReader jet_;
    db::TableDef quelle_, ziel_;
};

// A file that begins as the old engine's files do.
QByteArray jetDatei(const QString& pfad) {
    QByteArray b("\0\1\0\0Standard Jet DB\0", 20);
    b += "Inhalt von " + QFileInfo(pfad).fileName().toUtf8();
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(b);
    return b;
}

QByteArray jetInhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList jetDateien(const QString& ordner) {
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Club tables at an older level (1, 2, 3, 8; 0 is level 1 without rows) or
// the current one (99).
std::vector<Tabelle> vereinsTabellen(int ebene, int schützen = 2) {
    std::vector<Tabelle> t;
    if (ebene == 99) {
        for (const db::TableDef& d : kol::clubTables()) t.push_back({d, {}});
        t[0].zeile({{"VereinsID", 5},
                    {"Ort", "Adorf "},
                    {"Vereinsname", "SV Adorf "},
                    {"VereinsAbk", "SVA "},
                    {"VNummer", "4711"}});
        t[1].zeile({{"M_ID", 7},
                    {"M_Vorname", "Anna "},
                    {"M_Name", "Berg "},
                    {"M_GebDat", QDate(1880, 5, 1)},
                    {"M_Weiblich", true},
                    {"M_Hochmeld", "0 "},
                    {"M_update", false}});
        t[2].zeile({{"Mgl_ID", 9},
                    {"Mgl_Schütze_ID", 7},
                    {"Mgl_Verein_ID", 5},
                    {"Mgl_Eintritt", QDate(2001, 2, 3)},
                    {"Mgl_Stamm", true},
                    {"Mgl_Pass", false},
                    {"Mgl_update", false}});
        return t;
    }
    Tabelle v{{"Vereinsliste", {{"VereinsID", FieldType::AutoNumber}}, {}}, {}};
    for (const char* c :
         {"Ort", "Vereinsname", "VereinsAbk", "Vorsitzender", "GStraße", "GPlz", "GOrt", "GTel",
          "GeMail", "GHomePage", "AName", "AFunktion", "AStraße", "APlz", "AOrt", "ATel", "AeMail"})
        v.def.columns.push_back({c, FieldType::Text, 72});
    if (ebene >= 2) v.def.columns.push_back({"VNummer", FieldType::Text, 22});
    if (ebene >= 8) v.def.columns.push_back({"GName", FieldType::Text, 42});
    if (ebene > 0) {
        v.zeile({{"VereinsID", 3},
                 {"Ort", "Adorf"},
                 {"Vereinsname", "SV  Adorf"},
                 {"VereinsAbk", "SVA"},
                 {"VNummer", "4711"}});
        v.zeile({{"VereinsID", 4},
                 {"Ort", "Bdorf"},
                 {"Vereinsname", "SG Bdorf"},
                 {"VereinsAbk", "SGB"},
                 {"VNummer", "4712"}});
    }
    t.push_back(v);
    if (ebene < 3) return t;
    Tabelle s{{"Schuetzendaten",
               {{"M_ID", FieldType::AutoNumber},
                {"M_Verein", FieldType::Long},
                {"M_Titel", FieldType::Text, 30},
                {"M_Vorname", FieldType::Text, 30},
                {"M_Name", FieldType::Text, 30},
                {"M_GebDat", FieldType::Date},
                {"M_Weiblich", FieldType::YesNo}},
               {}},
              {}};
    for (const char* c : {"M_Straße", "M_Plz", "M_Ort", "M_Tel", "M_Mail", "M_Bemerk"})
        s.def.columns.push_back({c, FieldType::Text, 42});
    if (ebene >= 8)
        s.def.columns.insert(s.def.columns.end(), {{"M_Hochmeld", FieldType::Text, 22},
                                                   {"M_Bild", FieldType::Text, 255},
                                                   {"Mgl_Nummer", FieldType::Text, 21},
                                                   {"M_Eintritt", FieldType::Date}});
    // The same person in both clubs, then one more per club.
    for (int i = 0; i < schützen; ++i)
        s.zeile({{"M_ID", i + 1},
                 {"M_Verein", 3 + i % 2},
                 {"M_Vorname", "Anna"},
                 {"M_Name", i < 2 ? QString("Berg") : QString("Berg%1").arg(i)},
                 {"M_GebDat", QDate(1890, 5, 1)},
                 {"M_Weiblich", true},
                 {"Mgl_Nummer", QString::number(i)},
                 {"M_Eintritt", QDate(1999, 2, 3)}});
    t.push_back(s);
    return t;
}

// What the main window would show, in order.
struct JetAnzeige : kol::UmwandelnAnzeige {
    QStringList ablauf;
    QStringList zeilen;  // lines 2 and 3 as they were set
    int gezeigt = -1;    // told of each line 2, when set
    void hinweisBeginnen(const QString& zeile1) override { ablauf << "beginnen " + zeile1; }
    void hinweisZeile(int zeile, const QString& text) override {
        zeilen << QString::number(zeile) + ' ' + text;
        if (zeile == 2 && gezeigt >= 0) (void)!::write(gezeigt, "z", 1);
    }
    void hinweisBeenden() override { ablauf << "beenden"; }
};

// A run's notice kept going while nothing is read: its run waits for
// another that converts the file. Closes `fd` the first time.
class WarteMelder : public kol::UmwandelnAnzeige {
  public:
    explicit WarteMelder(int fd) : fd_(fd) {}
    ~WarteMelder() override {
        if (fd_ >= 0) ::close(fd_);
    }
    void ereignisseVerarbeiten() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

}  // namespace

class TestJetUmwandeln : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> ordner;
    QString pfad;
    const std::size_t imSpeicher = jet::sortInMemoryBytes;

    int anzahl(const QString& tabelle) {
        return db::Connection::open(pfad)
            ->scalar(QString("SELECT count(*) FROM \"%1\"").arg(tabelle))
            .toInt();
    }

  private slots:
    void init() {
        ordner = std::make_unique<QTemporaryDir>();
        pfad = ordner->filePath("vereine.kol");
    }
    void cleanup() {
        jet::openSource = [](const QString& p) { return std::make_unique<jet::MdbReader>(p); };
        jet::stepHook = nullptr;
        jet::watchHook = nullptr;
        jet::showNotice = nullptr;
        jet::sortInMemoryBytes = imSpeicher;
        kol::umwandelnFaultHook = nullptr;
        ::chmod(QFile::encodeName(ordner->path()).constData(), 0700);
    }

    // Every level of a club database ends in the current layout under the
    // original's name; the original stays as it was under "<name>.jet".
    void vereinsdatei_data() {
        QTest::addColumn<int>("ebene");
        QTest::addColumn<int>("vereine");
        QTest::addColumn<int>("schuetzen");
        QTest::addColumn<int>("mitgliedschaften");
        QTest::newRow("no club") << 0 << 0 << 0 << 0;
        QTest::newRow("level 1") << 1 << 2 << 0 << 0;
        QTest::newRow("level 2") << 2 << 2 << 0 << 0;
        QTest::newRow("level 3") << 3 << 2 << 1 << 2;
        QTest::newRow("level 8") << 8 << 2 << 1 << 2;
        QTest::newRow("current layout") << 99 << 1 << 1 << 1;
    }
    void vereinsdatei() {
        QFETCH(int, ebene);
        QFETCH(int, vereine);
        QFETCH(int, schuetzen);
        QFETCH(int, mitgliedschaften);
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(ebene));
        ui::ScriptedDialogs dialoge;
        if (ebene == 0) dialoge.answerMessage(ui::Answer::Ok);
        JetAnzeige anzeige;
        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name, &anzeige), kol::Umwandlung::Bereit);
        QCOMPARE(name, pfad);
        QCOMPARE(anzeige.ablauf.value(0), QString("beginnen Datei umwandeln"));
        if (ebene == 0) QCOMPARE(dialoge.messages(), QStringList{"Die Datei enthält keine Daten!"});

        QVERIFY(!jet::isJetFile(pfad));
        auto c = db::Connection::open(pfad, db::FileKind::ClubDatabase);
        for (const db::TableDef& t : kol::clubTables()) {
            QStringList soll;
            for (const db::ColumnDef& s : t.columns) soll << s.name;
            QCOMPARE(c->columns(t.name), soll);
        }
        c->close();
        QCOMPARE(anzahl("Vereinsliste"), vereine);
        QCOMPARE(anzahl("Schuetzendaten"), schuetzen);
        QCOMPARE(anzahl("Mitgliedschaft"), mitgliedschaften);
        QCOMPARE(jetInhalt(pfad + ".jet"), original);
        QCOMPARE(jetDateien(ordner->path()), (QStringList{"vereine.kol", "vereine.kol.jet"}));
    }

    // A name at the file system's limit: the side names are fitted, the
    // original is kept beside the new file all the same.
    void langerName() {
        pfad = ordner->filePath(QString(125, u'ä') + QString(".kol"));
        QCOMPARE(QFile::encodeName(QFileInfo(pfad).fileName()).size(), 254);
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(3));
        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name), kol::Umwandlung::Bereit);
        QVERIFY(!jet::isJetFile(pfad));
        QCOMPARE(anzahl("Vereinsliste"), 2);
        const QString behalten = db::fittedName(pfad, ".jet");
        QCOMPARE(jetInhalt(behalten), original);
        QStringList soll{QFileInfo(pfad).fileName(), QFileInfo(behalten).fileName()};
        soll.sort();
        QCOMPARE(jetDateien(ordner->path()), soll);
    }

    // A file in the current layout passes straight through: the same rows
    // and keys, and the schema a new file of this program has.
    void aktuellesFormat() {
        jetDatei(pfad);
        quelleSetzen(vereinsTabellen(99));
        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name), kol::Umwandlung::Bereit);
        const QString neu = ordner->filePath("neu.kol");
        DatenbankErstellen(neu);
        auto schema = [](const QString& datei) {
            QStringList s;
            db::Query q(*db::Connection::open(datei),
                        "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name");
            while (q.next()) s << q.value(0).toString();
            return s;
        };
        QCOMPARE(schema(pfad), schema(neu));
        auto c = db::Connection::open(pfad, db::FileKind::ClubDatabase);
        QCOMPARE(c->scalar("SELECT M_ID || ' ' || M_GebDat FROM Schuetzendaten").toString(),
                 QString("7 1880-05-01"));
        c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Cdorf ')");
        QCOMPARE(c->lastInsertId(), 6);
    }

    // Nothing is written when the file is no club database, cannot be read,
    // or cannot be converted where it lies.
    void nichtsGeschrieben_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("disciplines file")
            << "fremd" << int(kol::Umwandlung::KeineVereinsdatei) << QString();
        QTest::newRow("unreadable") << "unlesbar" << int(kol::Umwandlung::Fehlgeschlagen)
                                    << "\r\n3049 - Die Datei '%1' ist eine Datenbank des alten "
                                       "Programms, die nicht gelesen werden kann";
        QTest::newRow("read-only file")
            << "schreibgeschützt" << int(kol::Umwandlung::Fehlgeschlagen)
            << "\r\n3027 - Die Datei '%1' ist eine Datenbank des alten Programms und kann dort "
               "nicht umgewandelt werden";
        QTest::newRow("read-only folder")
            << "ordner" << int(kol::Umwandlung::Fehlgeschlagen)
            << "\r\n3027 - Die Datei '%1' ist eine Datenbank des alten Programms und kann dort "
               "nicht umgewandelt werden";
        QTest::newRow("older layout that fails")
            << "fehler" << int(kol::Umwandlung::Fehlgeschlagen) << QString();
    }
    void nichtsGeschrieben() {
        QFETCH(QString, fall);
        QFETCH(int, ergebnis);
        QFETCH(QString, meldung);
        if (fall == "ordner" && ::geteuid() == 0) QSKIP("root writes into any folder");
        const QByteArray original = jetDatei(pfad);
        if (fall == "fremd") {
            quelleSetzen(
                {{ZelModul::DisziplinenTabelle(), {}}, {ZelModul::AltersklassenTabelle(), {}}});
        } else if (fall == "unlesbar") {
            jet::openSource = [](const QString& p) -> std::unique_ptr<jet::TableSource> {
                throw jet::unreadableError(p, "Kopf der Datei");
            };
        } else if (fall == "fehler") {
            // A name too long for the current layout makes the conversion fail.
            std::vector<Tabelle> t = vereinsTabellen(8);
            t[1].zeilen[0][4] = QString(25, u'x');
            quelleSetzen(t);
        } else {
            quelleSetzen(vereinsTabellen(8));
        }
        if (fall == "schreibgeschützt") QFile::setPermissions(pfad, QFile::ReadOwner);
        if (fall == "ordner") ::chmod(QFile::encodeName(ordner->path()).constData(), 0500);
        ui::ScriptedDialogs dialoge;
        if (ergebnis == int(kol::Umwandlung::Fehlgeschlagen)) dialoge.answerMessage(ui::Answer::Ok);
        QString name = pfad;
        QCOMPARE(int(DateiUmwandeln(name)), ergebnis);
        QCOMPARE(name, QString());
        if (!meldung.isEmpty())
            QVERIFY2(dialoge.messages().value(0).startsWith(
                         "Datei >" + pfad + "< konnte nicht geöffnet werden!" + meldung.arg(pfad)),
                     qPrintable(dialoge.messages().value(0)));
        if (fall == "fehler")
            QVERIFY(dialoge.messages().value(0).startsWith(
                "Beim Konvertieren der Datei ist ein Fehler aufgetreten!"));
        QCOMPARE(jetInhalt(pfad), original);
        QCOMPARE(jetDateien(ordner->path()), QStringList{"vereine.kol"});
    }

    // What Jet allows and SQLite does not still makes a copy: an index named
    // like a table, a text beginning with NUL, dates of a unique index that
    // differ by less than a second; empty memo and binary values stay empty.
    void seltenesUebernommen() {
        jetDatei(pfad);
        Tabelle verein{{"Verein", {{"Name", FieldType::Text, 20}}, {}}, {}};
        verein.zeile({{"Name", "SV Adorf"}});
        Tabelle mitglied{{"Mitglied",
                          {{"Verein", FieldType::Text, 20},
                           {"Name", FieldType::Text, 20},
                           {"Notiz", FieldType::Memo},
                           {"Bild", FieldType::Unknown},
                           {"Zeit", FieldType::Date}},
                          {{"Verein", {"Verein"}, false, false}, {"Zeit", {"Zeit"}, false, true}}},
                         {}};
        const QDateTime zeit(QDate(2004, 5, 6), QTime(7, 8, 9), Qt::UTC);
        mitglied.zeile({{"Verein", "SV Adorf"},
                        {"Name", QString(QChar()) + "Anna" + QChar() + "Berg"},
                        {"Notiz", QString("")},
                        {"Bild", QByteArray("")},
                        {"Zeit", zeit}});
        mitglied.zeile({{"Verein", "SV Adorf"},
                        {"Name", "Otto"},
                        {"Notiz", QVariant()},
                        {"Bild", QVariant()},
                        {"Zeit", zeit.addMSecs(250)}});
        quelleSetzen({verein, mitglied});
        const QString kopie = ordner->filePath("kopie.kol");
        jet::copyJetFile(pfad, kopie, db::FileKind::Any);
        auto c = db::Connection::open(kopie);
        QCOMPARE(c->scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name "
                           "= 'Mitglied'")
                     .toInt(),
                 2);
        QStringList werte;
        db::Query q(*c,
                    "SELECT Name, typeof(Notiz) || ifnull(length(Notiz), ''), "
                    "typeof(Bild) || ifnull(length(Bild), ''), "
                    "Zeit || '' FROM Mitglied ORDER BY rowid");
        while (q.next())
            for (int i = 0; i < 4; ++i) werte << q.value(i).toString();
        QCOMPARE(werte, (QStringList{"AnnaBerg", "text0", "blob0", "2004-05-06 07:08:09", "Otto",
                                     "null", "null", "2004-05-06 07:08:09.250"}));
        // The rest of the program reads the date with its fraction.
        QCOMPARE(c->scalar("SELECT Zeit FROM Mitglied WHERE Name = 'Otto'").toDateTime(),
                 QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9, 250)));
    }

    // Auto-number keys that come out of order (as in a file edited for
    // years) go in sorted: every row with its values, the keys' order as
    // the rows' order, the next key after the highest; a table without a
    // key keeps the order it was read in. Sorted in memory, and through a
    // temporary table as a table too large for memory is.
    void schluesselDurcheinander_data() {
        QTest::addColumn<bool>("imSpeicher");
        QTest::newRow("in memory") << true;
        QTest::newRow("temporary table") << false;
    }
    void schluesselDurcheinander() {
        QFETCH(bool, imSpeicher);
        if (!imSpeicher) jet::sortInMemoryBytes = 0;
        jetDatei(pfad);
        std::vector<Tabelle> tabellen;
        for (const char* name : {"Erste", "Zweite"}) {
            Tabelle t{{name,
                       {{"ID", FieldType::AutoNumber},
                        {"Name", FieldType::Text, 20},
                        {"Zahl", FieldType::Long},
                        {"Tag", FieldType::Date}},
                       {{"Name", {"Name"}, false, false}}},
                      {}};
            for (int id : {5, 7, 2, 9, 1, 8})
                t.zeile({{"ID", id},
                         {"Name", QStringLiteral("0%1").arg(id)},
                         {"Zahl", id == 9 ? QVariant() : QVariant(id * 10)},
                         {"Tag", QDate(2000, 1, id)}});
            tabellen.push_back(t);
        }
        Tabelle ohne{{"Ohne", {{"Name", FieldType::Text, 20}}, {}}, {}};
        for (const char* n : {"c", "a", "b"}) ohne.zeile({{"Name", n}});
        tabellen.push_back(ohne);
        quelleSetzen(tabellen);
        const QString kopie = ordner->filePath("kopie.kol");
        jet::copyJetFile(pfad, kopie, db::FileKind::Any);
        auto c = db::Connection::open(kopie);
        for (const char* name : {"Erste", "Zweite"}) {
            QStringList zeilen;
            db::Query q(*c, QStringLiteral("SELECT ID, typeof(Name), Name, ifnull(Zahl, 'leer'), "
                                           "Tag || '' FROM %1 ORDER BY rowid")
                                .arg(name));
            while (q.next()) {
                QStringList z;
                for (int i = 0; i < 5; ++i) z << q.value(i).toString();
                zeilen << z.join(u' ');
            }
            QCOMPARE(zeilen, (QStringList{"1 text 01 10 2000-01-01", "2 text 02 20 2000-01-02",
                                          "5 text 05 50 2000-01-05", "7 text 07 70 2000-01-07",
                                          "8 text 08 80 2000-01-08", "9 text 09 leer 2000-01-09"}));
            c->execute(QStringLiteral("INSERT INTO %1 (Name) VALUES ('neu')").arg(name));
            QCOMPARE(c->scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(name)).toInt(), 10);
        }
        QStringList namen;
        db::Query q(*c, "SELECT Name FROM Ohne ORDER BY rowid");
        while (q.next()) namen << q.value(0).toString();
        QCOMPARE(namen, (QStringList{"c", "a", "b"}));
    }

    // A table that holds fewer rows than it counts is named in a question:
    // Yes converts what was read (the original kept as ".jet"), No leaves the
    // file as it was. An index whose columns are not found is named too.
    void zuWenigZeilen_data() {
        QTest::addColumn<bool>("uebernehmen");
        QTest::newRow("convert what was read") << true;
        QTest::newRow("stop") << false;
    }
    void zuWenigZeilen() {
        QFETCH(bool, uebernehmen);
        const QByteArray original = jetDatei(pfad);
        std::vector<Tabelle> t = vereinsTabellen(8);
        t[0].gespeichert = 3;
        quelleSetzen(t, {{"Schuetzendaten", "M_Name"}});
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(uebernehmen ? ui::Answer::Yes : ui::Answer::No);
        if (!uebernehmen) dialoge.answerMessage(ui::Answer::Ok);
        JetAnzeige anzeige;
        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name, &anzeige),
                 uebernehmen ? kol::Umwandlung::Bereit : kol::Umwandlung::Fehlgeschlagen);
        QCOMPARE(dialoge.messages().value(0),
                 "In der Datei '" + pfad +
                     "' sind mehr Zeilen gespeichert, als gelesen werden können:\r\n"
                     "Tabelle Vereinsliste: 2 Zeilen gelesen, 3 gespeichert\r\n\r\n"
                     "Diese Indizes können nicht übernommen werden, ihre Spalten fehlen:\r\n"
                     "Tabelle Schuetzendaten: Index M_Name\r\n\r\n"
                     "Sollen die gelesenen Zeilen übernommen werden? Die Datei selbst bleibt in "
                     "jedem Fall unverändert erhalten.");
        // The question comes when the busy notice is gone.
        QCOMPARE(anzeige.ablauf.mid(0, 2), (QStringList{"beginnen Datei umwandeln", "beenden"}));
        if (uebernehmen) {
            QCOMPARE(name, pfad);
            QCOMPARE(anzahl("Vereinsliste"), 2);
            QCOMPARE(jetInhalt(pfad + ".jet"), original);
            QCOMPARE(jetDateien(ordner->path()), (QStringList{"vereine.kol", "vereine.kol.jet"}));
        } else {
            QCOMPARE(name, QString());
            QVERIFY2(
                dialoge.messages().value(1).endsWith("(Tabelle Vereinsliste: 2 von 3 Zeilen)."),
                qPrintable(dialoge.messages().value(1)));
            QCOMPARE(jetInhalt(pfad), original);
            QCOMPARE(jetDateien(ordner->path()), QStringList{"vereine.kol"});
        }
    }

    // Only an index lost: the copy is taken, the index named in a message.
    void indexVerloren() {
        jetDatei(pfad);
        quelleSetzen(vereinsTabellen(8), {{"Vereinsliste", "Ort"}});
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Ok);
        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name), kol::Umwandlung::Bereit);
        QCOMPARE(dialoge.messages(),
                 QStringList{"Aus der Datei '" + pfad +
                             "' können diese Indizes nicht übernommen werden, ihre Spalten "
                             "fehlen:\r\nTabelle Vereinsliste: Index Ort"});
    }

    // A name ".jet" that holds another file is left alone.
    void belegterName() {
        const QByteArray original = jetDatei(pfad);
        const QByteArray anderer = jetDatei(pfad + ".jet");
        quelleSetzen(vereinsTabellen(2));
        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name), kol::Umwandlung::Bereit);
        QCOMPARE(jetInhalt(pfad + ".jet"), anderer);
        QCOMPARE(jetInhalt(pfad + ".2.jet"), original);
    }

    // A file under the name of the conversion copy of an old program's
    // file's copy ("<name>.kon") is the user's: asked about only where the
    // conversion of an older layout needs the name, removed only when the
    // user says so; the messages name the file the user chose.
    void vorhandeneKopie_data() {
        QTest::addColumn<int>("ebene");
        QTest::addColumn<int>("antwort");  // -1: nothing asked
        QTest::newRow("older layout, deleted") << 8 << int(ui::Answer::Yes);
        QTest::newRow("older layout, kept") << 8 << int(ui::Answer::No);
        QTest::newRow("current layout") << 99 << -1;
    }
    void vorhandeneKopie() {
        QFETCH(int, ebene);
        QFETCH(int, antwort);
        const QString kon = pfad + ".kon";
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(ebene));
        {
            QFile f(kon);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("eigene Datei");
        }
        ui::ScriptedDialogs dialoge;
        if (antwort >= 0) dialoge.answerMessage(ui::Answer(antwort));
        if (antwort == int(ui::Answer::No)) dialoge.answerMessage(ui::Answer::Ok);
        QString name = pfad;
        const kol::Umwandlung u = DateiUmwandeln(name);
        QStringList gefragt;
        if (antwort >= 0) gefragt << "Die vorhandene Datei\r\n" + kon + "\r\nlöschen?";
        if (antwort == int(ui::Answer::No))
            gefragt << "Die Datei >" + pfad +
                           "< wird nicht geöffnet: Sie hat ein älteres Format, und ihre "
                           "Umwandlung braucht den Namen der vorhandenen Datei\r\n" +
                           kon +
                           "\r\nBitte benennen Sie diese Datei um oder verschieben Sie sie, dann "
                           "wird die Datei beim nächsten Öffnen umgewandelt.";
        QCOMPARE(dialoge.messages(), gefragt);
        if (antwort >= 0) {
            QCOMPARE(dialoge.asked().first().title, QString("Löschen bestätigen"));
            QCOMPARE(dialoge.asked().first().defaultButton, ui::Answer::No);
        }
        if (antwort == int(ui::Answer::No)) {
            QCOMPARE(u, kol::Umwandlung::Fehlgeschlagen);
            QCOMPARE(name, QString());
            QCOMPARE(jetInhalt(pfad), original);
            QCOMPARE(jetInhalt(kon), QByteArray("eigene Datei"));
            QCOMPARE(jetDateien(ordner->path()), (QStringList{"vereine.kol", "vereine.kol.kon"}));
            return;
        }
        QCOMPARE(u, kol::Umwandlung::Bereit);
        QCOMPARE(name, pfad);
        QCOMPARE(anzahl("Vereinsliste"), ebene == 99 ? 1 : 2);
        QStringList dateien{"vereine.kol", "vereine.kol.jet"};
        if (antwort < 0) {
            QCOMPARE(jetInhalt(kon), QByteArray("eigene Datei"));
            dateien << "vereine.kol.kon";
        }
        QCOMPARE(jetDateien(ordner->path()), dateien);
    }

  private:
    // The old program's file at `pfad` holding `t` is refused when it is
    // opened, with the opening message and `nummerUndText`; the original
    // stays as it was and nothing is left beside it.
    void abgelehnt(const std::vector<Tabelle>& t, const QString& nummerUndText) {
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(t);
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Ok);
        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name), kol::Umwandlung::Fehlgeschlagen);
        QCOMPARE(name, QString());
        QCOMPARE(
            dialoge.messages(),
            QStringList{"Datei >" + pfad + "< konnte nicht geöffnet werden!\r\n" + nummerUndText});
        QCOMPARE(jetInhalt(pfad), original);
        QCOMPARE(jetDateien(ordner->path()), QStringList{QFileInfo(pfad).fileName()});
    }

    // Converts `pfad` in a forked run that is killed at `moment` (a step of
    // the copy or of the conversion); true when the run died of it.
    bool umwandelnGetoetet(const QString& moment) {
        // Open in the run and in its reading child: at its end both are gone.
        int offen[2];
        if (pipe(offen) != 0) return false;
        const pid_t kind = fork();
        if (kind == 0) {
            ::close(offen[0]);
            const QByteArray m = moment.toUtf8();
            jet::stepHook = [m](const char* schritt) {
                if (m != schritt) return;
                // In the reading child: the program dies with it.
                if (m == "rows") ::kill(getppid(), SIGKILL);
                ::raise(SIGKILL);
            };
            kol::umwandelnFaultHook = [m](const QString& schritt) {
                if (schritt == QString::fromUtf8(m)) ::raise(SIGKILL);
            };
            // The original kept under its second name, not yet replaced.
            db::faultHook = [m](const char* stufe) {
                if (m == "kept" && std::strcmp(stufe, "replace-kept") == 0) ::raise(SIGKILL);
            };
            QString name = pfad;
            DateiUmwandeln(name);
            ::_exit(0);
        }
        ::close(offen[1]);
        int status = 0;
        const bool getötet =
            waitpid(kind, &status, 0) == kind && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        char x;
        while (read(offen[0], &x, 1) > 0) {
        }
        ::close(offen[0]);
        return getötet;
    }

  private slots:
    // A run killed at any moment leaves the original reachable, and the next
    // opening does the work: the same result as a run that was not killed.
    void abgebrochen_data() {
        QTest::addColumn<QString>("moment");
        for (const char* m :
             {"copying", "rows", "copied", "ersetzen", "converted", "kept", "replaced"})
            QTest::newRow(m) << QString(m);
    }
    void abgebrochen() {
        QFETCH(QString, moment);
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(8, 600));
        QVERIFY2(umwandelnGetoetet(moment), "not killed");
        QVERIFY(jetInhalt(pfad) == original || jetInhalt(pfad + ".jet") == original);

        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name), kol::Umwandlung::Bereit);
        QCOMPARE(anzahl("Vereinsliste"), 2);
        QCOMPARE(anzahl("Schuetzendaten"), 599);
        QCOMPARE(anzahl("Mitgliedschaft"), 600);
        QCOMPARE(jetInhalt(pfad + ".jet"), original);
        QCOMPARE(jetDateien(ordner->path()), (QStringList{"vereine.kol", "vereine.kol.jet"}));
    }

    // A run killed while its copy is made or converted leaves that copy in
    // the list of the run's temporary files: the next start removes it.
    void abgebrochenNaechsterStart_data() {
        QTest::addColumn<QString>("moment");
        for (const char* m : {"rows", "copied", "converted"}) QTest::newRow(m) << QString(m);
    }
    void abgebrochenNaechsterStart() {
        QFETCH(QString, moment);
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(8, 600));
        QVERIFY2(umwandelnGetoetet(moment), "not killed");
        QVERIFY(jetDateien(ordner->path()).contains("vereine.kol.jetneu"));
        db::removeLeftovers();
        // The copy went under the file's lock, which the clean-up took and
        // gave back.
        QCOMPARE(jetDateien(ordner->path()), QStringList{"vereine.kol"});
        QVERIFY(!db::lockedByOther(pfad));
        QCOMPARE(jetInhalt(pfad), original);
    }

    // A run killed after keeping the original as the file's second name,
    // before its rename: the next start takes that name away again, so that
    // "Datei → Neu" or "Auswahl speichern" over the file is not refused for
    // a link the clerk never made.
    void zweiterNameAbgebrochen_data() {
        QTest::addColumn<bool>("auswahl");
        QTest::addColumn<bool>("gestartet");  // the start's clean-up ran first
        QTest::newRow("Datei → Neu") << false << true;
        QTest::newRow("Auswahl speichern") << true << true;
        QTest::newRow("Datei → Neu in the main window, before any start") << false << false;
    }
    void zweiterNameAbgebrochen() {
        QFETCH(bool, auswahl);
        QFETCH(bool, gestartet);
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(8, 600));
        QVERIFY2(umwandelnGetoetet("kept"), "not killed");
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(pfad).constData(), &st) == 0 && st.st_nlink == 2);
        if (!gestartet) {
            // The command runs the clean-up itself before it holds the file.
            QTemporaryDir daten;
            const QString wkak = ZelModul::DateiWkAk;
            const auto zurück = qScopeGuard([&wkak] { ZelModul::DateiWkAk = wkak; });
            ZelModul::DateiWkAk = daten.filePath("wkak.pro");
            QVERIFY(QFile::copy(qEnvironmentVariable("KOL_PROGRAM_DIR") + "/wkakAllgem.pro",
                                ZelModul::DateiWkAk));
            ui::ScriptedDialogs dialoge;
            Kolvadin fenster;
            // The new club's editor that the command opens goes with the
            // case: left open, it would take part in later tests' activation.
            const auto editorWeg = qScopeGuard([] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<EditorFenster*>(w)) delete w;
            });
            fenster.StartDatei.clear();
            dialoge.answerSaveFile(pfad).answerMessage(ui::Answer::Yes);
            fenster.MnuDateiNeu_Click();
            QCOMPARE(dialoge.messages().size(), 1);
            QCOMPARE(fenster.DateiName, pfad);
            fenster.DateiAbschließen();
            QVERIFY(::stat(QFile::encodeName(pfad).constData(), &st) == 0 && st.st_nlink == 1);
            QCOMPARE(anzahl("Vereinsliste"), 0);
            QCOMPARE(jetDateien(ordner->path()), QStringList{"vereine.kol"});
            return;
        }
        db::removeLeftovers();
        QCOMPARE(jetDateien(ordner->path()), QStringList{"vereine.kol"});
        QCOMPARE(jetInhalt(pfad), original);
        if (auswahl) {
            const QString quelle = ordner->filePath("quelle.kol");
            DatenbankErstellen(quelle);
            auto q = db::Connection::open(quelle, db::FileKind::ClubDatabase);
            q->execute("INSERT INTO Vereinsliste (Ort, VereinsName) VALUES ('Cdorf ', 'SV ')");
            auto vereine = db::Recordset::table(*q, "Vereinsliste");
            kol::UmwandelnAnzeige anzeige;
            QCOMPARE(kol::AuswahlSpeichern(vereine, *q, pfad, anzeige), 1);
        } else {
            kol::neueDatenbank(pfad);
        }
        QCOMPARE(anzahl("Vereinsliste"), auswahl ? 1 : 0);
    }

    // A second name "<name>.jet" of the original that no note explains (a
    // run of an earlier version left it) is taken as kept by the next
    // conversion. Beside a third name of the user's the conversion is
    // refused, saying why, and no name is removed.
    void zweiterNameOhneNotiz_data() {
        QTest::addColumn<bool>("dritter");
        QTest::newRow("the kept name alone") << false;
        QTest::newRow("and a third name") << true;
    }
    void zweiterNameOhneNotiz() {
        QFETCH(bool, dritter);
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(8));
        const QByteArray p = QFile::encodeName(pfad);
        QVERIFY(::link(p.constData(), (p + ".jet").constData()) == 0);
        if (dritter)
            QVERIFY(::link(p.constData(), QFile::encodeName(ordner->filePath("dritter.kol"))) ==
                    0);
        ui::ScriptedDialogs dialoge;
        if (dritter) dialoge.answerMessage(ui::Answer::Ok);
        QString name = pfad;
        const kol::Umwandlung u = DateiUmwandeln(name);
        struct stat st {};
        QVERIFY(::stat(p.constData(), &st) == 0);
        QCOMPARE(jetInhalt(pfad + ".jet"), original);
        if (!dritter) {
            QCOMPARE(u, kol::Umwandlung::Bereit);
            QCOMPARE(st.st_nlink, nlink_t(1));
            QCOMPARE(anzahl("Vereinsliste"), 2);
            QCOMPARE(jetDateien(ordner->path()), (QStringList{"vereine.kol", "vereine.kol.jet"}));
            return;
        }
        QCOMPARE(u, kol::Umwandlung::Fehlgeschlagen);
        QVERIFY2(dialoge.messages().value(0).contains(
                     "hat mehr als einen Namen (harte Verknüpfung). Die neue Datei erhielte "
                     "nur diesen Namen"),
                 qPrintable(dialoge.messages().value(0)));
        QCOMPARE(st.st_nlink, nlink_t(3));
        QCOMPARE(jetInhalt(pfad), original);
        QCOMPARE(jetDateien(ordner->path()),
                 (QStringList{"dritter.kol", "vereine.kol", "vereine.kol.jet"}));
    }

    // The note of a killed run outlives the next conversion of the file
    // (another program converted it meanwhile) and lists the copy's name.
    // While a live run makes its own copy under that name, a clean-up
    // leaves it: the live run ends with its file; afterwards the note goes.
    void totesVerzeichnisLebendeKopie_data() {
        QTest::addColumn<QString>("moment");
        for (const char* m : {"copied", "converted"}) QTest::newRow(m) << QString(m);
    }
    void totesVerzeichnisLebendeKopie() {
        QFETCH(QString, moment);
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(8, 600));
        const QString notizen =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
            "/Kolvadinwerk/laufend";
        const QStringList vorher = QDir(notizen).entryList(QDir::Files);
        QVERIFY2(umwandelnGetoetet(moment), "not killed");
        QStringList tot = QDir(notizen).entryList(QDir::Files);
        for (const QString& n : vorher) tot.removeAll(n);
        QCOMPARE(tot.size(), 1);
        const QString notiz = notizen + "/" + tot.first();
        const QByteArray liste = jetInhalt(notiz);
        // The live run: stops at the same step until told to go on.
        int da[2], weiter[2];
        QVERIFY(pipe(da) == 0 && pipe(weiter) == 0);
        const pid_t lebend = fork();
        if (lebend == 0) {
            const QByteArray m = moment.toUtf8();
            jet::stepHook = [&](const char* schritt) {
                if (m != schritt) return;
                char x = 1;
                (void)!write(da[1], &x, 1);
                (void)!read(weiter[0], &x, 1);
            };
            QString name = pfad;
            ::_exit(DateiUmwandeln(name) == kol::Umwandlung::Bereit && name == pfad ? 0 : 1);
        }
        char x = 0;
        QCOMPARE(read(da[0], &x, 1), ssize_t(1));
        QVERIFY(QFile::exists(pfad + ".jetneu"));
        // The live run's own clean-up took the note; as if it had not.
        {
            QFile f(notiz);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(liste);
        }
        db::removeLeftovers();
        QVERIFY2(QFile::exists(pfad + ".jetneu"), "the live run's copy was removed");
        (void)!write(weiter[1], &x, 1);
        int status = -1;
        QCOMPARE(waitpid(lebend, &status, 0), lebend);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 qPrintable(QString::number(status)));
        QCOMPARE(jetDateien(ordner->path()), (QStringList{"vereine.kol", "vereine.kol.jet"}));
        QCOMPARE(jetInhalt(pfad + ".jet"), original);
        QCOMPARE(anzahl("Mitgliedschaft"), 600);
        db::removeLeftovers();
        QCOMPARE(QDir(notizen).entryList(QDir::Files), vorher);
    }

    // Two runs converting one file: the second waits for the first, then
    // opens what it made. One converted file under the name, the original
    // as ".jet", nothing else; with the second run starting while the
    // first copies, and with runs started together.
    void zweiLaeufe_data() {
        QTest::addColumn<bool>("gleichzeitig");
        QTest::newRow("the second starts while the first copies") << false;
        QTest::newRow("started together") << true;
    }
    void zweiLaeufe() {
        QFETCH(bool, gleichzeitig);
        quelleSetzen(vereinsTabellen(8, 600));
        for (int versuch = 0; versuch < (gleichzeitig ? 10 : 1); ++versuch) {
            const QString teil = ordner->filePath(QString::number(versuch));
            QVERIFY(QDir().mkpath(teil));
            const QString datei = teil + "/vereine.kol";
            const QByteArray original = jetDatei(datei);
            // The first run holds the file until the second is seen waiting
            // for it (its notice is kept going), or has ended.
            int begonnen[2], wartet[2];
            QVERIFY(pipe(begonnen) == 0 && pipe(wartet) == 0);
            auto lauf = [&](bool erster) {
                const pid_t kind = fork();
                if (kind != 0) return kind;
                ::close(erster ? wartet[1] : wartet[0]);
                ui::ScriptedDialogs dialoge;
                if (erster && !gleichzeitig)
                    jet::stepHook = [&](const char* schritt) {
                        if (std::strcmp(schritt, "copying") != 0) return;
                        // The file is held: the second run starts now.
                        char x = 1;
                        (void)!write(begonnen[1], &x, 1);
                        (void)!read(wartet[0], &x, 1);
                    };
                WarteMelder melder(erster ? -1 : wartet[1]);
                QString name = datei;
                const kol::Umwandlung u = DateiUmwandeln(name, &melder);
                ::_exit(u == kol::Umwandlung::Bereit && name == datei ? 0 : 1);
            };
            const pid_t erster = lauf(true);
            char x = 0;
            if (!gleichzeitig) QCOMPARE(read(begonnen[0], &x, 1), ssize_t(1));
            const pid_t zweiter = lauf(false);
            for (int fd : {begonnen[0], begonnen[1], wartet[0], wartet[1]}) ::close(fd);
            for (pid_t kind : {erster, zweiter}) {
                int status = -1;
                QCOMPARE(waitpid(kind, &status, 0), kind);
                QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                         qPrintable(QString("try %1: status %2").arg(versuch).arg(status)));
            }
            QCOMPARE(jetDateien(teil), (QStringList{"vereine.kol", "vereine.kol.jet"}));
            QCOMPARE(jetInhalt(datei + ".jet"), original);
            QCOMPARE(db::Connection::open(datei, db::FileKind::ClubDatabase)
                         ->scalar("SELECT count(*) FROM Mitgliedschaft")
                         .toInt(),
                     600);
        }
    }

    // A file of the old program that another program holds open (under the
    // same lock file) is not converted under it.
    void anderesProgramm() {
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(8));
        int bereit[2], ende[2];
        QVERIFY(pipe(bereit) == 0 && pipe(ende) == 0);
        const pid_t kind = fork();
        if (kind == 0) {
            db::acquireLock(pfad);
            char x = 1;
            (void)!write(bereit[1], &x, 1);
            (void)!read(ende[0], &x, 1);
            ::_exit(0);
        }
        char x = 0;
        QCOMPARE(read(bereit[0], &x, 1), ssize_t(1));
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Ok);
        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name), kol::Umwandlung::Fehlgeschlagen);
        QCOMPARE(dialoge.messages().value(0),
                 "Datei >" + pfad + "< konnte nicht geöffnet werden!\r\n3045 - Die Datei '" + pfad +
                     "' wird von einem anderen Programm verwendet.");
        QCOMPARE(jetInhalt(pfad), original);
        QCOMPARE(jetDateien(ordner->path()), (QStringList{"vereine.kol", "vereine.ldb"}));
        (void)!write(ende[1], &x, 1);
        QCOMPARE(waitpid(kind, nullptr, 0), kind);
    }

    // The notice shows the table being copied and its rows so far.
    void hinweisZeigtTabelle() {
        jetDatei(pfad);
        quelleSetzen(vereinsTabellen(8, 600));
        // The reading goes on from each step only once the count it reported
        // after the step before is shown here, so each count is read on its
        // own; and it reports after every step, as a step lasts longer than
        // the 50 ms the reader keeps between two counts.
        int angezeigt[2];
        QVERIFY(pipe(angezeigt) == 0);
        jet::stepHook = [&angezeigt, erster = true](const char* schritt) mutable {
            if (std::strcmp(schritt, "rows") != 0) return;
            char x;
            if (erster)
                // In the reading child: a test that is gone ends the wait.
                ::close(angezeigt[1]);
            else
                (void)!::read(angezeigt[0], &x, 1);
            erster = false;
            QThread::msleep(60);
        };
        JetAnzeige anzeige;
        anzeige.gezeigt = angezeigt[1];
        QString name = pfad;
        const kol::Umwandlung u = DateiUmwandeln(name, &anzeige);
        ::close(angezeigt[0]);
        ::close(angezeigt[1]);
        QCOMPARE(u, kol::Umwandlung::Bereit);
        const QString gezeigt = anzeige.zeilen.join('|');
        QVERIFY2(QRegularExpression("2 Tabelle Schuetzendaten: (256|512) Zeilen")
                     .match(gezeigt)
                     .hasMatch(),
                 qPrintable(gezeigt));
    }

    // A reading held up is waited for under the notice in the main window,
    // past any window of inactivity a test would allow, until Escape on the
    // notice ends it: the file is told as not converted (no word of damage)
    // and left as it was, the reader is gone and the window usable again.
    void escapeBeendetWarten() {
        const QByteArray original = jetDatei(pfad);
        quelleSetzen(vereinsTabellen(8, 600));
        // The reader stops at its first rows, as a busy machine may hold it.
        jet::stepHook = [](const char* schritt) {
            if (std::strcmp(schritt, "rows") == 0) ::raise(SIGSTOP);
        };
        QWidget haupt;
        haupt.show();
        kol::UmwandelnHinweis anzeige(&haupt);
        pid_t leser = 0;
        bool angehalten = false;
        jet::watchHook = [&](pid_t pid) {
            leser = pid;
            if (angehalten || prozessZustand(pid) != 'T' || !anzeige.hinweis()) return;
            angehalten = true;
            QCoreApplication::postEvent(
                anzeige.hinweis(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        };
        ui::ScriptedDialogs dialoge;
        dialoge.answerMessage(ui::Answer::Ok);
        QString name = pfad;
        QCOMPARE(DateiUmwandeln(name, &anzeige), kol::Umwandlung::Fehlgeschlagen);
        QVERIFY(angehalten);
        QVERIFY(name.isEmpty());
        QCOMPARE(dialoge.messages().size(), 1);
        const QString gemeldet = "Datei >" + pfad +
                                 "< konnte nicht geöffnet werden!\r\n3059 - Das Lesen der Datei '" +
                                 pfad +
                                 "' wurde abgebrochen. Die Datei wurde nicht umgewandelt und "
                                 "bleibt unverändert.";
        QCOMPARE(dialoge.messages()[0], gemeldet);
        QCOMPARE(jetInhalt(pfad), original);
        QCOMPARE(jetDateien(ordner->path()), QStringList{"vereine.kol"});
        QVERIFY(leser > 0);
        QCOMPARE(::waitpid(leser, nullptr, WNOHANG), -1);
        QVERIFY(haupt.isEnabled());
        QVERIFY(!anzeige.hinweis());
    }

    // "Datei anhängen" reads a copy; the source is left as it is.
    void anhaengen() {
        const QString quelle = ordner->filePath("alt.kol");
        const QByteArray original = jetDatei(quelle);
        quelleSetzen(vereinsTabellen(8));
        const QString ziel = ordner->filePath("ziel.kol");
        DatenbankErstellen(ziel);
        auto c = db::Connection::open(ziel, db::FileKind::ClubDatabase);
        JetAnzeige anzeige;
        QString name = quelle;
        const kol::AnhaengenZähler z = kol::DateiAnhaengen(name, *c, anzeige, kol::KonfliktFragen);
        QCOMPARE(z.vereine, 2);
        QCOMPARE(c->scalar("SELECT count(*) FROM Mitgliedschaft").toInt(), 2);
        QCOMPARE(anzeige.ablauf.value(0), QString("beginnen Datei umwandeln"));
        c->close();
        QCOMPARE(jetInhalt(quelle), original);
        QCOMPARE(jetDateien(ordner->path()), (QStringList{"alt.kol", "ziel.kol"}));
    }

    // A disciplines file of an older layout: copied, then rewritten by the
    // load as a file of this program's own older layout would be.
    void voreinstellung() {
        const QString datei = ordner->filePath("wkak.pro");
        const QByteArray original = jetDatei(datei);
        Tabelle d{ZelModul::DisziplinenTabelle(), {}};
        // Older: no targets, calibre and tenths.
        d.def.columns.erase(d.def.columns.begin() + 27, d.def.columns.end());
        const QVariantHash werte{
            {"Name", "Luftgewehr "}, {"Serienanzahl", 4}, {"SchußProSerie", 10},
            {"WertungsOption", 0},   {"Finale", false},   {"FinalTeilnehmer", 8},
            {"FinalSchüsse", 10},    {"ZwSuNachSer", 0},  {"SpoNr", "1.10 "}};
        d.zeile(werte);
        Tabelle k{{"Altersklassen",
                   {{"Name", FieldType::Text, 30}, {"KlassenNr", FieldType::Integer}},
                   {}},
                  {}};
        k.zeile({{"Name", "Schüler "}, {"KlassenNr", 10}});
        k.zeile({{"Name", "Jugend "}, {"KlassenNr", 20}});
        quelleSetzen({d, k});
        QString name = datei;
        ZelModul::WkAkLesen(name, ordner->path(), [](auto&&...) { return ui::Answer::Ok; });
        QCOMPARE(ZelModul::DisziplinenAnzahl, 1);
        QCOMPARE(int(ZelModul::Disziplinen[0].ScheibeNr1), 1);
        QCOMPARE(ZelModul::KlassenAnzahl, 2);
        QCOMPARE(ZelModul::Klassen[1].KlassenNr, QString("20"));
        QCOMPARE(ZelModul::Klassen[1].KlassenRang, 1);
        QCOMPARE(jetInhalt(datei + ".jet"), original);
        auto c = db::Connection::open(datei, db::FileKind::Disciplines);
        QCOMPARE(c->columns("Disziplinen").size(), ZelModul::DisziplinenTabelle().columns.size());
        QCOMPARE(c->scalar("SELECT Kaliber FROM Disziplinen").toFloat(), 4.5f);
        c->close();
        // The load's own backup holds the copy in the older layout.
        QCOMPARE(db::Connection::open(ordner->filePath("wkak.alt"), db::FileKind::Disciplines)
                     ->columns("Disziplinen")
                     .size(),
                 27);
        QCOMPARE(jetDateien(ordner->path()), (QStringList{"wkak.alt", "wkak.pro", "wkak.pro.jet"}));
    }

    // A run that holds the file alone past the deadline (hung, or a very
    // long conversion) makes it a file in use: the wait for it ends.
    void andererLaufHaeltZuLange() {
        const QString ordnerJet = qEnvironmentVariable("KOL_JET_FIXTURES");
        if (ordnerJet.isEmpty())
            QSKIP("KOL_JET_FIXTURES is not set: the Jet files lie in ../shared/fixtures/jet");
        const QString datei = ordner->filePath("alt.kol");
        QVERIFY(QFile::copy(QDir(ordnerJet).filePath("move2.mdb"), datei));
        QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner);
        int gehalten[2], los[2];
        QVERIFY(pipe(gehalten) == 0 && pipe(los) == 0);
        const pid_t kind = fork();
        if (kind == 0) {
            ::close(los[1]);
            char x = 1;
            const db::SoleLock allein(datei);
            if (allein.held()) (void)!write(gehalten[1], &x, 1);
            // Held until told, or until the test is gone; let go after the
            // program's usual deadline twice over in any case, so that a run
            // that waits for ever fails here rather than hangs.
            pollfd p{los[0], POLLIN, 0};
            (void)!poll(&p, 1, 2 * db::lockWaitMs);
            _exit(0);
        }
        ::close(los[0]);
        ::close(gehalten[1]);
        char x = 0;
        QCOMPARE(read(gehalten[0], &x, 1), 1);
        const int frist = db::lockWaitMs;
        db::lockWaitMs = 300;
        QElapsedTimer uhr;
        uhr.start();
        long nummer = 0;
        try {
            jet::convertInPlace(datei, db::FileKind::Disciplines,
                                [](const QString&) { return true; });
        } catch (const db::DbError& e) {
            nummer = e.number();
        }
        const qint64 gewartet = uhr.elapsed();
        db::lockWaitMs = frist;
        (void)!write(los[1], &x, 1);
        QCOMPARE(waitpid(kind, nullptr, 0), kind);
        for (int fd : {gehalten[0], los[1]}) ::close(fd);
        QCOMPARE(nummer, long(db::err::FileLocked));
        // Ended by the deadline set, not by the usual one.
        QVERIFY2(gewartet < frist, qPrintable(QString::number(gewartet)));
        QVERIFY(QFile::exists(datei) && !QFile::exists(datei + ".jet"));
    }

    // A disciplines file of the old program in which a discipline was
    // moved and then deleted (its pointer's slot flagged 0xC000 and the
    // table's count lowered, as the engine deletes): the data its move
    // left behind is not loaded. (Before its deletion the row's last edit
    // held labels too long for the load.)
    void voreinstellungVerschobeneZeile() {
        const QString ordnerJet = qEnvironmentVariable("KOL_JET_FIXTURES");
        if (ordnerJet.isEmpty())
            QSKIP("KOL_JET_FIXTURES is not set: the Jet files lie in ../shared/fixtures/jet");
        const QString datei = ordner->filePath("wkak.pro");
        QVERIFY(QFile::copy(QDir(ordnerJet).filePath("move2.mdb"), datei));
        QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner);
        {
            QFile f(datei);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Page 26, slot 1: the pointer of row 2; page 24, offset 16: the count.
            for (const auto& [at, wert] :
                 {std::pair{26 * 4096 + 16, 0xcf24}, {24 * 4096 + 16, 29}}) {
                QVERIFY(f.seek(at));
                const char le[2] = {char(wert & 0xff), char(wert >> 8)};
                QCOMPARE(f.write(le, 2), qint64(2));
            }
        }
        jet::openSource = [](const QString& p) { return std::make_unique<DisziplinenAusJet>(p); };
        QString name = datei;
        ZelModul::WkAkLesen(name, ordner->path(), [](auto&&...) { return ui::Answer::Ok; });
        QStringList namen;
        for (int i = 0; i < ZelModul::DisziplinenAnzahl; ++i)
            namen << ZelModul::Disziplinen[size_t(i)].Name;
        QStringList soll;
        for (int i = 1; i <= 30; ++i)
            if (i != 2) soll << QString("Disziplin %1").arg(i);
        QCOMPARE(namen, soll);
    }

    // An auto-number value met twice (the old engine keeps no index on it)
    // refuses the file with its name, the table, the column and the value;
    // the original stays as it was and nothing is left beside it. In key
    // order, after keys out of order (sorted in memory, and through a
    // temporary table), and in the shooters' table.
    void doppelterSchluessel_data() {
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QList<int>>("schluessel");
        QTest::addColumn<bool>("imSpeicher");
        QTest::addColumn<int>("wert");
        QTest::newRow("in order") << "Vereinsliste" << QList<int>{3, 3} << true << 3;
        QTest::newRow("out of order, in memory")
            << "Vereinsliste" << QList<int>{3, 5, 4, 4} << true << 4;
        QTest::newRow("out of order, temporary table")
            << "Vereinsliste" << QList<int>{3, 5, 4, 4} << false << 4;
        QTest::newRow("shooters") << "Schuetzendaten" << QList<int>{1, 7, 2, 7} << true << 7;
        QTest::newRow("out of order, temporary table, after others that went in")
            << "Schuetzendaten" << QList<int>{1, 9, 2, 6, 3, 6} << false << 6;
        QTest::newRow("out of order, temporary table, a key in the table already")
            << "Schuetzendaten" << QList<int>{1, 9, 2, 4, 9} << false << 9;
        QTest::newRow("a file name holding %3") << "Vereinsliste" << QList<int>{3, 3} << true << 3;
    }
    void doppelterSchluessel() {
        QFETCH(QString, tabelle);
        QFETCH(QList<int>, schluessel);
        QFETCH(bool, imSpeicher);
        QFETCH(int, wert);
        if (QString(QTest::currentDataTag()).contains('%'))
            pfad = ordner->filePath("Verein %3%4.kol");
        if (!imSpeicher) jet::sortInMemoryBytes = 0;
        std::vector<Tabelle> t = vereinsTabellen(8, 6);
        Tabelle& doppelt = t[tabelle == "Vereinsliste" ? 0 : 1];
        doppelt.zeilen.resize(std::min(doppelt.zeilen.size(), size_t(schluessel.size())));
        while (doppelt.zeilen.size() < size_t(schluessel.size()))
            doppelt.zeilen.push_back(doppelt.zeilen.back());
        for (int i = 0; i < schluessel.size(); ++i) doppelt.zeilen[size_t(i)][0] = schluessel[i];
        abgelehnt(t, "3022 - Die Datei '" + pfad +
                         "' kann nicht übernommen werden: In der Tabelle " + tabelle +
                         QString(" steht der Wert %1 der Spalte ").arg(wert) +
                         (tabelle == "Vereinsliste" ? "VereinsID" : "M_ID") +
                         " mehrmals, und welche dieser Zeilen die übrigen Daten meinen, ist "
                         "nicht zu erkennen. Die Datei selbst bleibt unverändert.");
    }

    // A text longer than its column (the old engine kept it) refuses the
    // file with its name, the table, the column and the value, as a key met
    // twice does; the original stays as it was and nothing is left beside
    // it. Characters are counted, not bytes. In key order, after keys out of
    // order (sorted in memory, and through a temporary table).
    void zuLangerText_data() {
        QTest::addColumn<QList<int>>("schluessel");
        QTest::addColumn<bool>("imSpeicher");
        QTest::addColumn<QString>("titel");    // of the last row; 30 characters fit
        QTest::addColumn<QString>("vorname");  // of the last row; 30 characters fit
        const QString lang = QString(31, u'x');
        QTest::newRow("in order") << QList<int>{1, 2, 3, 4, 5, 6} << true << "Dr." << lang;
        QTest::newRow("umlauts counted as characters")
            << QList<int>{1, 2, 3, 4, 5, 6} << true << QString(20, u'ü') << QString(31, u'ä');
        QTest::newRow("out of order, in memory")
            << QList<int>{1, 9, 2, 5, 3, 4} << true << "Dr." << lang;
        QTest::newRow("out of order, temporary table")
            << QList<int>{1, 9, 2, 5, 3, 4} << false << "Dr." << lang;
        QTest::newRow("a file name and a value holding %5")
            << QList<int>{1, 2, 3, 4, 5, 6} << true << "Dr." << QString(28, u'x') + "%5%1";
    }
    void zuLangerText() {
        QFETCH(QList<int>, schluessel);
        QFETCH(bool, imSpeicher);
        QFETCH(QString, titel);
        QFETCH(QString, vorname);
        if (QString(QTest::currentDataTag()).contains('%'))
            pfad = ordner->filePath("Verein %5%2.kol");
        if (!imSpeicher) jet::sortInMemoryBytes = 0;
        std::vector<Tabelle> t = vereinsTabellen(8, 6);
        std::vector<jet::Row>& zeilen = t[1].zeilen;
        for (int i = 0; i < schluessel.size(); ++i) zeilen[size_t(i)][0] = schluessel[i];
        zeilen.back()[2] = titel;
        zeilen.back()[3] = vorname;
        abgelehnt(t, "3163 - Die Datei '" + pfad +
                         "' kann nicht übernommen werden: In der Tabelle Schuetzendaten ist der "
                         "Wert '" +
                         vorname +
                         "' der Spalte M_Vorname länger als die 30 Zeichen, die sie fasst. Die "
                         "Datei selbst bleibt unverändert.");
    }

    // Layouts: a file in the current format is read as it is; a certificate
    // file in the old format goes through the conversion of old layouts.
    // The reading shows the program's busy notice, naming the file.
    void layout_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("alt");
        QTest::newRow("ID card") << 4 << false;
        QTest::newRow("old certificate") << 1 << true;
    }
    void layout() {
        QFETCH(int, art);
        QFETCH(bool, alt);
        const QString datei = ordner->filePath("karte.lay");
        const QByteArray original = jetDatei(datei);
        std::vector<Tabelle> t;
        for (const char* name :
             alt ? std::vector<const char*>{"Einzelurkunde", "Mannschaftsurkunde", "Vereinsurkunde"}
                 : std::vector<const char*>{"Layout"}) {
            Tabelle tab{LayoutTabelle(name), {}};
            if (alt) tab.def.columns.erase(tab.def.columns.begin());
            t.push_back(tab);
        }
        t[0].zeile({{"Typ", 9},
                    {"XPos", 11906},
                    {"YPos", 16838},
                    {"Font", "hinter.bmp "},
                    {"Text", alt ? "hinter.bmp " : "Ausweis"},
                    {"Fontsize", 0},
                    {"Forecolor", 0},
                    {"Bindung", 0},
                    {"Anker", 0},
                    {"Ausrichtung", 0},
                    {"Fontbold", false},
                    {"Fontitalic", false}});
        t[0].zeile({{"Typ", 0},
                    {"XPos", 100},
                    {"YPos", 200},
                    {"Font", "Arial "},
                    {"Text", "Hallo "},
                    {"Fontsize", 12},
                    {"Forecolor", 0},
                    {"Bindung", 0},
                    {"Anker", 1},
                    {"Ausrichtung", 0},
                    {"Fontbold", true},
                    {"Fontitalic", false}});
        quelleSetzen(t);
        kol::UmwandelnHinweis::fuerJetDateienEinrichten();
        QString gezeigt;
        jet::stepHook = [&gezeigt](const char* schritt) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* h = qobject_cast<ZelHinweis*>(w); h && h->isVisible())
                    gezeigt += QString::fromLatin1(schritt) + ": " + h->Zeile1->text() + '|';
        };
        ui::ScriptedDialogs dialoge;
        LayoutFeldListe felder(1);
        QString name = datei;
        QVERIFY(DateiLesen(name, art, false, felder));
        // Up as the copy begins, gone before the copy is converted.
        QCOMPARE(gezeigt, QString("copying: Datei umwandeln: karte.lay|"));
        QCOMPARE(name, datei);
        QCOMPARE(felder.size(), size_t(2));
        QCOMPARE(felder[1].Text, QString("Hallo"));
        QCOMPARE(felder[1].FontBold, true);
        QCOMPARE(jetInhalt(datei + ".jet"), original);
        QStringList soll{"karte.lay", "karte.lay.jet"};
        if (alt) soll.prepend("karte.alt");
        QCOMPARE(jetDateien(ordner->path()), soll);
    }
};

QTEST_MAIN(TestJetUmwandeln)
#include "tst_jetumwandeln.moc"
