/*
 * Checks, before a file's name is given to a new file, whether that would go wrong, and returns a
 * German DbError or nothing. brokenLink() tells a dangling link from one that loops back on
 * itself; notFoundError() and nameRefused() add that reason to their messages. nameRefused() also
 * refuses a file with further hard links, and folderRefused() refuses one in a sticky folder whose
 * rule keeps this login from replacing it.
 */
#include "platform/db/Replaceable.h"

#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/db/LockFile.h"
#include "platform/db/Ownership.h"

namespace db {

// Only a name that is itself a link is considered. errno is read right after the failing stat();
// errors other than a loop or a missing target give no reason.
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

// a is followed and b is not, and b must itself be a regular file. The two count as the same file
// when device and inode match.
bool sameNode(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::lstat(QFile::encodeName(b).constData(), &sb) == 0 && S_ISREG(sb.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool moreThanOneName(const QString& path, const QString& besides) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A file with two links, where besides is its other name, counts 2 - 1 = 1 and is not refused.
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

namespace {

// Whether this process may pass over a sticky folder's rule (CAP_FOWNER):
// root usually, a login never.
bool passesStickyRule() {
    // Each data element holds 32 capabilities, so the element index and the bit both come from
    // dividing the capability number by 32. If capget fails, effective uid 0 decides.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    return data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32));
}

}  // namespace

std::optional<DbError> folderRefused(const QString& given) {
    // The folder the file itself lies in, behind any link.
    const QString path = fileItself(given);
    const QString folder = QFileInfo(path).absolutePath();
    struct stat file {};
    struct stat dir {};
    // A file or folder that cannot be examined is not refused here.
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 ||
        ::stat(QFile::encodeName(folder).constData(), &dir) != 0)
        return std::nullopt;
    // Refused only when the sticky rule keeps this effective user out and the process cannot pass
    // over it.
    if (!stickyKeeps(dir, file, ::geteuid()) || passesStickyRule()) return std::nullopt;
    // Without a passwd entry, the message gives the numeric uid.
    const struct passwd* owner = ::getpwuid(file.st_uid);
    return DbError(
        err::NoPermission,
        QStringLiteral("Die Datei '%1' gehört dem Benutzer '%2'. Ihr Ordner '%3' ist ein "
                       "gemeinsamer Ordner (Sticky-Bit), in dem nur der Besitzer einer Datei sie "
                       "ersetzen oder löschen darf: Eine neue Datei dieses Benutzers kann nicht "
                       "an ihre Stelle treten. Sie wird darum nicht ersetzt.")
            .arg(given,
                 owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(file.st_uid),
                 folder));
}

}  // namespace db
