#include "GeteiltFixture.h"

// What lies beside a shared club or disciplines file under the names of its
// journal and logs: used only where it can be a write of a login that may
// write the file, never given up where it may be one, and named to the
// clerk whenever it is left alone.
class TestNebendateien : public QObject, GeteiltFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (::geteuid() != 0) QSKIP("two logins need root");
        QVERIFY(vorbereiten());
    }

    // A database another program keeps in log mode, with a committed row
    // still in its log: a login that may only read it reads the row (the
    // log is the engine's to read, never a journal of its own), and one
    // that may write it writes.
    void logModusGeteilt() {
        const QString o = ordner("logModus");
        QVERIFY(!o.isEmpty());
        const QString p = vereinsdatei(o);
        QVERIFY(gehört(p, kErster, Zweitanmeldung::kBuero, 0660));
        QVERIFY(setfacl({"-m", QString("u:%1:r,u:%2:rw").arg(kVierter).arg(kZweiter), p}));
        AndererBenutzer anderer(p, AndererBenutzer::Sqlite);
        QVERIFY(anderer.hält());
        {
            auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Im Log ')");
            c->close();
        }
        QVERIFY(QFileInfo(p + "-wal").size() > 0);
        const auto liest = [&](const Zweitanmeldung::Anmeldung& wer, bool schreiben) {
            Zweitanmeldung k(wer, 022, [&](Zweitanmeldung&) {
                auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
                if (schreiben) c->execute("INSERT INTO Vereinsliste (Ort) VALUES ('Zweiter ')");
                return c->scalar("SELECT count(*) FROM Vereinsliste WHERE Ort = 'Im Log '").toInt();
            });
            return k.ende();
        };
        QCOMPARE(liest({kVierter, kNutzer, {kNutzer}}, false), 1);
        QCOMPARE(liest({kZweiter, kNutzer, {kNutzer}}, true), 1);
        QCOMPARE(zeilen(p, "Zweiter "), 1);
    }

    // A clerk's write killed half way, with pages of it in the file and its
    // journal beside it: the third login opens neither; a login that may
    // only read the file is told that a write into it was interrupted (not
    // that it is no club database) and changes nothing; the other clerk's
    // next opening rolls the write back, reads what was committed, and finds
    // the file sound and the journal gone.
    void getoeteterSchreiber_data() {
        QTest::addColumn<uint>("schreiber");
        QTest::newRow("the second clerk writes, the owner opens") << uint(kZweiter);
        QTest::newRow("the owner writes, the second clerk opens") << uint(kErster);
    }
    void getoeteterSchreiber() {
        QFETCH(uint, schreiber);
        const QString o = ordner(QString("getoetet%1").arg(schreiber));
        QVERIFY(!o.isEmpty());
        const QString x = vereinsdatei(o);
        const QString vorher = stand(x);
        QVERIFY(!vorher.isEmpty());
        QVERIFY(gehört(x, kErster, Zweitanmeldung::kBuero, 0660));
        QVERIFY(setfacl({"-m", QString("u:%1:rw,u:65534:r").arg(kZweiter), x}));
        const auto anmeldung = [](uid_t wer) {
            if (wer == kErster)
                return Zweitanmeldung::Anmeldung{
                    kErster, kErster, {kErster, Zweitanmeldung::kBuero}};
            return Zweitanmeldung::Anmeldung{kZweiter, kNutzer, {kNutzer}};
        };
        const QByteArray bytes = bytesVon(x);
        QVERIFY(halbGeschrieben(anmeldung(schreiber), x));
        QVERIFY(QFileInfo(x + "-journal").size() > 0);
        const QByteArray halb = bytesVon(x);
        QVERIFY(halb != bytes);  // the file alone is not what was committed
        QCOMPARE(dritterSieht(o), 2);
        Zweitanmeldung nurLesend({65534, 65534, {}}, 022, [&](Zweitanmeldung&) {
            MeldungenMerken anzeige;
            QString name = x;
            const kol::Umwandlung u = DateiUmwandeln(name, &anzeige);
            std::fprintf(stderr, "%s\n", qPrintable(anzeige.texte.join('|')));
            return u == kol::Umwandlung::Fehlgeschlagen && name.isEmpty() &&
                           anzeige.texte ==
                               QStringList{
                                   "Datei >" + x +
                                   "< konnte nicht geöffnet werden!\r\n3051 - Ein anderes "
                                   "Programm wurde beim Schreiben in die Datei '" +
                                   x +
                                   "' unterbrochen. Bevor dieser Benutzer sie lesen kann, muss "
                                   "sie einmal von einem Benutzer geöffnet werden, der sie "
                                   "schreiben darf; dabei wird der unterbrochene Schreibvorgang "
                                   "zurückgenommen. Von den gespeicherten Daten geht nichts "
                                   "verloren."}
                       ? 0
                       : 1;
        });
        QCOMPARE(nurLesend.ende(), 0);
        QVERIFY(QFileInfo(x + "-journal").size() > 0);
        QCOMPARE(bytesVon(x), halb);
        Zweitanmeldung leser(anmeldung(schreiber == kErster ? kZweiter : kErster), 022,
                             [&](Zweitanmeldung&) { return stand(x) == vorher ? 0 : 1; });
        QCOMPARE(leser.ende(), 0);
        QVERIFY(!QFileInfo::exists(x + "-journal"));
        QCOMPARE(stand(x), vorher);
    }

    // A login that may neither read nor write a club or disciplines file,
    // but may make names in its folder, puts something under a name of its
    // journal, log or log index before a clerk who may write it opens it
    // and writes: a journal it forged (nothing to restore, the file one page
    // long), a FIFO, a link to /dev/zero, a folder, a file of its own. The
    // opening never waits; either the engine has no use for the name, or
    // the clerk is told what lies there and whose it is; the file keeps
    // every row, and once the thing has gone it opens as before.
    void fremdesNebenDerDatei_data() {
        QTest::addColumn<bool>("disziplinen");
        QTest::addColumn<QString>("seite");
        QTest::addColumn<QString>("was");
        for (const bool d : {false, true})
            for (const char* seite : {"-journal", "-wal", "-shm"})
                for (const char* was :
                     {"Journal", "Journal 0600", "FIFO", "/dev/zero", "Ordner", "Datei"})
                    QTest::addRow("%s%s %s", d ? "wkak.pro" : "x.kol", seite, was)
                        << d << QString(seite) << QString(was);
    }
    void fremdesNebenDerDatei() {
        QFETCH(bool, disziplinen);
        QFETCH(QString, seite);
        QFETCH(QString, was);
        const QString o = ordner(QString("fremdesNeben%1").arg(++n));
        QVERIFY(!o.isEmpty());
        QString p = o + "/wkak.pro";
        if (disziplinen)
            QVERIFY(QFile::copy(ZelModul::ProgrammOrdner() + "/wkakAllgem.pro", p));
        else
            p = vereinsdatei(o);
        QVERIFY(fürsBüro({p}));
        const QString vorher = inhalt(p);
        const QString neben = p + seite;
        Zweitanmeldung fremder({kVierter, kNutzer, {kNutzer}}, 0, [&](Zweitanmeldung&) {
            const QByteArray n8 = p8(neben);
            if (was == "FIFO") return ::mkfifo(n8.constData(), 0666);
            if (was == "/dev/zero") return ::symlink("/dev/zero", n8.constData());
            if (was == "Ordner") return ::mkdir(n8.constData(), 0777);
            // A journal's header: magic, no records, no checksum, the file
            // one page long, sector and page size.
            QByteArray bytes(8192, was == "Datei" ? 'x' : '\0');
            if (was.startsWith("Journal")) {
                bytes.replace(0, 8, QByteArray::fromHex("d9d505f920a163d7"));
                const quint32 felder[] = {0, 0, 1, 512, 4096};
                for (int i = 0; i < 5; ++i) qToBigEndian(felder[i], bytes.data() + 8 + 4 * i);
            }
            QFile f(neben);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
            // One the clerk may not even open.
            return was == "Journal 0600" ? ::chmod(n8.constData(), 0600) : 0;
        });
        QCOMPARE(fremder.ende(), 0);
        struct stat gepflanzt {};
        QCOMPARE(::lstat(p8(neben).constData(), &gepflanzt), 0);
        QString text;
        const int ende = öffnetUndSchreibt({kZweiter, kNutzer, {kNutzer}}, p, disziplinen, text);
        QVERIFY2(ende == 0 || ende == 1, "the opening waits");
        // What is there stays as it was, the other login's.
        struct stat danach {};
        QCOMPARE(::lstat(p8(neben).constData(), &danach), 0);
        QCOMPARE(danach.st_ino, gepflanzt.st_ino);
        QCOMPARE(danach.st_uid, kVierter);
        if (ende == 1) {
            QVERIFY2(text.contains("Neben der Datei '" + p + "' liegt unter dem Namen '" + neben +
                                   "' ") &&
                         !text.contains("3343"),
                     qPrintable(text));
            QVERIFY2(text.contains(" des Benutzers '2004'") &&
                         text.contains("selbst wurde nicht verändert"),
                     qPrintable(text));
            const QString art = was == "FIFO"        ? "eine benannte Pipe (FIFO)"
                                : was == "/dev/zero" ? "ein symbolischer Verweis auf '/dev/zero'"
                                : was == "Ordner"    ? "ein Ordner"
                                                     : "eine Datei";
            QVERIFY2(text.contains("' " + art + " des Benutzers"), qPrintable(text));
        } else {
            // Only a name the engine never looks at while the file is kept
            // without a log.
            QCOMPARE(seite, QString("-shm"));
        }
        if (::unlinkat(AT_FDCWD, p8(neben).constData(),
                       S_ISDIR(danach.st_mode) ? AT_REMOVEDIR : 0) != 0)
            QFAIL("not removed");
        QCOMPARE(inhalt(p), vorher);
    }

    // A login that may make names in the folder of the club file but may not
    // write the file puts a journal under its journal's name, closed to all
    // but the file's group and with an entry for the writer, so that it gives
    // no one more than the file: a forged header (the file one page long),
    // or the real hot journal of a database of its own. In a folder that
    // hands every new file its group (set-group-ID), that group says nothing
    // of who made it: the journal is neither played into the file nor
    // removed, and the clerk is told whose it is; only where its maker is a
    // login this machine knows is it called no journal of the program's.
    void journalImGruppenordner_data() {
        QTest::addColumn<int>("ordnerModus");
        QTest::addColumn<bool>("echt");
        QTest::addColumn<uint>("pflanzer");
        for (const int modus : {03777, 02770})
            for (const bool echt : {false, true})
                for (const uint pflanzer : {uint(kVierter), 65534u})
                    QTest::addRow("%o, %s by %s", modus,
                                  echt ? "a real hot journal" : "a forged header",
                                  pflanzer == kVierter ? "a login unknown here" : "nobody")
                        << modus << echt << pflanzer;
    }
    void journalImGruppenordner() {
        QFETCH(int, ordnerModus);
        QFETCH(bool, echt);
        QFETCH(uint, pflanzer);
        const gid_t pflanzerGruppe = pflanzer == kVierter ? kNutzer : 65534;
        const QString o =
            ordner(QString("gruppenordner%1").arg(++n), Zweitanmeldung::kBuero, mode_t(ordnerModus));
        QVERIFY(!o.isEmpty());
        // 2770: the planter may make names there by an entry of its own.
        if (ordnerModus == 02770) QVERIFY(setfacl({"-m", QString("u:%1:rwx").arg(pflanzer), o}));
        const QString x = vereinsdatei(o);
        QVERIFY(fürsBüro({x}));
        const QString vorher = stand(x);
        const QByteArray bytes = bytesVon(x);
        const QString journal = x + "-journal";

        QByteArray inhaltJournal(8192, '\0');
        if (echt) {
            // A write into a database of the planter's own, killed half way.
            const QString eigen = dir.filePath(QString("eigen%1").arg(n));
            QVERIFY(QDir().mkpath(eigen) && gehört(eigen, pflanzer, pflanzerGruppe, 0700));
            const QString seine = eigen + "/seine.kol";
            Zweitanmeldung macht({pflanzer, pflanzerGruppe, {pflanzerGruppe}}, 022,
                                 [&](Zweitanmeldung&) {
                                     DatenbankErstellen(seine);
                                     return 0;
                                 });
            QCOMPARE(macht.ende(), 0);
            QVERIFY(halbGeschrieben({pflanzer, pflanzerGruppe, {pflanzerGruppe}}, seine));
            inhaltJournal = bytesVon(seine + "-journal");
            QVERIFY(inhaltJournal.size() > 512);
        } else {
            // A journal's header: magic, no records, no checksum, the file
            // one page long, sector and page size.
            inhaltJournal.replace(0, 8, QByteArray::fromHex("d9d505f920a163d7"));
            const quint32 felder[] = {0, 0, 1, 512, 4096};
            for (int i = 0; i < 5; ++i) qToBigEndian(felder[i], inhaltJournal.data() + 8 + 4 * i);
        }
        Zweitanmeldung pflanzt({pflanzer, pflanzerGruppe, {pflanzerGruppe}}, 0, [&](Zweitanmeldung&) {
            const int fd = ::open(p8(journal).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC,
                                  0666);
            if (fd < 0) return 1;
            const bool ganz = ::write(fd, inhaltJournal.constData(), size_t(inhaltJournal.size())) ==
                              inhaltJournal.size();
            ::close(fd);
            return ganz ? 0 : 2;
        });
        QCOMPARE(pflanzt.ende(), 0);
        // The folder gave it the office's group; it gives no one more than
        // the file.
        QCOMPARE(werte(journal).st_gid, Zweitanmeldung::kBuero);
        QVERIFY(::chmod(p8(journal).constData(), 0060) == 0);
        QVERIFY(setfacl({"-m", QString("u:%1:rw,m::rw").arg(kZweiter), journal}));
        const struct stat gepflanzt = werte(journal);

        // The second clerk opens it the one time, the owner the other; both
        // belong to the office's group, which a 2770 folder lets in.
        const Zweitanmeldung::Anmeldung öffner =
            echt ? Zweitanmeldung::Anmeldung{kErster, kErster, {kErster, Zweitanmeldung::kBuero}}
                 : Zweitanmeldung::Anmeldung{kZweiter, kNutzer, {kNutzer, Zweitanmeldung::kBuero}};
        QString text;
        QCOMPARE(öffnetUndSchreibt(öffner, x, false, text), 1);
        const QString wer = pflanzer == kVierter ? "2004" : "nobody";
        QVERIFY2(text.contains("Neben der Datei '" + x + "' liegt unter dem Namen '" + journal +
                               "' eine Datei des Benutzers '" + wer + "'.") &&
                     text.contains("selbst wurde nicht verändert"),
                 qPrintable(text));
        // A header alone would only cut the file short: no interrupted write
        // leaves that, whoever made it; given to root, it stays unused.
        const QString kürzt = "Sie stellt keine Seite der Datei '" + x +
                              "' wieder her, sondern würde sie nur auf eine Seite kürzen";
        if (!echt) {
            QVERIFY2(text.contains(kürzt) && text.contains("Sobald '" + journal + "' entfernt ist"),
                     qPrintable(text));
            QVERIFY(::chown(p8(journal).constData(), 0, 0) == 0);
            QCOMPARE(öffnetUndSchreibt(öffner, x, false, text), 1);
            QVERIFY2(text.contains("eine Datei des Benutzers 'root'. " + kürzt), qPrintable(text));
        } else if (pflanzer == kVierter)
            QVERIFY2(text.contains("Ob der Benutzer '2004' die Datei '" + x +
                                   "' schreiben darf, kann das Programm nicht feststellen") &&
                         text.contains("Entfernt werden darf") && !text.contains("Sobald"),
                     qPrintable(text));
        else
            QVERIFY2(text.contains("Der Benutzer 'nobody' darf die Datei '" + x +
                                   "' nicht schreiben.") &&
                         text.contains("Sobald '" + journal + "' entfernt ist"),
                     qPrintable(text));
        // Neither played into the file nor removed.
        QCOMPARE(bytesVon(x), bytes);
        QCOMPARE(werte(journal).st_ino, gepflanzt.st_ino);
        QCOMPARE(bytesVon(journal), inhaltJournal);
        QVERIFY(QFile::remove(journal));
        QCOMPARE(stand(x), vorher);
    }

    // A write killed half way leaves its journal: the next opening rolls it
    // back whole where the journal is this login's own, whatever its rights
    // (a folder's default ACL gave it an entry more), or root's; where its
    // maker is a login this machine does not know, in a group of its own
    // that gives it no right to the file, the file stays as it is and the
    // clerk is told that it may be an interrupted write, which is never to
    // be removed, and how it gets finished: once an administrator has given
    // the journal to root, the next opening rolls it back.
    void unterbrochenerSchreiber_data() {
        QTest::addColumn<bool>("eigener");
        QTest::newRow("this login's own, with an entry of a default ACL") << true;
        QTest::newRow("a login this machine does not know") << false;
    }
    void unterbrochenerSchreiber() {
        QFETCH(bool, eigener);
        const QString o = ordner(QString("unterbrochen%1").arg(++n));
        QVERIFY(!o.isEmpty());
        const QString x = vereinsdatei(o);
        const QString journal = x + "-journal";
        const QString vorher = stand(x);
        QVERIFY(gehört(x, kErster, Zweitanmeldung::kBuero, 0660));
        const Zweitanmeldung::Anmeldung erster{kErster, kErster, {kErster, Zweitanmeldung::kBuero}};
        // The second clerk may write through the office's group, not its own.
        const Zweitanmeldung::Anmeldung zweiter{kZweiter, kNutzer, {kNutzer, Zweitanmeldung::kBuero}};
        QVERIFY(halbGeschrieben(eigener ? erster : zweiter, x));
        QVERIFY(QFileInfo(journal).size() > 0);
        if (eigener)
            QVERIFY(setfacl({"-m", "u:2005:rw", journal}));
        else  // left in its maker's own group, as another program leaves it
            QVERIFY(::chown(p8(journal).constData(), kZweiter, kNutzer) == 0);
        const QByteArray halb = bytesVon(x);

        const auto öffnet = [&] {
            Zweitanmeldung k(erster, 022, [&](Zweitanmeldung&) { return stand(x) == vorher ? 0 : 1; });
            return k.ende();
        };
        if (!eigener) {
            QString text;
            QCOMPARE(öffnetUndSchreibt(erster, x, false, text), 1);
            QVERIFY2(text.contains("' eine Datei des Benutzers '2002'. Ob der Benutzer '2002'") &&
                         text.contains("Es kann ein Schreibvorgang dieses Benutzers in die Datei '" +
                                       x + "' sein, der unterbrochen wurde") &&
                         text.contains("Entfernt werden darf '" + journal + "' nicht") &&
                         text.contains("wo feststeht, dass '" + journal +
                                       "' von ihm stammt, sobald ein Administrator sie dem "
                                       "Benutzer root übergibt") &&
                         !text.contains("Sobald"),
                     qPrintable(text));
            QCOMPARE(bytesVon(x), halb);
            QVERIFY(QFileInfo(journal).size() > 0);
            QVERIFY(::chown(p8(journal).constData(), 0, 0) == 0);
        }
        QCOMPARE(öffnet(), 0);
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(stand(x), vorher);
    }
};

QTEST_MAIN(TestNebendateien)
#include "tst_nebendateien.moc"
