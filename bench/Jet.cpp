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
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/jet/JetFile.h"
#include "platform/jet/MdbReader.h"
#include "platform/jet/TableCopy.h"

namespace {

// Every value of every table as libmdb gives it: each column bound, each
// row fetched.
long libmdbLesen(const QByteArray& pfad) {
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
        mdb_rewind_table(t);
        while (mdb_fetch_row(t))
            for (unsigned c = 0; c < t->num_cols; ++c) n += längen[c];
        mdb_free_tabledef(t);
    }
    mdb_close(mdb);
    return n;
}

}  // namespace

int jetBenchmark(const QString& datei) {
    const QString quelle =
        datei.isEmpty() ? QDir(qEnvironmentVariable("KOL_JET_FIXTURES")).filePath("nwind.mdb")
                        : datei;
    if (!jet::isJetFile(quelle)) {
        std::printf("%s is no Jet file (set KOL_JET_FIXTURES or name one)\n", qPrintable(quelle));
        return 1;
    }
    QTemporaryDir tmp;
    const QString ziel = tmp.filePath(QStringLiteral("kopie.kol"));
    const QByteArray pfad = QFile::encodeName(quelle);
    auto kopieren = [&] {
        QFile::remove(ziel);
        jet::copyJetFile(quelle, ziel, db::FileKind::ClubDatabase);
    };
    auto hierKopieren = [&] {
        QFile::remove(ziel);
        jet::MdbReader r(quelle);
        jet::copyTables(r, ziel, db::FileKind::ClubDatabase);
    };
    auto lesen = [&] {
        jet::MdbReader r(quelle);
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
    std::vector<double> kopie, hier, leser, roh, rohKind;
    hierKopieren();
    lesen();
    libmdbLesen(pfad);
    for (int i = 0; i < 15; ++i) {
        hier.push_back(zeit(hierKopieren));
        leser.push_back(zeit(lesen));
        roh.push_back(zeit([&] { libmdbLesen(pfad); }));
    }
    kopieren();
    for (int i = 0; i < 15; ++i) {
        kopie.push_back(zeit(kopieren));
        rohKind.push_back(imKind([&] { libmdbLesen(pfad); }));
    }
    auto zeile = [](const QString& was, const std::vector<double>& t,
                    const std::vector<double>& bezug) {
        const double r = median(bezug);
        std::printf("| %s | %.2f | %.2f | %.2f |\n", qPrintable(was), median(t), r, median(t) / r);
    };
    const QString name = QFileInfo(quelle).fileName();
    std::printf("\n| operation | ours (ms) | libmdb alone (ms) | ratio |\n|---|---:|---:|---:|\n");
    zeile("copy " + name +
              " into this program's format, as opening does it (both reading in a child process)",
          kopie, rohKind);
    zeile("the same copy in this process (libmdb in this process)", hier, roh);
    zeile("the reader alone, every value (libmdb in this process)", leser, roh);
    return 0;
}
