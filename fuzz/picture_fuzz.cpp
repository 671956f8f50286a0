// The cached and downloaded pictures' decoder on arbitrary bytes: a picture within its limits or an error,
// never a crash; what it decodes encodes and decodes again to the same pixels, and decodes a few rows a
// step, scaled to fit a small square, to the same pixels as the whole picture scaled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/picture_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vx::platform::Picture picture;
    std::string error;
    vx::platform::PictureLimits limits;
    limits.maxSide = 512; // keeps each run quick; the limits themselves are what is checked
    if (!vx::platform::DecodePng(bytes, picture, error, limits)) return 0;
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 512 || picture.height > 512)
        __builtin_trap();
    if (picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
        __builtin_trap();
    std::string png;
    if (!vx::platform::EncodePng(picture, png, error)) __builtin_trap();
    vx::platform::Picture again;
    if (!vx::platform::DecodePng(png, again, error, limits) || again.rgba != picture.rgba) __builtin_trap();
    const int fit = 1 + static_cast<int>(size % 47);
    vx::platform::PngDecoder decoder;
    if (!decoder.Begin(std::string(bytes), error, limits, fit)) __builtin_trap();
    while (!decoder.Step(97))
        if (decoder.failed()) __builtin_trap();
    const vx::platform::Picture small = decoder.Take();
    if (small.width > fit || small.height > fit || small.rgba != vx::platform::Shrink(picture, fit).rgba)
        __builtin_trap();
    return 0;
}
