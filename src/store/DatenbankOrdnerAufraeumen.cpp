#include "store/DatenbankOrdnerAufraeumen.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/TempFiles.h"
#include "store/KolDatei.h"

namespace kol {

void DatenbankOrdnerAufraeumen(const QString& ordner) {
    const QDir d(ordner);
    if (ordner.trimmed().isEmpty() || !d.exists()) return;
    // Resolved once for all its files, not once for each.
    const db::ResolvedFolder einmal(ordner);
    // Every name in the folder, read once: a file with nothing of its own
    // beside it (the common case in a folder of many files) needs no look.
    const QStringList alle = d.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    const QSet<QString> da(alle.cbegin(), alle.cend());
    const auto beiseite = [&da](const QString& pfad) {
        return da.contains(QFileInfo(pfad).fileName());
    };
    for (const QFileInfo& info :
         d.entryInfoList({QStringLiteral("*.kol"), QStringLiteral("*.pro")}, QDir::Files)) {
        const QString datei = info.filePath();
        // A link's backup and compaction copy lie beside the file itself.
        const QString selbst = info.isSymLink() ? db::fileItself(datei) : datei;
        const QString neu = db::fittedName(backupPath(selbst), QStringLiteral(".neu"));
        const QStringList reste{neu, db::fittedName(neu, QStringLiteral(".tmp")),
                                compactionPath(selbst)};
        // A link's lock file lies beside the file it points to.
        if (!info.isSymLink() && !beiseite(db::sidePath(datei, QStringLiteral("ldb"))) &&
            std::none_of(reste.cbegin(), reste.cend(), beiseite))
            continue;
        db::removeStaleFiles(datei, reste, 60, db::programFile);
    }
}

}  // namespace kol
