#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vx::platform {

bool ReadFileCapped(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                    std::string& error) {
    out.clear();
    // Non-blocking, so that opening a pipe with no writer does not wait; the type is checked on what was
    // opened, not on the name, which could change in between.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        ok = false;
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        error = "it is larger than " + std::to_string(maxBytes) + " bytes";
        ok = false;
    }
    if (ok) {
        // Room for the size the file has and a byte more, so that a file that grew is seen: the cap is a
        // limit, not a size to set aside (a string's size is its memory, written over before it is read
        // into). A file that grows while it is read gets more room, up to a byte past the cap, which tells.
        const std::size_t limit = maxBytes + 1;
        out.resize(std::min<std::size_t>(static_cast<std::size_t>(info.st_size) + 1, limit));
        std::size_t got = 0;
        while (got < limit) {
            if (got == out.size()) out.resize(std::min(limit, out.size() * 2));
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (ok && got > maxBytes) {
            error = "it is larger than " + std::to_string(maxBytes) + " bytes";
            ok = false;
        }
        out.resize(ok ? got : 0);
        if (out.capacity() > out.size() + 4096) out.shrink_to_fit();
    }
    ::close(fd);
    return ok;
}

} // namespace vx::platform
