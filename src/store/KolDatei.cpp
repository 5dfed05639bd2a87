#include "store/KolDatei.h"

#include <QFile>
#include <QFileInfo>

#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Recordset.h"
#include "text/TextHelfer.h"

namespace kol {

QString backupPath(const QString& path) { return db::sidePath(path, "bak"); }
QString compactionPath(const QString& path) { return db::sidePath(path, "KOM"); }

bool backupDatabase(const QString& path) {
    if (db::lockedByOther(path)) return false;
    db::copyDatabase(path, backupPath(path));
    return true;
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
    db::Transaction t(c);
    db::Recordset rs(c, "SELECT * FROM Vereinsliste");
    int written = 0;
    for (; !rs.eof(); rs.moveNext()) {
        for (const Rule& r : rules) {
            QVariant old = rs.value(r.column);
            QString cleaned = r.clean(old.toString()).trimmed() + u' ';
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

std::optional<db::DbError> compactDatabase(const QString& path) {
    if (path.isEmpty() || db::lockedByOther(path)) return std::nullopt;
    // A side file left by an interrupted compaction goes first; when it
    // cannot be removed, the compaction ends silently.
    QString side = compactionPath(path);
    if (QFileInfo::exists(side) && !QFile::remove(side)) return std::nullopt;
    // Nothing written since opening and no free pages: nothing to compact,
    // the file stays as it is.
    if (!db::takeWritten(path) && db::freePages(path) == 0) return std::nullopt;
    try {
        db::compactFile(path, side);
    } catch (const db::DbError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace kol
