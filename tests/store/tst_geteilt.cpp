#include "GeteiltFixture.h"

// One club database shared by clerks of their own logins, through an ACL
// entry or the office's group: another clerk's replacement keeps every
// login's access to it, no more and no less.
class TestGeteilt : public QObject, GeteiltFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (::geteuid() != 0) QSKIP("two logins need root");
        QVERIFY(vorbereiten());
    }

    // A file of the first clerk's, shared with the second by an ACL entry
    // or by the office's group (a group folder with the setgid bit), is
    // compacted or replaced by the second clerk, whose umask would narrow
    // it: its mode, group and ACL stay, so the first clerk writes on.
    void ersetztVomAnderen_data() {
        QTest::addColumn<bool>("gruppe");
        // 0 compaction, 1 "Datei → Neu", 2 "Auswahl speichern", 3 the conversion
        // of a file of an older layout at its opening
        QTest::addColumn<int>("wie");
        for (int wie : {0, 1, 2, 3}) {
            QTest::addRow("ACL entry, %s", wegName(wie)) << false << wie;
            QTest::addRow("office group, %s", wegName(wie)) << true << wie;
        }
    }
    void ersetztVomAnderen() {
        QFETCH(bool, gruppe);
        QFETCH(int, wie);
        const QString o = gruppe ? ordner(QString("gruppe%1").arg(n), Zweitanmeldung::kBuero, 02775)
                                 : ordner(QString("acl%1").arg(n));
        QVERIFY(!o.isEmpty());
        const QString p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kZweiter, 0644));
        if (gruppe) {
            QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, 0664));
        } else {
            QVERIFY(gehört(p, kErster, kErster, 0600));
            QVERIFY(setfacl({"-m", QString("u:%1:rw").arg(kZweiter), p}));
        }
        const struct stat vorher = werte(p);
        const QStringList aclVorher = acl(p);
        Zweitanmeldung zweiter(kZweiter, 022, [&](Zweitanmeldung&) {
            const QString fehler = ersetzen(wie, p, quelle);
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return fehler.isEmpty() ? 0 : 1;
        });
        QCOMPARE(zweiter.ende(), 0);
        const struct stat nachher = werte(p);
        QVERIFY(nachher.st_ino != vorher.st_ino);  // replaced
        QCOMPARE(nachher.st_mode, vorher.st_mode);
        // A group the second clerk is no member of cannot be given.
        if (gruppe) QCOMPARE(nachher.st_gid, vorher.st_gid);
        // The ACL as it was; only the first clerk, no longer the owner, may
        // have an entry of its own.
        QStringList aclNachher = acl(p);
        aclNachher.removeAll(QString("user:%1:rw-").arg(kErster));
        if (gruppe) aclNachher.removeAll("mask::rw-");
        QCOMPARE(aclNachher, aclVorher);
        QCOMPARE(schreibt(kErster, p, "Erster danach "), 0);
        QCOMPARE(schreibt(kZweiter, p, "Zweiter danach "), 0);
        db::verifyDatabase(p);
        QCOMPARE(zeilen(p, "Erster danach "), 1);
    }

    // A clerk outside the file's group replaces it (or backs it up): the
    // new file cannot be in that group. Its own group gets only what
    // everyone else had, the old group keeps its rights by an entry, and
    // where the mask widens for the first clerk's entry, the others are
    // narrowed: each login reads and writes exactly as before.
    void keinerGewinntKeinerVerliert_data() {
        QTest::addColumn<bool>("maske");
        QTest::addColumn<int>("wie");
        for (int wie : {0, 1, 2, 3, 4})
            QTest::addRow("office group and entry, %s", wegName(wie)) << false << wie;
        for (int wie : {0, 1})
            QTest::addRow("entry held by the mask, %s", wegName(wie)) << true << wie;
    }
    void keinerGewinntKeinerVerliert() {
        QFETCH(bool, maske);
        QFETCH(int, wie);
        const QString o = ordner(QString("rechte%1").arg(n));
        QVERIFY(!o.isEmpty());
        const QString p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kNutzer, 0644));
        if (maske) {
            // The third clerk's entry is held to reading and writing by the
            // mask, which the first clerk's (the owner's rwx) must pass;
            // everyone else reads.
            QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, 0764));
            QVERIFY(
                setfacl({"-m", QString("u:%1:rw,u:%2:rwx,m::rw").arg(kZweiter).arg(kDritter), p}));
        } else {
            QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, 0660));
            QVERIFY(setfacl({"-m", QString("u:%1:rw").arg(kZweiter), p}));
        }
        const std::vector<Zweitanmeldung::Anmeldung> wer{
            {kErster, kErster, {kErster, Zweitanmeldung::kBuero}},
            {kDritter, kDritter, {kDritter, Zweitanmeldung::kBuero}},
            {kVierter, kNutzer, {kNutzer}},
            {65534, 65534, {}}};
        const QList<int> vorher = zugriffe(p, wer);
        QCOMPARE(vorher, maske ? QList<int>({6, 6, 4, 4}) : QList<int>({6, 6, 0, 0}));
        const quint64 inode = db::fileStamp(p)->inode;
        // The second clerk's own group is the users' group only.
        Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung&) {
            const QString fehler = ersetzen(wie, p, quelle);
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return fehler.isEmpty() ? 0 : 1;
        });
        QCOMPARE(zweiter.ende(), 0);
        const QString neu = wie == 4 ? kol::backupPath(p) : p;
        QVERIFY(db::fileStamp(neu)->inode != inode);
        QCOMPARE(werte(neu).st_gid, kNutzer);
        QCOMPARE(zugriffe(neu, wer), vorher);
        if (maske) {
            QVERIFY(acl(neu).contains(QString("user:%1:rw-").arg(kDritter)));
            QVERIFY(acl(neu).contains("mask::rwx"));
        } else {
            QVERIFY(acl(neu).contains("group::---"));
            QVERIFY(acl(neu).contains(QString("group:%1:rw-").arg(Zweitanmeldung::kBuero)));
        }
        if (wie != 4) QCOMPARE(schreibt(kErster, p, "Erster danach "), 0);
    }

};

QTEST_MAIN(TestGeteilt)
#include "tst_geteilt.moc"
