#include "platform/db/FileNames.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/db/FileMode.h"
#include "platform/db/NewFile.h"

namespace db {
namespace {

constexpr int kNameMax = 255;

quint64 fnv1a(const QByteArray& s) {
    quint64 h = 14695981039346656037ull;
    for (char c : s) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    return h;
}

QByteArray fitted(const QByteArray& stem, const QByteArray& ending) {
    const qsizetype slash = stem.lastIndexOf('/');
    const QByteArray folder = stem.left(slash + 1), name = stem.mid(slash + 1);
    if (name.size() + ending.size() <= kNameMax) return stem + ending;
    const QByteArray tag = '~' + QByteArray::number(fnv1a(name), 16).rightJustified(16, '0');
    qsizetype keep = kNameMax - tag.size() - ending.size();
    // Whole characters only.
    while (keep > 0 && (quint8(name[keep]) & 0xC0) == 0x80) --keep;
    return folder + name.left(keep) + tag + ending;
}

// The engine's name of a log, fitted when too long: "<db>-journal" becomes
// "<cut db>~<hash>.journal". A dot after the last dash: the engine then
// takes no database name from the log's name (which it would stat).
QByteArray engineName(const char* zName) {
    const QByteArray path(zName);
    const qsizetype slash = path.lastIndexOf('/');
    if (path.size() - slash - 1 <= kNameMax) return path;
    const qsizetype dash = path.lastIndexOf('-');
    if (dash <= slash) return fitted(path, QByteArray());
    return fitted(path.left(dash), '.' + path.mid(dash + 1));
}

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
// Room after the base's file object for the fitted name the base keeps.
constexpr int kNameRoom = 1024;

// Makes `path`, a file the engine keeps beside the database `database`,
// with the database's rights before it has its name (see makeFile): the
// engine would make it with the database's mode bits but the writer's
// group and without its ACL, and a login that may not read the database
// could open it and read the page images written into it. False when
// something is there already (or it cannot be made: the engine then
// fails on its own).
bool madeBeside(const QByteArray& path, const QByteArray& database) {
    const QString original = QFile::decodeName(database);
    const int fd = makeFile(QFile::decodeName(path), 0600, [&original](int fd, const QString&) {
        // Where the rights cannot be given, it stays closed to others.
        (void)takeModeOf(fd, original, ModeFor::Copy);
        return 0;
    });
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Before the engine makes a journal, a write-ahead log (with its index) or
// a super-journal: made here with the database's rights. -1 when a
// super-journal's name, which the engine chose as a free one, is taken.
int sideFileFlags(sqlite3_filename zName, const char* name, int flags) {
    constexpr int beside = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;
    if (!(flags & beside) || !(flags & SQLITE_OPEN_CREATE)) return flags;
    if (flags & SQLITE_OPEN_SUPER_JOURNAL) {
        // "<database>-mj<random>"; the engine wants it new.
        const QByteArray own(zName);
        const qsizetype at = own.lastIndexOf("-mj");
        if (at <= 0) return flags;
        if (!madeBeside(name, own.left(at))) return errno == EEXIST ? -1 : flags;
        return flags & ~SQLITE_OPEN_EXCLUSIVE;
    }
    const QByteArray database(sqlite3_filename_database(zName));
    madeBeside(name, database);
    // The log's index is made by the engine beside the database, not
    // through this layer: made here before the engine first needs it.
    if (flags & SQLITE_OPEN_WAL) madeBeside(database + "-shm", database);
    return flags;
}

int fittedOpen(sqlite3_vfs*, sqlite3_filename zName, sqlite3_file* file, int flags, int* out) {
    const char* name = zName;
    if (zName) {
        const QByteArray fitted = engineName(zName);
        if (fitted.size() != qsizetype(std::strlen(zName)) && fitted.size() + 2 <= kNameRoom) {
            // Two closing zeros: the base reads a name as a list of them.
            char* room = reinterpret_cast<char*>(file) + g_base->szOsFile;
            std::memset(room, 0, size_t(kNameRoom));
            std::memcpy(room, fitted.constData(), size_t(fitted.size()));
            name = room;
        }
        flags = sideFileFlags(zName, name, flags);
        if (flags < 0) return SQLITE_CANTOPEN;
    }
    return g_base->xOpen(g_base, name, file, flags, out);
}

int fittedDelete(sqlite3_vfs*, const char* zName, int syncDir) {
    return g_base->xDelete(g_base, engineName(zName).constData(), syncDir);
}

int fittedAccess(sqlite3_vfs*, const char* zName, int flags, int* out) {
    return g_base->xAccess(g_base, engineName(zName).constData(), flags, out);
}

}  // namespace

QString fittedName(const QString& stem, const QString& ending) {
    return QFile::decodeName(fitted(QFile::encodeName(stem), QFile::encodeName(ending)));
}

QString engineSideName(const QString& database, const char* ending) {
    return QFile::decodeName(engineName((QFile::encodeName(database) + ending).constData()));
}

void useEngineFileLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base) return;
        g_vfs = *g_base;
        // The name keeps "unix" first: readers of the engine's file object
        // tell its layout by it, and the object is the base's own.
        g_vfs.zName = "unix-fitted";
        g_vfs.szOsFile = g_base->szOsFile + kNameRoom;
        g_vfs.xOpen = fittedOpen;
        g_vfs.xDelete = fittedDelete;
        g_vfs.xAccess = fittedAccess;
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

}  // namespace db
