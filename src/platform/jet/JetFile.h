#pragma once
#include <sys/types.h>

#include <QString>
#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/jet/TableCopy.h"
#include "platform/ui/DialogService.h"

// A file of the old program's database engine becomes a file of this
// program in place: its tables are copied into a new file under a
// temporary name beside it, the caller's conversion runs on that copy, the
// original is kept beside it under its ".jet" name, and a rename puts the
// copy in its place. At every moment the original is reachable under one of
// its names; a run that was killed is done again at the next opening.
namespace jet {

// The reader of the file at `path`; tests put a stand-in source here.
extern std::function<std::unique_ptr<TableSource>(const QString& path)> openSource;

// Error number of a reading that was ended before it was done: the user
// ended it, or the reader had stopped working. It says nothing of the file.
constexpr long kNotFinished = 3059;

// Asked while the reading runs, after each word of progress: true ends it.
using Stop = std::function<bool()>;

// Copies every table of the Jet file at `path` into the new database file
// `target` of `kind` (see copyTables). The reading runs in a child process:
// a damaged file that makes the library crash ends as kUnreadable like any
// other. A child that gets on (it reports new rows copied or new pages
// read) is waited for, however slowly, until `stop` says no more; one that
// has reported nothing new for idleLimitMs (stopped, waiting for a disk
// that does not answer, or caught in a loop) is ended, and so is the copy,
// as not finished (kNotFinished), as is a copy that `stop` ends.
// What the copy could not carry over whole is put to the user through
// `ask` (see confirmCopy). On failure, or when the user stops, nothing is
// left at `target` and db::DbError is thrown (kDuplicateKey for an
// auto-number value met twice, kTooLong for a text longer than its column).
// `progress` hears of each table as it begins and of its rows a few times a
// second, and while the child is silent, with an empty table, as often.
void copyJetFile(const QString& path, const QString& target, db::FileKind kind,
                 const ui::Ask& ask = {}, const Progress& progress = {}, const Stop& stop = {});

// Tells the user what the copy of `path` could not carry over whole: the
// tables whose stored count of rows is larger than the rows read, in a
// question whether to take what was read (true) or stop; indexes whose
// columns are not found in a message. Without `ask` a table that came up
// short stops the copy.
bool confirmCopy(const QString& path, const CopyReport& report, const ui::Ask& ask);

// How long the reading child may report nothing new before it counts as
// stopped, in milliseconds; tests shorten it.
extern int idleLimitMs;

// Tests can watch the reading child: called in this process with its pid
// whenever it is looked at while silent (about ten times a second).
extern std::function<void(pid_t reader)> watchHook;

// The copy while it is being made and converted.
QString newFilePath(const QString& path);

// The name the original keeps: "<path>.jet", or where that holds another
// file the first free "<path>.<n>.jet". A name that holds the original
// already, from a run that was killed, is taken again.
QString keptPath(const QString& path);

enum class Conversion {
    NotJet,     // not a file of the old engine: nothing done
    Converted,  // the copy has the original's name, the original its ".jet" name
    Refused,    // the conversion refused the copy: it is removed, nothing changed
};

// Looks at the copy and brings it into the current layout in place; false
// when it is not the kind of file the caller wants.
using Convert = std::function<bool(const QString& copy)>;

// Converts the file at `path` when it is a Jet file, holding its lock
// alone meanwhile; while another program converts it, waits for that run
// (`progress` is called with an empty table now and then), at most
// db::lockWaitMs, and finds the file it made. Throws db::DbError when it
// cannot be read (kUnreadable), not be converted where it lies
// (kNotConvertible) or another program has it open (db::err::FileLocked),
// and passes on the errors of `convert`; the original is then as it was and
// the copy removed.
// `ask` puts what the copy could not carry over whole to the user,
// `progress` hears of the copy and `stop` may end it (see copyJetFile);
// without either, the copy shows showNotice's notice.
Conversion convertInPlace(const QString& path, db::FileKind kind, const Convert& convert,
                          const ui::Ask& ask = {}, const Progress& progress = {},
                          const Stop& stop = {});

// What the user sees of a conversion whose caller shows nothing of its own
// (it passes neither progress nor stop): the program's busy notice, which
// the windows put in showNotice. It shows from before the copy until the
// copy has ended, or until the copy asks a question; destroying it closes
// it.
class Notice {
  public:
    virtual ~Notice() = default;
    virtual void progress(const QString& table, qint64 rows) = 0;
    // Escape on the notice: the reading ends.
    virtual bool stopAsked() = 0;
};
// Empty: no notice (a program without windows).
extern std::function<std::unique_ptr<Notice>(const QString& path)> showNotice;

// Tests can stop a conversion at its steps: called with "copying" before
// the copy, "copied", "converted" and "replaced" after each step, and in
// the reading child with "rows" every few hundred rows. (The original is
// kept within the replacement: db::faultHook's "replace-kept".)
extern std::function<void(const char* step)> stepHook;

}  // namespace jet
