#include "GeteiltFixture.h"

// A shared club database whose groups weigh otherwise for a new file of
// another login's (a group held out below "other", a file system
// without ACLs, a shared group folder): it is replaced only where no
// login gains or loses access, and refused with the reason where not.
class TestGeteiltGruppen : public QObject, GeteiltFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (::geteuid() != 0) QSKIP("two logins need root");
        QVERIFY(vorbereiten());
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
};

QTEST_MAIN(TestGeteiltGruppen)
#include "tst_geteiltgruppen.moc"
