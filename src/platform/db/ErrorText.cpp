#include "platform/db/ErrorText.h"

#include <sqlite3.h>

namespace db {

QString errorDescription(long code, const QString& otherwise) {
    // The engine's word for a file deleted or moved away while open.
    if (code == SQLITE_READONLY_DBMOVED)
        return QStringLiteral(
            "Die Datenbankdatei ist nicht mehr vorhanden: sie wurde gelöscht oder verschoben, "
            "während sie geöffnet war.");
    // Extended result codes carry the primary code in their low byte.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
            return QStringLiteral("Die Datei ist keine Datenbank.");
        case SQLITE_CORRUPT:
            return QStringLiteral("Die Datenbankdatei ist beschädigt.");
        case SQLITE_READONLY:
            return QStringLiteral(
                "Die Datenbank ist schreibgeschützt und kann nicht geändert "
                "werden.");
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt.");
        case SQLITE_FULL:
            return QStringLiteral("Der Datenträger ist voll.");
        case SQLITE_CANTOPEN:
            return QStringLiteral("Die Datei kann nicht geöffnet oder angelegt werden.");
        default:
            return otherwise;
    }
}

}  // namespace db
