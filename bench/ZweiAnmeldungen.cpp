#include "ZweiAnmeldungen.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/db/Connection.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"

namespace {

// Used as uid and gid for the second child and as the user in the ACL entry.
constexpr unsigned kNobody = 65534;

// One program's run: `durchläufe` times open, a committed row (its mark and
// number), a batch written and deleted again (so that a tenth of the file is
// free), and the closing with its compaction, as the main window closes.
// Counts the rows it was told were committed, and the compactions.
struct Zahlen {
    int festgeschrieben = 0, verdichtet = 0;
};

Zahlen programm(const QString& pfad, char wer, int durchläufe) {
    Zahlen z;
    for (int i = 0; i < durchläufe; ++i) {
        try {
            auto c = db::Connection::open(pfad, db::FileKind::ClubDatabase);
            // The recursive CTE counts 1 to 300, so this one statement inserts 300 rows, each
            // carrying the 250-character string bound to its only placeholder.
            c->execute(
                "INSERT INTO Schuetzendaten (M_Name, M_Bild) SELECT 'Füllung ', ? FROM "
                "(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                "WHERE x < 300) SELECT x FROM n)",
                {QString(250, QChar(u'x'))});
            c->execute("DELETE FROM Schuetzendaten");
            // The place text is the child's letter and the run number, for example "A7 " for child
            // A's run with i = 7.
            c->execute("INSERT INTO Vereinsliste (Ort) VALUES (?)",
                       {QStringLiteral("%1%2 ").arg(QChar(wer)).arg(i)});
            // Reached only after the INSERT returned; an exception from open or any statement
            // skips this and the rest of the run.
            ++z.festgeschrieben;
            // The lock object lives to the end of the try block, so it spans the close, both
            // stamps and the compaction.
            const db::HeldLock sperre(pfad, true);
            c->close();
            const auto vorher = db::fileStamp(pfad);
            (void)kol::compactDatabase(pfad);
            const auto nachher = db::fileStamp(pfad);
            // A compaction counts only when the inode changed, meaning a new file replaced the old
            // one; a missing stamp on either side counts nothing.
            if (vorher && nachher && vorher->inode != nachher->inode) ++z.verdichtet;
        } catch (const std::exception& e) {
            // Refused or in use: told, so nothing committed is counted.
            if (qEnvironmentVariableIsSet("KOL_BENCH_FEHLER"))
                std::fprintf(stderr, "%c: %s\n", wer, e.what());
        }
    }
    return z;
}

}  // namespace

int zweiAnmeldungen(int runden, int durchläufe, bool acl) {
    // Switching to uid 65534 in a child needs root; without it nothing is created and 2 is
    // returned.
    if (::geteuid() != 0) {
        std::fprintf(stderr, "zwei-anmeldungen: needs root for the second login\n");
        return 2;
    }
    QTemporaryDir ordner;
    ::chmod(QFile::encodeName(ordner.path()).constData(), 0777);
    int beschädigt = 0, verloren = 0, gesamt = 0;
    std::printf(
        "| round | rows committed | compactions | rows lost | integrity_check |\n"
        "|---|---|---|---|---|\n");
    for (int r = 0; r < runden; ++r) {
        const QString pfad = ordner.filePath(QStringLiteral("r%1.kol").arg(r));
        DatenbankErstellen(pfad);
        // Shared by an ACL entry: the file the first login's alone by its mode.
        ::chmod(QFile::encodeName(pfad).constData(), acl ? 0600 : 0666);
        if (acl && QProcess::execute(
                       QStringLiteral("setfacl"),
                       {QStringLiteral("-m"), QStringLiteral("u:%1:rw").arg(kNobody), pfad}) != 0) {
            std::fprintf(stderr, "zwei-anmeldungen: setfacl failed\n");
            return 2;
        }
        int ergebnis[2];
        if (pipe(ergebnis) != 0) return 1;
        pid_t kinder[2];
        for (int k = 0; k < 2; ++k) {
            kinder[k] = fork();
            if (kinder[k] != 0) continue;
            // Groups are cleared and the gid is set before the uid, since after setresuid the
            // child could no longer change them. On failure it exits without writing, and the
            // parent then reads end-of-file for it and adds nothing.
            if (k == 1 && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) ||
                           ::setresuid(kNobody, kNobody, kNobody)))
                _exit(1);
            if (acl) ::umask(077);
            const Zahlen n = programm(pfad, k == 0 ? 'A' : 'B', durchläufe);
            (void)!write(ergebnis[1], &n, sizeof n);
            _exit(0);
        }
        ::close(ergebnis[1]);
        int festgeschrieben = 0, verdichtet = 0;
        for (int k = 0; k < 2; ++k) {
            Zahlen n;
            // Records arrive in whatever order the children finish; only their sums are used.
            if (read(ergebnis[0], &n, sizeof n) == sizeof n) {
                festgeschrieben += n.festgeschrieben;
                verdichtet += n.verdichtet;
            }
            waitpid(kinder[k], nullptr, 0);
        }
        ::close(ergebnis[0]);
        QString prüfung;
        int da = 0;
        try {
            auto c = db::Connection::open(pfad);
            prüfung = c->scalar("PRAGMA integrity_check").toString();
            da = c->scalar("SELECT count(*) FROM Vereinsliste").toInt();
        } catch (const std::exception& e) {
            prüfung = QString::fromUtf8(e.what());
        }
        const bool heil = prüfung == QLatin1String("ok");
        beschädigt += heil ? 0 : 1;
        // Example: 190 committed and 188 found adds 2; finding more than were committed adds 0.
        verloren += std::max(0, festgeschrieben - da);
        gesamt += festgeschrieben;
        std::printf("| %d | %d | %d | %d | %s |\n", r + 1, festgeschrieben, verdichtet,
                    std::max(0, festgeschrieben - da), qPrintable(prüfung.left(60)));
        std::fflush(stdout);
    }
    std::printf("\n%d of %d rounds damaged, %d of %d committed rows lost\n", beschädigt, runden,
                verloren, gesamt);
    return 0;
}
