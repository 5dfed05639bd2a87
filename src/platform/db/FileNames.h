#pragma once
#include <sys/types.h>

#include <QString>
#include <optional>
#include <utility>

#include "platform/db/SideFiles.h"

namespace db {

// The name of a file made beside another: `stem` + `ending`, unless its file
// name would pass the file system's limit of 255 bytes; then the file name
// of `stem` is cut short and marked with "~" and 16 hex digits of a hash of
// it, so that files of different long names keep different side files.
QString fittedName(const QString& stem, const QString& ending);

// The name under which the engine keeps a database's log ("-journal",
// "-wal", "-shm"): the usual one, or for a name too long for it the
// fitted one (stem + "." + the ending's word), which the engine uses then.
QString engineSideName(const QString& database, const char* ending);

// Makes the engine use fitted names for its logs of a database whose name
// leaves no room for the usual ones, and make each file it keeps beside a
// database with the database's rights before the file has its name. The
// engine opens no file the program made by its name: it is handed the
// file itself (holdMade), and removes such a name only while it leads to
// that file. Called before every opening.
// No name beside a database is opened so that it could follow a link or
// wait on a FIFO, whatever lies under the database's own name, nor the
// database itself so that it could wait; the engine uses a journal, log,
// log index or super-journal only where it can be a real one (see
// side::usable). Anything else makes the engine's opening of it fail, the
// database untouched. A side file the engine was handed and removes goes
// only while its name leads to it (removeName).
void useEngineFileLayer();

// While it lives, notes the file each database this thread's engine opens
// by name is (a name another login may swap meanwhile leads to another
// file afterwards). `opened` gives it for `path`; nullopt where the engine
// opened none under that name, or more than one file.
class MainOpens {
  public:
    MainOpens();
    ~MainOpens();
    MainOpens(const MainOpens&) = delete;
    MainOpens& operator=(const MainOpens&) = delete;
    std::optional<std::pair<dev_t, ino_t>> opened(const QString& path) const;
};

}  // namespace db
