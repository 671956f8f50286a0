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
        // The size may change while it is read: read past what it holds, and one byte past the cap, to tell.
        // The buffer starts at the file's size, so that many small files read at once hold no more.
        out.resize(std::min(static_cast<std::size_t>(info.st_size), maxBytes) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == out.size()) {
                if (out.size() > maxBytes) break;
                out.resize(std::min(out.size() * 2, maxBytes + 1));
            }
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
    }
    ::close(fd);
    return ok;
}

} // namespace vx::platform
