#pragma once
#include <sys/stat.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/Ownership.h"
#include "platform/db/TempFiles.h"

namespace db {

// A folder of this login's own (0700) beside a file in a folder others may
// write, held open with that folder. A name moved into it is this login's
// alone: what it leads to can be looked at and then removed or moved on,
// and no other login can put another file under it between the look and
// the step, as it could under any name of the shared folder. It is listed
// (a run of its own, see TempFiles) before it is made, and goes as soon as
// its step is over; a kill leaves nothing of it after the next clean-up.
class WorkFolder {
  public:
    // Beside `path`, in its folder.
    explicit WorkFolder(const QString& path);
    // Gives back what it still holds (giveBack), then goes once empty.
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
    // there since; where that name is taken, under a free name beside it
    // (putBack), so that its owner finds it. False when it stays in here.
    bool giveBack();
    // Where what came in lies after giveBack, where that is not its old
    // name; empty otherwise.
    QString givenBackAs() const { return givenBackAs_; }
    // Removes what came in.
    bool removeTaken();
    // Moves what came in to `to` (a name of the shared folder, whatever is
    // there): true when `to` leads to that file afterwards. False also when
    // the move itself failed: then it is still held here (holding).
    bool putOut(const QString& to);
    // Puts what came in at `to` by exchanging it with what lies there,
    // which comes in here instead: it goes where `replaced` accepts it (the
    // file that was to be replaced), else it is given back beside `to`
    // (giveBack; foundOther). Nothing at `to`, or a file system without
    // exchanges: as putOut. True when `to` leads to the file put out.
    bool exchangeOut(const QString& to, const std::function<bool(const struct stat&)>& replaced);
    // Whether exchangeOut found another file at `to` than the one to replace.
    bool foundOther() const { return foundOther_; }
    bool holding() const { return holding_; }
    // The folder's own name.
    QString path() const { return listedAs_; }

  private:
    int folder_ = -1;  // the shared folder
    int room_ = -1;    // this folder
    QByteArray roomName_;
    QString takenFrom_, givenBackAs_;
    struct stat roomStat_ {};
    struct stat taken_ {};
    bool holding_ = false;
    bool foundOther_ = false;
    std::unique_ptr<TempFiles> run_;
    QString listedAs_;
};

// The one name a work folder gives what it takes in.
inline constexpr char kWorkSlot[] = "neu";

// Moves `name` out of the folder open at `fromDir` to `to` (a name of the
// folder open at `toDir`, or of `to`'s own folder where `toDir` is -1),
// never over anything there; where `to` is taken, to a free name beside
// it, "<name>.zurückgegeben-" and six characters, which `givenAs` then
// gets. False when it could not be moved at all.
bool putBack(int fromDir, const char* name, int toDir, const QString& to, QString* givenAs);

// What removeName found.
enum class Removal { Removed, Absent, Foreign };

// Removes the name `path` only where it leads to a file `ours` accepts
// (given what lies there, not followed), looked at in a WorkFolder, so
// that a file another login puts under the name meanwhile is never
// removed: it goes back under its name (Foreign). Where no such folder can
// be made, looked at and removed by name. Every name the program removes
// in a folder that others may write goes through here. Where what came in
// could not go back under its name (another file took it meanwhile),
// `givenBackAs` gets where it lies now (see putBack).
Removal removeName(const QString& path, const std::function<bool(const struct stat&)>& ours,
                   QString* givenBackAs = nullptr);

// The test for removeName that accepts only the regular file at
// `device`/`inode`: a name removed only while it leads to that very file.
std::function<bool(const struct stat&)> theFile(dev_t device, ino_t inode);

// Tests: called with a stage and the name concerned: "put-in-place" with
// the file's name when nothing is left before a file the program made takes
// its final name but that step (the moment another login's swap must not
// fall into); "put-out" with the final name right after that step's
// rename; "folder-made", "taken-in" and "taken-gone" with the folder's
// name when a work folder has been made, has taken a name in, and has
// removed what it took in.
extern std::function<void(const char* stage, const QString& path)> workFolderHook;

}  // namespace db
