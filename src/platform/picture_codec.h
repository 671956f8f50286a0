#pragma once
// PNG encoding and decoding of pictures that come from outside the game (downloaded pictures and their cached
// files). Outside bytes are bad input: a picture that is not a PNG, is cut short, or is larger than the
// limits gives false and a readable reason, never a crash. The size is read from the header and checked
// before any pixel is decoded, so that a small file cannot ask for a huge buffer.
//
//   platform::Picture picture;
//   std::string why;
//   if (!platform::DecodePng(bytes, picture, why)) Log::Error("... " + why);
//
// A large picture can be decoded a few rows at a time (PngDecoder), so that it spreads over frames, and
// scaled down as it is read to the size it is drawn at, so that it never needs its full size in memory; it
// can be encoded the same way (PngEncoder).

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // An interlaced picture's rows come in seven passes over the whole picture, so it is decoded at its full
    // size before it can be scaled: only up to this many pixels (4 MB).
    std::size_t maxInterlacedPixels = 1u << 20;
};

bool DecodePng(std::string_view bytes, Picture& out, std::string& error, const PictureLimits& limits = {});
// The picture as a PNG file's bytes; false when the picture is malformed (sizes that do not match its
// pixels).
bool EncodePng(const Picture& picture, std::string& out, std::string& error);

// The size a picture of `width` x `height` takes to fit a square of `fitSide` pixels, never larger than it
// is; `fitSide` 0 keeps it as it is.
void FitSize(int width, int height, int fitSide, int& fitWidth, int& fitHeight);
// `picture` made to fit a square of `fitSide` pixels (FitSize), each pixel the average of those it covers
// (weighted by their opacity, so that transparent pixels lend no colour).
Picture Shrink(const Picture& picture, int fitSide);

// Decodes a PNG a step at a time, scaling it down as it reads to fit a square of `fitSide` pixels.
//
//   PngDecoder decoder;
//   if (!decoder.Begin(std::move(bytes), why, limits, 134)) ...;
//   while (!decoder.Step(200000)) { if (decoder.failed()) ...; wait for the next frame; }
//   Picture picture = decoder.Take();
class PngDecoder {
public:
    PngDecoder();
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // Reads the header of `bytes` (kept until the picture is decoded): false, with why, for what cannot be
    // decoded, before any pixel is.
    bool Begin(std::string bytes, std::string& error, const PictureLimits& limits = {}, int fitSide = 0);
    // Decodes rows until about `sourcePixels` pixels of the file's were read: true once the picture is
    // whole, false while rows remain or after a failure (failed(), error()).
    bool Step(std::size_t sourcePixels);
    bool failed() const;
    const std::string& error() const;
    // The file's size, once begun.
    int sourceWidth() const;
    int sourceHeight() const;
    // The picture, once Step said it is whole; the decoder holds nothing afterwards.
    Picture Take();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Encodes a picture a step at a time.
class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // False, with why, when the picture is malformed.
    bool Begin(Picture picture, std::string& error);
    // Encodes rows until about `pixels` pixels were: true once the file is whole, false while rows remain or
    // after a failure (failed(), error()).
    bool Step(std::size_t pixels);
    bool failed() const;
    const std::string& error() const;
    // The PNG file's bytes, once Step said it is whole.
    std::string Take();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace vx::platform
