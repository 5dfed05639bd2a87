#pragma once
#include <sys/stat.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/TempFiles.h"

namespace db {

// A folder of this login's own (0700) beside a file in a folder others may
// write, held open with that folder. A name moved into it is this login's
// alone: what it leads to can be looked at and then removed or moved on,
// and no other login can put another file under it between the look and
// the step, as it could under any name of the shared folder.
class WorkFolder {
  public:
    // Beside `path`, in its folder. A folder that may hold a finished file
    // for a moment is listed with a run of its own (`listed`), so that a
    // kill leaves nothing of it after the next clean-up.
    explicit WorkFolder(const QString& path, bool listed = false);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // False where it could not be made (then nothing can be done in it).
    bool ok() const { return room_ >= 0; }

    // Moves the name `path` (in the shared folder) into this folder: what
    // came in, or nullopt with errno (ENOENT: nothing was there; EPERM: a
    // sticky folder keeps another login's file where it is).
    std::optional<struct stat> takeIn(const QString& path);
    // Gives what came in back under its old name, never over a file put
    // there since. False when it could not.
    bool giveBack();
    // Removes what came in.
    bool removeTaken();
    // Moves what came in to `to` (a name of the shared folder, whatever is
    // there): true when `to` leads to that file afterwards.
    bool putOut(const QString& to);

  private:
    int folder_ = -1;  // the shared folder
    int room_ = -1;    // this folder
    QByteArray roomName_, takenFrom_;
    struct stat roomStat_ {};
    struct stat taken_ {};
    bool holding_ = false;
    std::unique_ptr<TempFiles> run_;
    QString listedAs_;
};

// Whether no login but this one (and root) can rename the name `path` of
// this login's file `file`: its folder is this login's alone, or shared
// with the sticky bit and this login's or root's.
bool namesStay(const QString& path, const struct stat& file);

// What removeName found.
enum class Removal { Removed, Absent, Foreign };

// Removes the name `path` only where it leads to a file `ours` accepts
// (given what lies there, not followed), looked at in a WorkFolder, so
// that a file another login puts under the name meanwhile is never
// removed: it goes back under its name (Foreign). Where no such folder can
// be made, looked at and removed by name.
Removal removeName(const QString& path, const std::function<bool(const struct stat&)>& ours);

// The test for removeName that accepts only the regular file at
// `device`/`inode`: a name removed only while it leads to that very file.
std::function<bool(const struct stat&)> theFile(dev_t device, ino_t inode);

// Tests: called with "put-in-place" and the file's name when nothing is
// left before a file the program made takes its final name but that step
// (the moment another login's swap must not fall into).
extern std::function<void(const char* stage, const QString& path)> workFolderHook;

}  // namespace db
