#include "GeteiltFixture.h"

// A shared club database that a login may not replace, or only in part:
// its lock file unreadable, the file itself unreadable, behind a link,
// beside a foreign name, of two names, open only for reading. Nothing of
// it is replaced where it must not be, and every refusal gives its real
// reason.
class TestGeteiltVerweigert : public QObject, GeteiltFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (::geteuid() != 0) QSKIP("two logins need root");
        QVERIFY(vorbereiten());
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
            if (!k.warten()) return 3;
            k.melden();
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Mit Sperre ')");
            return 0;
        });
        QVERIFY(jung.abwarten());
        // Young from here on, however long the other login took to start;
        // its opening meets the file before or after it has its mode, and
        // either way takes it.
        QVERIFY(::chmod(p8(sperre).constData(), 0600) == 0);
        jung.los();
        QVERIFY(jung.abwarten());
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

QTEST_MAIN(TestGeteiltVerweigert)
#include "tst_geteiltverweigert.moc"
