#include "store/KolDatei.h"

#include <QFile>
#include <QFileInfo>
#include <thread>

#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteProtection.h"
#include "store/KolSchema.h"
#include "text/TextHelfer.h"

namespace kol {

QString backupPath(const QString& path) { return db::sidePath(path, "bak"); }
QString compactionPath(const QString& path) { return db::sidePath(path, "KOM"); }

namespace {

// The one backup that may still be on its way to the disk.
struct Hintergrund {
    std::thread faden;
    ~Hintergrund() { abwarten(); }
    void abwarten() {
        if (faden.joinable()) faden.join();
    }
};

Hintergrund& hintergrund() {
    static Hintergrund h;
    return h;
}

}  // namespace

void sicherungAbwarten() { hintergrund().abwarten(); }

Sicherung::Sicherung(const QString& path, db::Flush flush) : path_(path), flush_(flush) {
    sicherungAbwarten();
    // Nothing here can change a write-protected file: the old backup stays.
    if (db::lockedByOther(path) || db::writeProtected(path)) return;
    const QString neu = backupPath(path) + QStringLiteral(".neu");
    db::copyDatabase(path, neu, flush);
    neu_ = neu;
}

Sicherung::~Sicherung() {
    if (!neu_.isEmpty()) QFile::remove(neu_);
}

void Sicherung::behalten() {
    if (neu_.isEmpty()) return;
    const QString neu = neu_, alt = backupPath(path_);
    neu_.clear();
    if (flush_ == db::Flush::Now) {
        db::replaceFile(neu, alt);
        return;
    }
    hintergrund().faden = std::thread([neu, alt] {
        try {
            db::replaceFile(neu, alt);
        } catch (...) {
            // The disk refused the new copy: the old backup stays.
            QFile::remove(neu);
        }
    });
}

bool backupDatabase(const QString& path) {
    Sicherung s(path);
    const bool gemacht = s.gemacht();
    s.behalten();
    return gemacht;
}

int cleanUpClubs(db::Connection& c) {
    using Clean = QString (*)(const QString&);
    struct Rule {
        const char* column;
        Clean clean;
    };
    static const Rule rules[] = {
        {"Ort", ZelModul::BindestrichBereinigen},
        {"VereinsName", ZelModul::LeerzeichenBereinigen},
        {"VereinsAbk", ZelModul::LeerzeichenBereinigen},
        {"Vorsitzender", ZelModul::BindestrichBereinigen},
        {"GName", ZelModul::BindestrichBereinigen},
        {"GOrt", ZelModul::BindestrichBereinigen},
        {"GStraße", ZelModul::BindestrichBereinigen},
        {"GTel", ZelModul::TelefonFormatieren},
        {"AName", ZelModul::BindestrichBereinigen},
        {"AFunktion", ZelModul::LeerzeichenBereinigen},
        {"AStraße", ZelModul::BindestrichBereinigen},
        {"AOrt", ZelModul::BindestrichBereinigen},
        {"ATel", ZelModul::TelefonFormatieren},
    };
    if (db::readOnly(c)) return 0;
    const QHash<QString, int> sizes = textLängen(c, QStringLiteral("Vereinsliste"));
    int size[std::size(rules)];
    for (size_t i = 0; i < std::size(rules); ++i)
        size[i] = textLänge(sizes, QString::fromUtf8(rules[i].column));
    db::Transaction t(c);
    db::Recordset rs(c, "SELECT * FROM Vereinsliste");
    int written = 0;
    for (; !rs.eof(); rs.moveNext()) {
        for (size_t i = 0; i < std::size(rules); ++i) {
            const Rule& r = rules[i];
            QVariant old = rs.value(r.column);
            // A value too long for its column once cleaned stays as stored:
            // the clean-up never makes the file unopenable.
            QString cleaned =
                ZelModul::GespeichertWennPasst(r.clean(old.toString()), old.toString(), size[i]);
            if (old.isNull() || old.toString() != cleaned) rs.setValue(r.column, cleaned);
        }
        if (rs.editing()) {
            rs.update();
            ++written;
        }
    }
    t.commit();
    return written;
}

bool compactionGains(qint64 pages, qint64 freePages, qint64 pageSize) {
    return freePages > 0 && (freePages * 10 >= pages || freePages * pageSize > (16 << 20));
}

std::optional<db::DbError> compactDatabase(const QString& path) {
    // A write-protected file is never replaced by a compacted copy.
    if (path.isEmpty() || db::lockedByOther(path) || db::writeProtected(path)) return std::nullopt;
    // A side file left by an interrupted compaction goes first; when it
    // cannot be removed, the compaction ends silently.
    QString side = compactionPath(path);
    if (QFileInfo::exists(side) && !QFile::remove(side)) return std::nullopt;
    const std::optional<db::PageCount> seiten = db::pageCount(path);
    if (!seiten || !compactionGains(seiten->pages, seiten->free, seiten->pageSize))
        return std::nullopt;
    try {
        db::compactFile(path, side);
    } catch (const db::DbError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace kol
