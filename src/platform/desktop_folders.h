#pragma once
// Where a desktop keeps a game's files: the progress in the data folder ($XDG_DATA_HOME/vexilor), the
// pictures it can make again in the cache folder ($XDG_CACHE_HOME/vexilor). Earlier versions kept both in
// $XDG_DATA_HOME/Vexilor/Vexilor (SDL's per-user folder): that folder is moved over once.

#include <filesystem>
#include <functional>
#include <string>

namespace vx::platform {

struct DesktopFolders {
    std::filesystem::path data;   // the progress; empty when neither HOME nor XDG_DATA_HOME says where
    std::filesystem::path cache;  // pictures made again when lost; empty likewise
    std::filesystem::path legacy; // where earlier versions kept everything
};

// From the environment as the XDG base directory rules read it (`variable` reads one, null when unset):
// a relative XDG_DATA_HOME or XDG_CACHE_HOME counts as unset.
DesktopFolders DesktopFoldersFrom(const std::function<const char*(const char*)>& variable);

// The folder to keep the progress in this run: `folders.data`, once the legacy folder has been moved there
// if it is the first run since (the pictures it kept are dropped: the cache makes them again). The legacy
// folder stays in use, untouched, while a game of an earlier version holds it or when it cannot be moved
// whole. `said` gets the one line to show when it moved (or why it could not).
std::filesystem::path AdoptLegacyFolder(const DesktopFolders& folders, std::string& said);

} // namespace vx::platform
