#pragma once
// PNG encoding and decoding of pictures that come from outside the game (downloaded pictures and their cached
// files). Outside bytes are bad input: a picture that is not a PNG, is cut short, or is larger than the
// limits gives false and a readable reason, never a crash. The size is read from the header and checked
// before any pixel is decoded, so that a small file cannot ask for a huge buffer.
//
//   platform::Picture picture;
//   std::string why;
//   if (!platform::DecodePng(bytes, picture, why)) Log::Error("... " + why);

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::platform {

// 8-bit RGBA, rows top first, not premultiplied.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes
};

struct PictureLimits {
    std::size_t maxBytes = 2u << 20; // of the encoded file
    int maxSide = 2048;
};

bool DecodePng(std::string_view bytes, Picture& out, std::string& error, const PictureLimits& limits = {});
// The picture as a PNG file's bytes; false when the picture is malformed (sizes that do not match its
// pixels).
bool EncodePng(const Picture& picture, std::string& out, std::string& error);

} // namespace vx::platform
