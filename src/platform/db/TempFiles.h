#pragma once
#include <sys/types.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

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
    // A name `stem` + six random characters + `suffix` that no file has
    // (fitted where too long, fittedName), listed like add.
    QString addFree(const QString& stem, const QString& suffix);
    // A free name like addFree for a folder the caller makes: only the files
    // it makes in it, whose names start with `files`, go with it, and the
    // folder when nothing else is in it.
    QString addFolder(const QString& stem, const QString& files);
    // Notes the file the run has made under the listed `path` (now at `now`
    // when given, which then takes that name): after a kill the clean-up
    // removes that very file, and nothing else under the name. Without
    // this, only a database this program marked as unfinished goes.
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
    QString note_;
    QStringList paths_;
    QHash<QString, QString> guards_;
    QHash<QString, QString> folders_;
};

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
// goes: the very file it noted (made), or a database marked as unfinished
// (unfinishedFile); a regular file of this login that no program holds.
// Of a listed folder, only the files it made there. A note whose files
// wait for a lock that another run holds stays for a later clean-up.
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

// Makes way for a temporary file of this program at `path`: an unfinished
// database of this login's there (see unfinishedFile) that no program
// holds, which a killed run may have left, is removed. Anything else there
// (a folder, a FIFO or device, a link, a file of the user's, a finished
// database, another login's file) stays, and DbError names it.
void clearForTempFile(const QString& path);

// A database file with the journal and lock files beside it (the lock file
// unless `guard`, a database whose lock this run holds, shares it); a
// folder with everything in it.
void removeTempFile(const QString& path, const QString& guard = {});

}  // namespace db
