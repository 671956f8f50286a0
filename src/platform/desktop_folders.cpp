#include "platform/desktop_folders.h"

#include <system_error>

#include "platform/data_folder_lock.h"

namespace vx::platform {

namespace fs = std::filesystem;

DesktopFolders DesktopFoldersFrom(const std::function<const char*(const char*)>& variable) {
    auto absolute = [&](const char* name) -> fs::path {
        const char* v = variable(name);
        if (!v || !*v) return {};
        fs::path p(v);
        return p.is_absolute() ? p : fs::path();
    };
    const fs::path home = absolute("HOME");
    fs::path data = absolute("XDG_DATA_HOME"), cache = absolute("XDG_CACHE_HOME");
    if (data.empty() && !home.empty()) data = home / ".local" / "share";
    if (cache.empty() && !home.empty()) cache = home / ".cache";
    DesktopFolders f;
    if (!data.empty()) {
        f.data = data / "vexilor";
        f.legacy = data / "Vexilor" / "Vexilor";
    }
    if (!cache.empty()) f.cache = cache / "vexilor";
    return f;
}

namespace {

// The whole tree copied beside `to` and then renamed into place, so that `to` is whole or absent.
bool CopyWhole(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::path part = to;
    part += ".part";
    fs::remove_all(part, ec);
    fs::copy(from, part, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec) fs::rename(part, to, ec);
    if (ec) fs::remove_all(part, ec);
    return fs::is_directory(to, ec) && !fs::exists(part, ec);
}

} // namespace

fs::path AdoptLegacyFolder(const DesktopFolders& folders, std::string& said) {
    std::error_code ec;
    const fs::path& from = folders.legacy;
    const fs::path& to = folders.data;
    if (to.empty() || from.empty()) return to;
    // A link there is no folder of ours to move; an existing new folder is the one in use.
    if (!fs::is_directory(fs::symlink_status(from, ec)) || fs::exists(fs::symlink_status(to, ec))) return to;
    {
        // Not from under a game of an earlier version that still runs on it.
        DataFolderLock lock;
        std::string why;
        const DataFolderLock::Outcome taken = lock.Take(from, why);
        if (taken == DataFolderLock::Outcome::HeldElsewhere || taken == DataFolderLock::Outcome::Refused)
            return from;
        fs::create_directories(to.parent_path(), ec);
        fs::rename(from, to, ec);
        if (ec && !CopyWhole(from, to)) {
            said = "data folder: could not move " + from.string() + " to " + to.string() + " (" + ec.message() +
                   "); the progress stays where it is";
            return from;
        }
        if (ec) fs::remove_all(from, ec); // copied whole: the old copy goes
    } // the lock goes here, before the game takes the folder in its new place
    fs::remove_all(to / "rasters", ec);
    fs::remove(from.parent_path(), ec); // the empty "Vexilor" above it; kept if anything else is there
    said = "data folder: moved " + from.string() + " to " + to.string() +
           (folders.cache.empty() ? std::string()
                                  : "; the pictures it kept are made again in " + folders.cache.string());
    return to;
}

} // namespace vx::platform
