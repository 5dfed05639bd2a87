#include "Rechte.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "Messen.h"
#include "platform/db/Connection.h"
#include "platform/db/FileOps.h"
#include "store/KolSchema.h"

namespace {

// The ACL entries of `benutzer` named users and `gruppen` named groups, each
// with read and write; numbers no login has, as a file system keeps them.
QString einträge(int benutzer, int gruppen) {
    QStringList e;
    for (int i = 0; i < benutzer; ++i) e << QStringLiteral("u:%1:rw").arg(7000 + i);
    for (int i = 0; i < gruppen; ++i) e << QStringLiteral("g:%1:rw").arg(8000 + i);
    return e.join(u',');
}

// A club database with one club, shared by those entries.
QString datei(const QString& ordner, const QString& name, int benutzer, int gruppen) {
    const QString pfad = ordner + u'/' + name;
    DatenbankErstellen(pfad);
    auto c = db::Connection::open(pfad, db::FileKind::ClubDatabase);
    c->execute(
        "INSERT INTO Vereinsliste (Ort, VereinsName, VNummer) VALUES ('Ort ', 'Verein ', "
        "'1000')");
    c->close();
    QFile::setPermissions(pfad, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    if (benutzer + gruppen > 0 &&
        QProcess::execute(QStringLiteral("setfacl"),
                          {QStringLiteral("-m"), einträge(benutzer, gruppen), pfad}) != 0)
        std::fprintf(stderr, "rechte: setfacl failed on %s\n", qPrintable(pfad));
    return pfad;
}

// Microseconds per save: `n` single-row saves, each its own write
// transaction, as an editor's "übernehmen" makes them.
double speichern(const QString& pfad, int n) {
    auto c = db::Connection::open(pfad, db::FileKind::ClubDatabase);
    const qint64 id = c->scalar("SELECT min(VereinsID) FROM Vereinsliste").toLongLong();
    QElapsedTimer uhr;
    uhr.start();
    for (int i = 0; i < n; ++i)
        c->execute("UPDATE Vereinsliste SET Ort = ? WHERE VereinsID = ?",
                   {QStringLiteral("Ort %1 ").arg(i), id});
    const double µs = double(uhr.nsecsElapsed()) / 1e3 / n;
    c->close();
    return µs;
}

struct Fall {
    const char* was;
    int benutzer, gruppen, saves;
    QString pfad;
    std::vector<double> zeiten;
};

}  // namespace

int rechteBenchmark(const QString& gewählt, int speicherungen) {
    QString basis = gewählt;
    if (basis.isEmpty()) basis = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : QString();
    QTemporaryDir tmp(basis.isEmpty() ? QDir::tempPath() + "/kolbench-rechte-XXXXXX"
                                      : basis + "/kolbench-rechte-XXXXXX");
    if (!tmp.isValid()) {
        std::fprintf(stderr, "rechte: no folder in %s\n", qPrintable(basis));
        return 2;
    }
    std::printf("folder %s\n", qPrintable(tmp.path()));
    // The cases with many entries cost seconds a save before: fewer saves.
    std::vector<Fall> fälle{
        {"no named entries", 0, 0, speicherungen, {}, {}},
        {"30 named groups", 0, 30, speicherungen, {}, {}},
        {"15 named users + 15 named groups", 15, 15, speicherungen, {}, {}},
        {"64 named users + 64 named groups", 64, 64, std::min(speicherungen, 20), {}, {}},
        {"100 named users + 100 named groups", 100, 100, std::min(speicherungen, 10), {}, {}},
    };
    for (size_t i = 0; i < fälle.size(); ++i)
        fälle[i].pfad = datei(tmp.path(), QStringLiteral("f%1.kol").arg(i), fälle[i].benutzer,
                              fälle[i].gruppen);
    // Rounds take turns, so that a busy machine weighs on every case alike.
    constexpr int runden = 5;
    for (Fall& f : fälle) speichern(f.pfad, 20);  // warm-up
    for (int r = 0; r < runden; ++r)
        for (Fall& f : fälle) f.zeiten.push_back(speichern(f.pfad, f.saves));
    const double ohne = median(fälle[0].zeiten);
    std::printf(
        "| single-row saves | saves a round | µs per save (median of %d rounds) | against "
        "no entries |\n|---|---:|---:|---:|\n",
        runden);
    for (const Fall& f : fälle)
        std::printf("| %s | %d | %.1f | %.2f |\n", f.was, f.saves, median(f.zeiten),
                    median(f.zeiten) / ohne);

    // The check before a replacement, on the file of 100 users and 100 groups.
    std::vector<double> prüfen;
    QElapsedTimer gesamt;
    gesamt.start();
    const QString viele = fälle.back().pfad;
    (void)db::replacementRefused(viele);
    while (prüfen.size() < 50 && (prüfen.size() < 3 || gesamt.elapsed() < 10000))
        prüfen.push_back(zeit([&] { (void)db::replacementRefused(viele); }));
    std::printf(
        "\n| replacementRefused, 100 named users + 100 named groups | ms (median of %zu) "
        "|\n|---|---:|\n| | %.3f |\n",
        prüfen.size(), median(prüfen));
    return 0;
}
