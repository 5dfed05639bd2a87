#include "GeteiltFixture.h"

// Copies of a shared club database, its logs and its side files never
// reach a login that may not read the file, whatever that login renames,
// opens or puts in the folder while a clerk works on it.
class TestGeteiltKopie : public QObject, GeteiltFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (::geteuid() != 0) QSKIP("two logins need root");
        QVERIFY(vorbereiten());
    }

    // The files of the office, closed to the users' group, and the second
    // clerk of that group (umask 022, sharing them by an entry) opens one,
    // writes, closes it with its compaction, saves a selection over another,
    // converts one of an older layout and one of the old program, and makes
    // one anew. Whenever a file of the program's takes its name, a copy
    // moves on or a write is under way, a third login of the users' group
    // tries to open every file in the folder: it never gets one.
    void kopieNieOffener_data() {
        QTest::addColumn<bool>("namenlos");
        QTest::newRow("files made without a name first") << true;
        QTest::newRow("a file system that makes none without a name") << false;
    }
    void kopieNieOffener() {
        QFETCH(bool, namenlos);
        const QString o = ordner(namenlos ? "nieOffener" : "nieOffenerOhneNamenlos");
        QVERIFY(!o.isEmpty());
        const QString x = vereinsdatei(o), y = vereinsdatei(o), alt = alteDatei(o),
                      neu = vereinsdatei(o);
        QStringList dateien{x, y, alt, neu};
        const QString jet = o + "/jet.pro";
        QVERIFY(jetDazu(jet, dateien));
        QVERIFY(fürsBüro(dateien));
        QCOMPARE(dritterSieht(o), 0);
        std::map<QString, quint64> inodes;
        for (const QString& p : dateien) inodes[p] = db::fileStamp(p)->inode;
        Zweitanmeldung zweiter({kZweiter, kNutzer, {kNutzer}}, 022, [&](Zweitanmeldung& k) {
            if (!namenlos && !ohneNamenloseDateien(o)) return 9;
            std::mutex einer;
            db::faultHook = [&](const char*) {
                const std::lock_guard<std::mutex> l(einer);
                if (!k.melden() || !k.warten()) _exit(3);
            };
            MeldungenMerken anzeige;
            if (!kol::backupDatabase(x)) return 4;
            {
                auto c = db::Connection::open(x, db::FileKind::ClubDatabase);
                db::Transaction t(*c);
                c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter ')");
                db::faultHook("journal");
                t.commit();
                c->close();
            }
            if (kol::compactDatabase(x)) return 5;
            {
                auto q = db::Connection::open(x, db::FileKind::ClubDatabase);
                auto vereine = db::Recordset::table(*q, "Vereinsliste");
                if (kol::AuswahlSpeichern(vereine, *q, y, anzeige) != 4) return 6;
            }
            QString name = alt;
            if (DateiUmwandeln(name, &anzeige) != kol::Umwandlung::Bereit) return 7;
            kol::neueDatenbank(neu);
            if (QFile::exists(jet) && jet::convertInPlace(jet, db::FileKind::Disciplines,
                                                          [](const QString&) { return true; }) !=
                                          jet::Conversion::Converted)
                return 8;
            return 0;
        });
        int stufen = 0, offen = 0, journale = 0;
        while (zweiter.abwarten()) {
            const int r = dritterSieht(o);
            ++stufen;
            if (r < 0 || r > 3 || (r & 1)) ++offen;
            if (r == 2) ++journale;
            zweiter.los();
        }
        QCOMPARE(zweiter.ende(), 0);
        QCOMPARE(offen, 0);
        QVERIFY(journale > 0);
        QVERIFY2(stufen >= 10, qPrintable(QString::number(stufen)));
        // Every file was replaced, and is as closed as before.
        for (const QString& p : dateien)
            QVERIFY2(db::fileStamp(p)->inode != inodes[p], qPrintable(p));
        QCOMPARE(dritterSieht(o), 0);
    }

    // A login that may write the folder but not the office's files renames
    // every new name in it away the moment it appears and puts an empty
    // file of its own there (inotify), while the second clerk is backed up
    // at an opening, writes (a journal), compacts, saves a selection,
    // appends, converts a file of an older layout and one of the old
    // program, and makes one anew. Each file the program makes is swapped
    // before the program goes on. The swapper never reads a byte of the
    // clubs' data, and neither does a third login; every file it put there
    // stays, empty; the office's files stay whole, as they were or with
    // what was committed.
    void tauscherBekommtNichts_data() {
        QTest::addColumn<bool>("gruppenordner");
        QTest::newRow("a folder every login may write") << false;
        QTest::newRow("the office's group folder, the swapper held out by an entry") << true;
    }
    void tauscherBekommtNichts() {
        QFETCH(bool, gruppenordner);
        const QString o = gruppenordner ? ordner("tauschGruppe", Zweitanmeldung::kBuero, 02770)
                                        : ordner("tauschAlle");
        QVERIFY(!o.isEmpty());
        const Zweitanmeldung::Anmeldung tauscherLogin =
            gruppenordner
                ? Zweitanmeldung::Anmeldung{kDritter, kDritter, {kDritter, Zweitanmeldung::kBuero}}
                : Zweitanmeldung::Anmeldung{kVierter, kNutzer, {kNutzer}};
        const Zweitanmeldung::Anmeldung zweiterLogin =
            gruppenordner
                ? Zweitanmeldung::Anmeldung{kZweiter, kNutzer, {kNutzer, Zweitanmeldung::kBuero}}
                : Zweitanmeldung::Anmeldung{kZweiter, kNutzer, {kNutzer}};
        const QString gesichert = vereinsdatei(o), geschrieben = vereinsdatei(o),
                      verdichtet = vereinsdatei(o), ziel = vereinsdatei(o),
                      angehängt = vereinsdatei(o), alt = alteDatei(o), neu = vereinsdatei(o);
        // A layout file, and a disciplines file of the older form (no tenths).
        const QString layout = o + "/Ausweis.lay", wkak = o + "/wkakAllgem.pro";
        QVERIFY(LayoutDateiAnlegen(layout, 4));
        QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", wkak));
        db::Connection::open(wkak)->execute("ALTER TABLE Disziplinen DROP COLUMN Zehntel");
        QStringList dateien{gesichert, geschrieben, verdichtet, ziel, angehängt,
                            alt,       neu,         layout,     wkak};
        const QString jet = o + "/jet.pro";
        QVERIFY(jetDazu(jet, dateien));
        QVERIFY(fürsBüro(dateien, gruppenordner ? kDritter : 0));
        // The source of the append, beside the test: a club with a member.
        const QString quelle = vereinsdatei(dir.path());
        {
            auto c = db::Connection::open(quelle, db::FileKind::ClubDatabase);
            MitgliedDaten m;
            m.VereinID = 1;
            m.Vorname = "Jan";
            m.Name = "Kern";
            m.GebDat = QDate(1970, 1, 1);
            m.Eintritt = QDate(2000, 1, 1);
            QVERIFY(MitgliedEinfuegen(m, *c));
            c->execute("UPDATE Vereinsliste SET VereinsAbk = 'SV ', Vorsitzender = 'Kern '");
            c->close();
        }
        QVERIFY(::chmod(p8(quelle).constData(), 0644) == 0);
        std::map<QString, QString> vorher;
        std::map<QString, QStringList> rechte;
        for (const QString& p : dateien) {
            if (p != jet) vorher[p] = inhalt(p);
            rechte[p] = acl(p);
        }

        // The clerk's program asks, whenever it made a file, and the swapper
        // answers once it has seen every new name so far.
        int frage[2], antwort[2], liste[2];
        QVERIFY(::pipe2(frage, O_CLOEXEC) == 0 && ::pipe2(antwort, O_CLOEXEC) == 0 &&
                ::pipe2(liste, O_CLOEXEC | O_NONBLOCK) == 0);
        const QByteArray o8 = p8(o);
        Zweitanmeldung tauscher(tauscherLogin, 0, [&](Zweitanmeldung& k) {
            const int in = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            if (in < 0 || ::inotify_add_watch(in, o8.constData(), IN_CREATE) < 0) return 200;
            std::set<QByteArray> eigene;
            std::vector<int> offen;
            int getauscht = 0;
            const auto tauschen = [&] {
                alignas(inotify_event) char puffer[64 * 1024];
                ssize_t n;
                while ((n = ::read(in, puffer, sizeof puffer)) > 0)
                    for (char* at = puffer; at < puffer + n;) {
                        const auto* e = reinterpret_cast<const inotify_event*>(at);
                        at += sizeof(inotify_event) + e->len;
                        if (e->len == 0 || (e->mask & IN_ISDIR)) continue;
                        const QByteArray name(e->name);
                        // Its own, and the lock files, which hold nothing.
                        if (eigene.erase(name) || name.endsWith(".ldb") || name.contains(".weg"))
                            continue;
                        const QByteArray von = o8 + '/' + name,
                                         nach = von + ".weg" + QByteArray::number(getauscht);
                        if (::rename(von.constData(), nach.constData()) != 0) continue;
                        eigene.insert(name);
                        // Kept open: what anyone writes into it is the swapper's,
                        // whatever becomes of its name.
                        const int fd =
                            ::open(von.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
                        if (fd < 0) {
                            eigene.erase(name);
                            continue;
                        }
                        offen.push_back(fd);
                        ++getauscht;
                        (void)!::write(liste[1], (name + '\n').constData(),
                                       size_t(name.size() + 1));
                    }
            };
            k.melden();
            for (;;) {
                pollfd p[2] = {{in, POLLIN, 0}, {frage[0], POLLIN, 0}};
                ::poll(p, 2, 50);
                tauschen();
                char x;
                if ((p[1].revents & POLLIN) && ::read(frage[0], &x, 1) == 1) {
                    tauschen();
                    (void)!::write(antwort[1], "x", 1);
                }
                if (k.warten(0)) break;
            }
            // What it got, last.
            off_t erhalten = 0;
            for (const int fd : offen) {
                struct stat st {};
                if (::fstat(fd, &st) == 0) erhalten += st.st_size;
            }
            const QByteArray zeile = "erhalten " + QByteArray::number(qint64(erhalten)) + '\n';
            (void)!::write(liste[1], zeile.constData(), size_t(zeile.size()));
            return std::min(getauscht, 199);
        });
        QVERIFY(tauscher.abwarten());
        ::close(liste[1]);
        // The append's own folder lies in the temporary folder: one of the
        // clerk's, whoever owns the test's.
        const QString eigenerTmp = ordner("tmpZweiter", 0, 0700);
        QVERIFY(!eigenerTmp.isEmpty() &&
                ::chown(p8(eigenerTmp).constData(), zweiterLogin.uid, zweiterLogin.gruppe) == 0);
        Zweitanmeldung zweiter(zweiterLogin, 022, [&](Zweitanmeldung&) {
            qputenv("TMPDIR", p8(eigenerTmp));
            // Every file the program makes, and the second name it gives a
            // file it keeps: swapped before it goes on.
            db::faultHook = [&](const char* stufe) {
                if (std::strcmp(stufe, "file-made") != 0 && std::strcmp(stufe, "replace-kept") != 0)
                    return;
                pollfd p{antwort[0], POLLIN, 0};
                char x;
                if (::write(frage[1], "x", 1) != 1 || ::poll(&p, 1, 60000) != 1 ||
                    ::read(antwort[0], &x, 1) != 1)
                    _exit(3);
            };
            MeldungenMerken anzeige;
            int weiter = 0;  // the steps that went through
            const auto schritt = [&weiter](int bit, const std::function<void()>& f) {
                try {
                    f();
                    weiter |= bit;
                } catch (const std::exception&) {
                    // Refused: the new file was not the program's any more.
                }
            };
            schritt(1, [&] { kol::backupDatabase(gesichert); });
            schritt(2, [&] {
                auto c = db::Connection::open(geschrieben, db::FileKind::ClubDatabase);
                c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter ')");
                c->close();
            });
            schritt(4, [&] {
                if (const auto fehler = kol::compactDatabase(verdichtet)) throw *fehler;
            });
            schritt(8, [&] {
                auto q = db::Connection::open(gesichert, db::FileKind::ClubDatabase);
                auto vereine = db::Recordset::table(*q, "Vereinsliste");
                kol::AuswahlSpeichern(vereine, *q, ziel, anzeige);
            });
            schritt(16, [&] {
                auto c = db::Connection::open(angehängt, db::FileKind::ClubDatabase);
                QString pfad = quelle;
                kol::DateiAnhaengen(pfad, *c, anzeige,
                                    [](const QString&) { return kol::KonfliktAntwort{}; });
                c->close();
            });
            schritt(32, [&] {
                QString name = alt;
                if (DateiUmwandeln(name, &anzeige) != kol::Umwandlung::Bereit)
                    throw db::DbError(1, anzeige.texte.join('|'));
            });
            schritt(64, [&] { kol::neueDatenbank(neu); });
            schritt(256, [&] {
                ui::ScriptedDialogs dialoge;
                dialoge.answerMessage(ui::Answer::Ok);
                LayoutFeldListe felder;
                NeuesLayout(felder);
                if (!LayoutSpeichern(layout, 4, felder) || dialoge.pending() == 0)
                    throw db::DbError(1, "nicht gespeichert");
            });
            schritt(512, [&] {
                // The start converts an older disciplines file.
                QString datei;
                ZelModul::WkAkLesen(datei, o,
                                    [](const QString&, ui::Buttons, ui::Icon, const QString&,
                                       std::optional<ui::Answer>) { return ui::Answer::Ok; });
                if (!db::Connection::open(wkak)->columns("Disziplinen").contains("Zehntel"))
                    throw db::DbError(1, "nicht umgewandelt");
            });
            if (QFile::exists(jet))
                schritt(128, [&] {
                    jet::convertInPlace(jet, db::FileKind::Disciplines,
                                        [](const QString&) { return true; });
                });
            return weiter;
        });
        const int weiter = zweiter.ende();
        tauscher.los();
        const int getauscht = tauscher.ende();
        QVERIFY2(getauscht >= 8 && getauscht < 200, qPrintable(QString::number(getauscht)));
        QByteArray namen;
        char b[4096];
        for (ssize_t n; (n = ::read(liste[0], b, sizeof b)) > 0;) namen.append(b, n);
        for (int* p : {frage, antwort}) ::close(p[0]), ::close(p[1]);
        ::close(liste[0]);
        // What the swapper put there stays, empty; neither it nor a login of
        // no group of the office reads a byte.
        QList<QByteArray> seine = namen.split('\n');
        QVERIFY(seine.size() >= 2 && seine[seine.size() - 2].startsWith("erhalten "));
        const qint64 erhalten = seine[seine.size() - 2].mid(9).toLongLong();
        seine.remove(seine.size() - 2, 2);
        QCOMPARE(seine.size(), getauscht);
        int fehlt = 0, beschrieben = 0;
        for (const QByteArray& name : seine) {
            struct stat st {};
            if (::lstat((o8 + '/' + name).constData(), &st) != 0 || st.st_uid != tauscherLogin.uid)
                ++fehlt;
            else if (st.st_size != 0)
                ++beschrieben;
        }
        const int gelesen = lesbar(o, {tauscherLogin, {65534, 65534, {}}});
        if (erhalten || fehlt || beschrieben || gelesen)
            std::fprintf(stderr,
                         "%d getauscht: %lld Bytes erhalten, %d fehlen, %d beschrieben, %d Bytes "
                         "gelesen\n",
                         getauscht, erhalten, fehlt, beschrieben, gelesen);
        QCOMPARE(erhalten, 0);
        QCOMPARE(fehlt, 0);
        QCOMPARE(beschrieben, 0);
        QCOMPARE(gelesen, 0);
        // The write and the append go through (their journals are the
        // program's own, whatever their names lead to); nothing else does.
        QCOMPARE(weiter, 2 | 16);
        // The office's files: whole, as shared as before, with the row and
        // the member committed, and nothing else.
        for (const QString& p : dateien) {
            QCOMPARE(acl(p), rechte[p]);
            QCOMPARE(werte(p).st_nlink, nlink_t(1));
            if (p == jet) continue;
            const QString jetzt = inhalt(p);
            QVERIFY2(jetzt.startsWith("ok|"), qPrintable(p + ": " + jetzt));
            if (p != geschrieben && p != angehängt) QCOMPARE(jetzt, vorher[p]);
        }
        QVERIFY(jet::isJetFile(jet) || !dateien.contains(jet));
        QCOMPARE(zeilen(geschrieben, "Zweiter "), 1);
        QCOMPARE(db::Connection::open(angehängt)
                     ->scalar("SELECT count(*) FROM Schuetzendaten WHERE M_Name = 'Kern '")
                     .toInt(),
                 1);
    }
};

QTEST_MAIN(TestGeteiltKopie)
#include "tst_geteiltkopie.moc"
