#pragma once
// Reading a whole file that the program was pointed at (settings, scripts, pages, cached pictures): only a
// regular file, and only up to a size the reader names, so that a device, a pipe or an endless file ends in
// an error instead of a wait or all of memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace vx::platform {

// The file's bytes into `out`, or false with `error` saying why in a few words ("it is not a regular
// file", "it is larger than 1048576 bytes", "No such file or directory").
bool ReadFileCapped(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                    std::string& error);

} // namespace vx::platform
