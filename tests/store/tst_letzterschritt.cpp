#include "GeteiltFixture.h"

// What the other login does under a name: makes `fremd`, a file of its
// own that anyone may read and write ("fremd"), and exchanges the two.
static std::function<int(const QByteArray&)> fremdeDatei(const QString& fremd) {
    return [fremd](const QByteArray& name) {
        const int fd = ::open(QFile::encodeName(fremd).constData(),
                              O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, "fremd", 5) != 5 || ::fchmod(fd, 0666) != 0) return 1;
        ::close(fd);
        return ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD,
                           QFile::encodeName(fremd).constData(), RENAME_EXCHANGE) == 0
                   ? 0
                   : 2;
    };
}

// The last step of a replacement in a folder other logins may write, and
// what a killed run leaves: the program's data takes the place only as
// itself, is never emptied once it may hold the user's data, and the next
// start takes away only what is still the killed run's own.
class TestLetzterSchritt : public QObject, GeteiltFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (::geteuid() != 0) QSKIP("two logins need root");
        QVERIFY(vorbereiten());
    }

    // Another login renames the new file away at the last moment before it
    // takes the club file's place and puts a file of its own under its
    // name; or, as a clerk's closing removes the lock file, puts its own
    // there. The step is refused and says so; the club file stays as it
    // was, the program's data stays nowhere, and every file of the other
    // login's stays where it put it.
    void tauschImLetztenSchritt_data() {
        QTest::addColumn<int>("wie");
        for (int wie : {0, 1, 2, 4}) QTest::addRow("%s", wegName(wie)) << wie;
        QTest::addRow("the opening's backup, kept in the background") << 5;
        QTest::addRow("the lock file at the closing") << -1;
    }
    void tauschImLetztenSchritt() {
        QFETCH(int, wie);
        QString o, p, quelle;
        const QStringList geteilt = zumErsetzen("letzterSchritt", wie, o, p, quelle);
        QVERIFY(!geteilt.isEmpty());
        std::map<QString, QString> vorher;
        std::map<QString, ino_t> inodes;
        for (const QString& g : geteilt) {
            vorher[g] = inhalt(g);
            inodes[g] = werte(g).st_ino;
        }
        // The other login: renames the name it is given and puts its own
        // empty file there.
        Tauscher tauscher([](const QByteArray& von) {
            if (::rename(von.constData(), (von + ".weg").constData()) != 0) return 2;
            const int fd = ::open(von.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
            if (fd < 0) return 3;
            ::close(fd);
            return 0;
        });
        QString text;
        const int zweiter = imKind({kZweiter, kNutzer, {kNutzer}}, [&](QString& text) {
            const auto tauschen = [&](const QString& name) {
                if (!tauscher.tauschen(name)) _exit(3);
            };
            if (wie < 0) {
                db::faultHook = [&](const char* stufe) {
                    if (std::strcmp(stufe, "lock-remove") == 0) tauschen(db::lockPath(p));
                };
                auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
                c->close();
            } else if (wie == 5) {
                // The copy's own step to its name beside the file goes through;
                // its last step to the backup's name, after the opening, not.
                db::workFolderHook = [&](const char* stufe, const QString& von) {
                    if (std::strcmp(stufe, "put-in-place") == 0 && !von.endsWith(".tmp"))
                        tauschen(von);
                };
                kol::sicherungsFehlerMelden([&text](const QString& m) { text = m; });
                {
                    kol::Sicherung s(p, db::Flush::Later);
                    s.kopiert();
                    s.behalten();
                }
                kol::sicherungFreigeben();
                kol::sicherungAbwarten();
                QElapsedTimer uhr;
                uhr.start();
                while (text.isEmpty() && uhr.elapsed() < 10000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            } else {
                db::workFolderHook = [&](const char* stufe, const QString& von) {
                    if (std::strcmp(stufe, "put-in-place") == 0) tauschen(von);
                };
                text = ersetzen(wie, p, quelle);
            }
            return 0;
        }, text);
        QCOMPARE(zweiter, 0);
        QCOMPARE(tauscher.ende(), 1);
        if (wie == 5)
            QVERIFY2(text.startsWith("Die Sicherung '" + kol::backupPath(p) +
                                     "' konnte nicht erneuert werden; die bisherige Sicherung "
                                     "bleibt unverändert.\r\n"),
                     qPrintable(text));
        if (wie >= 0)
            QVERIFY2(text.contains("konnte nicht ersetzt werden: Unter dem Namen '") &&
                         text.contains("' liegt nicht mehr die Datei, die das Programm dort "
                                       "angelegt hat"),
                     qPrintable(text));
        // The other login's file, where it put it; the program's own,
        // renamed by it, holds nothing.
        int seine = 0;
        for (const QString& name : QDir(o).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const struct stat st = werte(o + '/' + name);
            if (name.endsWith(".weg")) {
                QCOMPARE(st.st_size, off_t(0));
                QVERIFY(QFileInfo::exists(o + '/' + name.chopped(4)));
            }
            if (st.st_uid == kVierter) ++seine;
        }
        QCOMPARE(seine, 1);
        // No folder of the program's is left beside the file.
        QCOMPARE(QDir(o).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        // Looked at last: an opening here is one more program at the lock file.
        for (const QString& g : geteilt) {
            QCOMPARE(werte(g).st_ino, inodes[g]);
            QCOMPARE(werte(g).st_uid, kErster);
            QCOMPARE(inhalt(g), vorher[g]);
        }
    }

    // A killed "Datei → Neu" lists "<file>.neu"; what the user (or another
    // login) puts under that name later stays at the next start, and so do
    // the files of the user's in "Datei anhängen"'s own folder of a killed
    // run; only what the killed runs made goes.
    void abgebrochenLaesstFremdes_data() {
        QTest::addColumn<QString>("was");
        QTest::newRow("a folder with a letter") << "Ordner";
        QTest::newRow("a text file") << "Text";
        QTest::newRow("another login's unfinished file") << "fremd";
        QTest::newRow("a finished database bearing the old mark") << "KNEU";
        QTest::newRow("the killed run's own file") << "eigen";
    }
    void abgebrochenLaesstFremdes() {
        QFETCH(QString, was);
        const QString o = ordner(QString("abgebrochen%1").arg(n));
        const QString p = vereinsdatei(o);
        const QString neu = p + ".neu";
        QString anhängen;
        QVERIFY(neuGetötet(p));
        QVERIFY(markeVon(neu) != 0);
        // "Datei anhängen" killed with its copy in its own folder.
        int rohr[2];
        QVERIFY(pipe(rohr) == 0);
        QVERIFY(getötet([&] {
            db::TempFiles lauf("Anhaengen");
            const QString f = lauf.addFolder(o + "/Anhängen-", "Quelle.");
            QDir().mkdir(f);
            db::copyDatabase(p, f + "/Quelle.kol");
            (void)!write(rohr[1], p8(f).constData(), size_t(p8(f).size()));
            _exit(0);
        }));
        ::close(rohr[1]);
        char name[4096] = {};
        QVERIFY(read(rohr[0], name, sizeof name - 1) > 0);
        ::close(rohr[0]);
        anhängen = QFile::decodeName(name);
        QVERIFY(QFileInfo::exists(anhängen + "/Quelle.kol"));
        QFile brief(anhängen + "/Brief.txt");
        QVERIFY(brief.open(QIODevice::WriteOnly) && brief.write("Brief") == 5);
        brief.close();

        if (was != "eigen" && was != "fremd") QVERIFY(QFile::remove(neu));
        if (was == "Ordner") {
            QVERIFY(QDir().mkpath(neu));
            QFile f(neu + "/Brief.txt");
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Brief") == 5);
        } else if (was == "Text") {
            QFile f(neu);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Notizen") == 7);
        } else if (was == "fremd") {
            QVERIFY(::chown(p8(neu).constData(), kZweiter, kZweiter) == 0);
        } else if (was == "KNEU") {
            QVERIFY(QFile::rename(mitAlterMarke(o), neu));
        }
        db::removeLeftovers();
        QCOMPARE(QFileInfo::exists(neu), was != "eigen");
        if (was == "KNEU") QCOMPARE(zeilen(neu, "Ort 0 "), 1);
        if (was == "Ordner") QVERIFY(QFileInfo::exists(neu + "/Brief.txt"));
        if (was == "Text") QCOMPARE(QFileInfo(neu).size(), 7);
        // The killed append's copy went, the letter and so its folder stay.
        QCOMPARE(QDir(anhängen).entryList(QDir::Files), QStringList{"Brief.txt"});
        QCOMPARE(zeilen(p, "Ort 0 "), 1);
        // Nothing is left to wait for a later clean-up.
        QCOMPARE(notizen(), QStringList());
    }

    // On a file system that keeps no birth time a file made anew can get
    // the inode of one that was removed: the inode a killed run noted does
    // not tell its file. Its own database still goes by the run's mark, and
    // the inode's generation tells a later file where the file system keeps
    // one; where nothing can tell, the file stays with its note, and
    // "Datei → Neu" refuses naming it.
    void ohneGeburtszeit_data() {
        QTest::addColumn<QString>("was");
        QTest::addColumn<bool>("generation");  // the file system keeps one
        QTest::addColumn<bool>("bleibt");
        QTest::newRow("the killed run's database") << "eigen" << false << false;
        QTest::newRow("the killed run's first bytes") << "Anfang" << false << true;
        QTest::newRow("the killed run's first bytes, by generation") << "Anfang" << true << false;
        QTest::newRow("the user's database on the inode") << "Benutzer" << false << true;
        QTest::newRow("the user's database, by generation") << "Benutzer" << true << true;
    }
    void ohneGeburtszeit() {
        QFETCH(QString, was);
        QFETCH(bool, generation);
        QFETCH(bool, bleibt);
        const QString o = ordner(QString("ohneGeburt%1").arg(n));
        const QString p = vereinsdatei(o);
        const QString neu = p + ".neu";
        // Every file on one inode, as a file system that gives a freed inode
        // to the next file.
        db::fileFactsHook = [generation](db::FileFacts& f) {
            f.birth.reset();
            if (!generation) f.generation.reset();
            f.inode = 4711;
        };
        const auto zurück = qScopeGuard([] { db::fileFactsHook = nullptr; });
        QVERIFY(neuGetötet(p, was == "Anfang"));
        if (was == "Benutzer") {
            QVERIFY(QFile::remove(neu));
            QVERIFY(QFile::rename(vereinsdatei(o), neu));
        }
        db::removeLeftovers();
        QCOMPARE(QFileInfo::exists(neu), bleibt);
        if (was == "Benutzer") QCOMPARE(zeilen(neu, "Ort 0 "), 1);
        // The note stays where nothing could tell whose the file is.
        const bool ungewiss = bleibt && !generation;
        QCOMPARE(notizen().size(), ungewiss ? 1 : 0);
        if (!bleibt) return;
        try {
            kol::neueDatenbank(p);
            QFAIL("not refused");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), db::err::FileExists);
            QVERIFY2(e.description().contains(neu), qPrintable(e.description()));
        }
        QCOMPARE(zeilen(p, "Ort 0 "), 1);
        QVERIFY(QFile::remove(neu));
        db::removeLeftovers();
        QCOMPARE(notizen(), QStringList());
    }

    // A leftover another program holds at the start stays, and so does its
    // note: once that program lets it go, the next clean-up removes it, and
    // "Datei → Neu" finds its name free again.
    void gehaltenerRestBleibtVermerkt_data() {
        QTest::addColumn<QString>("was");
        QTest::newRow("the killed run's database") << "ganz";
        QTest::newRow("its first bytes") << "Anfang";
    }
    void gehaltenerRestBleibtVermerkt() {
        QFETCH(QString, was);
        const QString o = ordner(QString("gehalten%1").arg(n));
        const QString p = vereinsdatei(o);
        const QString neu = p + ".neu";
        QVERIFY(neuGetötet(p, was == "Anfang"));
        Zweitanmeldung anderes({0, 0, {}}, 022, [&](Zweitanmeldung& k) {
            const db::HeldLock hält(neu);
            k.melden();
            k.warten();
            return 0;
        });
        QVERIFY(anderes.abwarten());
        db::removeLeftovers();
        QVERIFY(QFileInfo::exists(neu));
        QCOMPARE(notizen().size(), 1);
        try {
            kol::neueDatenbank(p);
            QFAIL("not refused");
        } catch (const db::DbError& e) {
            QVERIFY2(e.description().contains("ein anderes Programm geöffnet"),
                     qPrintable(e.description()));
        }
        anderes.los();
        QCOMPARE(anderes.ende(), 0);
        db::removeLeftovers();
        QVERIFY(!QFileInfo::exists(neu));
        QCOMPARE(notizen(), QStringList());
        kol::neueDatenbank(p);
        QCOMPARE(zeilen(p, "Ort 0 "), 0);
    }

    // The start's clean-up keeps an empty file under a leftover's name: it
    // tells nothing of whose it is.
    void aufraeumenLaesstLeereDateien() {
        const QString o = ordner("aufraeumen");
        const QString p = vereinsdatei(o);
        const QStringList leer{kol::backupPath(p) + ".neu", kol::compactionPath(p)};
        for (const QString& f : leer) {
            QFile datei(f);
            QVERIFY(datei.open(QIODevice::WriteOnly));
            QVERIFY(datei.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                      QFileDevice::FileModificationTime));
        }
        kol::DatenbankOrdnerAufraeumen(o);
        for (const QString& f : leer) QVERIFY2(QFileInfo::exists(f), qPrintable(f));
    }

    // Another login exchanges the final name with a file of its own right
    // after the program's rename has put the new file there (as a backup
    // tool that renames files might): the new file holds the user's data
    // now. The program says where it lies and leaves it whole there; it
    // empties and removes nothing, and leaves no folder of its own behind.
    void endgueltigerNameVertauscht_data() {
        QTest::addColumn<int>("wie");
        for (int wie : {0, 1, 2, 4}) QTest::addRow("%s", wegName(wie)) << wie;
    }
    void endgueltigerNameVertauscht() {
        QFETCH(int, wie);
        QString o, p, quelle;
        QVERIFY(!zumErsetzen("vertauscht", wie, o, p, quelle).isEmpty());
        const QString vorher = inhalt(p);
        const QString ziel = wie == 4 ? kol::backupPath(p) : p;
        const QString fremd = o + "/fremd.kol";
        Tauscher tauscher(fremdeDatei(fremd));
        QString text;
        const int zweiter = imKind({kZweiter, kNutzer, {kNutzer}}, [&](QString& text) {
            db::workFolderHook = [&](const char* stufe, const QString& name) {
                if (std::strcmp(stufe, "put-out") == 0 && name == ziel && !tauscher.tauschen(name))
                    _exit(3);
            };
            text = ersetzen(wie, p, quelle);
            return 0;
        }, text);
        QCOMPARE(zweiter, 0);
        QCOMPARE(tauscher.ende(), 1);
        QVERIFY2(text.contains("'" + ziel + "' konnte nicht ersetzt werden: Unter ihrem Namen "
                                            "liegt nach dem Umbenennen nicht die Datei") &&
                     text.contains("Die neue Datei, die an ihre Stelle getreten war, liegt jetzt "
                                   "unter dem Namen '" + fremd + "'"),
                 qPrintable(text));
        // The other login's file where it put it; the new one whole.
        QCOMPARE(bytesVon(ziel), QByteArray("fremd"));
        QCOMPARE(werte(fremd).st_uid, kZweiter);
        if (wie == 0 || wie == 4) QCOMPARE(inhalt(fremd), vorher);
        QVERIFY(inhalt(fremd).startsWith("ok|"));
        if (wie == 1) QCOMPARE(zeilen(fremd, "Ort 0 "), 0);
        if (wie == 2) QCOMPARE(zeilen(fremd, "Ort 0 "), 1);
        QCOMPARE(arbeitsordner(o), QStringList());
    }

    // Another login exchanges the club file's name with a file of its own
    // after the compaction's copy, before the copy takes the name: the
    // copy takes it, and the other login's file, which the name led to
    // then, is not removed with the rename but kept beside it, named; the
    // file that was copied lies where the other login put it.
    void vertauschtVorDemLetztenSchritt() {
        QString o, p, quelle;
        QVERIFY(!zumErsetzen("vorher-vertauscht", 0, o, p, quelle).isEmpty());
        const QString vorher = inhalt(p);
        const QString fremd = o + "/fremd.kol";
        Tauscher tauscher(fremdeDatei(fremd));
        QString text;
        const int zweiter = imKind({kZweiter, kNutzer, {kNutzer}}, [&](QString& text) {
            db::workFolderHook = [&](const char* stufe, const QString&) {
                if (std::strcmp(stufe, "put-in-place") == 0 && !tauscher.tauschen(p)) _exit(3);
            };
            text = ersetzen(0, p, quelle);
            return 0;
        }, text);
        QCOMPARE(zweiter, 0);
        QCOMPARE(tauscher.ende(), 1);
        const QStringList zurueck =
            QDir(o).entryList({QFileInfo(p).fileName() + ".zurückgegeben-*"}, QDir::Files);
        QCOMPARE(zurueck.size(), 1);
        const QString kept = o + u'/' + zurueck[0];
        QVERIFY2(text.contains("Die Datei '" + p + "' wurde ersetzt, doch ein anderes Programm "
                                                   "hatte die Namen im Ordner vertauscht.") &&
                     text.contains("es liegt jetzt unverändert unter dem Namen '" + kept + "'"),
                 qPrintable(text));
        QCOMPARE(bytesVon(kept), QByteArray("fremd"));
        QCOMPARE(inhalt(p), vorher);
        QCOMPARE(inhalt(fremd), vorher);
        QCOMPARE(arbeitsordner(o), QStringList());
    }

    // The same exchange right after the copy is written: the copy never
    // takes the rights of the other login's file (a 0666 file here), nor
    // its place; nothing is replaced.
    void vertauschtNachDerKopie() {
        QString o, p, quelle;
        QVERIFY(!zumErsetzen("nach-kopie-vertauscht", 0, o, p, quelle).isEmpty());
        const QString vorher = inhalt(p);
        const QString fremd = o + "/fremd.kol";
        Tauscher tauscher(fremdeDatei(fremd));
        QString text;
        const int zweiter = imKind({kZweiter, kNutzer, {kNutzer}}, [&](QString& text) {
            db::faultHook = [&](const char* stufe) {
                if (std::strcmp(stufe, "compact-written") == 0 && !tauscher.tauschen(p)) _exit(3);
            };
            text = ersetzen(0, p, quelle);
            return 0;
        }, text);
        QCOMPARE(zweiter, 0);
        QCOMPARE(tauscher.ende(), 1);
        QVERIFY2(text.contains("Die Datei '" + p + "' konnte nicht ersetzt werden: Unter ihrem "
                                                   "Namen liegt nicht mehr die Datei, die kopiert "
                                                   "wurde"),
                 qPrintable(text));
        QCOMPARE(bytesVon(p), QByteArray("fremd"));
        QCOMPARE(werte(p).st_mode & 07777, mode_t(0666));
        QCOMPARE(inhalt(fremd), vorher);
        QVERIFY((werte(fremd).st_mode & 07) == 0);
        QCOMPARE(arbeitsordner(o), QStringList());
    }

    // Another login puts FIFOs under the name of the new file that "Auswahl
    // speichern" or "Datei → Neu" builds, and under its journal's, while its
    // first write is under way: the next one finds a FIFO where the engine
    // looks for a journal to roll back. No opening waits on it, whatever lies
    // under the new file's own name. The command ends within seconds, refused
    // and naming what lies there; the club file stays as it was.
    void fifoStattNeuerDatei_data() {
        QTest::addColumn<int>("wie");
        for (int wie : {1, 2}) QTest::addRow("%s", wegName(wie)) << wie;
    }
    void fifoStattNeuerDatei() {
        QFETCH(int, wie);
        QString o, p, quelle;
        QVERIFY(!zumErsetzen("fifoNeu", wie, o, p, quelle).isEmpty());
        const QString vorher = inhalt(p);
        const ino_t inode = werte(p).st_ino;
        Tauscher tauscher([](const QByteArray& name) {
            for (const QByteArray& n : {name, name + "-journal"}) {
                if (::rename(n.constData(), (n + ".weg").constData()) != 0 && errno != ENOENT)
                    return 1;
                if (::mkfifo(n.constData(), 0666) != 0) return 2;
            }
            return 0;
        });
        const auto neueDatei = [&](const QString& name) {
            return wie == 1 ? name == QFileInfo(p).fileName() + ".neu"
                            : name.contains("-Auswahl-") && name.endsWith(".tmp");
        };
        QString text;
        const int zweiter = imKind({kZweiter, kNutzer, {kNutzer}}, [&](QString& text) {
            bool getauscht = false;
            db::faultHook = [&](const char* stufe) {
                if (getauscht || std::strcmp(stufe, "file-made") != 0) return;
                for (const QString& name : QDir(o).entryList(QDir::Files | QDir::Hidden))
                    if (neueDatei(name) && QFileInfo::exists(o + '/' + name + "-journal")) {
                        getauscht = true;
                        if (!tauscher.tauschen(o + '/' + name)) _exit(3);
                        return;
                    }
            };
            text = ersetzen(wie, p, quelle);
            return getauscht ? 0 : 4;
        }, text, 15000);
        QVERIFY2(zweiter >= 0, "an opening waits on a FIFO");
        QCOMPARE(zweiter, 0);
        QVERIFY2(text.contains("eine benannte Pipe (FIFO) des Benutzers '2004'"), qPrintable(text));
        QCOMPARE(werte(p).st_ino, inode);
        QCOMPARE(inhalt(p), vorher);
        for (const QString& name : QDir(o).entryList(QDir::System | QDir::Hidden))
            if (S_ISFIFO(werte(o + '/' + name).st_mode)) QVERIFY(QFile::remove(o + '/' + name));
    }

    // A run killed at each step of a removal in a folder others may write
    // (its work folder made, the name taken in, what came in removed)
    // leaves its work folder; the next start finds it and takes it away.
    // What came in goes on as the removal meant it when it is this login's
    // own file, and back under its name when it is another login's that
    // took the name meanwhile, or beside that name where yet another file
    // has taken it since.
    void abbruchBeimEntfernen_data() {
        QTest::addColumn<QString>("stufe");
        QTest::addColumn<QString>("was");
        for (const char* stufe : {"folder-made", "taken-in", "taken-gone"})
            QTest::addRow("%s", stufe) << QString(stufe) << "eigene";
        QTest::newRow("another login's file taken in") << "taken-in"
                                                       << "fremde";
        QTest::newRow("another login's file taken in, its name taken since") << "taken-in"
                                                                             << "besetzt";
    }
    void abbruchBeimEntfernen() {
        QFETCH(QString, stufe);
        QFETCH(QString, was);
        const QString o = ordner(QString("abbruch%1").arg(++n));
        QVERIFY(!o.isEmpty());
        const QString f = o + "/x.kol-journal";
        QFile datei(f);
        QVERIFY(datei.open(QIODevice::WriteOnly) && datei.write("eigen") == 5);
        datei.close();
        QVERIFY(getötet([&] {
            db::workFolderHook = [&](const char* s, const QString&) {
                // Another login's file under the name, just before it is taken.
                if (was != "eigene" && std::strcmp(s, "folder-made") == 0) {
                    QFile::rename(f, f + ".weg");
                    QFile fremd(f);
                    if (!fremd.open(QIODevice::WriteOnly) || fremd.write("fremd") != 5 ||
                        ::chown(p8(f).constData(), kVierter, kNutzer) != 0)
                        _exit(1);
                }
                if (stufe == s) _exit(0);
            };
            db::removeOwnFile(f);
        }));
        QCOMPARE(arbeitsordner(o).size(), 1);
        if (was == "besetzt") {
            QFile neu(f);
            QVERIFY(neu.open(QIODevice::WriteOnly) && neu.write("neu") == 3);
        }
        db::removeLeftovers();  // as the next start
        QCOMPARE(arbeitsordner(o), QStringList());
        QCOMPARE(notizen(), QStringList());
        if (was == "eigene") {
            QCOMPARE(QFileInfo::exists(f), stufe == "folder-made");
        } else if (was == "fremde") {
            QCOMPARE(bytesVon(f), QByteArray("fremd"));
            QCOMPARE(werte(f).st_uid, kVierter);
        } else {
            QCOMPARE(bytesVon(f), QByteArray("neu"));
            const QStringList zurück = QDir(o).entryList({"x.kol-journal.zurückgegeben-*"});
            QCOMPARE(zurück.size(), 1);
            QCOMPARE(bytesVon(o + '/' + zurück[0]), QByteArray("fremd"));
        }
    }

    // On a share whose folders keep a mode of their own (no folder there can
    // be closed to others), the work folder that each removal of a journal
    // makes is of no use and goes at once: many writes leave none.
    void ordnerMitFestemModus() {
        const QString o = ordner("festerModus");
        QVERIFY(!o.isEmpty());
        const QString p = vereinsdatei(o);
        QVERIFY(getötet([&] {
            // Every change of a mode fails here, as such a share refuses it.
            struct sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            struct sock_fprog programm {
                sizeof filter / sizeof filter[0], filter
            };
            if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programm) != 0)
                return;
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            for (int i = 0; i < 20; ++i)
                c->execute("INSERT INTO Vereinsliste (Ort) VALUES (?)", {QString("Neu %1 ").arg(i)});
            c->close();
            _exit(0);
        }));
        QCOMPARE(arbeitsordner(o), QStringList());
        QCOMPARE(zeilen(p, "Neu 19 "), 1);
        QCOMPARE(notizen(), QStringList());
    }
};

QTEST_MAIN(TestLetzterSchritt)
#include "tst_letzterschritt.moc"
