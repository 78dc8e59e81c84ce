#pragma once
// One run at a time in an output folder: two runs into one folder (two installations sharing it) would
// leave some files of one database beside the others of the other. The lock is the system's own, on a
// lock file in the folder, so it goes with the process that holds it however that process ends.
#include "export/base/RunStop.h"

#include <QString>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace lrf {

// How long a run waits for another run to let its folder go before it refuses.
inline constexpr std::chrono::milliseconds kFolderLockWait{5000};

// The folder stayed in use by another run for the whole wait; its text is UTF-8.
class FolderInUse : public std::runtime_error {
public:
    explicit FolderInUse(const QString& folderText);
};

class FolderLock {
public:
    // Takes the folder named by `folderText` (a run's folder text, its file names appended to it as is),
    // waiting up to `wait`; throws FolderInUse when it stays taken, ExportInterrupted when `stop` comes
    // meanwhile. A folder where no lock can be made (one that does not exist) is not locked: nothing
    // can be written there either.
    FolderLock(const QString& folderText, std::chrono::milliseconds wait, const RunStop* stop);
    // Removes the lock file and lets the folder go.
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

} // namespace lrf
