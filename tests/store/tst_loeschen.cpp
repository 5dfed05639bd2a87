#include <QTemporaryDir>
#include <QtTest>

#include "../lists/ListenDatei.h"
#include "platform/db/Connection.h"
#include "store/KolSchema.h"
#include "store/Loeschen.h"

using namespace kol;

// Two clubs; Anna only in club 1, Bernd in both (two start rights through
// club 2), Carl only in club 2.
class TestLoeschen : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int n = 0;

    db::ConnectionPtr fixture() {
        ListenDatei d(dir.filePath(QString("f%1.kol").arg(++n)));
        d.bonnKiel();
        return std::move(d.c);
    }
    static int count(db::Connection& c, const char* table) {
        return c.scalar(QString("SELECT count(*) FROM %1").arg(table)).toInt();
    }

  private slots:
    void membershipRules() {
        auto c = fixture();
        deleteMembership(*c, 3);  // Bernd's second club: start rights go, Bernd stays
        QCOMPARE(count(*c, "StartBerecht"), 0);
        QCOMPARE(count(*c, "Schuetzendaten"), 3);
        deleteMembership(*c, 4);  // Carl's only membership: Carl goes
        QCOMPARE(count(*c, "Schuetzendaten"), 2);
        QCOMPARE(c->scalar("SELECT count(*) FROM Schuetzendaten WHERE M_ID = 3").toInt(), 0);
    }

    void clubWithSharedAndSoleMembers() {
        auto c = fixture();
        deleteClub(*c, 1);
        QCOMPARE(count(*c, "Vereinsliste"), 1);
        QCOMPARE(count(*c, "Mitgliedschaft"), 2);
        // Anna belonged to club 1 alone; Bernd keeps club 2 with its start rights.
        QCOMPARE(c->scalar("SELECT group_concat(trim(M_Name)) FROM Schuetzendaten").toString(),
                 QString("Bernd,Carl"));
        QCOMPARE(count(*c, "StartBerecht"), 2);
    }

    void aFailureInTheMiddleChangesNothing() {
        auto c = fixture();
        // The shooter row of Anna cannot be deleted: the engine refuses late in
        // the command, after memberships were already removed.
        c->execute(
            "CREATE TRIGGER nein BEFORE DELETE ON Schuetzendaten WHEN old.M_ID = 1 "
            "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
        QVERIFY_THROWS_EXCEPTION(db::DbError, deleteClub(*c, 1));
        QCOMPARE(count(*c, "Vereinsliste"), 2);
        QCOMPARE(count(*c, "Mitgliedschaft"), 4);
        QCOMPARE(count(*c, "Schuetzendaten"), 3);
        QCOMPARE(count(*c, "StartBerecht"), 2);
    }

    void passFlagForOneClubOrAllOrOneMembership() {
        auto c = fixture();
        setPassFlag(*c, 2, true);
        QCOMPARE(c->scalar("SELECT group_concat(Mgl_Pass) FROM Mitgliedschaft ORDER BY Mgl_ID")
                     .toString(),
                 QString("0,0,1,1"));
        setPassFlag(*c, -1, true);
        QCOMPARE(c->scalar("SELECT sum(Mgl_Pass) FROM Mitgliedschaft").toInt(), 4);
        setPassFlag(*c, -1, false);
        QCOMPARE(c->scalar("SELECT sum(Mgl_Pass) FROM Mitgliedschaft").toInt(), 0);
        markPassIssued(*c, 3);
        markPassIssued(*c, 3);  // a second card keeps it marked
        QCOMPARE(c->scalar("SELECT group_concat(Mgl_Pass) FROM Mitgliedschaft ORDER BY Mgl_ID")
                     .toString(),
                 QString("0,0,1,0"));
    }

    void startRights() {
        auto c = fixture();
        QCOMPARE(startRightCount(*c), 2);
        deleteAllStartRights(*c);
        QCOMPARE(startRightCount(*c), 0);
    }
};

QTEST_GUILESS_MAIN(TestLoeschen)
#include "tst_loeschen.moc"
