#include "platform/db/TempFiles.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <mutex>

#include "platform/db/DbError.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/NewFile.h"
#include "platform/db/Ownership.h"
#include "platform/db/Replaceable.h"
#include "platform/db/WorkFolder.h"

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
    QByteArray identity;  // of the file the run made under the name, if noted
    QString folderFiles;  // a folder of the run's: the start of its files' names
    QString takenFrom;    // a work folder's: where what it holds came from
    bool secondName = false;  // a second name of the file `guard`
    quint32 mark = 0;         // the run's (see TempFiles::mark)
};

// Records "+path" and "-path", each ended by a zero byte, and "?marker",
// "=guard", "&file" (the path is a second name of that file, its guard),
// "/start of the names of a folder's files", "<name a work folder took in"
// or "#identity" before the "+path" it applies to ("#identity" and "<name"
// may come for a path listed before);
// "*mark" (hexadecimal) once for the run. What belongs together is written
// by one call, so that a run killed while writing leaves at most one
// unended record. What the note still lists, each with what applies to it.
QList<Listed> listed(const QByteArray& note) {
    QList<Listed> paths;
    const QList<QByteArray> records = note.split('\0');
    Listed next;
    quint32 mark = 0;
    for (qsizetype i = 0; i + 1 < records.size(); ++i) {
        const QByteArray& r = records[i];
        if (r.size() < 2) continue;
        const QString path = QFile::decodeName(r.mid(1));
        switch (r[0]) {
            case '*':
                mark = r.mid(1).toUInt(nullptr, 16);
                continue;
            case '&':
                next.guard = path;
                next.secondName = true;
                continue;
            case '?':
                next.marker = path;
                continue;
            case '=':
                next.guard = path;
                continue;
            case '/':
                next.folderFiles = path;
                continue;
            case '#':
                next.identity = r.mid(1);
                continue;
            case '<':
                next.takenFrom = path;
                continue;
            case '+': {
                const auto it = std::find_if(paths.begin(), paths.end(),
                                             [&](const Listed& p) { return p.path == path; });
                if (it != paths.end()) {
                    if (!next.identity.isEmpty()) it->identity = next.identity;
                    if (!next.takenFrom.isEmpty()) it->takenFrom = next.takenFrom;
                } else {
                    next.path = path;
                    paths.append(next);
                }
                break;
            }
            case '-':
                paths.removeIf([&](const Listed& p) { return p.path == path; });
                break;
        }
        next = Listed();
    }
    for (Listed& l : paths) l.mark = mark;
    return paths;
}

QString key(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The paths listed by this process's live runs: a database made under one
// of them is marked as unfinished (see Connection::create). Asked also by
// the thread that puts a backup in place (replaceFile).
QHash<QString, TempFiles*>& listedHere() {
    static auto* s = new QHash<QString, TempFiles*>;
    return *s;
}
std::mutex& listedMutex() {
    static auto* m = new std::mutex;
    return *m;
}
void unlist(const QString& path) {
    const std::lock_guard<std::mutex> l(listedMutex());
    listedHere().remove(key(path));
}
TempFiles* listing(const QString& path) {
    const std::lock_guard<std::mutex> l(listedMutex());
    return listedHere().value(key(path));
}

// The marks of this process's live runs; a run may live in another thread.
std::mutex marksLock;
QSet<quint32>& liveMarks() {
    static auto* s = new QSet<quint32>;
    return *s;
}

// Device, inode and what sets the file at `path` (not followed) apart from
// a later one on its inode (FileFacts), or empty when it is no regular
// file: "device:inode:seconds:nanoseconds" of its birth,
// "device:inode:g<generation>", or "device:inode:0:0" where the file
// system keeps neither.
QByteArray identityOf(const QString& path) {
    struct statx st {};
    const QByteArray p = QFile::encodeName(path);
    // A descriptor's own name (/proc/self/fd/N) leads to its file.
    const bool own = path.startsWith(QLatin1String("/proc/self/fd/"));
    if (::statx(AT_FDCWD, p.constData(), own ? 0 : AT_SYMLINK_NOFOLLOW,
                STATX_INO | STATX_BTIME | STATX_TYPE, &st) != 0 ||
        !S_ISREG(st.stx_mode))
        return {};
    FileFacts f;
    f.device = quint64(::makedev(st.stx_dev_major, st.stx_dev_minor));
    f.inode = quint64(st.stx_ino);
    if (st.stx_mask & STATX_BTIME)
        f.birth = std::pair{qint64(st.stx_btime.tv_sec), quint32(st.stx_btime.tv_nsec)};
    const int fd =
        ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (own ? 0 : O_NOFOLLOW));
    if (fd >= 0) {
        struct stat at {};
        long generation = 0;
        if (::fstat(fd, &at) == 0 && quint64(at.st_ino) == f.inode &&
            ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0)
            f.generation = quint64(quint32(generation));
        ::close(fd);
    }
    if (fileFactsHook) fileFactsHook(f);
    const QByteArray inode =
        QByteArray::number(f.device) + ':' + QByteArray::number(f.inode) + ':';
    if (f.birth)
        return inode + QByteArray::number(f.birth->first) + ':' +
               QByteArray::number(f.birth->second);
    if (f.generation) return inode + 'g' + QByteArray::number(*f.generation);
    return inode + "0:0";
}

