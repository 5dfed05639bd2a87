#include "platform/db/FileOps.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/ErrorText.h"

namespace db {

std::function<void(const char*)> faultHook;

namespace {

constexpr long kDiskError = 3043;  // a file could not be read or written

// Files written through a connection that has closed since; never
// destroyed, as connections held in globals close during static
// destruction.
QSet<QString>& writtenFiles() {
    static auto* s = new QSet<QString>;
    return *s;
}

void stage(const char* name) {
    if (faultHook) faultHook(name);
}

DbError diskError(const QString& what, int error) {
    return DbError(
        kDiskError,
        QStringLiteral("%1 (%2).").arg(what, QString::fromLocal8Bit(std::strerror(error))));
}

DbError incomplete(const QString& path) {
    return DbError(err::CompactFailed,
                   QStringLiteral("Die Datei '%1' ist unvollständig.").arg(path));
}

// Checks the file and returns its application id.
int checkedAppId(const QString& path, Check check) {
    auto c = Connection::open(path);
    QString result = c->scalar(check == Check::Quick ? QStringLiteral("PRAGMA quick_check")
                                                     : QStringLiteral("PRAGMA integrity_check"))
                         .toString();
    int appId = c->scalar(QStringLiteral("PRAGMA application_id")).toInt();
    c->close();
    if (result != QLatin1String("ok"))
        throw DbError(err::CompactFailed,
                      QStringLiteral("Die Datei '%1' ist beschädigt (%2).").arg(path, result));
    return appId;
}

// Returns the application id of the source.
int vacuumInto(const QString& source, const QString& target) {
    auto c = Connection::open(source);
    int appId = c->scalar(QStringLiteral("PRAGMA application_id")).toInt();
    c->execute(QStringLiteral("VACUUM INTO ?"), {target});
    c->close();
    return appId;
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

namespace {

// A plain engine handle, without the lock file a Connection takes.
class RawHandle {
  public:
    RawHandle(const QString& path, int flags) {
        QByteArray p = QFile::encodeName(path);
        rc_ = sqlite3_open_v2(p.constData(), &h_, flags, nullptr);
        if (rc_ == SQLITE_OK) sqlite3_busy_timeout(h_, 3000);
    }
    ~RawHandle() { sqlite3_close_v2(h_); }
    RawHandle(const RawHandle&) = delete;
    RawHandle& operator=(const RawHandle&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3* get() const { return h_; }
    void exec(const char* sql) {
        if (sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) raise();
    }
    [[noreturn]] void raise() const {
        const int code = h_ ? sqlite3_extended_errcode(h_) : rc_;
        throw DbError(code, errorDescription(code, h_ ? QString::fromUtf8(sqlite3_errmsg(h_))
                                                      : QStringLiteral("out of memory")));
    }

  private:
    sqlite3* h_ = nullptr;
    int rc_ = SQLITE_OK;
};

void writeAll(int fd, const char* data, size_t n, const QString& path) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0)
            throw diskError(
                QStringLiteral("Die Datei '%1' kann nicht geschrieben werden").arg(path),
                w < 0 ? errno : ENOSPC);
        data += w;
        n -= size_t(w);
    }
}

// Copies the file's bytes as the engine sees them; the caller holds a read
// transaction, so no writer commits in between.
void copyBytes(sqlite3* h, int out, const QString& tmp) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        !f->pMethods)
        throw DbError(kDiskError, QStringLiteral("Die Datenbankdatei ist nicht lesbar."));
    // Read through the engine's own descriptor: a second descriptor of the
    // file, once closed, would drop the engine's POSIX locks.
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK)
        throw DbError(kDiskError, QStringLiteral("Die Datenbankdatei ist nicht lesbar."));
    constexpr sqlite3_int64 chunk = 4 << 20;
    std::vector<char> buffer(size_t(std::min(chunk, std::max<sqlite3_int64>(size, 1))));
    bool halfWay = false;
    for (sqlite3_int64 at = 0; at < size;) {
        int n = int(std::min<sqlite3_int64>(chunk, size - at));
        if (f->pMethods->xRead(f, buffer.data(), n, at) != SQLITE_OK)
            throw DbError(kDiskError, QStringLiteral("Die Datenbankdatei ist nicht lesbar."));
        writeAll(out, buffer.data(), size_t(n), tmp);
        at += n;
        if (!halfWay && at >= size / 2) {
            halfWay = true;
            stage("copy-half");
        }
    }
}

}  // namespace

bool sameFile(const QString& first, const QString& second) {
    if (first.trimmed().isEmpty() || second.trimmed().isEmpty()) return false;
    return resolved(first) == resolved(second);
}

void verifyDatabase(const QString& path, const QString& reference, Check check) {
    int appId = checkedAppId(path, check);
    if (!reference.isEmpty()) {
        auto r = Connection::open(reference);
        int refId = r->scalar(QStringLiteral("PRAGMA application_id")).toInt();
        r->close();
        if (refId != appId) throw incomplete(path);
    }
}

void noteWritten(const QString& path) { writtenFiles().insert(QFileInfo(path).absoluteFilePath()); }

bool takeWritten(const QString& path) {
    return writtenFiles().remove(QFileInfo(path).absoluteFilePath());
}

long long freePages(const QString& path) {
    RawHandle h(path, SQLITE_OPEN_READONLY);
    if (!h.ok()) return -1;
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(h.get(), "PRAGMA freelist_count", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

void compactFile(const QString& path, const QString& sideFile) {
    QFile::remove(sideFile);
    try {
        int appId = vacuumInto(path, sideFile);
        if (checkedAppId(sideFile, Check::Quick) != appId) throw incomplete(sideFile);
        syncFile(sideFile);
        stage("compact-written");
        replaceFile(sideFile, path);
    } catch (...) {
        QFile::remove(sideFile);
        throw;
    }
}

void copyDatabase(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile())
        throw DbError(err::FileNotFound,
                      QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(source));
    RawHandle h(source, SQLITE_OPEN_READWRITE);
    // A read transaction: a hot journal is rolled back first, and no other
    // connection commits while the bytes are read. A file that is no database
    // fails here, as opening it as a connection would.
    try {
        if (!h.ok()) h.raise();
        h.exec("BEGIN");
        h.exec("SELECT count(*) FROM sqlite_master");
    } catch (const DbError& e) {
        if ((e.number() & 0xff) != SQLITE_NOTADB) throw;
        throw DbError(err::NotADatabase,
                      QStringLiteral("Die Datei '%1' ist keine lesbare Datenbank (%2).")
                          .arg(source, e.description()));
    }
    QString tmp = target + QStringLiteral(".tmp");
    QByteArray t = QFile::encodeName(tmp);
    ::unlink(t.constData());
    int out = ::open(t.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        throw diskError(QStringLiteral("Die Datei '%1' kann nicht angelegt werden").arg(tmp),
                        errno);
    try {
        stage("copy-start");
        copyBytes(h.get(), out, tmp);
        if (::fsync(out) != 0)
            throw diskError(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden").arg(tmp),
                            errno);
        int fd = out;
        out = -1;
        if (::close(fd) != 0)
            throw diskError(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden").arg(tmp),
                            errno);
        h.exec("COMMIT");
        stage("copy-written");
        replaceFile(tmp, target);
    } catch (...) {
        if (out >= 0) ::close(out);
        ::unlink(t.constData());
        throw;
    }
}

}  // namespace db
