// PNG pictures from outside: what is encoded decodes to the same pixels, and bytes that are no usable picture
// (garbage, cut short, too large) are refused with a reason, the size checked before any pixel is decoded. A
// large picture decodes a few rows a step, scaled as it is read to the size it is drawn at.

#include "platform/picture_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vx::platform {
namespace {

Picture Gradient(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (uint8_t v : {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), uint8_t{200},
                              static_cast<uint8_t>((x + y) & 0xFF)})
                p.rgba.push_back(v);
    return p;
}

std::string Encoded(const Picture& p) {
    std::string png, error;
    EXPECT_TRUE(EncodePng(p, png, error)) << error;
    return png;
}

TEST(PictureCodec, WhatIsEncodedDecodesToTheSamePixels) {
    const Picture original = Gradient(37, 20); // odd sizes, every alpha
    Picture back;
    std::string error;
    ASSERT_TRUE(DecodePng(Encoded(original), back, error)) << error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 20);
    EXPECT_EQ(back.rgba, original.rgba);

    Picture malformed = Gradient(4, 4);
    malformed.rgba.pop_back();
    std::string png;
    EXPECT_FALSE(EncodePng(malformed, png, error));
    EXPECT_TRUE(png.empty());
}

TEST(PictureCodec, RefusesWhatIsNoUsablePicture) {
    const std::string good = Encoded(Gradient(64, 64));
    const std::string wide = Encoded(Gradient(2049, 1));
    const struct {
        const char* name;
        std::string bytes;
        PictureLimits limits;
        const char* reason;
    } cases[] = {
        {"empty", "", {}, "not a PNG"},
        {"text", "<html>not found</html>", {}, "not a PNG"},
        {"signature only", good.substr(0, 8), {}, "unreadable"},
        {"cut in the header", good.substr(0, 20), {}, "unreadable"},
        {"cut in the pixels", good.substr(0, good.size() / 2), {}, "unreadable"},
        {"pixels garbled", good.substr(0, 60) + std::string(good.size() - 60, '\x5a'), {}, "unreadable"},
        {"wider than the cap", wide, {}, "larger than 2048 x 2048"},
        {"longer than the cap", good, {good.size() - 1, 2048}, "bytes, more than"},
        {"more pixels than allowed", good, {1u << 20, 32}, "larger than 32 x 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture out;
        out.width = 5; // left from before: must be cleared
        std::string error;
        EXPECT_FALSE(DecodePng(c.bytes, out, error, c.limits));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(out.width, 0);
        EXPECT_TRUE(out.rgba.empty());
    }
}

// A picture of `w` x `h`, opaque red on its left half and transparent blue on its right.
Picture Halves(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool left = x < w / 2;
            p.rgba.insert(p.rgba.end(),
                          {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), uint8_t(left ? 255 : 0)});
        }
    return p;
}

std::string Fixture(const char* name) {
    std::ifstream in(std::filesystem::path(VX_SOURCE_DIR) / "fuzz/corpus/picture" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const uint8_t* At(const Picture& p, int x, int y) {
    return p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
}

TEST(PictureCodec, ALargePictureIsReadAFewRowsAStepAndScaledAsItIsRead) {
    const std::string png = Encoded(Halves(2048, 1024));
    PngDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Begin(png, error, {}, 128)) << error;
    int steps = 1;
    while (!decoder.Step(100000)) {
        ASSERT_FALSE(decoder.failed()) << decoder.error();
        ++steps;
    }
    EXPECT_EQ(steps, (1024 + 47) / 48); // 48 rows of 2048 pixels a step
    const Picture small = decoder.Take();
    ASSERT_EQ(small.width, 128);
    ASSERT_EQ(small.height, 64);
    // Each pixel the average of the 16 x 16 it covers; the transparent half lends no colour.
    EXPECT_EQ(std::vector<uint8_t>(At(small, 63, 10), At(small, 63, 10) + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(At(small, 64, 10), At(small, 64, 10) + 4),
              (std::vector<uint8_t>{0, 0, 0, 0}));
    Picture whole;
    ASSERT_TRUE(DecodePng(png, whole, error)) << error;
    EXPECT_TRUE(Shrink(whole, 128).rgba == small.rgba) << "read a step at a time, the same as scaled whole";

    // Never made larger than it is; an encoder a step at a time makes the same file's pixels.
    const Picture gradient = Gradient(64, 48);
    PngEncoder encoder;
    ASSERT_TRUE(encoder.Begin(gradient, error)) << error;
    steps = 1;
    while (!encoder.Step(640))
        ++steps;
    EXPECT_EQ(steps, 5);
    ASSERT_TRUE(decoder.Begin(encoder.Take(), error, {}, 128)) << error;
    ASSERT_TRUE(decoder.Step(1u << 20));
    EXPECT_TRUE(decoder.Take().rgba == gradient.rgba);
}

TEST(PictureCodec, AnInterlacedPictureIsReadWholeOnlyUpToItsBound) {
    Picture picture;
    std::string error;
    ASSERT_TRUE(DecodePng(Fixture("interlaced.png"), picture, error)) << error;
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 30);
    EXPECT_EQ(std::vector<uint8_t>(At(picture, 0, 0), At(picture, 0, 0) + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(At(picture, 39, 29), At(picture, 39, 29) + 4),
              (std::vector<uint8_t>{0, 0, 255, 128}));
    PngDecoder decoder;
    ASSERT_TRUE(decoder.Begin(Fixture("interlaced.png"), error, {}, 20)) << error;
    while (!decoder.Step(100))
        ASSERT_FALSE(decoder.failed()) << decoder.error();
    EXPECT_EQ(decoder.Take().width, 20);
    // 1100 x 1000 would be decoded at its full size first.
    EXPECT_FALSE(DecodePng(Fixture("interlaced_large.png"), picture, error));
    EXPECT_NE(error.find("interlaced"), std::string::npos) << error;
}

} // namespace
} // namespace vx::platform
