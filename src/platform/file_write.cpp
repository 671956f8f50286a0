/*
 * Replaces a file in one step: WriteWholeFile puts the full contents in a sibling part file and
 * renames it over the destination only once the writes and the close have succeeded. A failure
 * sets the error text, and one that comes after the part was made also removes the part. IsLink
 * looks at each name just before it is cleared or replaced, while a link's target can still be
 * read for the log.
 */
#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/log.h"

namespace vx::platform {

namespace fs = std::filesystem;

bool IsLink(const fs::path& path, std::string* target) {
    struct stat info {};
    // A path that cannot be examined, a missing one included, counts as no link.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
    if (target) {
        std::error_code ec;
        *target = fs::read_symlink(path, ec).string();
    }
    return true;
}

bool WriteWholeFile(const fs::path& file, std::string_view bytes, std::string& error,
                    std::string_view partSuffix) {
    fs::path part = file;
    // Appends to the name without a separator, so "a.json" becomes "a.json.part" in the same
    // folder, as rename cannot cross file systems.
    part += std::string(partSuffix);
    // What lies at the part's name is a leftover of a run that ended half-way, or planted: it goes, unread,
    // and unlink removes a link itself, never what it points to.
    if (std::string target; IsLink(part, &target))
        Log::Warning("files: " + Printable(part.string()) + " was a link to " + Printable(target) +
                     "; removed it rather than writing through it");
    // A missing part is the usual case. A folder at that name passes here and is reported by the
    // open, since O_EXCL fails on whatever exists.
    if (::unlink(part.c_str()) != 0 && errno != ENOENT && errno != EISDIR) {
        error = "cannot remove " + part.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot make " + part.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = true;
    // One write may take only some of the bytes: of 10, if 6 go, the next starts at offset 6 with
    // 4 left. Empty input skips the loop and gives an empty file.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot write " + part.string() + " (" + std::strerror(errno) + ")";
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // Close can report a write error that came late; the first error's message is kept.
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + part.string() + " (" + std::strerror(errno) + ")";
        ok = false;
    }
    if (ok) {
        std::string target;
        const bool wasLink = IsLink(file, &target);
        if (::rename(part.c_str(), file.c_str()) != 0) {
            error = "cannot replace " + file.string() + " (" + std::strerror(errno) + ")";
            ok = false;
        } else if (wasLink) {
            Log::Warning("files: " + Printable(file.string()) + " was a link to " + Printable(target) +
                         "; replaced the link with the file rather than writing through it");
        }
    }
    if (!ok) ::unlink(part.c_str());
    return ok;
}

} // namespace vx::platform
