#include "GeteiltFixture.h"

// One club database shared by clerks of their own logins: through an ACL
// entry or the office's group, behind a link, beside a lock file one of
// them may not read. No write is lost, no replacement takes another's
// access away, and every refusal gives its real reason.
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

    // A file that gives a group less than everyone else: 0604 or 0606 with
    // the office's group held out (the second clerk by an entry), or a
    // group held out by the mask. A new file of the second clerk's would
    // belong to the users' group, whose rights would reach whoever is in
    // both. Nothing replaces it: the compaction is skipped, the other
    // commands refuse naming both groups; a backup gets narrower rights. A
    // login in both groups stays out before and after.
    void ausgeschlosseneGruppe_data() {
        // The group held out: 0 the file's own (the office's), 1 the file's
        // own by the mask (the first clerk's group), 2 one by an entry of
        // its own (the third clerk's group).
        QTest::addColumn<int>("fall");
        QTest::addColumn<int>("modus");
        QTest::addColumn<int>("wie");
        for (int wie : {0, 1, 2, 3, 4}) QTest::addRow("0604, %s", wegName(wie)) << 0 << 0604 << wie;
        for (int wie : {0, 2, 4}) QTest::addRow("0606, %s", wegName(wie)) << 0 << 0606 << wie;
        for (int wie : {0, 1})
            QTest::addRow("held out by the mask, %s", wegName(wie)) << 1 << 0606 << wie;
        for (int wie : {0, 2})
            QTest::addRow("held out by an entry, %s", wegName(wie)) << 2 << 0664 << wie;
    }
    void ausgeschlosseneGruppe() {
        QFETCH(int, fall);
        QFETCH(int, modus);
        QFETCH(int, wie);
        const QString o = ordner(QString("ausgeschlossen%1").arg(n));
        QVERIFY(!o.isEmpty());
        const QString p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kNutzer, 0644));
        const gid_t draussen = fall == 0   ? Zweitanmeldung::kBuero
                               : fall == 1 ? gid_t(kErster)
                                           : gid_t(kDritter);
        QVERIFY(gehört(p, kErster, fall == 1 ? draussen : Zweitanmeldung::kBuero, mode_t(modus)));
        const QString eintrag = fall == 1 ? QString("u:%1:rw,m::r").arg(kDritter)
                                : fall == 2
                                    ? QString("u:%1:rw,g:%2:---").arg(kZweiter).arg(draussen)
                                    : QString("u:%1:rw").arg(kZweiter);
        QVERIFY(setfacl({"-m", eintrag, p}));
        const std::vector<Zweitanmeldung::Anmeldung> wer{
            {kErster, kErster, {kErster, Zweitanmeldung::kBuero}},
            {kDritter, kDritter, {kDritter}},
            {kVierter, kNutzer, {kNutzer, draussen}},  // in both groups
            {2005, kNutzer, {kNutzer}},
            {65534, 65534, {}}};
        const QList<int> vorher = zugriffe(p, wer);
        QCOMPARE(vorher[2], 0);
        QVERIFY(vorher[4] != 0);
        const quint64 inode = db::fileStamp(p)->inode;
        const auto name = [](gid_t g) {
            const struct group* gr = ::getgrgid(g);
            return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(g);
        };
        Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung&) {
            const QString fehler = ersetzen(wie, p, quelle);
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            if (wie == 0 || wie == 4) return fehler.isEmpty() ? 0 : 1;
            return fehler.contains(QString("Die Datei '%1' gibt der Gruppe '%2' weniger Rechte "
                                           "als allen übrigen Benutzern")
                                       .arg(p, name(draussen))) &&
                           fehler.contains(QString("gehörte der Gruppe '%1'").arg(name(kNutzer)))
                       ? 0
                       : 2;
        });
        QCOMPARE(zweiter.ende(), 0);
        QCOMPARE(db::fileStamp(p)->inode, inode);
        QCOMPARE(zugriffe(p, wer), vorher);
        if (wie == 4) {
            // A backup never more open than the file.
            const QList<int> sicherung = zugriffe(kol::backupPath(p), wer);
            for (int i = 0; i < vorher.size(); ++i)
                QVERIFY2((sicherung[i] & ~vorher[i]) == 0, qPrintable(QString::number(i)));
        }
        QVERIFY(QDir(o).entryList({"*.neu", "*.tmp", "*.KOM", "*-journal"}).isEmpty());
    }

    // A file system without ACLs: a replacement that would take the owner's
    // or the group's rights away is not made. The compaction is skipped
    // silently, the other commands say why; the file stays as it was. A
    // backup gets narrower rights. Where everyone's rights are the same,
    // the mode alone keeps them.
    void ohneAcl_data() {
        // 0 the owner's rights, 1 the group's (which has less than everyone
        // else), 2 everyone's the same
        QTest::addColumn<int>("fall");
        QTest::addColumn<int>("wie");  // as ersetzen, 5 the disciplines file
        for (int wie : {0, 1, 2, 3, 5})
            QTest::addRow("owner, %s", wie == 5 ? "disciplines" : wegName(wie)) << 0 << wie;
        for (int wie : {0, 1, 4}) QTest::addRow("group, %s", wegName(wie)) << 1 << wie;
        QTest::addRow("nothing to lose, Datei → Neu") << 2 << 1;
    }
    void ohneAcl() {
        QFETCH(int, fall);
        QFETCH(int, wie);
        const QString o = ordner(QString("ramfs%1").arg(n));
        QVERIFY(!o.isEmpty());
        if (::mount("ramfs", p8(o).constData(), "ramfs", 0, "mode=0777") != 0)
            QSKIP("no file system without ACLs to mount");
        const auto aushängen = qScopeGuard([&] { ::umount2(p8(o).constData(), MNT_DETACH); });
        QString p;
        if (wie == 5) {
            p = o + "/wkak.pro";
            QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", p));
        } else {
            p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        }
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kZweiter, 0644));
        QVERIFY(!setfacl({"-m", QString("u:%1:rw").arg(kZweiter), p}));
        if (fall == 2)
            QVERIFY(gehört(p, kErster, kErster, 0666));
        else
            QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, fall == 0 ? 0660 : 0606));
        const std::vector<Zweitanmeldung::Anmeldung> wer{
            {kErster, kErster, {kErster}},
            {kDritter, kDritter, {kDritter, Zweitanmeldung::kBuero}},
            {kVierter, kNutzer, {kNutzer}}};
        const QList<int> vorher = zugriffe(p, wer);
        const quint64 inode = db::fileStamp(p)->inode;
        // In the file's group for the owner's case, outside it for the group's.
        const Zweitanmeldung::Anmeldung zweiter =
            fall == 0
                ? Zweitanmeldung::Anmeldung{kZweiter, kZweiter, {kZweiter, Zweitanmeldung::kBuero}}
                : Zweitanmeldung::Anmeldung{kZweiter, kNutzer, {kNutzer}};
        Zweitanmeldung k(zweiter, 022, [&](Zweitanmeldung&) {
            QString fehler;
            if (wie == 5) {
                ZelModul::WkAkErsetzen(p, o,
                                       [&](const QString& text, ui::Buttons, ui::Icon,
                                           const QString&, std::optional<ui::Answer>) {
                                           fehler = text;
                                           return ui::Answer::Ok;
                                       });
            } else {
                fehler = ersetzen(wie, p, quelle);
            }
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            if (fall == 2 || wie == 0 || wie == 4) return fehler.isEmpty() ? 0 : 1;
            // Named as the system knows them, by number where it has no name.
            const struct passwd* besitzer = ::getpwuid(kErster);
            const struct group* gruppe = ::getgrgid(Zweitanmeldung::kBuero);
            const QString grund =
                fall == 0 ? QString("gehört dem Benutzer '%1'")
                                .arg(besitzer ? QByteArray(besitzer->pw_name)
                                              : QByteArray::number(kErster))
                          : QString("gehört zur Gruppe '%1' eines anderen Benutzers")
                                .arg(gruppe ? QByteArray(gruppe->gr_name)
                                            : QByteArray::number(Zweitanmeldung::kBuero));
            return fehler.count(grund) == 1 && fehler.contains("(ACL)") ? 0 : 2;
        });
        QCOMPARE(k.ende(), 0);
        QCOMPARE(zugriffe(p, wer), vorher);
        if (wie == 4) {
            // A backup with narrower rights where they cannot be kept.
            const QList<int> sicherung = zugriffe(kol::backupPath(p), wer);
            for (int i = 0; i < vorher.size(); ++i)
                QVERIFY2((sicherung[i] & ~vorher[i]) == 0, qPrintable(QString::number(i)));
        }
        if (fall == 2) {
            QVERIFY(db::fileStamp(p)->inode != inode);
            QCOMPARE(werte(p).st_mode & 07777, mode_t(0666));
            return;
        }
        QCOMPARE(db::fileStamp(p)->inode, inode);
        QCOMPARE(werte(p).st_uid, kErster);
        if (wie != 5) QCOMPARE(zeilen(p, wie == 3 ? "Altdorf " : "Ort 0 "), 1);
        QVERIFY(QDir(o).entryList({"*_defekt*", "*.neu", "*.tmp", "*.KOM"}).isEmpty());
    }

    // A common share (a folder with the sticky bit) lets only a file's
    // owner, the folder's, or a process passing over the rule (root) put
    // another file in its place. A clerk sharing another's file by an ACL
    // entry is refused before any file is made: the compaction and the
    // backup are skipped silently, the other commands say why, and the file
    // stays as it was. The folder's owner and root replace it.
    void gemeinsamerOrdner_data() {
        QTest::addColumn<int>("wer");  // 0 the clerk, 1 the clerk owning the folder, 2 root
        QTest::addColumn<int>("wie");  // as ersetzen, 5 the conversion of an old program's file
        for (int wie : {0, 1, 2, 3, 4, 5})
            QTest::addRow("clerk, %s", wie == 5 ? "Jet conversion" : wegName(wie)) << 0 << wie;
        for (int wie : {0, 1}) {
            QTest::addRow("the folder's owner, %s", wegName(wie)) << 1 << wie;
            QTest::addRow("root, %s", wegName(wie)) << 2 << wie;
        }
    }
    void gemeinsamerOrdner() {
        QFETCH(int, wer);
        QFETCH(int, wie);
        const QString o = ordner(QString("gemeinsam%1").arg(n), 0, 01777);
        QVERIFY(!o.isEmpty());
        if (wer == 1) QVERIFY(::chown(p8(o).constData(), kZweiter, 0) == 0);
        QString p;
        if (wie == 5) {
            p = o + "/jet.kol";
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + "Inhalt");
        } else {
            p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        }
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kNutzer, 0644));
        QStringList geteilt{p};
        if (wie == 4) {
            QVERIFY(QFile::copy(p, kol::backupPath(p)));
            geteilt << kol::backupPath(p);
        }
        std::map<QString, QByteArray> inhalt;
        std::map<QString, quint64> inodes;
        for (const QString& g : geteilt) {
            QVERIFY(gehört(g, kErster, Zweitanmeldung::kBuero, 0660));
            QVERIFY(setfacl({"-m", QString("u:%1:rw").arg(kZweiter), g}));
            QFile f(g);
            QVERIFY(f.open(QIODevice::ReadOnly));
            inhalt[g] = f.readAll();
            inodes[g] = db::fileStamp(g)->inode;
        }
        // Every name made in the folder from here on.
        const int beobachter = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(beobachter >= 0);
        const auto schließen = qScopeGuard([beobachter] { ::close(beobachter); });
        QVERIFY(::inotify_add_watch(beobachter, p8(o).constData(), IN_CREATE | IN_MOVED_TO) >= 0);
        const auto erwartet = [&](const QString& fehler) {
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            if (wer != 0 || wie == 0) return fehler.isEmpty();
            if (wie == 4) return fehler == "keine Sicherung";
            return fehler.count("gehört dem Benutzer '2001'. Ihr Ordner '" + o +
                                "' ist ein gemeinsamer Ordner (Sticky-Bit), in dem nur der "
                                "Besitzer einer Datei sie ersetzen oder löschen darf") == 1;
        };
        const int ersetzenWie = wie == 5 ? 3 : wie;
        if (wer == 2) {
            QVERIFY(erwartet(ersetzen(ersetzenWie, p, quelle)));
        } else {
            Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung&) {
                return erwartet(ersetzen(ersetzenWie, p, quelle)) ? 0 : 1;
            });
            QCOMPARE(zweiter.ende(), 0);
        }
        QStringList gemacht;
        char ereignisse[4096];
        for (ssize_t r; (r = ::read(beobachter, ereignisse, sizeof ereignisse)) > 0;)
            for (ssize_t at = 0; at < r;) {
                const auto* e = reinterpret_cast<const inotify_event*>(ereignisse + at);
                const QString name = QString::fromLocal8Bit(e->len ? e->name : "");
                if (!name.endsWith(".ldb")) gemacht << name;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        if (wer != 0) {
            QVERIFY(db::fileStamp(p)->inode != inodes[p]);
            return;
        }
        // Nothing begun: no file made but the lock files, each file as it was.
        QCOMPARE(gemacht, QStringList());
        for (const QString& g : geteilt) {
            QCOMPARE(db::fileStamp(g)->inode, inodes[g]);
            QCOMPARE(werte(g).st_uid, kErster);
            QFile f(g);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll() == inhalt[g], qPrintable(g));
        }
    }

    // The first clerk compacts at its closing while the second, sharing the
    // file by an ACL entry, has it open and writes after that: the lock
    // file carries the entry, so the second is seen and nothing is lost.
    void aclVerdichtungKeinVerlust() {
        const QString o = ordner("wettlauf");
        const QString p = vereinsdatei(o);
        QVERIFY(gehört(p, kErster, kErster, 0600));
        QVERIFY(setfacl({"-m", QString("u:%1:rw").arg(kZweiter), p}));
        Zweitanmeldung erster(kErster, 077, [&](Zweitanmeldung& k) {
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Erster ')");
            if (!k.melden() || !k.warten()) return 5;
            c->close();
            (void)kol::compactDatabase(p);
            k.melden();
            return 0;
        });
        QVERIFY(erster.abwarten());
        Zweitanmeldung zweiter(kZweiter, 077, [&](Zweitanmeldung& k) {
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter ')");
            if (!k.melden() || !k.warten()) return 5;
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter danach ')");
            c->close();
            return 0;
        });
        QVERIFY(zweiter.abwarten());
        erster.los();
        QVERIFY(erster.abwarten());
        zweiter.los();
        QCOMPARE(erster.ende(), 0);
        QCOMPARE(zweiter.ende(), 0);
        db::verifyDatabase(p);
        for (const char* ort : {"Erster ", "Zweiter ", "Zweiter danach "})
            QVERIFY2(zeilen(p, ort) == 1, ort);
        // Alone now, the compaction keeps the entry.
        QVERIFY(!kol::compactDatabase(p));
        QVERIFY(acl(p).contains(QString("user:%1:rw-").arg(kZweiter)));
        QCOMPARE(schreibt(kZweiter, p, "Zweiter zuletzt "), 0);
    }

    // A lock file of another login's that this one may not even read: the
    // file opens read-only, the opening says so naming the lock file, and
    // nothing is written or replaced without the lock. One just made (its
    // maker still gives it its mode) is waited for.
    void sperrdateiNichtLesbar() {
        const QString o = ordner("unlesbar");
        const QString p = vereinsdatei(o);
        QVERIFY(gehört(p, kErster, kErster, 0666));
        const QString sperre = db::lockPath(p);
        {
            QFile f(sperre);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(gehört(sperre, kErster, kErster, 0600));
        QTest::qSleep(1100);  // no longer one just made
        Zweitanmeldung zweiter(kZweiter, 022, [&](Zweitanmeldung&) {
            int fehler = 0;
            {
                auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
                try {
                    c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Ohne Sperre ')");
                    fehler |= 1;
                } catch (const db::DbError& e) {
                    // The refusal names the lock file as its cause.
                    if (!e.description().contains(sperre) ||
                        e.description().contains("schreibgeschützt"))
                        fehler |= 8;
                }
            }
            try {
                kol::neueDatenbank(p);
                fehler |= 2;
            } catch (const db::DbError& e) {
                if (!e.description().contains(sperre) || !e.description().contains("nicht lesen"))
                    fehler |= 4;
            }
            return fehler;
        });
        QCOMPARE(zweiter.ende(), 0);
        {
            // The opening in the window, as that login for a while.
            ui::ScriptedDialogs dialoge;
            Kolvadin fenster;
            fenster.StartDatei.clear();
            dialoge.answerMessage(ui::Answer::Ok);
            fenster.DateiName = p;
            QVERIFY(::setegid(kZweiter) == 0 && ::seteuid(kZweiter) == 0);
            const bool offen = fenster.DateiConnect(true);
            fenster.DateiAbschließen();
            QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
            QVERIFY(offen);
            QCOMPARE(dialoge.messages().size(), 1);
            QVERIFY(dialoge.messages()[0].contains(sperre));
            QVERIFY(dialoge.messages()[0].contains("nur zum Lesen"));
        }
        QVERIFY(QFileInfo::exists(sperre));
        QCOMPARE(zeilen(p, "Ohne Sperre "), 0);

        // Made a moment ago and given its mode meanwhile: a lock as any.
        QFile::remove(sperre);
        {
            QFile f(sperre);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(gehört(sperre, kErster, kErster, 0600));
        Zweitanmeldung jung(kZweiter, 022, [&](Zweitanmeldung& k) {
            k.melden();
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Mit Sperre ')");
            return 0;
        });
        QVERIFY(jung.abwarten());
        QTest::qSleep(200);
        QVERIFY(::chmod(p8(sperre).constData(), 0666) == 0);
        QCOMPARE(jung.ende(), 0);
        QCOMPARE(zeilen(p, "Mit Sperre "), 1);
    }

    // A file the user may not read is said so, not taken for a file of
    // another kind.
    void dateiNichtLesbar() {
        const QString o = ordner("verschlossen");
        const QString p = vereinsdatei(o);
        QVERIFY(gehört(p, kErster, kErster, 0600));
        Zweitanmeldung zweiter(kZweiter, 022, [&](Zweitanmeldung&) {
            MeldungenMerken anzeige;
            QString name = p;
            DateiUmwandeln(name, &anzeige);
            return anzeige.texte.size() == 1 &&
                           anzeige.texte[0].contains(
                               "kann nicht gelesen werden (keine "
                               "Berechtigung)") &&
                           !anzeige.texte[0].contains("keine Vereinsdatenbank")
                       ? 0
                       : 1;
        });
        QCOMPARE(zweiter.ende(), 0);
    }

    // A database reached through a link in the clerk's folder: closed with
    // a compaction, replaced by "Auswahl speichern" and by "Datei → Neu".
    // The link stays a link, the file it points to is the one replaced,
    // and the lock is given back: another program holds it alone at once.
    void ueberVerknuepfung() {
        const QString buero = ordner("buero"), heim = ordner("heim");
        const QString datei = vereinsdatei(buero);
        const QString link = heim + "/Verein.kol";
        QVERIFY(QFile::link(datei, link));
        const auto alleinFrei = [&] {
            Zweitanmeldung anderer(
                kZweiter, 022, [&](Zweitanmeldung&) { return db::SoleLock(datei).held() ? 0 : 1; });
            return anderer.ende() == 0;
        };
        const auto bleibtLink = [&](quint64 inode) {
            return QFileInfo(link).isSymLink() && QFileInfo(link).symLinkTarget() == datei &&
                   db::fileStamp(datei)->inode != inode;
        };
        QVERIFY(::chmod(p8(datei).constData(), 0666) == 0);

        ui::ScriptedDialogs dialoge;
        {
            Kolvadin fenster;
            fenster.StartDatei.clear();
            fenster.DateiName = link;
            QVERIFY(fenster.DateiConnect());
            // The backup lies beside the file itself, not beside the link.
            kol::sicherungAbwarten();
            QVERIFY(QFileInfo::exists(kol::backupPath(datei)));
            QCOMPARE(QDir(heim).entryList(QDir::Files), QStringList{"Verein.kol"});
            ZelModul::Verbindung->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Heim ')");
            const quint64 inode = db::fileStamp(datei)->inode;
            fenster.DateiAbschließen();  // compacts
            QVERIFY(bleibtLink(inode));
            QCOMPARE(zeilen(datei, "Heim "), 1);
            QVERIFY(alleinFrei());
            QVERIFY(!QFileInfo::exists(heim + "/Verein.ldb"));

            const QString quelle = vereinsdatei(buero);
            auto q = db::Connection::open(quelle, db::FileKind::ClubDatabase);
            auto vereine = db::Recordset::table(*q, "Vereinsliste");
            kol::UmwandelnAnzeige anzeige;
            const quint64 vorAuswahl = db::fileStamp(datei)->inode;
            QCOMPARE(kol::AuswahlSpeichern(vereine, *q, link, anzeige), 3);
            QVERIFY(bleibtLink(vorAuswahl));
            QCOMPARE(zeilen(datei, "Heim "), 0);
            QVERIFY(alleinFrei());

            const quint64 vorNeu = db::fileStamp(datei)->inode;
            dialoge.answerSaveFile(link).answerMessage(ui::Answer::Yes);
            fenster.MnuDateiNeu_Click();
            QCOMPARE(fenster.DateiName, link);
            QVERIFY(bleibtLink(vorNeu));
            // The new file is open under its lock.
            QVERIFY(!alleinFrei());
            fenster.DateiAbschließen();
            QVERIFY(alleinFrei());
        }
        QCOMPARE(db::Connection::open(datei)->scalar("SELECT count(*) FROM Vereinsliste").toInt(),
                 0);
    }

    // "Datei → Neu" needs the name "<file>.neu" for a moment: a folder, a
    // FIFO or a file of the user's there stays, and the command is refused
    // naming it; only a leftover of this program's goes.
    void neuNebenFremdemNamen_data() {
        QTest::addColumn<QString>("was");
        QTest::addColumn<bool>("geht");
        QTest::newRow("folder") << "Ordner" << false;
        QTest::newRow("FIFO") << "FIFO" << false;
        QTest::newRow("a file of the user's") << "Datei" << false;
        QTest::newRow("an empty file") << "leer" << false;
        QTest::newRow("a finished club database") << "fertig" << false;
        QTest::newRow("a finished database bearing the old mark") << "KNEU" << false;
        QTest::newRow("a club database's first 4 KB") << "Kopf" << false;
        QTest::newRow("another login's leftover") << "fremd" << false;
        QTest::newRow("a leftover of the program") << "Rest" << true;
    }
    void neuNebenFremdemNamen() {
        QFETCH(QString, was);
        QFETCH(bool, geht);
        const QString o = ordner(QString("neu%1").arg(n));
        const QString p = vereinsdatei(o);
        const QString neu = p + ".neu";
        // A FIFO that something opens lets it go at once, never waits for ever.
        std::optional<Fifo> fifo;
        if (was == "Ordner") {
            QVERIFY(QDir().mkpath(neu));
            QFile f(neu + "/Brief.txt");
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Brief") == 5);
        } else if (was == "FIFO") {
            QVERIFY(fifo.emplace(neu).angelegt());
        } else if (was == "Rest" || was == "fremd") {
            // Made under a run's temporary name, the run killed before its end.
            const pid_t lauf = fork();
            if (lauf == 0) {
                db::TempFiles temp("Probe");
                temp.add(neu);
                DatenbankErstellen(neu);
                _exit(0);
            }
            QCOMPARE(waitpid(lauf, nullptr, 0), lauf);
            QVERIFY(markeVon(neu) != 0);
            if (was == "fremd") QVERIFY(::chown(p8(neu).constData(), kZweiter, kZweiter) == 0);
        } else if (was == "fertig") {
            QVERIFY(QFile::copy(vereinsdatei(o), neu));
        } else if (was == "KNEU") {
            QVERIFY(QFile::rename(mitAlterMarke(o), neu));
        } else if (was == "Kopf") {
            QFile quelle(vereinsdatei(o)), f(neu);
            QVERIFY(quelle.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(quelle.read(4096)) == 4096);
        } else {
            QFile f(neu);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (was == "Datei") QVERIFY(f.write("Notizen") == 7);
        }
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster;
        fenster.StartDatei.clear();
        dialoge.answerSaveFile(p).answerMessage(ui::Answer::Yes);
        if (!geht) dialoge.answerMessage(ui::Answer::Ok);
        fenster.MnuDateiNeu_Click();
        if (geht) {
            QCOMPARE(fenster.DateiName, p);
            fenster.DateiAbschließen();
            QVERIFY(!QFileInfo::exists(neu));
            return;
        }
        QVERIFY2(
            dialoge.messages().last().startsWith("Fehler beim Anlegen der Datei \r\n3204 - ") &&
                dialoge.messages().last().contains(neu),
            qPrintable(dialoge.messages().last()));
        QVERIFY(fenster.DateiName.isEmpty());
        QCOMPARE(zeilen(p, "Ort 0 "), 1);
        struct stat st {};
        QVERIFY(::lstat(p8(neu).constData(), &st) == 0);
        if (was == "Ordner") QVERIFY(QFile::exists(neu + "/Brief.txt"));
        if (was == "FIFO") QVERIFY(S_ISFIFO(st.st_mode) && fifo->geöffnet() == 0);
        if (was == "Datei") QCOMPARE(st.st_size, off_t(7));
        if (was == "fertig" || was == "KNEU") QCOMPARE(zeilen(neu, "Ort 0 "), 1);
        if (was == "Kopf") QCOMPARE(st.st_size, off_t(4096));
        if (was == "fremd") QCOMPARE(st.st_uid, kZweiter);
    }

    // Each refusal names its real reason, once.
    void verweigerungNenntGrund_data() {
        QTest::addColumn<int>("fall");
        QTest::addColumn<QString>("grund");
        QTest::addColumn<QString>("nicht");
        QTest::newRow("Datei → Neu in a write-protected folder")
            << 0 << "Ordner ist schreibgeschützt"
            << "Sperrdatei";
        QTest::newRow("Auswahl speichern, a FIFO as lock file") << 1 << "keine gewöhnliche Datei"
                                                                << "anderen Programm";
        QTest::newRow("Datei → Neu, a young lock file it may only read")
            << 2 << "darf dieser Benutzer nicht schreiben"
            << "anderen Programm";
        QTest::newRow("Datei → Neu while another compacts")
            << 3 << "wird von einem anderen Programm verwendet"
            << "Sperrdatei";
    }
    void verweigerungNenntGrund() {
        QFETCH(int, fall);
        QFETCH(QString, grund);
        QFETCH(QString, nicht);
        const QString o = ordner(QString("grund%1").arg(n), 0, fall == 0 ? 0555 : 0777);
        const QString p = fall == 0 ? o + "/neu.kol" : vereinsdatei(o);
        if (fall != 0) QVERIFY(::chmod(p8(p).constData(), 0666) == 0);
        const QString sperre = db::lockPath(p);
        if (fall == 1) QVERIFY(::mkfifo(p8(sperre).constData(), 0666) == 0);
        if (fall == 2) {
            QFile f(sperre);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(gehört(sperre, kErster, kErster, 0644));
        }
        // The other program that compacts: holds the file alone.
        std::optional<Zweitanmeldung> verdichtet;
        if (fall == 3) {
            verdichtet.emplace(kErster, 022, [&](Zweitanmeldung& k) {
                const db::SoleLock allein(p);
                if (!allein.held()) return 1;
                k.melden();
                k.warten();
                return 0;
            });
            QVERIFY(verdichtet->abwarten());
        }
        Zweitanmeldung zweiter(kZweiter, 022, [&](Zweitanmeldung&) {
            QString text;
            try {
                if (fall == 1) {
                    auto q = db::Connection::open(vereinsdatei(o), db::FileKind::ClubDatabase);
                    auto vereine = db::Recordset::table(*q, "Vereinsliste");
                    kol::UmwandelnAnzeige anzeige;
                    kol::AuswahlSpeichern(vereine, *q, p, anzeige);
                } else {
                    kol::neueDatenbank(p);
                }
                return 1;
            } catch (const db::DbError& e) {
                text = e.description();
            }
            return text.count(grund) == 1 && !text.contains(nicht) ? 0 : 2;
        });
        QCOMPARE(zweiter.ende(), 0);
        if (verdichtet) {
            verdichtet->los();
            QCOMPARE(verdichtet->ende(), 0);
        }
    }

    // Opened through a link in a public folder, a file in the first clerk's
    // private folder gets its backup beside itself: the backup is no more
    // readable than the file, and a third login reads none of it.
    void sicherungNebenDerDatei() {
        const QString privat = ordner("privat"), offen = ordner("offen");
        const QString datei = vereinsdatei(privat);
        QVERIFY(gehört(datei, kErster, kErster, 0600));
        QVERIFY(gehört(privat, kErster, kErster, 0700));
        const QString link = offen + "/link.kol";
        QVERIFY(QFile::link(datei, link));
        Zweitanmeldung erster(kErster, 022,
                              [&](Zweitanmeldung&) { return kol::backupDatabase(link) ? 0 : 1; });
        QCOMPARE(erster.ende(), 0);
        QCOMPARE(QDir(offen).entryList(QDir::Files), QStringList{"link.kol"});
        struct stat st {};
        QVERIFY(::stat(p8(kol::backupPath(datei)).constData(), &st) == 0);
        QCOMPARE(st.st_uid, kErster);
        Zweitanmeldung dritter(2003, 022, [&](Zweitanmeldung&) {
            QFile f(kol::backupPath(datei));
            return f.open(QIODevice::ReadOnly) ? 1 : 0;
        });
        QCOMPARE(dritter.ende(), 0);
    }

    // Two names of one file (a hard link) have a lock each: while the
    // second clerk has the file open under the other name, the first one's
    // closing does not compact it, and "Auswahl speichern" and "Datei →
    // Neu" over it are refused with the reason; the second clerk's write
    // through the other name is in the file.
    void zweiNamen() {
        const QString o = ordner("zweiNamen");
        const QString x = vereinsdatei(o), y = o + "/zweiter Name.kol";
        const QString quelle = vereinsdatei(o);
        QVERIFY(::link(p8(x).constData(), p8(y).constData()) == 0);
        QVERIFY(gehört(x, kErster, Zweitanmeldung::kBuero, 0660));
        Zweitanmeldung zweiter(kZweiter, 007, [&](Zweitanmeldung& k) {
            auto c = db::Connection::open(y, db::FileKind::ClubDatabase);
            k.melden();
            if (!k.warten()) return 1;
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter Name ')");
            c->close();
            return 0;
        });
        QVERIFY(zweiter.abwarten());
        const quint64 inode = db::fileStamp(x)->inode;
        Zweitanmeldung erster(kErster, 007, [&](Zweitanmeldung&) {
            int fehler = 0;
            if (kol::compactDatabase(x)) fehler |= 1;
            auto q = db::Connection::open(quelle, db::FileKind::ClubDatabase);
            for (int wie : {0, 1}) {
                try {
                    if (wie == 0) {
                        auto vereine = db::Recordset::table(*q, "Vereinsliste");
                        kol::UmwandelnAnzeige anzeige;
                        kol::AuswahlSpeichern(vereine, *q, x, anzeige);
                    } else {
                        kol::neueDatenbank(x);
                    }
                    fehler |= 2;
                } catch (const db::DbError& e) {
                    if (!e.description().contains("mehr als einen Namen") ||
                        !e.description().contains(x))
                        fehler |= 4;
                }
            }
            return fehler;
        });
        QCOMPARE(erster.ende(), 0);
        QCOMPARE(db::fileStamp(x)->inode, inode);
        zweiter.los();
        QCOMPARE(zweiter.ende(), 0);
        QCOMPARE(zeilen(x, "Zweiter Name "), 1);
        QCOMPARE(db::fileStamp(y)->inode, inode);
    }

    // Each message says what it is about.
    void meldungen_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("opening during another program's write")
            << "schreibt"
            << "< konnte nicht geöffnet werden!\r\n3045 - Die Datei '%1' wird gerade von einem "
               "anderen Programm geschrieben. Bitte versuchen Sie es in einem Augenblick noch "
               "einmal.";
        QTest::newRow("opening a link loop")
            << "Kreis"
            << "< konnte nicht geöffnet werden!\r\n3024 - Die Verknüpfung verweist im Kreis auf "
               "sich selbst und führt zu keiner Datei.";
        QTest::newRow("Datei → Neu through a link loop")
            << "Neu Kreis"
            << "Fehler beim Anlegen der Datei \r\n3024 - An die Stelle der Verknüpfung '%1' wird "
               "keine neue Datei gesetzt. Die Verknüpfung verweist im Kreis auf sich selbst und "
               "führt zu keiner Datei.";
        QTest::newRow("Datei → Neu through a dangling link")
            << "Neu leer"
            << "Fehler beim Anlegen der Datei \r\n3024 - An die Stelle der Verknüpfung '%1' wird "
               "keine neue Datei gesetzt. Die Verknüpfung zeigt auf '%2', doch dort ist keine "
               "Datei.";
    }
    void meldungen() {
        QFETCH(QString, fall);
        QFETCH(QString, meldung);
        const QString o = ordner(QString("meldung%1").arg(n));
        QString p = vereinsdatei(o);
        const QString nirgends = o + "/weg.kol";
        std::optional<Zweitanmeldung> schreiber;
        if (fall == "schreibt") {
            QVERIFY(::chmod(p8(p).constData(), 0666) == 0);
            // Another program in the middle of its commit, through SQLite.
            schreiber.emplace(kZweiter, 022, [&](Zweitanmeldung& k) {
                sqlite3* h = nullptr;
                if (sqlite3_open_v2(p8(p).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) !=
                        SQLITE_OK ||
                    sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                    return 1;
                k.melden();
                k.warten();
                sqlite3_close(h);
                return 0;
            });
            QVERIFY(schreiber->abwarten());
        } else if (fall == "Neu leer") {
            p = o + "/link.kol";
            QVERIFY(QFile::link(nirgends, p));
        } else {
            QFile::remove(p);
            QVERIFY(QFile::link(o + "/b.kol", p) && QFile::link(p, o + "/b.kol"));
        }
        ui::ScriptedDialogs dialoge;
        Kolvadin fenster;
        fenster.StartDatei.clear();
        if (fall.startsWith("Neu")) {
            dialoge.answerSaveFile(p).answerMessage(ui::Answer::Ok);
            fenster.MnuDateiNeu_Click();
            QVERIFY(QFileInfo(p).isSymLink());
            QVERIFY(!QFileInfo::exists(nirgends));
        } else {
            dialoge.answerMessage(ui::Answer::Ok);
            fenster.DateiName = p;
            QVERIFY(!fenster.DateiConnect(true));
        }
        if (schreiber) {
            schreiber->los();
            QCOMPARE(schreiber->ende(), 0);
        }
        QCOMPARE(dialoge.messages().size(), 1);
        const QString erwartet = meldung.arg(p, nirgends);
        QVERIFY2(dialoge.messages()[0].endsWith(erwartet), qPrintable(dialoge.messages()[0]));
        QVERIFY(fenster.DateiName.isEmpty());
    }

    // A disciplines file that could not be read is replaced, after the
    // user's OK, only under its lock: not while another program has it open.
    void wkakErsetzenNurAllein() {
        const QString o = ordner("wkak");
        const QString datei = o + "/wkak.pro";
        QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", datei));
        QVERIFY(::chmod(p8(datei).constData(), 0666) == 0);
        Zweitanmeldung offen(kErster, 022, [&](Zweitanmeldung& k) {
            auto c = db::Connection::open(datei);
            k.melden();
            k.warten();
            return 0;
        });
        QVERIFY(offen.abwarten());
        QStringList texte;
        const ui::Ask fragen = [&](const QString& text, ui::Buttons, ui::Icon, const QString&,
                                   std::optional<ui::Answer>) {
            texte << text;
            return ui::Answer::Ok;
        };
        const quint64 inode = db::fileStamp(datei)->inode;
        QVERIFY(!ZelModul::WkAkErsetzen(datei, o, fragen));
        QCOMPARE(texte.size(), 2);
        QVERIFY2(texte[1].contains("3045 - "), qPrintable(texte[1]));
        QCOMPARE(db::fileStamp(datei)->inode, inode);
        QVERIFY(QDir(o).entryList({"*_defekt*"}).isEmpty());
        offen.los();
        QCOMPARE(offen.ende(), 0);
    }

    // A login that may only read a file never puts a new one in its place,
    // though the folder would let it: its start reads an older disciplines
    // file as it is, and the first login that may write converts it; a
    // damaged one it is asked to overwrite stays. The club file's commands
    // refuse, the compaction leaves it silently. The file's owner, mode and
    // every login's access stay; nothing is left beside it.
    void nurLesendErsetztNie_data() {
        QTest::addColumn<int>("wie");  // as ersetzen; 5 the start's load of an
                                       // older disciplines file, 6 overwriting a
                                       // damaged one
        for (int wie : {0, 1, 2, 3}) QTest::addRow("%s", wegName(wie)) << wie;
        QTest::addRow("an older disciplines file at the start") << 5;
        QTest::addRow("a damaged disciplines file overwritten") << 6;
    }
    void nurLesendErsetztNie() {
        QFETCH(int, wie);
        const QString o = ordner(QString("nurlesen%1").arg(n));
        QVERIFY(!o.isEmpty());
        QString p;
        int disziplinen = 0;
        if (wie == 5) {
            // Without the tenths column: read with tenths off, then rewritten.
            p = o + "/wkakAllgem.pro";
            QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", p));
            auto c = db::Connection::open(p);
            c->execute("ALTER TABLE Disziplinen DROP COLUMN Zehntel");
            disziplinen = c->scalar("SELECT count(*) FROM Disziplinen").toInt();
        } else if (wie == 6) {
            p = o + "/wkak.pro";
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("beschädigt") > 0);
        } else {
            p = wie == 3 ? alteDatei(o) : vereinsdatei(o);
        }
        QVERIFY(disziplinen > 0 || wie != 5);
        const QString quelle = vereinsdatei(o);
        QVERIFY(gehört(quelle, kZweiter, kNutzer, 0644));
        QVERIFY(gehört(p, kErster, kErster, 0644));
        const QStringList dateienVorher = QDir(o).entryList(QDir::Files);
        const std::vector<Zweitanmeldung::Anmeldung> wer{
            {kErster, kErster, {kErster}},
            {kDritter, kDritter, {kDritter, Zweitanmeldung::kBuero}},
            {kVierter, kNutzer, {kNutzer}}};
        const QList<int> vorher = zugriffe(p, wer);
        const struct stat davor = werte(p);
        Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 002, [&](Zweitanmeldung&) {
            QStringList texte;
            const ui::Ask fragen = [&](const QString& text, ui::Buttons, ui::Icon,
                                       const QString&, std::optional<ui::Answer>) {
                texte << text;
                return ui::Answer::Ok;
            };
            if (wie == 5) {
                QString datei;  // the start takes the data folder's file
                ZelModul::WkAkLesen(datei, o, fragen);
                bool zehntel = false;
                for (int i = 0; i < ZelModul::DisziplinenAnzahl; ++i)
                    zehntel = zehntel || ZelModul::Disziplinen[size_t(i)].Zehntel;
                return datei == p && texte.isEmpty() &&
                               ZelModul::DisziplinenAnzahl == disziplinen && !zehntel
                           ? 0
                           : 1;
            }
            if (wie == 6) {
                const bool ersetzt = ZelModul::WkAkErsetzen(p, o, fragen);
                std::fprintf(stderr, "%s\n", qPrintable(texte.join('|')));
                return !ersetzt && texte.size() == 2 && texte[1].contains("wurde nicht ersetzt") &&
                               texte[1].contains("schreibgeschützt")
                           ? 0
                           : 1;
            }
            const QString fehler = ersetzen(wie, p, quelle);
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return (wie == 0 ? fehler.isEmpty() : fehler.contains("schreibgeschützt")) ? 0 : 1;
        });
        QCOMPARE(zweiter.ende(), 0);
        const struct stat danach = werte(p);
        QCOMPARE(danach.st_ino, davor.st_ino);
        QCOMPARE(danach.st_uid, kErster);
        QCOMPARE(danach.st_gid, gid_t(kErster));
        QCOMPARE(danach.st_mode, davor.st_mode);
        QCOMPARE(zugriffe(p, wer), vorher);
        QStringList dateien = QDir(o).entryList(QDir::Files);
        dateien.removeAll(QFileInfo(db::lockPath(p)).fileName());
        QCOMPARE(dateien, dateienVorher);
        if (wie != 5) return;
        // The owner, who may write, converts it at her start.
        Zweitanmeldung erster({kErster, kErster, {kErster}}, 022, [&](Zweitanmeldung&) {
            QString datei;
            ZelModul::WkAkLesen(datei, o, {});
            return 0;
        });
        QCOMPARE(erster.ende(), 0);
        QVERIFY(werte(p).st_ino != davor.st_ino);
        QCOMPARE(werte(p).st_uid, kErster);
        QCOMPARE(werte(p).st_mode, davor.st_mode);
        QVERIFY(db::Connection::open(p)->columns("Disziplinen").contains("Zehntel"));
        QCOMPARE(werte(o + "/wkakAllgem.alt").st_ino, davor.st_ino);
    }

};

QTEST_MAIN(TestGeteilt)
#include "tst_geteilt.moc"
