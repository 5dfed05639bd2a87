// The compaction of a database, killed at moments spread over it.
#include "DbFixture.h"

class TestDbVerdichten : public QObject, DbFixture {
    Q_OBJECT

  private slots:

    void compactionReplacesOrLeavesTheOriginal() {
        QString p = path("compact.kol");
        {
            auto c = fixture("compact.kol");
            // Five hundred rows, all deleted again, leave free space that compaction can give
            // back, while the counts below expect four Verein rows to stay.
            for (int i = 0; i < 500; ++i) c->execute("INSERT INTO Verein (Ort) VALUES ('Kiel')");
            c->execute("DELETE FROM Verein WHERE Ort = 'Kiel'");
        }
        qint64 before = QFileInfo(p).size();
        // The hook throws at the "compact-written" stage, so the failed compaction must leave the
        // original at its old size and with its rows, and must leave no KOM side file.
        faultHook = [](const char* stage) {
            if (QByteArray(stage) == "compact-written") throw DbError(5, "simulierter Fehler");
        };
        QVERIFY_THROWS_EXCEPTION(DbError, compactFile(p, sidePath(p, "KOM")));
        // Cleared, or the second compaction would throw as well.
        faultHook = nullptr;
        QVERIFY(!QFile::exists(sidePath(p, "KOM")));
        QCOMPARE(QFileInfo(p).size(), before);
        QCOMPARE(Connection::open(p)->scalar("SELECT count(*) FROM Verein").toInt(), 4);

        // Without the hook, the compacted file takes the original's place: it is smaller, has the
        // same rows, and its side file is gone.
        compactFile(p, sidePath(p, "KOM"));
        QVERIFY(QFileInfo(p).size() < before);
        QVERIFY(!QFile::exists(sidePath(p, "KOM")));
        auto c = Connection::open(p, FileKind::ClubDatabase);
        QCOMPARE(c->scalar("SELECT count(*) FROM Verein").toInt(), 4);
        c->close();

        copyDatabase(p, sidePath(p, "bak"));
        QCOMPARE(
            Connection::open(sidePath(p, "bak"))->scalar("SELECT count(*) FROM Person").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDbVerdichten)
#include "tst_dbverdichten.moc"
