// Reading the old program's files through libmdb and copying them into this
// program's format: the public Jet files of the fixture folder, damaged
// files, and a reader that crashes, is held up or stops working.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "../Fifo.h"
#include "../Prozesszustand.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/LockFile.h"
#include "platform/jet/JetFile.h"
#include "platform/jet/MdbReader.h"

namespace {

// The fixture folder comes from KOL_JET_FIXTURES, which scripts/test and
// .ci/run point at ../shared/fixtures/jet. Set but missing fails; unset
// skips.
#define JET_FIXTURE(var, name)                                                             \
    const QString fixtureFolder = qEnvironmentVariable("KOL_JET_FIXTURES");                \
    if (fixtureFolder.isEmpty())                                                           \
        QSKIP("KOL_JET_FIXTURES is not set: the Jet files lie in ../shared/fixtures/jet"); \
    QVERIFY2(QFileInfo(fixtureFolder).isDir(),                                             \
             qPrintable("KOL_JET_FIXTURES names no folder: " + fixtureFolder));            \
    const QString var = QDir(fixtureFolder).filePath(name);                                \
    QVERIFY2(QFileInfo(var).isFile(), qPrintable("missing fixture: " + var))

// 16-bit values written at byte offsets of a file.
using Patches = QList<QPair<int, int>>;

// A source that only lets its reading go wrong.
class BrokenSource : public jet::TableSource {
  public:
    explicit BrokenSource(int how) : how_(how) {}
    std::vector<db::TableDef> tables() override {
        return {{"T", {{"N", db::FieldType::Long}}, {}}};
    }
    void readRows(const db::TableDef&, const jet::RowSink& sink) override {
        sink({QVariant(1)});
        if (how_ == SIGSEGV) {
            // As the library would crash, past the test's own handler.
            ::signal(SIGSEGV, SIG_DFL);
            ::raise(SIGSEGV);
        }
        for (;;) pause();
    }

  private:
    int how_;
};

// A thousand rows, held up at the five hundredth: the reader stops (as a
// machine or a user may hold it), spins without delivering a row (a reader
// caught in a loop; for thirty of the windows in which it must report
// progress, so that a program that never ends it fails rather than hangs),
// or waits for ever.
class HeldUpSource : public jet::TableSource {
  public:
    enum How { Stops, Busy, Waits };
    explicit HeldUpSource(How how) : how_(how) {}
    std::vector<db::TableDef> tables() override {
        return {{"T", {{"N", db::FieldType::Long}}, {}}};
    }
    void readRows(const db::TableDef&, const jet::RowSink& sink) override {
        for (int i = 0; i < 1000; ++i) {
            sink({QVariant(i)});
            if (i == 500) holdUp();
        }
    }

  private:
    void holdUp() {
        if (how_ == Stops) ::raise(SIGSTOP);
        if (how_ == Waits)
            for (;;) pause();
        if (how_ != Busy) return;
        QElapsedTimer busy;
        busy.start();
        volatile unsigned work = 0;
        while (busy.elapsed() < 30 * qint64(jet::idleLimitMs)) work = work + 1;
    }
    How how_;
};

// Many rows, of which one, well after the first, the reading cannot give
// ("read") or the copy refuses ("write": a text longer than its column).
class FailingSource : public jet::TableSource {
  public:
    explicit FailingSource(QString how) : how_(std::move(how)) {}
    std::vector<db::TableDef> tables() override {
        return {{"T", {{"N", db::FieldType::Long}, {"S", db::FieldType::Text, 5}}, {}}};
    }
    void readRows(const db::TableDef&, const jet::RowSink& sink) override {
        for (int i = 0; i < 200000; ++i) {
            if (i == 50000 && how_ == "read") throw jet::unreadableError("x.mdb", "Seite 7");
            sink({QVariant(i), QVariant(QString(i == 50000 ? "zu lang" : "abc"))});
        }
    }

  private:
    QString how_;
};

}  // namespace

