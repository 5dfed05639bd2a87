#include "Jet.h"
#include "Messen.h"

// glib first: mdbtools.h includes it inside extern "C".
#include <glib.h>
#include <mdbtools.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "common/UmwandelnHinweis.h"
#include "platform/db/Connection.h"
#include "platform/jet/JetFile.h"
#include "platform/jet/MdbReader.h"
#include "platform/jet/TableCopy.h"
#include "store/JetUmwandeln.h"
#include "store/KolSchema.h"

namespace {

// Every value of every table as libmdb gives it: each column bound, each
// row fetched; each table `mal` times over.
long libmdbLesen(const QByteArray& pfad, int mal) {
    long n = 0;
    MdbHandle* mdb = mdb_open(pfad.constData(), MDB_NOFLAGS);
    if (!mdb) return -1;
    mdb_read_catalog(mdb, MDB_TABLE);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (!mdb_is_user_table(e)) continue;
        MdbTableDef* t = mdb_read_table(e);
        mdb_read_columns(t);
        std::vector<std::vector<char>> werte(t->num_cols, std::vector<char>(mdb->bind_size));
        std::vector<int> längen(t->num_cols);
        for (unsigned c = 0; c < t->num_cols; ++c)
            mdb_bind_column(t, int(c) + 1, werte[c].data(), &längen[c]);
        for (int m = 0; m < mal; ++m) {
            mdb_rewind_table(t);
            while (mdb_fetch_row(t))
                for (unsigned c = 0; c < t->num_cols; ++c) n += längen[c];
        }
        mdb_free_tabledef(t);
    }
    mdb_close(mdb);
    return n;
}

// A file of `mal` times the rows: each table of the file read `mal` times
// over into one table of the copy. The rows repeat, so unique indexes
// become plain ones, and each key column takes distinct keys in a
// scattered order, as a file edited for years holds its rows in its pages
// (its worst case). Every index is still built over all the rows.
class Wiederholt final : public jet::TableSource {
  public:
    Wiederholt(const QString& pfad, int mal) : leser_(pfad), mal_(mal) {}
    std::vector<db::TableDef> tables() override {
        std::vector<db::TableDef> t = leser_.tables();
        if (mal_ > 1)
            for (db::TableDef& d : t)
                for (db::IndexDef& ix : d.indexes) ix.primary = ix.unique = false;
        return t;
    }
    void readRows(const db::TableDef& t, const jet::RowSink& sink) override {
        const int k = schlüssel(t);
        qint64 n = 0;
        for (int m = 0; m < mal_; ++m)
            leser_.readRows(t, [&](const jet::Row& z) {
                if (k < 0 || mal_ == 1) return sink(z);
                jet::Row neu = z;
                neu[size_t(k)] = gestreut(++n);
                sink(neu);
            });
    }
    void bindRows(const db::TableDef& t, sqlite3_stmt* st,
                  const std::function<void()>& bound) override {
        const int k = schlüssel(t);
        qint64 n = 0;
        for (int m = 0; m < mal_; ++m)
            leser_.bindRows(t, st, [&] {
                if (k >= 0 && mal_ > 1) sqlite3_bind_int64(st, k + 1, gestreut(++n));
                bound();
            });
    }

  private:
    static int schlüssel(const db::TableDef& t) {
        for (size_t c = 0; c < t.columns.size(); ++c)
            if (t.columns[c].type == db::FieldType::AutoNumber) return int(c);
        return -1;
    }
    // Distinct for every n below the prime.
    static qint64 gestreut(qint64 n) { return n * 2654435761LL % 4294967291LL; }

    jet::MdbReader leser_;
    int mal_;
};

