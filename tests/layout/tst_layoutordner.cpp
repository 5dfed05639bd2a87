// Layout saves of several programs into one folder, which share its
// compaction copy "Kompdatei.lay" under the folder's lock.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <cstring>

#include "../Abbrechen.h"
#include "../Fifo.h"
#include "../Nobody.h"
#include "LayoutDateien.h"
#include "LayoutFixture.h"
#include "layout/engine/LayoutArten.h"
#include "layout/engine/LayoutDatei.h"
#include "layout/engine/StandardSeite.h"
#include "platform/db/Connection.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Schema.h"
#include "state/ZelModulVerzeichnisse.h"

class TestLayoutOrdner : public QObject {
    Q_OBJECT
  private slots:
    void zweiProgrammeEinOrdner_data();
    void zweiProgrammeEinOrdner();
    void aufraeumenNebenFremderSpeicherung_data();
    void aufraeumenNebenFremderSpeicherung();
    void kompdateiBelegt_data();
    void kompdateiBelegt();
};

// Two programs save large layouts into their own files of one folder at
// once, 20 rounds each: after every save its file holds that save's layout,
// and no save fails; a save that finds the other one at work waits for it.
// Also when the two run under logins of their own in a folder both write.
void TestLayoutOrdner::zweiProgrammeEinOrdner_data() {
    QTest::addColumn<bool>("zweiAnmeldungen");
    QTest::newRow("one login") << false;
    QTest::newRow("two logins") << true;
}

void TestLayoutOrdner::zweiProgrammeEinOrdner() {
    QFETCH(bool, zweiAnmeldungen);
    LayoutFixture fx;
    const QString dateien[2] = {fx.pfad("A.lay"), fx.pfad("B.lay")};
    for (const QString& p : dateien) QVERIFY(LayoutDateiAnlegen(p, 4));
    if (zweiAnmeldungen) {
        QVERIFY(fürAlle(fx.ordner.path()));
        for (const QString& p : dateien) QVERIFY(dateiFürAlle(p));
    }
    constexpr int runden = 20;
    const auto layout = [](int programm, int runde) {
        LayoutFeldListe l{LayoutFixture::seite()};
        const QString text = QString("%1/%2").arg(QChar(u'A' + programm)).arg(runde);
        for (int i = 0; i < 3000 + 1000 * programm; ++i)
            l.push_back(LayoutFixture::text(text, 1000, 1000 + i));
        return l;
    };
    const auto inhalt = [](const QString& p) {
        LayoutFeldListe l;
        QString name = p;
        if (!DateiLesen(name, 4, false, l)) return QString("unlesbar");
        if (l.size() < 2) return QString("leer");
        return QString("%1:%2:%3").arg(FeldAnzahlVon(l)).arg(l[1].Text, l.back().Text);
    };
    const auto erwartet = [&](int programm, int runde) {
        const LayoutFeldListe l = layout(programm, runde);
        return QString("%1:%2:%2").arg(l.size() - 1).arg(l[1].Text);
    };

    // The saves meet at least once, however the two are scheduled: the
    // first program's first save keeps the folder's copy until the second
    // program's first save waits for it (or has ended).
    int los[2], haelt[2], wartet[2];
    QVERIFY(pipe(los) == 0 && pipe(haelt) == 0 && pipe(wartet) == 0);
    pid_t kinder[2];
    const QString protokolle[2] = {fx.pfad("A.txt"), fx.pfad("B.txt")};
    for (int k = 0; k < 2; ++k) {
        kinder[k] = fork();
        if (kinder[k] != 0) continue;
        char x;
        (void)!read(los[0], &x, 1);
        if (zweiAnmeldungen && k == 1 && !alsNobody()) _exit(254);
        ::close(k == 0 ? haelt[0] : haelt[1]);
        ::close(k == 0 ? wartet[1] : wartet[0]);
        if (k == 0)
            db::faultHook = [&](const char* stage) {
                if (haelt[1] < 0 || std::strcmp(stage, "copy-start") != 0) return;
                ::close(haelt[1]);
                haelt[1] = -1;
                (void)!read(wartet[0], &x, 1);
            };
        else
            (void)!read(haelt[0], &x, 1);
        ui::ScriptedDialogs meldungen([](const QString&) {});
        int gewartet = 0;
        KompdateiWartenSetzen([&](bool w) {
            gewartet += w ? 0 : 1;
            if (w && k == 1 && wartet[1] >= 0) {
                ::close(wartet[1]);
                wartet[1] = -1;
            }
        });
        QFile protokoll(protokolle[k]);
        if (!protokoll.open(QIODevice::WriteOnly)) _exit(255);
        for (int r = 0; r < runden; ++r) {
            const bool gespeichert = LayoutSpeichern(dateien[k], 4, layout(k, r));
            const QString da = inhalt(dateien[k]);
            if (!gespeichert || da != erwartet(k, r))
                protokoll.write(QString("Runde %1: %2 %3\n")
                                    .arg(r)
                                    .arg(gespeichert ? "gespeichert," : "nicht gespeichert,", da)
                                    .toUtf8());
        }
        for (const QString& m : meldungen.messages()) protokoll.write(m.toUtf8() + '\n');
        protokoll.close();
        // The waits tell that the saves did meet.
        _exit(std::min(gewartet, 100));
    }
    for (int fd : {haelt[0], haelt[1], wartet[0], wartet[1]}) ::close(fd);
    (void)!write(los[1], "xx", 2);
    int gewartet = 0;
    for (pid_t kind : kinder) {
        int status = 0;
        QCOMPARE(waitpid(kind, &status, 0), kind);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) <= 100);
        gewartet += WEXITSTATUS(status);
    }
    QVERIFY(gewartet > 0);
    close(los[0]);
    close(los[1]);
    for (int k = 0; k < 2; ++k) {
        const QByteArray protokoll = fx.inhalt(protokolle[k]);
        QVERIFY2(protokoll.isEmpty(), protokoll.constData());
        QCOMPARE(inhalt(dateien[k]), erwartet(k, runden - 1));
    }
    QCOMPARE(QDir(fx.ordner.path()).entryList(QDir::Files),
             QStringList({"A.lay", "A.txt", "B.lay", "B.txt"}));
}

