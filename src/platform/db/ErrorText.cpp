/*
 * Turns the engine's result codes and the system's error numbers into German sentences for the
 * error windows. errorDescription first picks out the moved-file code, then goes by the primary
 * code in the low byte. For input and output errors it builds its sentence from three parts: what
 * failedStep says failed, the file name when one is given, and systemErrorText's wording of the
 * system error. Any code it does not know keeps the caller's own text, `otherwise`.
 */
#include "platform/db/ErrorText.h"

#include <sqlite3.h>

#include <cerrno>

namespace db {

namespace {

// What an input or output error of the engine (an extended code) failed to
// do with the file.
QString failedStep(long code) {
    // Goes by the full extended code, so each subcode names its own step; plain SQLITE_IOERR and
    // any subcode not listed fall to the general sentence.
    switch (code) {
        case SQLITE_IOERR_READ:
        case SQLITE_IOERR_SHORT_READ:
            return QStringLiteral("sie oder ihr Protokoll konnte nicht gelesen werden");
        case SQLITE_IOERR_WRITE:
            return QStringLiteral("sie oder ihr Protokoll konnte nicht geschrieben werden");
        case SQLITE_IOERR_FSYNC:
        case SQLITE_IOERR_DIR_FSYNC:
            return QStringLiteral(
                "sie oder ihr Protokoll konnte nicht auf den Datenträger geschrieben werden");
        case SQLITE_IOERR_TRUNCATE:
            return QStringLiteral("sie oder ihr Protokoll konnte nicht gekürzt werden");
        case SQLITE_IOERR_FSTAT:
        case SQLITE_IOERR_ACCESS:
            return QStringLiteral(
                "die Angaben zu ihr oder ihrem Protokoll konnten nicht gelesen "
                "werden");
        case SQLITE_IOERR_LOCK:
        case SQLITE_IOERR_RDLOCK:
        case SQLITE_IOERR_UNLOCK:
        case SQLITE_IOERR_CHECKRESERVEDLOCK:
            return QStringLiteral("sie konnte nicht gesperrt oder freigegeben werden");
        case SQLITE_IOERR_DELETE:
        case SQLITE_IOERR_DELETE_NOENT:
            return QStringLiteral("ihr Protokoll konnte nicht entfernt werden");
        case SQLITE_IOERR_CLOSE:
        case SQLITE_IOERR_DIR_CLOSE:
            return QStringLiteral("sie oder ihr Protokoll konnte nicht geschlossen werden");
        // Each of these four subcodes concerns the shared-memory index of the write-ahead log, so
        // they share one sentence.
        case SQLITE_IOERR_SHMOPEN:
        case SQLITE_IOERR_SHMSIZE:
        case SQLITE_IOERR_SHMLOCK:
        case SQLITE_IOERR_SHMMAP:
            return QStringLiteral(
                "der Index ihres Protokolls (-shm) konnte nicht verwendet werden");
        case SQLITE_IOERR_NOMEM:
            return QStringLiteral("der Arbeitsspeicher reichte nicht aus");
        default:
            return QStringLiteral("ein Lese- oder Schreibvorgang ist fehlgeschlagen");
    }
}

}  // namespace

// Returns `otherwise` unchanged for any primary code not listed below (for example
// SQLITE_CONSTRAINT or SQLITE_ERROR), so the engine's own message reaches the user there.
QString errorDescription(long code, const QString& otherwise, const QString& file,
                         int systemError) {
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
        // SQLITE_READONLY_DBMOVED never gets here. It is checked before the switch because its low
        // byte is SQLITE_READONLY, and it would otherwise be reported as a write-protected file.
        case SQLITE_READONLY:
            return QStringLiteral(
                "Die Datenbank ist schreibgeschützt und kann nicht geändert "
                "werden.");
        // A lock held by another connection (BUSY) and a conflict within one shared cache (LOCKED)
        // look the same to the user.
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt.");
        case SQLITE_FULL:
            return QStringLiteral("Der Datenträger ist voll.");
        case SQLITE_CANTOPEN:
            return QStringLiteral("Die Datei kann nicht geöffnet oder angelegt werden.");
        case SQLITE_PERM:
            return QStringLiteral("Der Zugriff auf die Datei wurde verweigert.");
        case SQLITE_NOMEM:
            return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.");
        case SQLITE_NOLFS:
            return QStringLiteral("Die Datei ist für ihr Dateisystem zu groß.");
        case SQLITE_PROTOCOL:
            return QStringLiteral("Die Sperren der Datei konnten nicht eingerichtet werden.");
        // For example, SQLITE_IOERR_WRITE with systemError ENOSPC and file "a.db" gives "Ein- oder
        // Ausgabefehler bei der Datei 'a.db': sie oder ihr Protokoll konnte nicht geschrieben
        // werden (Auf dem Datenträger ist kein Platz mehr)."
        case SQLITE_IOERR: {
            // A systemError of 0 means no system error number is known, so the parenthesis is left
            // out and the sentence ends right after the failed step.
            const QString why =
                systemError ? QStringLiteral(" (%1)").arg(systemErrorText(systemError)) : QString();
            // Without a file name the sentence leaves out the quoted name but otherwise keeps the
            // same shape.
            if (file.isEmpty())
                return QStringLiteral("Ein- oder Ausgabefehler: %1%2.").arg(failedStep(code), why);
            return QStringLiteral("Ein- oder Ausgabefehler bei der Datei '%1': %2%3.")
                .arg(file, failedStep(code), why);
        }
        default:
            return otherwise;
    }
}

