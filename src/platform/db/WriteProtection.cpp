/*
 * Decides whether this user may write a file or its folder, and builds the NoPermission errors for
 * each case. requireWritable first calls requireReplaceable, then checks the file if it exists, or
 * its folder if it does not.
 */
#include "platform/db/WriteProtection.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/db/Connection.h"
#include "platform/db/FileOps.h"

namespace db {

bool writeProtected(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    // A file that cannot be stat'ed, such as a missing one, counts as not protected, and its
    // folder is not checked.
    if (::stat(p.constData(), &st) != 0) return false;
    // A mode with no write bit counts as protected even where access() would allow writing.
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || ::access(p.constData(), W_OK) != 0)
        return true;
    return folderWriteProtected(path);
}

DbError writeProtectedError(const QString& path) {
    return DbError(err::NoPermission,
                   QStringLiteral("Die Datei '%1' kann nicht ersetzt oder gelöscht werden: Sie "
                                  "oder ihr Ordner ist schreibgeschützt.")
                       .arg(path));
}

bool folderWriteProtected(const QString& path) {
    return ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) != 0;
}

DbError folderWriteProtectedError(const QString& path) {
    return DbError(err::NoPermission,
                   QStringLiteral("Die Datei '%1' kann nicht angelegt werden: Ihr Ordner ist "
                                  "schreibgeschützt.")
                       .arg(path));
}

void requireWritable(const QString& path, const QString& besides) {
    requireReplaceable(path, besides);
    if (QFileInfo::exists(path)) {
        if (writeProtected(path)) throw writeProtectedError(path);
    } else if (folderWriteProtected(path)) {
        throw folderWriteProtectedError(path);
    }
}

bool readOnly(const Connection& c) {
    // A connection without a handle counts as writable.
    return c.handle() && sqlite3_db_readonly(c.handle(), "main") == 1;
}

}  // namespace db
