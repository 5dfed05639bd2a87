#pragma once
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
    // The file took its final name (or is gone): no longer listed.
    void done(const QString& path);

  private:
    void record(const QByteArray& r);
    int fd_ = -1;
    QString note_;
    QStringList paths_;
    QHash<QString, QString> guards_;
};

// Removes the files listed in notes no live run holds, then the notes. A
// note whose files wait for a lock that another run holds stays for a
// later clean-up.
void removeLeftovers();

// The program ends before its runs do (its emergency exit): each live run
// of this process lets go of its note, and removeLeftovers removes what
// they listed, as the next start would.
void abandonRuns();

// Removes what runs killed before their end left beside the database
// `guard` where no note lists it: those of `files` that are there, were
// not written for `minAgeSeconds` and are the program's own kind of file
// (`ours`, when given, says so), and the lock file of `guard` when no live
// lock is on it. Only under the lock of `guard`, taken alone for the
// removal: nothing while another program holds it, or this one, or while
// its lock cannot be tested.
void removeStaleFiles(const QString& guard, const QStringList& files, int minAgeSeconds = 0,
                      const std::function<bool(const QString&)>& ours = {});

// Makes way for a temporary file of this program at `path`: a file of its
// own kind there (see programFile), which a run killed before it was
// listed may have left, is removed. Anything else there (a folder, a FIFO
// or device, a link, a file of the user's) stays, and DbError names it.
void clearForTempFile(const QString& path);

// A database file with the journal and lock files beside it (the lock file
// unless `guard`, a database whose lock this run holds, shares it); a
// folder with everything in it.
void removeTempFile(const QString& path, const QString& guard = {});

}  // namespace db
