#include "platform/db/FileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/db/Connection.h"

namespace db {

std::function<void(const char*)> faultHook;

namespace {

void vacuumInto(const QString& source, const QString& target) {
    auto c = Connection::open(source);
    c->execute(QStringLiteral("VACUUM INTO ?"), {target});
    c->close();
}

void syncFile(const QString& path) {
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The path with its folder resolved, for a file that may not exist yet.
QString resolved(const QString& path) {
    const QFileInfo fi(path);
    if (fi.exists()) return fi.canonicalFilePath();
    const QString folder = fi.absoluteDir().canonicalPath();
    return folder.isEmpty() ? fi.absoluteFilePath() : folder + u'/' + fi.fileName();
}

}  // namespace

void replaceFile(const QString& from, const QString& to) {
    syncFile(from);
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw DbError(err::CompactFailed,
                      QStringLiteral("Die Datei '%1' konnte nicht ersetzt werden.").arg(to));
    syncFile(QFileInfo(to).absolutePath());
}

bool sameFile(const QString& first, const QString& second) {
    if (first.trimmed().isEmpty() || second.trimmed().isEmpty()) return false;
    return resolved(first) == resolved(second);
}

void verifyDatabase(const QString& path, const QString& reference) {
    auto c = Connection::open(path);
    QString check = c->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    int appId = c->scalar(QStringLiteral("PRAGMA application_id")).toInt();
    c->close();
    if (check != QLatin1String("ok"))
        throw DbError(err::CompactFailed,
                      QStringLiteral("Die Datei '%1' ist beschädigt (%2).").arg(path, check));
    if (!reference.isEmpty()) {
        auto r = Connection::open(reference);
        int refId = r->scalar(QStringLiteral("PRAGMA application_id")).toInt();
        r->close();
        if (refId != appId)
            throw DbError(err::CompactFailed,
                          QStringLiteral("Die Datei '%1' ist unvollständig.").arg(path));
    }
}

void compactFile(const QString& path, const QString& sideFile) {
    QFile::remove(sideFile);
    try {
        vacuumInto(path, sideFile);
        verifyDatabase(sideFile, path);
        if (faultHook) faultHook("compact-written");
        replaceFile(sideFile, path);
    } catch (...) {
        QFile::remove(sideFile);
        throw;
    }
}

void copyDatabase(const QString& source, const QString& target) {
    QString tmp = target + QStringLiteral(".tmp");
    QFile::remove(tmp);
    try {
        vacuumInto(source, tmp);
        verifyDatabase(tmp, source);
        if (faultHook) faultHook("copy-written");
        replaceFile(tmp, target);
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
}

}  // namespace db
