#pragma once
// One game per data folder. Two games on one folder would each write back the values they read at start
// over the other's (a level won in one reverting in the other), so the first takes an advisory lock on
// `vexilor.lock` in the folder and holds it until it ends; the kernel lets it go when the process dies,
// however it dies. A second start is told who holds the folder and does not start. What stands at the lock's
// name and is no lock file (a folder, a link) is moved aside and replaced; a lock file that cannot be
// opened or locked is not played around, since a game may hold it.

#include <filesystem>
#include <string>

namespace vx::platform {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "vexilor.lock";

    enum class Outcome {
        Taken,         // this process holds the folder until the lock is destroyed
        HeldElsewhere, // another process holds it: do not start on it
        Unlockable, // no lock can be made there (a read-only folder, say): the store will tell what it can do
        Refused,    // a lock stands there that cannot be taken, nor replaced: do not start on it either
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes `folder` (made when missing) for this process without waiting. `why` says what stands in the
    // way for the other outcomes, naming the other process when it can.
    Outcome Take(const std::filesystem::path& folder, std::string& why);
    bool held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

} // namespace vx::platform