// Whether a noted identity tells its file from any later one.
bool certain(const QByteArray& identity) {
    return !identity.isEmpty() && !identity.endsWith(":0:0");
}

// Its device and inode.
QByteArray inodeOf(const QByteArray& identity) {
    const qsizetype second = identity.indexOf(':', identity.indexOf(':') + 1);
    return identity.left(second);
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

// What became of a listed leftover: gone, or never the run's (nothing to
// do), or still to be looked at by a later clean-up.
enum class Left { Settled, Waiting };

Left removeLeftover(const Listed& l);

// Removes a listed leftover under the lock of its guard, taken alone; it
// waits when another run holds it, this one holds it alone (its own run
// may use the file), or the lock cannot be tested.
Left removeHeld(const Listed& l) {
    if (soleHeldHere(l.guard)) return Left::Waiting;
    const SoleLock alone(l.guard);
    if (!alone.held()) return Left::Waiting;
    return removeLeftover(l);
}

}  // namespace

// Removes the regular file at `path` with the engine's side files beside
// it; anything else under those names stays, and so does a side file of
// another login's. False when the file stays.
static bool removeWithSideFiles(const QString& path) {
    bool gone = true;
    // A file this process made and holds goes only while its name leads to
    // it; one found replaced leaves the name to whoever put a file there.
    if (heldMade(path) || forsakenMade(path)) {
        removeMade(path);
        for (const char* side : {"-journal", "-wal", "-shm"})
            removeOwnFile(path + QLatin1String(side));
        return true;
    }
    for (const char* side : {"", "-journal", "-wal", "-shm"}) {
        const QString p = path + QLatin1String(side);
        if (removeName(p, [](const struct stat& st) { return ownFile(st); }) ==
                Removal::Foreign &&
            !*side && QFileInfo(p).isFile() && !QFileInfo(p).isSymLink())
            gone = false;
    }
    return gone;
}

namespace {

// A folder of the run's own: only the files it made there (regular files
// of this login whose names start with `files`) go, and the folder once
// nothing else is in it. Nothing in another login's folder, nor in a link.
// What a work folder took in (`takenFrom`) and is not this login's own file
// goes back to where it came from (putBack). False while it still holds
// such a thing: it stays listed for a later clean-up.
bool removeOwnFolder(const QString& path, const QString& files, const QString& takenFrom = {}) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) return true;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return true;
    for (const QString& name : QDir(path).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort)) {
        const QString file = path + u'/' + name;
        if (!files.isEmpty() && name.startsWith(files) && ownFile(file)) {
            removeName(file, [](const struct stat& s) { return ownFile(s); });
        } else if (!takenFrom.isEmpty() && name == QLatin1String(kWorkSlot)) {
            const int in = ::open(p.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (in >= 0) {
                (void)putBack(in, kWorkSlot, -1, takenFrom, nullptr);
                ::close(in);
            }
        }
    }
    ::rmdir(p.constData());
    struct stat slot {};
    return takenFrom.isEmpty() ||
           ::lstat(QFile::encodeName(path + u'/' + QLatin1String(kWorkSlot)).constData(), &slot) !=
               0;
}

void removeLockFileOf(const QString& path, const QString& guard) {
    // A process is not shown its own POSIX locks: ask both.
    if (!sameLockFile(path, guard) && ownFile(lockPath(path)) && !lockedByOther(path) &&
        !heldHere(path))
        removeOwnFile(lockPath(path));
}

// Whether the file at a listed name is the one the killed run made there:
// it carries the run's mark, or it is the very file the run noted, told
// from any later one; Unknown where the file system cannot tell that file
// from a later one on the same inode.
enum class Whose { Run, Other, Unknown };

Whose whose(const Listed& l) {
    if (unfinishedFile(l.path, l.mark)) return Whose::Run;
    if (l.identity.isEmpty()) return Whose::Other;
    const QByteArray now = identityOf(l.path);
    if (certain(l.identity) && certain(now)) return now == l.identity ? Whose::Run : Whose::Other;
    return inodeOf(now) == inodeOf(l.identity) ? Whose::Unknown : Whose::Other;
}