// Another login's save is under way (its copy and the folder's compaction
// copy there, its lock held): a start of this login cleans the folder up
// and leaves them, also where the lock file is one it may only read.
void TestLayoutOrdner::aufraeumenNebenFremderSpeicherung_data() {
    QTest::addColumn<int>("sperrRechte");  // of a lock file already there; 0: none
    QTest::newRow("lock file made by the save") << 0;
    QTest::newRow("lock file only readable") << 0644;
}

void TestLayoutOrdner::aufraeumenNebenFremderSpeicherung() {
    QFETCH(int, sperrRechte);
    LayoutFixture fx;
    const QString p = dateiMit(fx, "E.lay", 4, dreiTexte());
    QVERIFY(!p.isEmpty());
    QVERIFY(fürAlle(fx.ordner.path()));
    const QString kopie = fx.pfad("Kompdatei.lay"), sperre = fx.pfad("Kompdatei.ldb");
    if (sperrRechte) {
        QFile f(sperre);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(::chmod(QFile::encodeName(sperre).constData(), mode_t(sperrRechte)) == 0);
    }
    // The save's files: layouts of this program by their headers.
    const QStringList seine = {kopie, db::fittedName(p, ".tmp")};
    const db::SoleLock speichert(kopie);
    QVERIFY(speichert.held());
    for (const QString& f : seine) QVERIFY(QFile::copy(p, f));

    const pid_t kind = fork();
    if (kind == 0) {
        if (!alsNobody()) _exit(2);
        LayoutOrdnerAufraeumen(fx.ordner.path());
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(kind, &status, 0), kind);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const QString& f : seine) QVERIFY2(QFileInfo::exists(f), qPrintable(f));
    QVERIFY(QFileInfo::exists(sperre));
}

