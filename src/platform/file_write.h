#pragma once
// Writing a whole file of the game's own folders (the window's place, cached pictures, rasters). The bytes go
// to `<file><partSuffix>`, made afresh with O_CREAT | O_EXCL (so never through a link, nor into a file that
// someone else holds open), and that is renamed over the file, which replaces whatever stood there, a link
// included, without following it. A link planted at either name is never written through, and one log line
// says what was refused. A run killed half-way leaves the old file, or none, and a `.part` that the next
// write removes.

#include <filesystem>
#include <string>
#include <string_view>

namespace vx::platform {

// False, with `error` saying why in a few words, when the file could not be written; the old one is then
// left as it was.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error,
                    std::string_view partSuffix = ".part");

// Whether `path` itself is a symbolic link (not what it points to); `target` says where it points.
bool IsLink(const std::filesystem::path& path, std::string* target = nullptr);

} // namespace vx::platform