int messen(const QString& quelle, int mal) {
    QTemporaryDir tmp;
    const QString ziel = tmp.filePath(QStringLiteral("kopie.kol"));
    const QByteArray pfad = QFile::encodeName(quelle);
    jet::openSource = [mal](const QString& p) { return std::make_unique<Wiederholt>(p, mal); };
    auto kopieren = [&] {
        QFile::remove(ziel);
        jet::copyJetFile(quelle, ziel, db::FileKind::ClubDatabase);
    };
    auto hierKopieren = [&] {
        QFile::remove(ziel);
        Wiederholt r(quelle, mal);
        jet::copyTables(r, ziel, db::FileKind::ClubDatabase);
    };
    auto lesen = [&] {
        Wiederholt r(quelle, mal);
        long n = 0;
        for (const db::TableDef& t : r.tables())
            r.readRows(t, [&](const jet::Row& z) { n += long(z.size()); });
    };
    // Each side in turn. The runs through a child process come last: after
    // a fork every page the parent writes costs it a fault once more. The
    // copy reads in a child, so it is set against libmdb alone in a child.
    auto imKind = [&](const std::function<void()>& arbeit) {
        return zeit([&] {
            const pid_t kind = ::fork();
            if (kind == 0) {
                arbeit();
                ::_exit(0);
            }
            ::waitpid(kind, nullptr, 0);
        });
    };
    // As the user waits for it: opening the file converts it under the busy
    // notice (offscreen). The fixture is no club database, so the copy is
    // refused after the check and the file stays as it is.
    const QString offen = tmp.filePath(QFileInfo(quelle).fileName());
    QFile::copy(quelle, offen);
    QFile::setPermissions(offen, QFile::ReadOwner | QFile::WriteOwner);
    auto öffnen = [&] {
        kol::UmwandelnHinweis hinweis(nullptr);
        QString name = offen;
        JetUmwandeln(name, hinweis);
    };
    const int läufe = mal > 1 ? 7 : 15;
    std::vector<double> kopie, hier, leser, roh, rohKind, geöffnet, kopieCpu, hierCpu;
    // Wall and CPU time of one run.
    const auto beides = [](const std::function<void()>& arbeit, std::vector<double>& wand,
                           std::vector<double>& cpu) {
        double ms = 0;
        cpu.push_back(cpuZeit([&] { ms = zeit(arbeit); }));
        wand.push_back(ms);
    };
    hierKopieren();
    lesen();
    libmdbLesen(pfad, mal);
    for (int i = 0; i < läufe; ++i) {
        beides(hierKopieren, hier, hierCpu);
        leser.push_back(zeit(lesen));
        roh.push_back(zeit([&] { libmdbLesen(pfad, mal); }));
    }
    kopieren();
    öffnen();
    for (int i = 0; i < läufe; ++i) {
        beides(kopieren, kopie, kopieCpu);
        rohKind.push_back(imKind([&] { libmdbLesen(pfad, mal); }));
        geöffnet.push_back(zeit(öffnen));
    }
    const double größe = double(QFileInfo(quelle).size()) * mal / 1e6;
    const double kopieMb = double(QFileInfo(ziel).size()) / 1e6;
    jet::openSource = [](const QString& p) { return std::make_unique<jet::MdbReader>(p); };
    auto zeile = [](const QString& was, const std::vector<double>& t,
                    const std::vector<double>& bezug, const std::vector<double>& cpu = {}) {
        const double r = median(bezug);
        const QString c = cpu.empty() ? QString() : QString::number(median(cpu), 'f', 0);
        std::printf("| %s | %.2f | %s | %.2f | %.2f |\n", qPrintable(was), median(t), qPrintable(c),
                    r, median(t) / r);
    };
    const QString name =
        QFileInfo(quelle).fileName() +
        (mal > 1 ? QStringLiteral(" read %1 times (%2 MB read, a copy of %3 MB)")
                       .arg(mal)
                       .arg(größe, 0, 'f', 0)
                       .arg(kopieMb, 0, 'f', 0)
                 : QString());
    std::printf(
        "\n| operation | ours (ms) | ours, CPU of all threads and the child (ms) | libmdb alone "
        "(ms) | ratio |\n|---|---:|---:|---:|---:|\n");
    zeile("copy " + name +
              " into this program's format, as opening does it (both reading in a child process)",
          kopie, rohKind, kopieCpu);
    zeile("the same, as the user waits for it: opening converts it under the busy notice "
          "(offscreen; libmdb in a child process)",
          geöffnet, rohKind);
    zeile("the same copy in this process (libmdb in this process)", hier, roh, hierCpu);
    zeile("the reader alone, every value (libmdb in this process)", leser, roh);
    return 0;
}

