#include "DbFixture.h"

class TestDb : public QObject, DbFixture {
    Q_OBJECT

  private slots:
    // A file another program makes and removes again and again (a layout
    // folder's compaction copy): its lock file is always the one beside it,
    // never one in the working folder when the file goes between the look
    // and the resolution.
    void sperrdateiNebenEinerDateiDieKommtUndGeht() {
        const QString p = path("kommt-und-geht.lay");
        const QString erwartet = QFileInfo(dir.path()).canonicalFilePath() + "/kommt-und-geht.ldb";
        std::atomic<bool> ende{false};
        std::thread anderer([&] {
            while (!ende) {
                QFile(p).open(QIODevice::WriteOnly);
                QFile::remove(p);
            }
        });
        QString falsch;
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < 500 && falsch.isEmpty())
            if (const QString k = lockPath(p); k != erwartet) falsch = k;
        ende = true;
        anderer.join();
        QVERIFY2(falsch.isEmpty(), qPrintable(falsch));
    }

    // Names sort without regard to case, umlauts with their base letter; names
    // equal so far are ordered by their bytes. Pairs that differ inside one
    // character, after a long equal beginning, or only in length.
    void namensfolge() {
        const struct {
            const char *a, *b;
            int erwartet;
        } faelle[] = {{"Mûller", "Müller", -1},
                      {"Müller", "Mueller", 1},
                      {"Müller", "muller", -1},
                      {"Strasse", "Straße", -1},
                      {"Straße", "Strasze", -1},
                      {"Arger", "Ärger", -1},
                      {"Ärger", "Arzt", -1},
                      {"Ab", "abc", -1},
                      {"abc", "ABC", 1},
                      {"Zoë", "ZOË", 1},
                      {"Müller Hans", "Müller Hans", 0},
                      {"Müller-Lüdenscheidt", "Müller-Ludwig", -1},
                      {"æble", "Aeble", 1},
                      {"Maß", "Mass", 1},
                      {"Mas", "Maß", -1},
                      {"", "a", -1}};
        for (const auto& f : faelle) {
            const QString a = QString::fromUtf8(f.a), b = QString::fromUtf8(f.b);
            QCOMPARE(std::clamp(db::jetCompare(a, b), -1, 1), f.erwartet);
            QCOMPARE(std::clamp(db::jetCompare(b, a), -1, 1), -f.erwartet);
        }
    }

    void joinKeepsColumnsByNameAndType() {
        auto c = fixture("join.kol");
        Recordset rs(
            *c,
            "SELECT * FROM Mitglied INNER JOIN Person ON Person.M_ID = Mitglied.Mgl_Schütze_ID "
            "WHERE Mgl_Verein_ID = ? ORDER BY M_Name COLLATE JET",
            {1});
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.fieldCount(), 7);
        QCOMPARE(rs["mgl_schütze_id"].toInt(), 1);
        QCOMPARE(rs["M_NAME"].toString(), QString("MÜLLER"));
        QCOMPARE(rs["M_GebDat"].toDate(), QDate(1970, 5, 3));
        QCOMPARE(rs["M_Weiblich"].toBool(), true);
        QCOMPARE(rs.value(4).toString(), QString("MÜLLER"));
        rs.moveNext();
        QVERIFY(rs.isNull("M_GebDat"));
        // A change through the join writes to the base table of that column.
        rs.setValue("M_Name", "Schmied");
        rs.update();
        QCOMPARE(c->scalar("SELECT M_Name FROM Person WHERE M_ID = 2").toString(),
                 QString("Schmied"));
    }

    void movesBookmarksAndCount() {
        auto c = fixture("moves.kol");
        Recordset rs(*c, "SELECT * FROM Verein ORDER BY Ort COLLATE JET");
        QStringList order;
        for (; !rs.eof(); rs.moveNext()) order << rs.text("Ort");
        QCOMPARE(order, QStringList({"Aachen", "Ärzte", "Berlin", "bonn"}));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.moveNext());
        rs.moveLast();
        QCOMPARE(rs.recordCount(), 4);
        QCOMPARE(rs.absolutePosition(), 4);
        rs.movePrevious();
        auto mark = rs.bookmark();
        rs.moveFirst();
        rs.moveNext();
        rs.setBookmark(mark);
        QCOMPARE(rs.text("Ort"), QString("Berlin"));

        Recordset empty(*c, "SELECT * FROM Verein WHERE 0");
        QVERIFY(empty.bof() && empty.eof());
        QCOMPARE(empty.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, empty.value("Ort"));
    }

    void deleteThenMovePreviousReachesBof() {
        auto c = fixture("delete.kol");
        Recordset rs = Recordset::table(*c, "Verein");
        rs.deleteCurrent();
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value("Ort"));
        rs.movePrevious();
        QVERIFY(rs.bof());
        rs.moveFirst();
        QCOMPARE(rs.text("Ort"), QString("Berlin"));
        QCOMPARE(rs.recordCount(), 3);
        // Delete the last row, then MoveNext reaches EOF.
        rs.moveLast();
        rs.deleteCurrent();
        rs.moveNext();
        QVERIFY(rs.eof());
    }

    void rowDeletedElsewhereReadsAsDeleted() {
        auto c = fixture("keyset.kol");
        Recordset a = Recordset::table(*c, "Verein");
        Recordset b = Recordset::table(*c, "Verein");
        b.moveNext();
        b.deleteCurrent();
        c->execute("UPDATE Verein SET Ort = 'Aachen-Ost' WHERE VereinsID = 4");
        a.moveNext();
        QVERIFY(a.isDeleted());
        QVERIFY_THROWS_EXCEPTION(DbError, a.value("Ort"));
        a.moveLast();
        QCOMPARE(a.text("Ort"), QString("Aachen-Ost"));  // values are read fresh by key
        QCOMPARE(a.recordCount(), 4);                    // the keyset is fixed at open
    }

    void addNewGivesAutoNumberAndJoinsTheEnd() {
        auto c = fixture("add.kol");
        Recordset rs = Recordset::table(*c, "Verein");
        rs.addNew();
        rs.setValue("Ort", "Celle");
        rs.update();
        QCOMPARE(rs["VereinsID"].toInt(), 5);
        QCOMPARE(rs.recordCount(), 5);
        QCOMPARE(rs.absolutePosition(), 5);
        rs.moveFirst();
        rs.moveLast();
        QCOMPARE(rs.text("Ort"), QString("Celle"));
    }

    void textColumnsKeepTheirSize() {
        auto c = fixture("text.kol");
        QString twenty(20, u'x');
        c->execute("INSERT INTO Verein (Ort) VALUES (?)", {twenty});
        c->execute("INSERT INTO Verein (Ort) VALUES (?)", {QVariant()});
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 c->execute("INSERT INTO Verein (Ort) VALUES (?)", {twenty + "x"}));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 c->execute("INSERT INTO Verein (Ort) VALUES (?)", {QString("")}));
        // Umlauts count as one character each.
        c->execute("INSERT INTO Verein (Ort) VALUES (?)", {QString(20, QChar(0xE4))});
    }

    // A recordset gives each value as a query reads it: every declared kind,
    // Null, a large number, a fraction, bytes, an empty blob, a time; texts
    // read in place of longer ones before them (a BOM, bytes that are no
    // UTF-8, one cut off), walking twice; rows on both sides of one larger
    // than all rows before it together.
    void recordsetReadsAsAQuery() {
        auto c = Connection::create(path("kinds.kol"), FileKind::Any);
        c->execute(
            "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b DATE, c YESNO, d INT, "
            "e REAL, f BLOB, g)");
        c->execute(
            "INSERT INTO t (a, b, c, d, e, f, g) VALUES "
            "('x', '2020-01-02', 1, 5, 1.5, x'00ff', NULL), "
            "(NULL, '2020-01-02 10:11:12', 0, 9000000000, NULL, x'', 'frei'), "
            "(42, 'kein Datum', 'ja', '7', 2.5, NULL, 3.25), "
            "('', '2020-02-30', NULL, -1, 0, 'Text', x'41')");
        for (int i = 0; i < 4; ++i)
            c->execute(
                "INSERT INTO t (a, g) VALUES ('ein Text, länger als die folgenden', "
                "'auch dieser ist länger')");
        c->execute(
            "INSERT INTO t (a, g) VALUES (CAST(x'efbbbf41' AS TEXT), CAST(x'41c328' AS TEXT)), "
            "(CAST(x'41e282' AS TEXT), 'äöü'), ('Ärger', CAST(x'ff' AS TEXT)), ('', ' ')");
        c->execute("INSERT INTO t (a, g) VALUES (?, 'danach')", {QString(20000, u'ä')});
        c->execute("INSERT INTO t (a, g) VALUES ('nach dem langen', 1)");
        Recordset rs(*c, "SELECT * FROM t ORDER BY id");
        for (int lauf = 0; lauf < 2; ++lauf) {
            Query q(*c, "SELECT * FROM t ORDER BY id");
            for (rs.moveFirst(); q.next(); rs.moveNext())
                for (int i = 0; i < rs.fieldCount(); ++i) {
                    const QVariant a = rs.value(i), b = q.value(i);
                    QCOMPARE(a.typeId(), b.typeId());
                    QCOMPARE(a, b);
                    QCOMPARE(a.isNull(), b.isNull());
                }
            QVERIFY(rs.eof());
        }
    }

    // text() is value().toString().trimmed() whatever surrounds a stored
    // text (white space in and beyond ASCII, nothing but blanks, bytes), read
    // first or after the value, walking on or back over rows read before; a
    // value set and not stored yet reads the same way.
    void textIsTheTrimmedValue() {
        auto c = Connection::create(path("trim.kol"), FileKind::Any);
        c->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b DATE, d INT)");
        const QStringList texte = {" ",       "",       "  a b  ", "\tä \n", "\u00a0x\u00a0",
                                   "x\u2003", "\u3000", "ü",       " Ärger"};
        for (const QString& t : texte)
            c->execute("INSERT INTO t (a, b, d) VALUES (?, '2020-01-02', 7)", {t});
        c->execute("INSERT INTO t (a) VALUES (x'20c3a420')");
        c->execute("INSERT INTO t (a) VALUES (NULL)");
        Recordset rs(*c, "SELECT * FROM t ORDER BY id");
        const auto vergleichen = [&rs](const char* wie) {
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QString text = rs.text(i), wert = rs.value(i).toString().trimmed();
                QVERIFY2(text == wert && text.isNull() == wert.isNull(),
                         qPrintable(QString("%1, row %2, field %3: '%4' / '%5'")
                                        .arg(wie)
                                        .arg(rs.absolutePosition())
                                        .arg(i)
                                        .arg(text, wert)));
                QCOMPARE(rs.text(i), wert);
            }
        };
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) vergleichen("on");
        for (rs.moveLast(); !rs.bof(); rs.movePrevious()) vergleichen("back");
        rs.moveFirst();
        rs.setValue("a", " neu ");
        QCOMPARE(rs.text("a"), QString("neu"));
    }

    // A row read again by key after a write keeps the values of the join's
    // other table, whether its new text is longer, shorter or missing.
    void rowReadAgainKeepsTheOtherTable_data() {
        QTest::addColumn<QVariant>("name");
        QTest::newRow("longer") << QVariant("Müller-Lüdenscheidt");
        QTest::newRow("shorter") << QVariant("M");
        QTest::newRow("missing") << QVariant();
    }
    void rowReadAgainKeepsTheOtherTable() {
        QFETCH(QVariant, name);
        auto c = fixture(QString("again-%1.kol").arg(QTest::currentDataTag()));
        Recordset rs(*c,
                     "SELECT *, 1 + Mgl_Verein_ID AS Folge FROM Mitglied INNER JOIN Person ON "
                     "Person.M_ID = Mitglied.Mgl_Schütze_ID ORDER BY Mgl_ID");
        QCOMPARE(rs["M_Name"].toString(), QString("MÜLLER"));
        c->execute("UPDATE Person SET M_Name = ? WHERE M_ID = 1", {name});
        c->execute("UPDATE Mitglied SET Mgl_Verein_ID = 2 WHERE Mgl_ID = 1");
        QCOMPARE(rs["M_Name"], name);
        QCOMPARE(rs["Mgl_Verein_ID"].toInt(), 2);
        QCOMPARE(rs["M_GebDat"].toDate(), QDate(1970, 5, 3));
        QCOMPARE(rs["M_Weiblich"].toBool(), true);
        QCOMPARE(rs["Folge"].toInt(), 2);  // computed at opening, not read again
        rs.moveNext();
        QCOMPARE(rs["M_Name"].toString(), QString("Schmidt"));
        rs.movePrevious();
        QCOMPARE(rs["M_Name"], name);
    }

    void openingNeverCreates_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("makeFile");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("text file") << QByteArray("Dies ist keine Datenbank\r\n") << true;
        QTest::newRow("empty file of another kind") << QByteArray() << true;
    }
    void openingNeverCreates() {
        QFETCH(QByteArray, content);
        QFETCH(bool, makeFile);
        QString p = path(QString("open-%1.kol").arg(QTest::currentDataTag()));
        if (makeFile) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY_THROWS_EXCEPTION(DbError, Connection::open(p, FileKind::ClubDatabase));
        QCOMPARE(QFile::exists(p), makeFile);
        if (makeFile) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
        QVERIFY(!QFile::exists(lockPath(p)));
    }

    void createRefusesAnExistingFile() {
        fixture("exists.kol")->close();
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Connection::create(path("exists.kol"), FileKind::ClubDatabase));
        QVERIFY(Connection::open(path("exists.kol"), FileKind::ClubDatabase)->hasTable("Verein"));
        QVERIFY_THROWS_EXCEPTION(DbError, Connection::open(path("exists.kol"), FileKind::Layout));
    }

    void likeFoldsCaseAndEscapes_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        QTest::newRow("umlaut case") << "MÜLLER"
                                     << "%müller%" << true;
        QTest::newRow("umlaut is no base letter") << "Muller"
                                                  << "%müller%" << false;
        QTest::newRow("one char") << "Bergen"
                                  << "B_rgen" << true;
        QTest::newRow("escaped percent") << "100%"
                                         << "%" + likeEscape("0%") << true;
        QTest::newRow("escaped percent literal") << "1000"
                                                 << "%" + likeEscape("0%") << false;
        QTest::newRow("escaped underscore") << "a_b" << likeEscape("a_b") << true;
        QTest::newRow("escaped underscore literal") << "axb" << likeEscape("a_b") << false;
        QTest::newRow("apostrophe") << "O'Neil"
                                    << "%o'neil%" << true;
        QTest::newRow("sharp s") << "Straße"
                                 << "%STRASSE%" << false;
        // Letters before the first wildcard are matched one for one.
        QTest::newRow("prefix umlaut") << "MÜLLER"
                                       << "mü%" << true;
        QTest::newRow("prefix longer than text") << "Mü"
                                                 << "müller%" << false;
        QTest::newRow("prefix then more") << "Müllerin"
                                          << "mü%in" << true;
        QTest::newRow("prefix then more fails") << "Müllerin"
                                                << "mü%ix" << false;
        QTest::newRow("whole text") << "Mann"
                                    << "MANN" << true;
        QTest::newRow("whole text, longer value") << "Manns"
                                                  << "mann" << false;
        QTest::newRow("empty pattern") << ""
                                       << "" << true;
        QTest::newRow("empty pattern, a value") << "a"
                                                << "" << false;
    }
    void likeFoldsCaseAndEscapes() {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        auto c = Connection::create(path(QString("like-%1.db").arg(QTest::currentDataTag())),
                                    FileKind::Any);
        QCOMPARE(c->scalar("SELECT ? LIKE ? ESCAPE '\\'", {value, pattern}).toBool(), match);
    }

    void lockIsSeenFromAnotherProcess() {
        QString p = path("lock.kol");
        fixture("lock.kol")->close();
        QVERIFY(!QFile::exists(lockPath(p)));
        {
            AndererBenutzer anderer(p);
            QVERIFY(anderer.hält());
            QVERIFY(lockedByOther(p));
            {
                auto mine = Connection::open(p);  // our own lock does not count
                QVERIFY(lockedByOther(p));
            }
            QVERIFY(QFile::exists(lockPath(p)));  // still held by the other process
        }
        QVERIFY(!lockedByOther(p));  // a lock file without a live lock is stale
        {
            auto mine = Connection::open(p);
            QVERIFY(!lockedByOther(p));
            // Clearing a temporary file of that name leaves a held lock alone.
            removeTempFile(p + "-x", {});
            QVERIFY(QFile::exists(lockPath(p)));
        }
        QVERIFY(!QFile::exists(lockPath(p)));
    }

    // The lock file this program holds was removed from outside (a user's
    // clean-up), and another run took the file alone under a new one.
    // Closing here must leave the new lock file to that run.
    void closingLeavesAnotherRunsNewLockFile() {
        const QString p = path("sole.kol");
        fixture("sole.kol")->close();
        int zumKind[2], zurueck[2];
        QVERIFY(pipe(zumKind) == 0 && pipe(zurueck) == 0);
        const pid_t kind = fork();
        if (kind == 0) {
            char x = 1;
            (void)!read(zumKind[0], &x, 1);
            {
                const SoleLock allein(p);
                if (!allein.held()) _exit(1);
                (void)!write(zurueck[1], &x, 1);
                (void)!read(zumKind[0], &x, 1);
            }
            _exit(0);
        }
        ::close(zurueck[1]);  // a child that dies ends the read
        auto mine = Connection::open(p);
        QVERIFY(QFile::remove(lockPath(p)));
        char x = 1;
        (void)!write(zumKind[1], &x, 1);
        QCOMPARE(read(zurueck[0], &x, 1), 1);
        mine->close();
        const bool gehalten = soleLockedByOther(p);
        (void)!write(zumKind[1], &x, 1);
        int status = 0;
        QCOMPARE(waitpid(kind, &status, 0), kind);
        for (int fd : {zumKind[0], zumKind[1], zurueck[0]}) ::close(fd);
        QVERIFY(gehalten);
        QVERIFY(!QFile::exists(lockPath(p)));
    }

    // An opening while another run holds the file alone (it is removing
    // the lock file as its last holder, or replacing the file) waits for
    // it, with the wait told, and then holds the lock on the file under the
    // name; past the deadline it fails as "in use". It never goes on
    // without a lock.
    void openingWaitsForASoleHolder_data() {
        QTest::addColumn<bool>("holderEnds");
        QTest::newRow("last holder removes the lock file") << true;
        QTest::newRow("holder keeps it past the deadline") << false;
    }
    void openingWaitsForASoleHolder() {
        QFETCH(bool, holderEnds);
        const QString p = path(holderEnds ? "weg.kol" : "bleibt.kol");
        fixture(QFileInfo(p).fileName())->close();
        int zumKind[2], zurueck[2];
        QVERIFY(pipe(zumKind) == 0 && pipe(zurueck) == 0);
        const pid_t kind = fork();
        if (kind == 0) {
            char x = 1;
            // The holder stops with the lock file's lock taken alone.
            faultHook = [&](const char* stage) {
                if (QByteArray(stage) != "lock-remove") return;
                (void)!write(zurueck[1], &x, 1);
                (void)!read(zumKind[0], &x, 1);
            };
            Connection::open(p)->close();
            _exit(0);
        }
        ::close(zurueck[1]);  // a child that dies ends the read
        char x = 1;
        QCOMPARE(read(zurueck[0], &x, 1), 1);
        QStringList told;
        setLockWait([&](bool waiting) {
            if (told.isEmpty() && holderEnds) (void)!write(zumKind[1], &x, 1);
            if (told.isEmpty() || !waiting) told << (waiting ? "waits" : "ends");
        });
        // Only a holder that never lets go outlasts any deadline: a short
        // one for it; one that ends does so within the usual one.
        const int deadline = lockWaitMs;
        if (!holderEnds) lockWaitMs = 300;
        QElapsedTimer clock;
        clock.start();
        ConnectionPtr mine;
        try {
            mine = Connection::open(p);
        } catch (const DbError& e) {
            QCOMPARE(e.number(), long(err::FileLocked));
        }
        setLockWait(nullptr);
        lockWaitMs = deadline;
        if (!holderEnds) (void)!write(zumKind[1], &x, 1);
        int status = 0;
        QCOMPARE(waitpid(kind, &status, 0), kind);
        for (int fd : {zumKind[0], zumKind[1], zurueck[0]}) ::close(fd);
        QCOMPARE(told, (QStringList{"waits", "ends"}));
        QCOMPARE(bool(mine), holderEnds);
        if (!holderEnds) {
            QVERIFY(clock.elapsed() >= 300);
            QVERIFY(!heldHere(p));
            return;
        }
        // Seen from another process: the lock file under the name is held.
        const pid_t pruefer = fork();
        if (pruefer == 0) _exit(lockedByOther(p) ? 0 : 1);
        QCOMPARE(waitpid(pruefer, &status, 0), pruefer);
        QCOMPARE(WEXITSTATUS(status), 0);
        mine->close();
        QVERIFY(!QFile::exists(lockPath(p)));
    }

    // A database replaced while a writer that was killed left its journal
    // beside it (its file holds half a transaction): a run killed at any
    // step of the replacement leaves the complete old or new database,
    // never the old one without its journal, nor the journal beside the
    // new one.
    void replacementKilledLeavesTheOldOrTheNewFile_data() {
        QTest::addColumn<QByteArray>("killedAt");
        QTest::newRow("logs removed, not yet renamed") << QByteArray("replace-logs-removed");
        QTest::newRow("not killed") << QByteArray();
    }
    void replacementKilledLeavesTheOldOrTheNewFile() {
        QFETCH(QByteArray, killedAt);
        const QString ziel = path("ziel" + killedAt + ".kol"),
                      neu = path("neu" + killedAt + ".kol");
        {
            auto c = fixture(QFileInfo(ziel).fileName());
            c->execute(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                "i < 2000) INSERT INTO Person (M_Name) SELECT 'P' || i FROM n");
        }
        fixture(QFileInfo(neu).fileName())->execute("DELETE FROM Verein WHERE Ort = 'bonn'");
        auto inhalt = [](const QString& f) {
            auto c = Connection::open(f);
            return c->scalar("SELECT count(*) || '/' || sum(length(M_Name)) FROM Person")
                       .toString() +
                   c->scalar("SELECT group_concat(Ort) FROM Verein").toString();
        };
        const QString alt = inhalt(ziel), neuerInhalt = inhalt(neu);
        QFile f(ziel);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray vorher = f.readAll();
        f.close();
        // A writer killed with half its pages in the file.
        pid_t kind = fork();
        if (kind == 0) {
            sqlite3* h = nullptr;
            sqlite3_open_v2(QFile::encodeName(ziel).constData(), &h, SQLITE_OPEN_READWRITE,
                            nullptr);
            sqlite3_exec(h,
                         "PRAGMA cache_size = 2; BEGIN; UPDATE Person SET M_Name = "
                         "substr(M_Name || '-geändert-geändert', 1, 20)",
                         nullptr, nullptr, nullptr);
            _exit(0);
        }
        QCOMPARE(waitpid(kind, nullptr, 0), kind);
        QVERIFY(QFile::exists(ziel + "-journal"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() != vorher);  // the file alone is not the old database
        f.close();

        kind = fork();
        if (kind == 0) {
            faultHook = [&](const char* stage) {
                if (stage == killedAt) ::raise(SIGKILL);
            };
            replaceDatabase(neu, ziel);
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(kind, &status, 0), kind);
        QCOMPARE(WIFSIGNALED(status), !killedAt.isEmpty());
        verifyDatabase(ziel);
        QCOMPARE(inhalt(ziel), killedAt.isEmpty() ? neuerInhalt : alt);
        QVERIFY(!QFile::exists(ziel + "-journal"));
    }

    // A FIFO where the target or its shared-memory index should be is no
    // file anybody has open: the replacement neither waits on it nor fails.
    void replacementBesideAFifo_data() {
        QTest::addColumn<QString>("fifo");
        QTest::newRow("the target") << "ziel.kol";
        QTest::newRow("its -shm") << "ziel.kol-shm";
    }
    void replacementBesideAFifo() {
        QFETCH(QString, fifo);
        const QString neu = path("fneu.kol"), ziel = path("ziel.kol");
        for (const QString& f : {neu, ziel, ziel + "-shm", ziel.left(ziel.size() - 3) + "ldb"})
            QFile::remove(f);
        fixture("fneu.kol")->close();
        if (fifo != "ziel.kol") fixture("ziel.kol")->close();
        QCOMPARE(::mkfifo(QFile::encodeName(path(fifo)).constData(), 0600), 0);
        const pid_t kind = fork();
        if (kind == 0) {
            try {
                replaceDatabase(neu, ziel);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        int status = -1;
        QElapsedTimer t;
        t.start();
        // A deadline only against the hang it guards: a busy machine may be slow.
        while (waitpid(kind, &status, WNOHANG) == 0 && t.elapsed() < 30000) QTest::qWait(20);
        if (t.elapsed() >= 30000) {
            ::kill(kind, SIGKILL);
            waitpid(kind, nullptr, 0);
            QFAIL("the replacement waits on the FIFO");
        }
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        verifyDatabase(ziel);
        QFile::remove(path(fifo));
    }

    void sidePathNeverCutsTheName_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("side");
        QTest::newRow("extension") << "/a/vereine.kol"
                                   << "/a/vereine.bak";
        QTest::newRow("no extension") << "/a/vereine"
                                      << "/a/vereine.bak";
        QTest::newRow("dot in folder") << "/a.b/vereine"
                                       << "/a.b/vereine.bak";
        QTest::newRow("two dots") << "/a/v.2024.kol"
                                  << "/a/v.2024.bak";
    }
    void sidePathNeverCutsTheName() {
        QFETCH(QString, file);
        QFETCH(QString, side);
        QCOMPARE(sidePath(file, "bak"), side);
    }

    // The copy and the compacted file take the place of a file: both keep
    // its permission bits, so a protected or shared file stays so.
    void copyAndCompactionKeepTheFileMode_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("group-shared") << 0660;
        QTest::newRow("owner and group") << 0640;
        QTest::newRow("read-only") << 0444;
    }
    void copyAndCompactionKeepTheFileMode() {
        QFETCH(int, mode);
        const QString name = QString("mode%1.kol").arg(mode, 0, 8);
        const QString p = path(name), bak = sidePath(p, "bak");
        fixture(name)->execute("DELETE FROM Verein WHERE Ort = 'bonn'");
        auto modeOf = [](const QString& f) {
            struct stat st {};
            return ::stat(QFile::encodeName(f).constData(), &st) == 0 ? int(st.st_mode & 07777)
                                                                      : -1;
        };
        copyDatabase(p, bak);  // an old backup of the usual mode
        QCOMPARE(::chmod(QFile::encodeName(p).constData(), mode_t(mode)), 0);

        copyDatabase(p, bak);
        QCOMPARE(modeOf(bak), mode);
        // A file without write permission is never replaced, also for root.
        if (mode & 0222)
            QVERIFY(compactFile(p, sidePath(p, "KOM")));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, compactFile(p, sidePath(p, "KOM")));
        QVERIFY(!QFileInfo::exists(sidePath(p, "KOM")));
        QCOMPARE(modeOf(p), mode);
        QCOMPARE(Connection::open(p)->scalar("SELECT count(*) FROM Verein").toInt(), 3);
        QCOMPARE(Connection::open(bak)->scalar("SELECT count(*) FROM Verein").toInt(), 3);
        ::chmod(QFile::encodeName(p).constData(), 0644);
    }

    // A file deleted or moved away while open: the next write says that it
    // is gone, not that it is write-protected.
    void vanishedFileIsToldGone_data() {
        QTest::addColumn<bool>("moved");
        QTest::newRow("deleted") << false;
        QTest::newRow("moved") << true;
    }
    void vanishedFileIsToldGone() {
        QFETCH(bool, moved);
        const QString name = moved ? "moved.kol" : "deleted.kol";
        auto c = fixture(name);
        QVERIFY(moved ? QFile::rename(path(name), path("elsewhere.kol"))
                      : QFile::remove(path(name)));
        try {
            c->execute("INSERT INTO Verein (Ort) VALUES ('Kiel')");
            QFAIL("written");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), long(SQLITE_READONLY_DBMOVED));
            QVERIFY2(e.description().contains("nicht mehr vorhanden"), qPrintable(e.description()));
        }
    }

    void closingTheConnectionClosesItsRecordsets() {
        auto c = fixture("close.kol");
        Recordset rs = Recordset::table(*c, "Verein");
        c->close();
        QVERIFY(!rs.isOpen());
        QVERIFY(!QFile::exists(lockPath(path("close.kol"))));
    }

    void rollbackIsSeenByOpenRecordsets() {
        auto c = fixture("rollback.kol");
        Recordset rs = Recordset::table(*c, "Verein");
        {
            Transaction t(*c);
            c->execute("UPDATE Verein SET Ort = 'X'");
            QCOMPARE(rs.text("Ort"), QString("X"));
        }
        QCOMPARE(rs.text("Ort"), QString("bonn"));
    }

    void commitIsSeenByRecordsetsOfAnotherConnection() {
        auto c = fixture("commit.kol");
        auto andere = Connection::open(path("commit.kol"));
        Recordset rs = Recordset::table(*andere, "Verein");
        {
            Transaction t(*c);
            c->execute("UPDATE Verein SET Ort = 'X'");
            // Read before the commit: the other connection still sees the old text.
            QCOMPARE(rs.text("Ort"), QString("bonn"));
            t.commit();
        }
        QCOMPARE(rs.text("Ort"), QString("X"));
        // A transaction that only reads changes nothing the rows show.
        {
            Transaction t(*andere);
            QCOMPARE(andere->scalar("SELECT count(*) FROM Verein").toInt(), 4);
            t.commit();
        }
        QCOMPARE(rs.text("Ort"), QString("X"));
    }

    // The comparison of two files' rights, which grows with their entries,
    // finds a login with other access exactly where one exists in any set
    // of groups, and the same login and groups as trying every user with
    // none, one and two groups in turn does.
    void rightsComparedAsTheKernelGrants() {
        using namespace db::acl;
        QRandomGenerator zufall(4711);
        const std::vector<quint32> nutzer{1001, 1002, 1003}, gruppen{2001, 2002, 2003, 2004};
        const auto erzeugen = [&](uid_t& owner, gid_t& group) {
            owner = nutzer[zufall.bounded(int(nutzer.size()))];
            group = gruppen[zufall.bounded(int(gruppen.size()))];
            const auto recht = [&] { return quint16(zufall.bounded(8)); };
            Acl acl{{UserObj, recht(), kNoId}, {GroupObj, recht(), kNoId}, {Other, recht(), kNoId}};
            bool benannt = false;
            for (const quint32 u : nutzer)
                if (zufall.bounded(3) == 0) {
                    acl.push_back({User, recht(), u});
                    benannt = true;
                }
            for (const quint32 g : gruppen)
                if (zufall.bounded(3) == 0) {
                    acl.push_back({Group, recht(), g});
                    benannt = true;
                }
            if (benannt || zufall.bounded(4) == 0) acl.push_back({Mask, recht(), kNoId});
            return acl;
        };
        // As the kernel decides, entry by entry.
        const auto gewährt = [](const Rights& r, uid_t uid, const std::vector<gid_t>& in) {
            const auto bis = [](quint16 perm) {
                quint8 bits = 0;
                for (int w = 0; w < 8; ++w)
                    if ((w & ~perm) == 0) bits |= quint8(1u << w);
                return bits;
            };
            quint16 mask = 7, other = 0;
            for (const Entry& e : r.acl) {
                if (e.tag == Mask) mask = e.perm;
                if (e.tag == Other) other = e.perm;
            }
            for (const Entry& e : r.acl) {
                if (e.tag == UserObj && uid == r.owner) return bis(e.perm);
                if (e.tag == User && uid != r.owner && e.id == uid) return bis(e.perm & mask);
            }
            const auto drin = [&in](gid_t g) {
                return std::find(in.begin(), in.end(), g) != in.end();
            };
            bool getroffen = false;
            quint8 bits = 0;
            for (const Entry& e : r.acl)
                if ((e.tag == GroupObj && drin(r.group)) || (e.tag == Group && drin(gid_t(e.id)))) {
                    getroffen = true;
                    bits |= bis(e.perm & mask);
                }
            return getroffen ? bits : bis(other);
        };
        int verschieden = 0;
        for (int runde = 0; runde < 4000; ++runde) {
            uid_t ob, on;
            gid_t gb, gn;
            const Acl vorher = erzeugen(ob, gb), nachher = erzeugen(on, gn);
            const Rights a{ob, gb, vorher}, b{on, gn, nachher};
            const bool nurMehr = runde % 2;
            const auto unterschied = [&](uid_t uid, const std::vector<gid_t>& in) {
                const quint8 war = gewährt(a, uid, in), ist = gewährt(b, uid, in);
                return (ist & ~war) || (!nurMehr && (war & ~ist));
            };
            std::vector<uid_t> uids{uid_t(kNoId), ob, on};
            for (const Acl* acl : {&vorher, &nachher})
                for (const Entry& e : *acl)
                    if (e.tag == User) uids.push_back(e.id);
            // Every set of every group there is.
            bool irgendwo = false;
            for (const uid_t uid : uids)
                for (int menge = 0; menge < 16 && !irgendwo; ++menge) {
                    std::vector<gid_t> in;
                    for (int i = 0; i < 4; ++i)
                        if (menge & (1 << i)) in.push_back(gruppen[size_t(i)]);
                    irgendwo = unterschied(uid, in);
                }
            // The first user, and its first set of none, one or two groups.
            std::vector<gid_t> gids{gb, gn};
            for (const Acl* acl : {&vorher, &nachher})
                for (const Entry& e : *acl)
                    if (e.tag == Group) gids.push_back(e.id);
            std::sort(gids.begin(), gids.end());
            gids.erase(std::unique(gids.begin(), gids.end()), gids.end());
            std::vector<std::vector<gid_t>> mengen{{}};
            for (size_t i = 0; i < gids.size(); ++i) {
                mengen.push_back({gids[i]});
                for (size_t j = i + 1; j < gids.size(); ++j) mengen.push_back({gids[i], gids[j]});
            }
            std::optional<Witness> erster;
            std::vector<uid_t> gesehen;
            for (const uid_t uid : uids) {
                if (erster || std::find(gesehen.begin(), gesehen.end(), uid) != gesehen.end())
                    continue;
                gesehen.push_back(uid);
                for (const auto& in : mengen)
                    if (unterschied(uid, in)) {
                        erster = Witness{uid, in, bool(gewährt(b, uid, in) & ~gewährt(a, uid, in))};
                        break;
                    }
            }
            const std::optional<Witness> w = difference(a, b, nurMehr);
            QCOMPARE(w.has_value(), irgendwo);
            QCOMPARE(erster.has_value(), irgendwo);
            if (!w) continue;
            ++verschieden;
            QCOMPARE(w->uid, erster->uid);
            QCOMPARE(w->groups, erster->groups);
            QCOMPARE(w->gains, erster->gains);
        }
        QVERIFY(verschieden > 1000);
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
