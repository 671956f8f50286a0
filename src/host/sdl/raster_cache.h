#pragma once
// Rasters kept on disk between runs, so that a start draws its first picture without rasterising the art
// or setting the words again. A raster is filed under a digest of what made it (the SVG text, or the font,
// size and words, with the size drawn and this format's version): new art or a new font files apart, and
// old files age out once the folder passes its size. A file that does not read back whole is removed and
// made again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "host/sdl/software_canvas.h"

namespace vx::host {

class RasterCache {
public:
    explicit RasterCache(std::filesystem::path folder, std::uintmax_t maxBytes = 48u << 20);

    // The digest of a raster's making.
    static uint64_t Key(std::string_view kind, std::string_view source, int width, int height);

    std::shared_ptr<Raster> Load(uint64_t key);
    void Store(uint64_t key, const Raster& raster);
    const std::filesystem::path& folder() const { return _folder; }

private:
    std::filesystem::path File(uint64_t key) const;
    void Trim(); // oldest first, until the folder fits

    std::filesystem::path _folder;
    std::uintmax_t _maxBytes;
    std::uintmax_t _bytes = 0; // what the folder holds, once counted
    bool _counted = false;
    bool _broken = false; // the folder cannot be written: stop trying, after one line
};

} // namespace vx::host