// A region's club tables as the old program's file would hold them after
// years of editing: every auto-number key, and so every row, out of order.
class RegionQuelle final : public jet::TableSource {
  public:
    explicit RegionQuelle(const QString& region) : region_(QFile::encodeName(region)) {}
    std::vector<db::TableDef> tables() override { return kol::clubTables(); }
    void readRows(const db::TableDef&, const jet::RowSink&) override {}
    void bindRows(const db::TableDef& t, sqlite3_stmt* st,
                  const std::function<void()>& bound) override {
        sqlite3* h = nullptr;
        sqlite3_open_v2(region_.constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        QStringList namen;
        QString schlüssel = QStringLiteral("rowid");
        for (const db::ColumnDef& c : t.columns) {
            namen << db::quote(c.name);
            if (c.type == db::FieldType::AutoNumber) schlüssel = db::quote(c.name);
        }
        // The order the benchmark's other Jet lines scatter keys in.
        const QByteArray sql =
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 * 2654435761 % 4294967291")
                .arg(namen.join(u','), db::quote(t.name), schlüssel)
                .toUtf8();
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), -1, &q, nullptr);
        const int spalten = int(t.columns.size());
        while (sqlite3_step(q) == SQLITE_ROW) {
            for (int i = 0; i < spalten; ++i)
                sqlite3_bind_value(st, i + 1, sqlite3_column_value(q, i));
            bound();
        }
        sqlite3_finalize(q);
        sqlite3_close_v2(h);
    }

  private:
    QByteArray region_;
};

}  // namespace

int jetRegionBenchmark(const QString& region, int läufe) {
    if (!QFileInfo(region).isFile()) {
        std::printf("%s is no region (kolbench generate %s)\n", qPrintable(region),
                    qPrintable(region));
        return 1;
    }
    QTemporaryDir tmp;
    const QString ziel = tmp.filePath(QStringLiteral("kopie.kol"));
    const auto kopieren = [&] {
        QFile::remove(ziel);
        RegionQuelle q(region);
        jet::copyTables(q, ziel, db::FileKind::ClubDatabase);
    };
    kopieren();
    std::vector<double> wand, cpu;
    for (int i = 0; i < läufe; ++i) {
        double ms = 0;
        cpu.push_back(cpuZeit([&] { ms = zeit(kopieren); }));
        wand.push_back(ms);
    }
    auto c = db::Connection::open(ziel, db::FileKind::ClubDatabase);
    std::printf("\n| operation | ours (ms) | ours, CPU of all threads (ms) |\n|---|---:|---:|\n");
    std::printf(
        "| copy of the region's club tables (%lld shooters, %lld memberships, %lld start "
        "rights) as from an old program's file with every key out of order, in this "
        "process | %.0f | %.0f |\n",
        c->scalar(QStringLiteral("SELECT count(*) FROM Schuetzendaten")).toLongLong(),
        c->scalar(QStringLiteral("SELECT count(*) FROM Mitgliedschaft")).toLongLong(),
        c->scalar(QStringLiteral("SELECT count(*) FROM StartBerecht")).toLongLong(), median(wand),
        median(cpu));
    return 0;
}

int jetBenchmark(const QString& datei, int mal) {
    const QString quelle =
        datei.isEmpty() ? QDir(qEnvironmentVariable("KOL_JET_FIXTURES")).filePath("nwind.mdb")
                        : datei;
    if (!jet::isJetFile(quelle)) {
        std::printf("%s is no Jet file (set KOL_JET_FIXTURES or name one)\n", qPrintable(quelle));
        return 1;
    }
    if (!datei.isEmpty() || mal > 1) return messen(quelle, mal);
    // No large Jet file is at hand: the fixture read often enough to make
    // one of at least 40 MB.
    const int groß = int(std::ceil(40e6 / double(QFileInfo(quelle).size())));
    return messen(quelle, 1) | messen(quelle, groß);
}
