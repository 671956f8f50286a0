// PNG pictures from outside: what is encoded decodes to the same pixels, and bytes that are no usable picture
// (garbage, cut short, too large) are refused with a reason, the size checked before any pixel is decoded.

#include "platform/picture_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
} // namespace vx::platform
