#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/log.h"

namespace vx::platform {

namespace fs = std::filesystem;

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd); // closing the last descriptor lets the lock go
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

namespace {

// Opens the lock file as it stands; a file of ours, or one we may only read, since a read-only descriptor
// takes the lock as well (the process id is then not written, and the message of a second start names none).
int OpenLockFile(const fs::path& file, int& error) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    error = fd < 0 ? errno : 0;
    return fd;
}

// The process that holds the flock on `fd`'s file, as the kernel lists it (Linux's /proc/locks: "3: FLOCK
// ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF"); empty when it cannot tell.
std::string LockHolder(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {};
    char device[64];
    std::snprintf(device, sizeof device, ":%lu", static_cast<unsigned long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        fields >> number >> kind >> mode >> access >> pid >> where;
        if (kind != "FLOCK" || where.size() < std::strlen(device) ||
            where.compare(where.size() - std::strlen(device), std::string::npos, device) != 0)
            continue;
        unsigned deviceMajor = 0, deviceMinor = 0; // major() and minor() are macros on some systems
        if (std::sscanf(where.c_str(), "%x:%x:", &deviceMajor, &deviceMinor) == 2 &&
            deviceMajor == major(info.st_dev) && deviceMinor == minor(info.st_dev))
            return pid;
    }
    return {};
}

} // namespace

DataFolderLock::Outcome DataFolderLock::Take(const fs::path& folder, std::string& why) {
    if (_fd >= 0) return Outcome::Taken;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / kFileName;
    int error = 0;
    int fd = OpenLockFile(file, error);
    if (fd < 0) {
        struct stat info {};
        const bool there = ::lstat(file.c_str(), &info) == 0;
        if (!there) {
            // Nothing there and nothing can be made: a folder not ours to write, where the store runs from
            // memory anyway.
            why = "cannot make " + file.string() + " (" + std::strerror(error) + ")";
            return Outcome::Unlockable;
        }
        if (!S_ISREG(info.st_mode)) {
            // A folder, a link (dangling or not), a pipe: nothing a game holds. It is moved aside, never
            // followed, and a lock of our own made in its place.
            const fs::path aside = file.string() + ".aside-" + std::to_string(std::time(nullptr));
            fs::rename(file, aside, ec);
            if (!ec) {
                Log::Warning("data folder: " + file.string() + " was not a lock file (" +
                             (S_ISDIR(info.st_mode)   ? "a folder"
                              : S_ISLNK(info.st_mode) ? "a link"
                                                      : "not a file") +
                             "); moved it aside to " + aside.string() +
                             " and took the folder with a lock of its own");
                fd = OpenLockFile(file, error);
            } else {
                error = ec.value();
            }
        }
        if (fd < 0) {
            // A lock that stands there and cannot be taken tells nothing of a game that may hold it.
            why = "cannot take " + file.string() + " (" + std::strerror(error) + ")";
            return Outcome::Refused;
        }
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int lockError = errno;
        if (lockError != EWOULDBLOCK) {
            ::close(fd);
            why = "cannot lock " + file.string() + " (" + std::strerror(lockError) + ")";
            return Outcome::Refused;
        }
        // The kernel knows who holds it; the text in the file is only what the holder could write there (a
        // lock file it may only read keeps someone else's).
        std::string pid = LockHolder(fd);
        if (pid.empty()) {
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
                pid.push_back(text[i]);
        }
        ::close(fd);
        why = "another game" + (pid.empty() ? std::string() : " (process " + pid + ")") + " is using " +
              folder.string();
        return Outcome::HeldElsewhere;
    }
    // Who holds it, for the message of a second start; the lock itself is the flock, not this text.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The lock holds all the same.
    }
    _fd = fd;
    return Outcome::Taken;
}

} // namespace vx::platform