// A second name the run gave a file goes while it still names that file;
// the file keeps its other names.
Left removeSecondName(const QString& name, const QString& of) {
    struct stat file {};
    if (!sameNode(of, name) || ::stat(QFile::encodeName(of).constData(), &file) != 0)
        return Left::Settled;
    const Removal r = removeName(name, theFile(file.st_dev, file.st_ino));
    return r == Removal::Removed || !sameNode(of, name) ? Left::Settled : Left::Waiting;
}

// What a killed run left under a listed name goes only while it is still
// the run's own unfinished file (whose); a regular file of this login that
// no program holds. A folder, a link, a text or a finished file, another
// login's file: all stay. One that another program holds, or that cannot
// be told for the run's own, stays for a later look.
Left removeLeftover(const Listed& l) {
    if (!l.folderFiles.isEmpty())
        return removeOwnFolder(l.path, l.folderFiles, l.takenFrom) ? Left::Settled
                                                                    : Left::Waiting;
    if (l.secondName) return removeSecondName(l.path, l.guard);
    if (!ownFile(l.path)) {
        // Gone already: the side files the run made beside it may be left.
        if (!QFileInfo::exists(l.path) && !QFileInfo(l.path).isSymLink()) {
            removeWithSideFiles(l.path);
            removeLockFileOf(l.path, l.guard);
        }
        return Left::Settled;
    }
    // Open in this process: looked at later, as a descriptor of the file
    // opened and closed here would drop the engine's locks on it. A copy
    // that shares the lock file of its guard is held alone by this clean-up
    // (removeHeld).
    if (!sameLockFile(l.path, l.guard) && heldHere(l.path)) return Left::Waiting;
    const Whose w = whose(l);
    if (w != Whose::Run) return w == Whose::Other ? Left::Settled : Left::Waiting;
    if (!idleFile(l.path)) return Left::Waiting;
    if (!removeWithSideFiles(l.path)) return Left::Waiting;
    removeLockFileOf(l.path, l.guard);
    return Left::Settled;
}

}  // namespace

void removeTempFile(const QString& path, const QString& guard) {
    const QFileInfo info(path);
    // A folder of the run's own is emptied by the run (removeOwnFolder).
    if (info.isDir() && !info.isSymLink()) {
        ::rmdir(QFile::encodeName(path).constData());
        return;
    }
    removeWithSideFiles(path);
    removeLockFileOf(path, guard);
}

void requireFreeName(const QString& path) {
    removeLeftovers();
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return;
    QString was;
    if (S_ISDIR(st.st_mode))
        was = QStringLiteral("ein Ordner");
    else if (!S_ISREG(st.st_mode))
        was = QStringLiteral("etwas, das keine gewöhnliche Datei ist");
    else if (st.st_uid != ::geteuid())
        was = QStringLiteral("eine Datei eines anderen Benutzers");
    else if (heldHere(path) || !idleFile(path))
        was = QStringLiteral("eine Datei, die ein anderes Programm geöffnet hat");
    else if (finishedFile(path))
        was = QStringLiteral("eine fertige Datei dieses Programms");
    else if (programFile(path))
        was = QStringLiteral("eine Datei dieses Programms");
    else
        was = QStringLiteral("eine Datei, die nicht von diesem Programm stammt");
    throw DbError(err::FileExists,
                  QStringLiteral("Der Name '%1' wird für eine neue Datei gebraucht, doch dort "
                                 "liegt %2. Bitte räumen Sie diesen Namen frei.")
                      .arg(path, was));
}

std::function<void(FileFacts&)> fileFactsHook;

TempFiles::TempFiles(const QString& owner) {
    {
        const std::lock_guard<std::mutex> l(marksLock);
        // Positive, as the header's user version is read as a signed number.
        while (mark_ == 0 || liveMarks().contains(mark_))
            mark_ = QRandomGenerator::system()->bounded(1u, 0x80000000u);
        liveMarks().insert(mark_);
    }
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
    record('*' + QByteArray::number(mark_, 16) + '\0');
    const std::lock_guard<std::mutex> l(liveNotesLock);
    liveNotes() << fd_;
}