class TestJetLesen : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // A copy of the fixture in this test's folder (the folder is read-only).
    QString copyOf(const QString& fixture) {
        const QString p = dir.filePath(QFileInfo(fixture).fileName());
        if (!QFileInfo::exists(p)) QFile::copy(fixture, p);
        return p;
    }

    // The fixture copied into this program's format, once per file.
    QString converted(const QString& fixture) {
        const QString target = dir.filePath(QFileInfo(fixture).fileName() + ".kol");
        if (!QFileInfo::exists(target))
            jet::copyJetFile(copyOf(fixture), target, db::FileKind::Any);
        return target;
    }

  private slots:
    void cleanup() {
        jet::openSource = [](const QString& p) { return std::make_unique<jet::MdbReader>(p); };
        jet::idleLimitMs = 60000;
        jet::watchHook = nullptr;
    }

    void tablesAndRowCounts_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("Jet 3") << "nwind.mdb"
                               << QStringList{"Order Details", "Orders",     "Products",
                                              "Shippers",      "Categories", "Customers",
                                              "Employees",     "Suppliers",  "Umsätze"}
                               << QList<int>{2155, 830, 77, 3, 8, 91, 9, 29, 830};
        QTest::newRow("Jet 4") << "DateTestDatabase.mdb" << QStringList{"DateTest"}
                               << QList<int>{6};
        QTest::newRow("moved rows")
            << "overflowTestV2000.mdb" << QStringList{"Table1"} << QList<int>{7};
        QTest::newRow("changed indexes")
            << "testIndexPropertiesV2000.mdb"
            << QStringList{"TableIgnoreNulls1",      "TableIgnoreNulls1_temp", "TableIgnoreNulls2",
                           "TableIgnoreNulls2_temp", "TableUnique1_temp",      "TableUnique2_temp"}
            << QList<int>{10, 0, 11, 0, 10, 11};
        QTest::newRow("deleted column")
            << "delColTestV2000.mdb" << QStringList{"Table1"} << QList<int>{2};
        QTest::newRow("row moved twice")
            << "move2.mdb" << QStringList{"Disziplinen"} << QList<int>{30};
    }
    void tablesAndRowCounts() {
        QFETCH(QString, file);
        QFETCH(QStringList, tables);
        QFETCH(QList<int>, rows);
        JET_FIXTURE(fixture, file);
        QVERIFY(jet::isJetFile(copyOf(fixture)));
        auto c = db::Connection::open(converted(fixture));
        QStringList found;
        db::Query q(*c,
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                    "'sqlite%' ORDER BY rowid");
        while (q.next()) found << q.value(0).toString();
        QCOMPARE(found, tables);
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(c->scalar(QString("SELECT count(*) FROM \"%1\"").arg(tables[i])).toInt(),
                     rows[i]);
    }

    // One value of each kind, as a reader of the copy gets it.
    void values_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");
        const QString nw = "nwind.mdb", dt = "DateTestDatabase.mdb";
        auto row = [](const char* name, const QString& file, const char* sql, QVariant v) {
            QTest::newRow(name) << file << QString::fromUtf8(sql) << v;
        };
        row("accents", nw,
            "SELECT City || '|' || Address FROM Customers WHERE CustomerID = 'ANATR'",
            QString("México D.F.|Avda. de la Constitución 2222"));
        row("blanks kept", nw, "SELECT Address FROM Customers WHERE CustomerID = 'ANTON'",
            QString("Mataderos  2312"));
        row("null text", nw, "SELECT Region FROM Customers WHERE CustomerID = 'ALFKI'", QVariant());
        row("null number", nw, "SELECT ReportsTo FROM Employees WHERE EmployeeID = 2", QVariant());
        row("line break", nw, "SELECT Address FROM Employees WHERE EmployeeID = 1",
            QString("507 - 20th Ave. E.\r\nApt. 2A"));
        row("umlaut table", nw, "SELECT ShipCity FROM \"Umsätze\" WHERE OrderID = 10330",
            QString("Barquisimeto"));
        row("memo", nw, "SELECT substr(Notes, 1, 23) FROM Employees WHERE EmployeeID = 1",
            QString("Education includes a BA"));
        row("picture", nw, "SELECT length(Photo) FROM Employees WHERE EmployeeID = 1", 21626);
        row("currency", nw, "SELECT UnitPrice FROM Products WHERE ProductID = 5", 21.35);
        row("single", nw,
            "SELECT Discount FROM \"Order Details\" WHERE OrderID = 10250 AND ProductID = 51",
            double(0.15f));
        row("integer", nw, "SELECT UnitsInStock FROM Products WHERE ProductID = 2", 17);
        row("yes", nw, "SELECT Discontinued FROM Products WHERE ProductID = 5", true);
        row("no", nw, "SELECT Discontinued FROM Products WHERE ProductID = 4", false);
        row("date", nw, "SELECT BirthDate FROM Employees WHERE EmployeeID = 1", QDate(1948, 12, 8));
        row("date 1994", nw, "SELECT OrderDate FROM Orders WHERE OrderID = 10330",
            QDate(1994, 11, 16));
        row("year 9999", dt, "SELECT DateTimeCol FROM DateTest WHERE IDCol = 2", QDate(9999, 1, 1));
        row("before 1900", dt, "SELECT DateTimeCol FROM DateTest WHERE IDCol = 3",
            QDate(1898, 1, 1));
        row("day before the base", dt, "SELECT DateCol FROM DateTest WHERE IDCol = 3",
            QDate(1899, 1, 1));
        row("before 1000", dt, "SELECT DateTimeCol FROM DateTest WHERE IDCol = 4",
            QDate(632, 1, 1));
        row("Jet 4 memo, line break", dt, "SELECT LongTextCol FROM DateTest WHERE IDCol = 6",
            QString("New line\r\nin field"));
        row("Jet 4 text", dt, "SELECT ShortTextCol FROM DateTest WHERE IDCol = 5",
            QString("Escaped new line \\r\\n in field"));
    }
    void values() {
        QFETCH(QString, file);
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        JET_FIXTURE(fixture, file);
        auto c = db::Connection::open(converted(fixture));
        const QVariant v = c->scalar(sql);
        QCOMPARE(v.isNull(), expected.isNull());
        if (!expected.isNull()) QCOMPARE(v, expected);
    }

    // A row that an edit lengthened was moved to another page; it is read
    // in its own place all the same. The rows name themselves ("row3col3").
    void movedRowsInTheirPlace() {
        JET_FIXTURE(fixture, "overflowTestV2000.mdb");
        auto c = db::Connection::open(converted(fixture));
        QCOMPARE(c->scalar("SELECT group_concat(substr(coalesce(data1, data3, data4), 4, 1), '') "
                           "FROM (SELECT * FROM Table1 ORDER BY rowid)")
                     .toString(),
                 QString("1234567"));
        QCOMPARE(c->scalar("SELECT data9 FROM Table1 WHERE data3 = 'row3col3'").toString(),
                 QString("row3col9"));
    }

    // Moved data that no live pointer leads to is no row: what a second move
    // left behind, and the data of a moved row that was deleted (its
    // pointer's slot flagged 0xC000 and the table's count lowered, as the
    // engine deletes). `patches` are 16-bit values at byte offsets of the
    // test's copy; the rows are named by `sql` in the copy's order.
    void orphanedMovedDataIsNoRow_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Patches>("patches");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        const QString names =
            "SELECT group_concat(substr(Name, 11), ',') FROM "
            "(SELECT Name FROM Disziplinen ORDER BY rowid)";
        QString all;
        for (int i = 1; i <= 30; ++i) all += (i > 1 ? "," : "") + QString::number(i);
        QTest::newRow("moved twice, no pointer to the first move")
            << "move2.mdb" << Patches{} << names << all;
        // Page 26 holds the rows; slot 1 points to the last move of row 2,
        // page 24 is the table's definition with its count at 16.
        QTest::newRow("moved twice, then deleted")
            << "move2.mdb" << Patches{{26 * 4096 + 16, 0xcf24}, {24 * 4096 + 16, 29}} << names
            << QString(all).remove(QRegularExpression("^1,2,")).prepend("1,");
        // Page 27 holds the rows; slot 2 points to the moved data of row 3.
        QTest::newRow("moved once, then deleted")
            << "overflowTestV2000.mdb" << Patches{{27 * 4096 + 18, 0xcf9d}, {24 * 4096 + 16, 6}}
            << "SELECT group_concat(substr(coalesce(data1, data3, data4), 4, 1), '') "
               "FROM (SELECT * FROM Table1 ORDER BY rowid)"
            << "124567";
    }
    void orphanedMovedDataIsNoRow() {
        QFETCH(QString, file);
        QFETCH(Patches, patches);
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        JET_FIXTURE(fixture, file);
        const QString source = dir.filePath(QTest::currentDataTag() + QString(".mdb"));
        QFile::remove(source);
        QVERIFY(QFile::copy(fixture, source));
        QFile f(source);
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (const auto& [at, value] : patches) {
            QVERIFY(f.seek(at));
            const uchar le[2] = {uchar(value & 0xff), uchar(value >> 8)};
            QCOMPARE(f.write(reinterpret_cast<const char*>(le), 2), qint64(2));
        }
        f.close();
        const QString target = source + ".kol";
        jet::copyJetFile(source, target, db::FileKind::Any);
        auto c = db::Connection::open(target);
        QCOMPARE(c->scalar(sql).toString(), rows);
    }

    // The row moved twice has the values of its last edit: series labels
    // filled with "Ä" to 55 characters (the first move left 20 behind).
    void movedTwiceHasItsLastValues() {
        JET_FIXTURE(fixture, "move2.mdb");
        auto c = db::Connection::open(converted(fixture));
        for (int n : {1, 12})
            QCOMPARE(c->scalar(QString("SELECT BezSer%1 FROM Disziplinen WHERE Name = "
                                       "'Disziplin 2'")
                                   .arg(n))
                         .toString(),
                     QString("Serie %1 ").arg(n).leftJustified(55, QChar(0xC4)));
    }

    // Every index of tables whose indexes or columns were changed, found by
    // its columns' ids: "table.index(columns)", "unique" where it is. A
    // second index of the same name takes its table's in front.
    void indexesOfChangedTables_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("indexes");
        QTest::newRow("index properties")
            << "testIndexPropertiesV2000.mdb"
            << QStringList{"TableIgnoreNulls1.DataIndex(data)",
                           "TableIgnoreNulls1.PrimaryKey(row) unique",
                           "TableIgnoreNulls1_temp.TableIgnoreNulls1_temp_DataIndex(data)",
                           "TableIgnoreNulls1_temp.TableIgnoreNulls1_temp_PrimaryKey(row) unique",
                           "TableIgnoreNulls2.TableIgnoreNulls2_DataIndex(data1,data2)",
                           "TableIgnoreNulls2.TableIgnoreNulls2_PrimaryKey(row) unique",
                           "TableIgnoreNulls2_temp.TableIgnoreNulls2_temp_DataIndex(data1,data2)",
                           "TableIgnoreNulls2_temp.TableIgnoreNulls2_temp_PrimaryKey(row) unique",
                           "TableUnique1_temp.TableUnique1_temp_DataIndex(data) unique",
                           "TableUnique1_temp.TableUnique1_temp_PrimaryKey(row) unique",
                           "TableUnique2_temp.TableUnique2_temp_DataIndex(data1,data2) unique",
                           "TableUnique2_temp.TableUnique2_temp_PrimaryKey(row) unique"};
        QTest::newRow("deleted column")
            << "delColTestV2000.mdb" << QStringList{"Table1.id(id)", "Table1.id2(id2)"};
    }
    void indexesOfChangedTables() {
        QFETCH(QString, file);
        QFETCH(QStringList, indexes);
        JET_FIXTURE(fixture, file);
        auto c = db::Connection::open(converted(fixture));
        QStringList found;
        db::Query q(*c,
                    "SELECT m.name || '.' || il.name || '(' || (SELECT group_concat(name, ',') "
                    "FROM (SELECT name FROM pragma_index_info(il.name) ORDER BY seqno)) || ')' "
                    "|| CASE il.\"unique\" WHEN 1 THEN ' unique' ELSE '' END "
                    "FROM sqlite_master m JOIN pragma_index_list(m.name) il "
                    "WHERE m.type = 'table' AND il.origin = 'c' ORDER BY m.name, il.name");
        while (q.next()) found << q.value(0).toString();
        QCOMPARE(found, indexes);
    }

    // The copy is a file of this program: typed columns, the indexes under
    // names of their own, and auto-numbers that go on counting.
    void copyIsAFileOfThisProgram() {
        JET_FIXTURE(fixture, "nwind.mdb");
        const QString target = dir.filePath("eigene.kol");
        jet::copyJetFile(copyOf(fixture), target, db::FileKind::ClubDatabase);
        auto c = db::Connection::open(target, db::FileKind::ClubDatabase);
        const QString orders =
            c->scalar("SELECT sql FROM sqlite_master WHERE name = 'Orders'").toString();
        QVERIFY2(orders.contains("\"OrderID\" INTEGER PRIMARY KEY AUTOINCREMENT"),
                 qPrintable(orders));
        QVERIFY2(orders.contains("\"CustomerID\" VARCHAR(5)"), qPrintable(orders));
        QCOMPARE(c->scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = "
                           "'PrimaryKey'")
                     .toInt(),
                 1);
        QCOMPARE(c->scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name "
                           "NOT LIKE 'sqlite%'")
                     .toInt(),
                 33);
        const qint64 last = c->scalar("SELECT max(OrderID) FROM Orders").toLongLong();
        c->execute("INSERT INTO Orders (CustomerID) VALUES ('ALFKI')");
        QCOMPARE(c->lastInsertId(), last + 1);
    }

    void datesFromDays_data() {
        QTest::addColumn<double>("days");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("base") << 0.0 << QVariant(QDate(1899, 12, 30));
        QTest::newRow("noon") << 0.5
                              << QVariant(QDateTime(QDate(1899, 12, 30), QTime(12, 0), Qt::UTC));
        QTest::newRow("time counts forward before the base")
            << -1.25 << QVariant(QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
        QTest::newRow("a second before midnight")
            << 2.0 + 86399.0 / 86400.0
            << QVariant(QDateTime(QDate(1900, 1, 1), QTime(23, 59, 59), Qt::UTC));
        QTest::newRow("rounded to the next day") << 1.9999999999 << QVariant(QDate(1900, 1, 1));
        QTest::newRow("milliseconds kept")
            << 0.5 + 0.25 / 86400.0
            << QVariant(QDateTime(QDate(1899, 12, 30), QTime(12, 0, 0, 250), Qt::UTC));
        QTest::newRow("last day") << 2958465.0 << QVariant(QDate(9999, 12, 31));
        QTest::newRow("year 100") << -657434.0 << QVariant(QDate(100, 1, 1));
        QTest::newRow("beyond 9999") << 2958466.0 << QVariant();
        QTest::newRow("not a number") << std::nan("") << QVariant();
    }
    void datesFromDays() {
        QFETCH(double, days);
        QFETCH(QVariant, expected);
        QCOMPARE(jet::dateFromDays(days), expected);
    }

    // A replication id as the old engine shows it, from its 16 bytes: the
    // first three groups stored low byte first, the rest as they lie.
    void guidText() {
        const unsigned char bytes[16] = {0x6A, 0x27, 0x39, 0x8E, 0xA8, 0xBC, 0xC4, 0x4A,
                                         0x89, 0x1E, 0x49, 0x91, 0x1D, 0x84, 0x38, 0xDD};
        QCOMPARE(jet::guidText(bytes), QByteArray("{8E39276A-BCA8-4AC4-891E-49911D8438DD}"));
    }

    // A damaged file, and a reader that crashes, end as a file that cannot
    // be read: nothing is left where the copy was to be. A long value that
    // cannot be read as it was stored is damage in its table, never a value
    // of repeated pieces or an empty one: the first photo of Employees in
    // nwind.mdb, whose chain's second link leads back to its first (page
    // 97), and the notes of its second row, with a header that puts the
    // value in both places at once or inline, where nothing follows it.
    void unreadableLeavesNothing_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<Patches>("patches");
        QTest::newRow("first page only") << "first page" << Patches{};
        QTest::newRow("half a file") << "half" << Patches{};
        QTest::newRow("header, then nothing") << "header" << Patches{};
        QTest::newRow("reader crashes") << "crash" << Patches{};
        QTest::newRow("long value's chain loops") << "patched" << Patches{{97 * 2048 + 12, 0x6000}};
        QTest::newRow("long value in two places") << "patched" << Patches{{223040, 0xc000}};
        QTest::newRow("inline long value beyond its row") << "patched" << Patches{{223040, 0x8000}};
    }
    void unreadableLeavesNothing() {
        QFETCH(QString, what);
        QFETCH(Patches, patches);
        QString source = dir.filePath("damaged.mdb");
        QFile::remove(source);
        if (what == "patched") {
            JET_FIXTURE(fixture, "nwind.mdb");
            QVERIFY(QFile::copy(fixture, source));
            QFile f(source);
            QVERIFY(f.open(QIODevice::ReadWrite));
            for (const auto& [at, value] : patches) {
                QVERIFY(f.seek(at));
                const uchar le[2] = {uchar(value & 0xff), uchar(value >> 8)};
                QCOMPARE(f.write(reinterpret_cast<const char*>(le), 2), qint64(2));
            }
        } else if (what == "crash") {
            jet::openSource = [](const QString&) {
                return std::make_unique<BrokenSource>(SIGSEGV);
            };
        } else {
            JET_FIXTURE(fixture, "nwind.mdb");
            QFile in(fixture);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            bytes.truncate(what == "first page" ? 2048 : what == "half" ? bytes.size() / 2 : 32);
            QFile out(source);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        const QString target = dir.filePath("damaged.kol");
        try {
            jet::copyJetFile(source, target, db::FileKind::ClubDatabase);
            QFAIL("the copy succeeded");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), jet::kUnreadable);
            QVERIFY2(e.description().contains("nicht gelesen werden"), qPrintable(e.description()));
            if (what == "patched")
                QVERIFY2(e.description().contains("(Tabelle Employees)"),
                         qPrintable(e.description()));
        }
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(db::lockPath(target)));
    }

    // A reader held up, seen so and then continued, is waited for. One that
    // reports nothing new for the window in which it must report progress,
    // held for good, waiting for ever or spinning without delivering a row
    // (however busy), is ended after it as not finished, never as a damaged
    // file; nothing is left of the copy, and the reader is gone. The window
    // is shortened only where the reader outlasts any: once it is seen
    // stopped for good, or from the start where it never goes on.
    void heldUpReader_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("continued");
        QTest::newRow("stopped, then continued") << int(HeldUpSource::Stops) << true;
        QTest::newRow("spinning without a row") << int(HeldUpSource::Busy) << false;
        QTest::newRow("stopped for good") << int(HeldUpSource::Stops) << false;
        QTest::newRow("waiting for ever") << int(HeldUpSource::Waits) << false;
    }
    void heldUpReader() {
        QFETCH(int, how);
        QFETCH(bool, continued);
        const bool finishes = continued;
        constexpr int kurz = 1000;
        if (how != HeldUpSource::Stops) jet::idleLimitMs = kurz;
        jet::openSource = [how](const QString&) {
            return std::make_unique<HeldUpSource>(HeldUpSource::How(how));
        };
        pid_t reader = 0;
        bool stopped = false;
        jet::watchHook = [&](pid_t pid) {
            reader = pid;
            if (stopped || prozessZustand(pid) != 'T') return;
            stopped = true;
            if (continued)
                ::kill(pid, SIGCONT);
            else
                jet::idleLimitMs = kurz;
        };
        const QString target = dir.filePath("heldup.kol");
        QFile::remove(target);
        try {
            jet::copyJetFile(dir.filePath("x.mdb"), target, db::FileKind::Any);
            QVERIFY2(finishes, "the copy finished");
        } catch (const db::DbError& e) {
            QVERIFY2(!finishes, qPrintable(e.description()));
            QCOMPARE(e.number(), jet::kNotFinished);
            QVERIFY2(e.description().contains("wurde nicht beendet") &&
                         !e.description().contains("beschädigt"),
                     qPrintable(e.description()));
        }
        // Seen stopped where it stopped itself, and never ended while it worked.
        QCOMPARE(stopped, how == HeldUpSource::Stops);
        QVERIFY(reader > 0);
        QCOMPARE(::waitpid(reader, nullptr, WNOHANG), -1);
        QCOMPARE(errno, ECHILD);
        if (finishes) {
            QCOMPARE(db::Connection::open(target)->scalar("SELECT count(*) FROM T").toInt(), 1000);
        } else {
            QVERIFY(!QFileInfo::exists(target));
            QVERIFY(!QFileInfo::exists(db::lockPath(target)));
        }
    }

    // A failure well into the rows, of the reading or of the writing, in
    // the reading child or in this process: the copy fails with that
    // failure's error and leaves nothing.
    void failureMidwayLeavesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("child");
        QTest::addColumn<long>("number");
        for (const bool child : {true, false}) {
            const char* where = child ? "child" : "this process";
            QTest::addRow("reading, %s", where) << "read" << child << jet::kUnreadable;
            QTest::addRow("writing, %s", where) << "write" << child << jet::kTooLong;
        }
    }
    void failureMidwayLeavesNothing() {
        QFETCH(QString, how);
        QFETCH(bool, child);
        QFETCH(long, number);
        const QString target = dir.filePath("midway.kol");
        try {
            if (child) {
                jet::openSource = [how](const QString&) {
                    return std::make_unique<FailingSource>(how);
                };
                jet::copyJetFile(dir.filePath("x.mdb"), target, db::FileKind::Any);
            } else {
                FailingSource source(how);
                try {
                    jet::copyTables(source, target, db::FileKind::Any);
                } catch (const jet::TooLong& t) {
                    throw jet::tooLongError(dir.filePath("x.mdb"), t);
                }
            }
            QFAIL("the copy succeeded");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), number);
            if (how == "read")
                QVERIFY2(e.description().contains("(Seite 7)."), qPrintable(e.description()));
            else
                QVERIFY2(e.description().contains("der Wert 'zu lang' der Spalte S länger als "
                                                  "die 5 Zeichen"),
                         qPrintable(e.description()));
        }
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(db::lockPath(target)));
    }

    void recognisedByItsHeader() {
        QFile sqlite(dir.filePath("sqlite.kol"));
        db::Connection::create(sqlite.fileName(), db::FileKind::ClubDatabase)->close();
        QVERIFY(!jet::isJetFile(sqlite.fileName()));
        QFile kurz(dir.filePath("kurz.mdb"));
        QVERIFY(kurz.open(QIODevice::WriteOnly));
        kurz.write(QByteArray("\0\1\0\0Standard Jet", 16));
        kurz.close();
        QVERIFY(!jet::isJetFile(kurz.fileName()));
        QVERIFY(!jet::isJetFile(dir.filePath("fehlt.mdb")));
        // Only a regular file, or a link to one, is read: a FIFO or a device
        // is no Jet file and is never opened.
        QFile kopf(dir.filePath("kopf.mdb"));
        QVERIFY(kopf.open(QIODevice::WriteOnly));
        kopf.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20));
        kopf.close();
        QVERIFY(jet::isJetFile(kopf.fileName()));
        QVERIFY(QFile::link(kopf.fileName(), dir.filePath("verweis.mdb")));
        QVERIFY(jet::isJetFile(dir.filePath("verweis.mdb")));
        Fifo fifo(dir.filePath("fifo.mdb"));
        QVERIFY(fifo.angelegt());
        QVERIFY(QFile::link(dir.filePath("fifo.mdb"), dir.filePath("zur-fifo.mdb")));
        for (const QString& p : {dir.filePath("fifo.mdb"), dir.filePath("zur-fifo.mdb"),
                                 QString("/dev/zero"), QString("/dev/null")})
            QVERIFY2(!jet::isJetFile(p), qPrintable(p));
        QCOMPARE(fifo.geöffnet(), 0);
    }
};

QTEST_GUILESS_MAIN(TestJetLesen)
#include "tst_jetlesen.moc"