// Another program holds the folder's "Kompdatei.lay" (its own copy in it):
// a save waits for it with the notice, and saves once it is free; when it
// stays held past the wait, the save fails with a message, leaving both the
// file and the other program's copy as they were. The other program lets go
// only once the save is seen waiting, or not at all.
void TestLayoutOrdner::kompdateiBelegt_data() {
    QTest::addColumn<bool>("gespeichert");
    QTest::newRow("freed in time") << true;
    QTest::newRow("held too long") << false;
}

void TestLayoutOrdner::kompdateiBelegt() {
    QFETCH(bool, gespeichert);
    LayoutFixture fx;
    const QString p = dateiMit(fx, "A.lay", 4, dreiTexte());
    QVERIFY(!p.isEmpty());
    const QByteArray vorher = fx.inhalt(p);
    const QString kopie = fx.pfad("Kompdatei.lay");
    int bereit[2], los[2];
    QVERIFY(pipe(bereit) == 0 && pipe(los) == 0);
    const pid_t kind = fork();
    if (kind == 0) {
        ::close(los[1]);
        const db::SoleLock allein(kopie);
        if (!allein.held()) _exit(1);
        QFile f(kopie);
        if (!f.open(QIODevice::WriteOnly) || f.write("fremd") != 5) _exit(1);
        f.close();
        (void)!write(bereit[1], "x", 1);
        // Held until told, or until the test is gone.
        char x = 0;
        (void)!read(los[0], &x, 1);
        _exit(0);
    }
    ::close(los[0]);
    ::close(bereit[1]);
    char x = 0;
    QCOMPARE(read(bereit[0], &x, 1), ssize_t(1));
    ::close(bereit[0]);

    QStringList warten;
    KompdateiWartenSetzen([&](bool wartet) {
        if (warten.isEmpty() || warten.last() != (wartet ? "an" : "aus"))
            warten << (wartet ? "an" : "aus");
        if (wartet && gespeichert && los[1] >= 0) {
            ::close(los[1]);
            los[1] = -1;
        }
    });
    if (!gespeichert) {
        // Held for good, the other program outlasts any wait: a short one will do.
        KompdateiWartezeitMs = 1000;
        fx.dialoge.answerMessage(ui::Answer::Ok);
    }
    LayoutFeldListe neu = dreiTexte();
    neu[1].Text = "neu";
    const bool ok = LayoutSpeichern(p, 4, neu);
    KompdateiWartenSetzen(nullptr);
    KompdateiWartezeitMs = 30000;
    const QByteArray kopieDanach = fx.inhalt(kopie);
    if (los[1] >= 0) ::close(los[1]);
    QCOMPARE(waitpid(kind, nullptr, 0), kind);

    QCOMPARE(ok, gespeichert);
    QCOMPARE(warten, QStringList({"an", "aus"}));
    LayoutFeldListe gelesen;
    QString name = p;
    QVERIFY(DateiLesen(name, 4, false, gelesen));
    QCOMPARE(gelesen[1].Text, QString(gespeichert ? "neu" : "Hallo"));
    if (gespeichert) {
        QCOMPARE(fx.dialoge.messages(), QStringList());
        QCOMPARE(QDir(fx.ordner.path()).entryList(QDir::Files), QStringList{"A.lay"});
        return;
    }
    QCOMPARE(fx.inhalt(p), vorher);
    QCOMPARE(kopieDanach, QByteArray("fremd"));
    QCOMPARE(fx.dialoge.messages(),
             QStringList{"Fehler beim Schreiben der Datei:\r\nEin anderes Programm speichert "
                         "gerade ein Layout in den Ordner '" +
                         fx.ordner.path() +
                         "' und verwendet dort die Datei Kompdatei.lay. Bitte speichern Sie "
                         "später noch einmal."});
}

QTEST_MAIN(TestLayoutOrdner)
#include "tst_layoutordner.moc"
