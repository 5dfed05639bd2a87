#pragma once
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/FileOps.h"
#include "platform/ui/ErrorMessage.h"

// File-level work on a club database that needs no window: backup at
// opening, clean-up of the club texts, compaction at closing.
namespace kol {

// Side files of a club database.
QString backupPath(const QString& path);      // base + "bak"
QString compactionPath(const QString& path);  // base + "KOM"

// The backup of an opening: a byte copy of the file itself (through a link,
// the file it points to, beside which the backup lies) taken before it is
// used, unless another program has the file open or the file is
// write-protected. It replaces the old backup (atomically) only when kept:
// an opening that fails keeps the old backup and leaves nothing beside the
// file.
class Sicherung {
  public:
    // Flush::Later: the copy is taken in a thread of its own while the
    // caller opens and reads the file (its read transaction holds off any
    // commit until the copy is whole; kopiert() before writing spares the
    // wait), and after behalten() it goes to disk and over the old backup in
    // the background once released (sicherungFreigeben), so that neither
    // the caller nor its reading waits for the disk; the old backup stays
    // until the new one is written.
    explicit Sicherung(const QString& path, db::Flush flush = db::Flush::Now);
    ~Sicherung();
    Sicherung(const Sicherung&) = delete;
    Sicherung& operator=(const Sicherung&) = delete;
    // False when the copy was skipped for one of those reasons.
    bool gemacht() const { return !neu_.isEmpty(); }
    // Waits for a copy taken in the background; throws its error.
    void kopiert();
    // Waits for the copy, then keeps it as the backup.
    void behalten();

  private:
    QString path_;
    QString neu_;
    db::Flush flush_;
    std::thread kopie_;
    std::exception_ptr fehler_;
};

// Waits until a backup still being written in the background is in place
// (or given up, the old backup kept). Before the next backup and at exit.
void sicherungAbwarten();
// Lets a backup kept with Flush::Later go to the disk. Until then, a second
// at most, it waits: the disk's work slows the reading of the lists that
// the opening shows.
void sicherungFreigeben();

// Where a backup that an opening could not put in its place is told: the
// opening has ended by then. Called in the thread of the program's windows
// with the message. A backup never fails unsaid: without a receiver the
// message waits for one.
void sicherungsFehlerMelden(std::function<void(const QString& meldung)> melden);

// Refreshes the backup copy at once (a Sicherung kept). Returns false when
// it was skipped.
bool backupDatabase(const QString& path);

// Rewrites the thirteen cleaned club text columns of every club, each as the
// cleaned, trimmed text plus one blank. A missing value counts as empty.
// One transaction; only rows that change are written, after
// `vorDemSchreiben` when there are any; a read-only connection is left
// alone. Returns the number of rows written.
int cleanUpClubs(db::Connection& c, const std::function<void()>& vorDemSchreiben = {});

// Compacts the closed database file unless another program has it open or
// it is write-protected, holding the file's lock alone throughout.
// A stale compaction copy is removed first. Only a file whose free pages
// are worth giving back (compactionGains) is compacted; any other stays as
// the engine committed it. Returns the error when the compaction failed;
// the file is then untouched.
std::optional<db::DbError> compactDatabase(const QString& path);

// Whether compacting gives back enough: free pages of at least a tenth of
// the file, or more than 16 MiB.
bool compactionGains(qint64 pages, qint64 freePages, qint64 pageSize);

// "Datei → Neu"'s file: an empty club database made beside `path` and put
// in its place in one step, under the file's lock alone, so that a run
// killed at any step leaves the old file or the new one. Through a link the
// file it points to is replaced. DbError when another program has it open,
// this user may not replace it, or something that is no leftover of this
// program's lies under the new file's name ("<path>.neu").
void neueDatenbank(const QString& path);

// The error part of a message (see ui::errorSuffix).
using ui::errorSuffix;

}  // namespace kol
