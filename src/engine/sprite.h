#pragma once
// A sprite is a reference to a picture by key plus its size; the host turns keys into textures.
// Pictures made at run time (downloaded images) carry their own pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, rows top first
    uint64_t version = 0;      // bumped when the pixels change, so hosts re-upload
};

// A version no picture of this process had yet, for a picture made at run time. Hosts keep their textures by
// a picture's address, which a later picture (of this run or a later one) may take over; so the versions
// count on over the whole process, the one process-wide counter of the pictures.
uint64_t NewPictureVersion();

struct Sprite {
    std::string key; // art catalogue key, e.g. "planet/0/3"; empty: no sprite
    std::shared_ptr<const PixelImage> pixels;
    bool empty() const { return key.empty() && !pixels; }
    bool operator==(const Sprite& o) const { return key == o.key && pixels == o.pixels; }
};

} // namespace vx
