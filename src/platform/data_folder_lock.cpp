#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace vx::platform {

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

DataFolderLock::Outcome DataFolderLock::Take(const std::filesystem::path& folder, std::string& why) {
    if (_fd >= 0) return Outcome::Taken;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        why = "cannot make " + file.string() + " (" + std::strerror(errno) + ")";
        return Outcome::Unlockable;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (error != EWOULDBLOCK) {
            why = "cannot lock " + file.string() + " (" + std::strerror(error) + ")";
            return Outcome::Unlockable;
        }
        std::string pid;
        for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            pid.push_back(text[i]);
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
