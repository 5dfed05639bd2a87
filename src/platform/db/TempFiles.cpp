#include "platform/db/TempFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <mutex>

#include "platform/db/DbError.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"

namespace db {
namespace {

QString notesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Kolvadinwerk/laufend");
}

// An open-file-description lock: held by the run's own descriptor of the
// note, dropped by the kernel when the run dies, and refused to any other
// descriptor, also one of the same process.
bool lockNote(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

QByteArray entry(char kind, const QString& path) { return kind + QFile::encodeName(path) + '\0'; }

struct Listed {
    QString path;
    QString marker;
    QString guard;
};

// Records "+path" and "-path", each ended by a zero byte, and "?marker" or
// "=guard" before the "+path" it applies to; what belongs together is
// written by one call, so that a run killed while writing leaves at most
// one unended record. What the note still lists, each with its marker and
// guard if any.
QList<Listed> listed(const QByteArray& note) {
    QList<Listed> paths;
    const QList<QByteArray> records = note.split('\0');
    QString marker, guard;
    for (qsizetype i = 0; i + 1 < records.size(); ++i) {
        const QByteArray& r = records[i];
        if (r.size() < 2) continue;
        const QString path = QFile::decodeName(r.mid(1));
        if (r[0] == '?') {
            marker = path;
            continue;
        }
        if (r[0] == '=') {
            guard = path;
            continue;
        }
        if (r[0] == '+')
            paths.append({path, marker, guard});
        else if (r[0] == '-')
            paths.removeIf([&](const Listed& p) { return p.path == path; });
        marker.clear();
        guard.clear();
    }
    return paths;
}

// The notes of this process's live runs, for abandonRuns; a run may live
// in another thread.
std::mutex liveNotesLock;
QList<int>& liveNotes() {
    static QList<int> fds;
    return fds;
}

bool sameLockFile(const QString& path, const QString& guard) {
    return !guard.isEmpty() && lockPath(path) == lockPath(guard);
}

// Removes `path` under the lock of `guard`, taken alone; false when another
// run holds it, this one holds it alone (its own run may use the file), or
// the lock cannot be tested.
bool removeHeld(const QString& path, const QString& guard) {
    if (soleHeldHere(guard)) return false;
    const SoleLock alone(guard);
    if (!alone.held()) return false;
    removeTempFile(path, guard);
    return true;
}

}  // namespace

// Removes the regular file at `path` with the engine's side files beside
// it; anything else under those names stays. False when the file stays.
static bool removeWithSideFiles(const QString& path) {
    bool gone = true;
    for (const char* side : {"", "-journal", "-wal", "-shm"}) {
        const QByteArray p = QFile::encodeName(path + QLatin1String(side));
        struct stat st {};
        if (::lstat(p.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::unlink(p.constData()) != 0 && !*side)
            gone = false;
    }
    return gone;
}

void removeTempFile(const QString& path, const QString& guard) {
    const QFileInfo info(path);
    // A folder of the run's own, made under its listed name.
    if (info.isDir() && !info.isSymLink()) {
        QDir(path).removeRecursively();
        return;
    }
    removeWithSideFiles(path);
    // A process is not shown its own POSIX locks: ask both.
    if (!sameLockFile(path, guard) && QFileInfo::exists(lockPath(path)) && !lockedByOther(path) &&
        !heldHere(path))
        QFile::remove(lockPath(path));
}

void clearForTempFile(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return;
    QString was;
    if (S_ISDIR(st.st_mode))
        was = QStringLiteral("ein Ordner");
    else if (!S_ISREG(st.st_mode))
        was = QStringLiteral("etwas, das keine gewöhnliche Datei ist");
    else if (!programFile(path))
        was = QStringLiteral("eine Datei, die nicht von diesem Programm stammt");
    if (was.isEmpty() && removeWithSideFiles(path)) return;
    if (was.isEmpty()) was = QStringLiteral("eine Datei, die nicht entfernt werden kann");
    throw DbError(err::FileExists,
                  QStringLiteral("Der Name '%1' wird für eine neue Datei gebraucht, doch dort "
                                 "liegt %2. Bitte räumen Sie diesen Namen frei.")
                      .arg(path, was));
}

TempFiles::TempFiles(const QString& owner) {
    const QString folder = notesFolder();
    if (!QDir().mkpath(folder)) return;
    for (int n = 0; n < 1000 && fd_ < 0; ++n) {
        note_ = QStringLiteral("%1/%2-%3-%4.liste").arg(folder, owner).arg(::getpid()).arg(n);
        fd_ = ::open(QFile::encodeName(note_).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    }
    if (fd_ >= 0 && !lockNote(fd_)) {
        ::close(fd_);
        fd_ = -1;
        QFile::remove(note_);
    }
    if (fd_ < 0) return;
    const std::lock_guard<std::mutex> l(liveNotesLock);
    liveNotes() << fd_;
}

TempFiles::~TempFiles() {
    for (const QString& p : std::as_const(paths_)) removeTempFile(p, guards_.value(p));
    if (fd_ < 0) return;
    {
        const std::lock_guard<std::mutex> l(liveNotesLock);
        liveNotes().removeOne(fd_);
    }
    QFile::remove(note_);
    ::close(fd_);
}

QString TempFiles::add(const QString& path) {
    record(entry('+', path));
    paths_ << path;
    return path;
}

QString TempFiles::addWhile(const QString& path, const QString& marker) {
    record(entry('?', marker) + entry('+', path));
    paths_ << path;
    return path;
}

QString TempFiles::addHeld(const QString& path, const QString& guard) {
    record(entry('=', guard) + entry('+', path));
    paths_ << path;
    guards_.insert(path, guard);
    return path;
}

QString TempFiles::addFree(const QString& stem, const QString& suffix) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString name = stem;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(chars[QRandomGenerator::global()->bounded(36)]);
        const QString path = fittedName(name, suffix);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return add(path);
    }
}

void removeStaleFiles(const QString& guard, const QStringList& files, int minAgeSeconds,
                      const std::function<bool(const QString&)>& ours) {
    // Files, and links, whose last write is that old; a folder is no leftover.
    const auto stale = [&] {
        const qint64 latest = QDateTime::currentSecsSinceEpoch() - minAgeSeconds;
        QStringList found;
        for (const QString& f : files) {
            struct stat st {};
            if (::lstat(QFile::encodeName(f).constData(), &st) == 0 && !S_ISDIR(st.st_mode) &&
                st.st_mtim.tv_sec <= latest)
                found << f;
        }
        return found;
    };
    if (stale().isEmpty() && !QFileInfo(lockPath(guard)).isFile()) return;
    if (heldHere(guard)) return;
    // Nothing goes whose lock could not be tested: held by another, or a
    // lock file this user may not write.
    const SoleLock alone(guard);
    if (!alone.held()) return;
    // Looked at again under the lock; giving it back takes the lock file.
    for (const QString& f : stale())
        if (!ours || ours(f)) QFile::remove(f);
}

void TempFiles::done(const QString& path) {
    record(entry('-', path));
    paths_.removeAll(path);
    guards_.remove(path);
}

void TempFiles::record(const QByteArray& r) {
    if (fd_ < 0) return;
    // A note that cannot be written only loses the clean-up after a kill.
    (void)!::write(fd_, r.constData(), size_t(r.size()));
}

void abandonRuns() {
    {
        // Closing its descriptor drops the note's lock; the program ends next.
        const std::lock_guard<std::mutex> l(liveNotesLock);
        for (const int fd : std::as_const(liveNotes())) ::close(fd);
        liveNotes().clear();
    }
    removeLeftovers();
}

void removeLeftovers() {
    const QDir folder(notesFolder());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*.liste")}, QDir::Files)) {
        const QByteArray name = QFile::encodeName(info.filePath());
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A note just made may not be locked yet: an empty one is left to a
        // run that still lives (named in the note) for a minute.
        const qint64 pid = info.completeBaseName().section(u'-', -2, -2).toLongLong();
        const bool alive = pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        const bool young = ::fstat(fd, &st) == 0 && st.st_size == 0 && alive &&
                           info.lastModified().secsTo(now) < 60;
        if (young || !lockNote(fd)) {
            ::close(fd);
            continue;
        }
        QFile note;
        QByteArray content;
        if (note.open(fd, QIODevice::ReadOnly)) content = note.readAll();
        note.close();
        // Markers are looked at before anything goes: they are listed too.
        QList<Listed> remove;
        for (const Listed& l : listed(content))
            if (l.marker.isEmpty() || QFileInfo::exists(l.marker)) remove << l;
        bool waiting = false;
        for (const Listed& l : std::as_const(remove)) {
            if (l.guard.isEmpty())
                removeTempFile(l.path);
            else if (!removeHeld(l.path, l.guard))
                waiting = true;
        }
        if (!waiting) ::unlink(name.constData());
        ::close(fd);
    }
}

}  // namespace db
