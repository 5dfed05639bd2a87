/*
 * Finds platform folders, splits the folder part off paths, and names the program folder, which
 * can be overridden. The override lives in a file-local text; while it is empty, the executable's
 * folder is used.
 */
#include "state/ZelModulPfade.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace ZelModul {

namespace {
QString programmOrdnerFest;
}

QString OrdnerPfad(qint32 Ordner, bool Erstellen, bool Pruefen) {
    QString pfad;
    // Only the two known ids map to a location. Any other id leaves pfad empty, and the empty text
    // is returned.
    if (Ordner == OrdnerGemeinsameAnwendungsdaten)
        pfad = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    else if (Ordner == OrdnerGemeinsameDokumente)
        pfad = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pfad.isEmpty()) return QString();
    if (Erstellen) QDir().mkpath(pfad);
    if (Pruefen && !QFileInfo(pfad).isDir()) return QString();
    while (pfad.size() > 1 && pfad.endsWith('/')) pfad.chop(1);
    return pfad;
}

QString DateiPfad(const QString& Pfad) {
    const qsizetype letzter = Pfad.lastIndexOf('/');
    // "a/b/c.txt" gives "a/b/", and a path without "/" gives the empty text.
    return letzter < 0 ? QString() : Pfad.left(letzter + 1);
}

QString ProgrammOrdner() {
    if (!programmOrdnerFest.isEmpty()) return programmOrdnerFest;
    return QCoreApplication::applicationDirPath();
}

void ProgrammOrdnerSetzen(const QString& ordner) { programmOrdnerFest = ordner; }

}  // namespace ZelModul