// Words a POSIX errno value as a phrase that errorDescription places inside parentheses. ENXIO and
// ENODEV share one phrase, as do ENFILE and EMFILE.
QString systemErrorText(int error) {
    switch (error) {
        case EPERM:
            return QStringLiteral("Vorgang nicht erlaubt");
        case ENOENT:
            return QStringLiteral("Datei oder Ordner nicht vorhanden");
        case EIO:
            return QStringLiteral("Ein- oder Ausgabefehler des Datenträgers");
        case ENXIO:
        case ENODEV:
            return QStringLiteral("Gerät nicht vorhanden");
        case EBADF:
            return QStringLiteral("ungültiger Dateideskriptor");
        case EAGAIN:
            return QStringLiteral("Die Datei ist vorübergehend nicht verfügbar");
        case ENOMEM:
            return QStringLiteral("Arbeitsspeicher reicht nicht aus");
        case EACCES:
            return QStringLiteral("Zugriff verweigert");
        case EBUSY:
            return QStringLiteral("Die Datei oder das Gerät ist belegt");
        case EEXIST:
            return QStringLiteral("Unter diesem Namen liegt bereits eine Datei");
        case EXDEV:
            return QStringLiteral("Die Namen liegen auf verschiedenen Dateisystemen");
        case ENOTDIR:
            return QStringLiteral("Ein Teil des Pfades ist kein Ordner");
        case EISDIR:
            return QStringLiteral("Unter diesem Namen liegt ein Ordner");
        case EINVAL:
            return QStringLiteral("ungültiges Argument");
        case ENFILE:
        case EMFILE:
            return QStringLiteral("Zu viele offene Dateien");
        case ETXTBSY:
            return QStringLiteral("Die Datei wird gerade ausgeführt");
        case EFBIG:
            return QStringLiteral("Die Datei ist zu groß");
        case ENOSPC:
            return QStringLiteral("Auf dem Datenträger ist kein Platz mehr");
        case EROFS:
            return QStringLiteral("Das Dateisystem ist schreibgeschützt");
        case EMLINK:
            return QStringLiteral("Die Datei hat zu viele Namen");
        case ENAMETOOLONG:
            return QStringLiteral("Der Name ist zu lang");
        case ENOTEMPTY:
            return QStringLiteral("Der Ordner ist nicht leer");
        case ELOOP:
            return QStringLiteral("Unter dem Namen liegt ein symbolischer Verweis");
        case EDQUOT:
            return QStringLiteral("Das Speicherkontingent des Benutzers ist erschöpft");
        case ESTALE:
            return QStringLiteral("Die Datei auf dem Netzlaufwerk ist nicht mehr gültig");
        case EOPNOTSUPP:
            return QStringLiteral("Das Dateisystem kann das nicht");
        case ETIMEDOUT:
            return QStringLiteral("Das Netzlaufwerk antwortet nicht");
        case EINTR:
            return QStringLiteral("Der Vorgang wurde unterbrochen");
        // An unknown number still shows as digits, so the message is never empty; 9999 gives
        // "Systemfehler 9999".
        default:
            return QStringLiteral("Systemfehler %1").arg(error);
    }
}

}  // namespace db
