#include "platform/db/Replaceable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace db {

std::optional<QString> brokenLink(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    if (::stat(p.constData(), &st) == 0) return std::nullopt;
    if (errno == ELOOP)
        return QStringLiteral("Die Verknüpfung verweist im Kreis auf sich selbst und führt zu "
                              "keiner Datei.");
    if (errno != ENOENT) return std::nullopt;
    const QString ziel = QFile::symLinkTarget(path);
    return QStringLiteral("Die Verknüpfung zeigt auf '%1', doch dort ist keine Datei.").arg(ziel);
}

DbError notFoundError(const QString& path) {
    if (const std::optional<QString> kaputt = brokenLink(path))
        return DbError(err::FileNotFound, QStringLiteral("Die Datei '%1' wurde nicht gefunden. %2")
                                              .arg(path, *kaputt));
    return DbError(err::FileNotFound,
                   QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(path));
}

bool sameNode(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::lstat(QFile::encodeName(b).constData(), &sb) == 0 && S_ISREG(sb.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool moreThanOneName(const QString& path, const QString& besides) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const nlink_t counted = !besides.isEmpty() && sameNode(path, besides) ? 1 : 0;
    return st.st_nlink - counted > 1;
}

std::optional<DbError> nameRefused(const QString& path, const QString& besides) {
    if (const std::optional<QString> kaputt = brokenLink(path))
        return DbError(err::FileNotFound,
                      QStringLiteral("An die Stelle der Verknüpfung '%1' wird keine neue Datei "
                                     "gesetzt. %2")
                          .arg(path, *kaputt));
    if (moreThanOneName(path, besides))
        return DbError(err::NoPermission,
                      QStringLiteral("Die Datei '%1' kann nicht ersetzt werden: Sie hat mehr als "
                                     "einen Namen (harte Verknüpfung). Die neue Datei erhielte nur "
                                     "diesen Namen, und was unter einem anderen Namen geschrieben "
                                     "wird, ginge ihr verloren.")
                          .arg(path));
    return std::nullopt;
}

}  // namespace db
