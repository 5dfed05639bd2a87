#include "store/DatenbankOrdnerAufraeumen.h"

#include <QDir>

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
    const QStringList dateien =
        d.entryList({QStringLiteral("*.kol"), QStringLiteral("*.pro")}, QDir::Files);
    for (const QString& name : dateien) {
        const QString datei = d.filePath(name);
        const QString neu = db::fittedName(backupPath(datei), QStringLiteral(".neu"));
        db::removeStaleFiles(
            datei, {neu, db::fittedName(neu, QStringLiteral(".tmp")), compactionPath(datei)}, 60,
            db::programFile);
    }
}

}  // namespace kol