TempFiles::~TempFiles() {
    // A folder that keeps what could not go back keeps the note, for the
    // next clean-up.
    bool keep = false;
    for (const QString& p : std::as_const(paths_)) {
        if (secondNames_.contains(p)) {
            removeSecondName(p, secondNames_.value(p));
            continue;
        }
        if (folders_.contains(p) && !removeOwnFolder(p, folders_.value(p), takenFrom_.value(p)))
            keep = true;
        removeTempFile(p, guards_.value(p));
        unlist(p);
    }
    {
        const std::lock_guard<std::mutex> l(marksLock);
        liveMarks().remove(mark_);
    }
    if (fd_ < 0) return;
    {
        const std::lock_guard<std::mutex> l(liveNotesLock);
        liveNotes().removeOne(fd_);
    }
    if (!keep) QFile::remove(note_);
    ::close(fd_);
}

QString TempFiles::add(const QString& path) {
    record(entry('+', path));
    list(path);
    return path;
}

QString TempFiles::addWhile(const QString& path, const QString& marker) {
    record(entry('?', marker) + entry('+', path));
    list(path);
    return path;
}

QString TempFiles::addHeld(const QString& path, const QString& guard) {
    record(entry('=', guard) + entry('+', path));
    list(path);
    guards_.insert(path, guard);
    return path;
}

void TempFiles::addSecondName(const QString& name, const QString& of) {
    record(entry('&', of) + entry('+', name));
    paths_ << name;
    secondNames_.insert(name, of);
}

void TempFiles::made(const QString& path, const QString& now) {
    const QByteArray identity = identityOf(now.isEmpty() ? path : now);
    if (!identity.isEmpty()) record('#' + identity + '\0' + entry('+', path));
}

int TempFiles::create(const QString& path, mode_t mode) {
    // Noted before it takes its name: a kill at any step leaves no file
    // under the name that the note does not know.
    return makeFile(path, mode, [&](int, const QString& self) {
        made(path, self);
        return 0;
    });
}

void TempFiles::takenFrom(const QString& folder, const QString& from) {
    record(entry('<', from) + entry('+', folder));
    takenFrom_.insert(folder, from);
}

QString TempFiles::addFolder(const QString& stem, const QString& files) {
    const QString path = freeName(stem, QString());
    record(entry('/', files) + entry('+', path));
    list(path);
    folders_.insert(path, files);
    return path;
}

void TempFiles::list(const QString& path) {
    paths_ << path;
    const std::lock_guard<std::mutex> l(listedMutex());
    listedHere().insert(key(path), this);
}

QString TempFiles::addFree(const QString& stem, const QString& suffix) {
    return add(freeName(stem, suffix));
}

QString TempFiles::freeName(const QString& stem, const QString& suffix) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString name = stem;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(chars[QRandomGenerator::global()->bounded(36)]);
        const QString path = fittedName(name, suffix);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return path;
    }
}

void removeStaleFiles(const QString& guard, const QStringList& files, int minAgeSeconds,
                      const std::function<bool(const QString&)>& ours) {
    // Regular files of this login whose last write is that old; a folder, a
    // link or another login's file is no leftover.
    const auto stale = [&] {
        const qint64 latest = QDateTime::currentSecsSinceEpoch() - minAgeSeconds;
        QStringList found;
        for (const QString& f : files) {
            struct stat st {};
            if (::lstat(QFile::encodeName(f).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_uid == ::geteuid() && st.st_mtim.tv_sec <= latest)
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
        if (!ours || ours(f)) removeOwnFile(f);
}

void TempFiles::done(const QString& path) {
    letGoMade(path);
    record(entry('-', path));
    paths_.removeAll(path);
    guards_.remove(path);
    folders_.remove(path);
    takenFrom_.remove(path);
    if (secondNames_.remove(path)) return;
    unlist(path);
}

bool temporaryName(const QString& path) { return listing(path) != nullptr; }

quint32 markFor(const QString& path) {
    const std::lock_guard<std::mutex> l(listedMutex());
    const TempFiles* run = listedHere().value(key(path));
    return run ? run->mark() : 0;
}

bool liveMark(quint32 mark) {
    const std::lock_guard<std::mutex> l(marksLock);
    return liveMarks().contains(mark);
}

void noteMadeUnder(const QString& path) {
    TempFiles* run = listing(path);
    if (!run) return;
    // Told by its descriptor where the program holds it: the name may lead
    // to another's file by now.
    const int held = madeDescriptor(path);
    run->made(path, held >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(held) : QString());
}

int createUnder(const QString& path) {
    if (TempFiles* run = listing(path)) return run->create(path);
    errno = ENOENT;
    return -1;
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
        for (const Listed& l : std::as_const(remove))
            if ((l.guard.isEmpty() ? removeLeftover(l) : removeHeld(l)) == Left::Waiting)
                waiting = true;
        if (!waiting) ::unlink(name.constData());
        ::close(fd);
    }
}

}  // namespace db
