#pragma once
#include <sys/types.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace db {

// The temporary files of one run of a command (a folder, a file, a database
// with its journal and lock file). While the run lives they are listed in a
// note of the program's own that the run holds locked; the destructor
// removes what is still listed. A run killed before that leaves its note
// unlocked, and removeLeftovers, called by the next run of such a command
// and at start-up, removes the files the note lists.
class TempFiles {
  public:
    // `owner` names the command in the note's name ("Export", ...).
    explicit TempFiles(const QString& owner);
    ~TempFiles();
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

    // The run's own mark: a random number, kept in its note, that a database
    // made under one of its names carries until it takes its final one.
    quint32 mark() const { return mark_; }

    // Lists `path` before the caller creates it; returns it.
    QString add(const QString& path);
    // Lists `path`, a file about to take its final name, for as long as the
    // existing file `marker` keeps its temporary name: once the marker took
    // its own (the run's last step), the clean-up after a kill leaves `path`.
    QString addWhile(const QString& path, const QString& marker);
    // Lists `path`, a file that lives while this run holds the lock of the
    // database `guard` alone (see SoleLock): after a kill, the
    // clean-up removes it only under that lock, never while another run
    // holds it.
    QString addHeld(const QString& path, const QString& guard);
    // Lists `name` before the run gives the file at `of` (a database whose
    // lock it holds alone) that second name: while the run lives, and after a
    // kill under the lock of `of`, the name is taken away again as long as it
    // still names that file; done once the file is kept under it for good.
    void addSecondName(const QString& name, const QString& of);
    // A name `stem` + six random characters + `suffix` that no file has
    // (fitted where too long, fittedName), listed like add.
    QString addFree(const QString& stem, const QString& suffix);
    // A free name like addFree for a folder the caller makes: only the files
    // it makes in it, whose names start with `files`, go with it, and the
    // folder when nothing else is in it.
    QString addFolder(const QString& stem, const QString& files);
    // Notes that the listed folder `folder` (a WorkFolder) is about to take
    // in the name `from`: what a kill leaves in it that is not this login's
    // own file goes back there (putBack), not away.
    void takenFrom(const QString& folder, const QString& from);
    // Notes the file the run has made under the listed `path` (now at `now`
    // when given, which then takes that name): after a kill the clean-up
    // removes that very file, and nothing else under the name, where the
    // file system tells that file from any later one (see FileFacts).
    // Without this, only a database that carries the run's mark goes.
    void made(const QString& path, const QString& now = {});
    // Makes the listed `path` as a new empty file of `mode` (closed to all
    // but this login unless given), noted as made before it has the name;
    // its descriptor, or -1 (errno EEXIST when something is there). A copy
    // of a file made there gets that file's rights only when complete.
    int create(const QString& path, mode_t mode = 0600);
    // The file took its final name (or is gone): no longer listed.
    void done(const QString& path);

  private:
    void record(const QByteArray& r);
    void list(const QString& path);
    static QString freeName(const QString& stem, const QString& suffix);
    int fd_ = -1;
    quint32 mark_ = 0;
    QString note_;
    QStringList paths_;
    QHash<QString, QString> guards_;
    QHash<QString, QString> folders_;
    QHash<QString, QString> takenFrom_;  // a work folder's, see takenFrom
    QHash<QString, QString> secondNames_;  // the name, and the file it names
};

// The mark of the live run of this process that lists `path` (see
// TempFiles::mark); 0 when none does.
quint32 markFor(const QString& path);
// True when `mark` is that of a live run of this process.
bool liveMark(quint32 mark);

// What the file system tells of a regular file that sets it apart from any
// later file on the same inode: its birth time, else its inode's
// generation, each where it keeps one. Where it keeps neither, a file the
// clean-up finds on a noted inode may be the run's or a later one: it stays.
struct FileFacts {
    quint64 device = 0, inode = 0;
    std::optional<std::pair<qint64, quint32>> birth;  // seconds, nanoseconds
    std::optional<quint64> generation;
};
// Tests stand in for a file system that keeps less: called with what was
// read, it may take away or change it.
extern std::function<void(FileFacts&)> fileFactsHook;

// True while a live run of this process lists `path`: a database made under
// that name is marked as unfinished until it takes its final one.
bool temporaryName(const QString& path);
// Makes the file under such a name through the run that lists it
// (TempFiles::create); -1 when none does.
int createUnder(const QString& path);
// A file took such a name: noted by the run that lists it (TempFiles::made).
void noteMadeUnder(const QString& path);

// Removes the files listed in notes no live run holds, then the notes. Of
// a listed name only what is still the killed run's own unfinished file
// goes: the very file it noted (made), or a database that carries its
// mark; a regular file of this login that no program holds. Of a listed
// folder, only the files it made there; a second name, while it still
// names the file it was given. A note stays for a later clean-up while
// any of its files waits: for a lock that another run holds, for another
// program that has it open, or because the file system cannot tell the
// run's file from a later one on its inode.
void removeLeftovers();

// The program ends before its runs do (its emergency exit): each live run
// of this process lets go of its note, and removeLeftovers removes what
// they listed, as the next start would.
void abandonRuns();

// Removes what runs killed before their end left beside the database
// `guard` where no note lists it: those of `files` that are regular files
// of this login, were not written for `minAgeSeconds` and are the
// program's own kind of file
// (`ours`, when given, says so), and the lock file of `guard` when no live
// lock is on it. Only under the lock of `guard`, taken alone for the
// removal: nothing while another program holds it, or this one, or while
// its lock cannot be tested.
void removeStaleFiles(const QString& guard, const QStringList& files, int minAgeSeconds = 0,
                      const std::function<bool(const QString&)>& ours = {});

// Refuses a name that a temporary file of this program needs, while
// anything is there: a folder, a FIFO or device, a link, a file of the
// user's, a finished database, another login's file, or a leftover that
// another program holds or that cannot be told for the killed run's own.
// DbError names it. What runs killed before their end left there goes
// first (removeLeftovers), and nothing else is ever removed.
void requireFreeName(const QString& path);

// A database file with the journal and lock files beside it (the lock file
// unless `guard`, a database whose lock this run holds, shares it); a
// folder with everything in it.
void removeTempFile(const QString& path, const QString& guard = {});

}  // namespace db
