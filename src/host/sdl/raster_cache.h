#pragma once
// Rasters kept on disk between runs, so that a start draws its first picture without rasterising the art
// or setting the words again. A raster is filed under a digest of what made it (the SVG text, or the font,
// size and words, with the size drawn and this format's version): new art or a new font files apart, and
// old files age out once the folder passes its size. A file that does not read back whole is removed and
// made again. Since an art key's SVG text is the same for the same program, each build also files which
// digest each key's text had, so that a start need not make the text to find its rasters.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/sdl/software_canvas.h"

namespace vx::host {

class RasterCache {
public:
    // `build` names the program that fills the folder (ProgramBuild()); empty: names are not remembered.
    explicit RasterCache(std::filesystem::path folder, std::uintmax_t maxBytes = 48u << 20,
                         std::string build = ProgramBuild());

    // The digest of a source text (an SVG, or the font and words).
    static uint64_t Digest(std::string_view source);
    // The digest of a raster's making, from its source's digest.
    static uint64_t Key(std::string_view kind, uint64_t sourceDigest, int width, int height);
    static uint64_t Key(std::string_view kind, std::string_view source, int width, int height) {
        return Key(kind, Digest(source), width, height);
    }
    // The running program's build identity (its linker's build ID), which changes with any change to its
    // code, the art's generators included; empty when it has none.
    static std::string ProgramBuild();

    std::shared_ptr<Raster> Load(uint64_t key);
    void Store(uint64_t key, const Raster& raster);
    const std::filesystem::path& folder() const { return _folder; }

    // The digest of what a picture's name (an art key) stood for when this same build last drew it, so that
    // a start finds the picture's rasters without making its SVG text again; nothing when not known.
    std::optional<uint64_t> KnownDigest(std::string_view name);
    void NoteDigest(std::string_view name, uint64_t digest);

private:
    std::filesystem::path File(uint64_t key) const;
    std::filesystem::path NamesFile() const;
    void ReadNames();
    void Trim(); // oldest first, until the folder fits

    std::filesystem::path _folder;
    std::uintmax_t _maxBytes;
    std::uintmax_t _bytes = 0; // what the folder holds, once counted
    bool _counted = false;
    bool _broken = false; // the folder cannot be written: stop trying, after one line
    std::string _build;
    bool _namesRead = false;
    std::unordered_map<std::string, uint64_t> _names; // this build's, from its file of names
};

} // namespace vx::host
