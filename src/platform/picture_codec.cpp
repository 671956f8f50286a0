#include "platform/picture_codec.h"

#include <png.h>

#include <cstring>

namespace vx::platform {

namespace {

// libpng's simplified API frees what it holds on every path once told to; this makes sure it is told.
class PngImage {
public:
    PngImage() {
        std::memset(&_image, 0, sizeof _image);
        _image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&_image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image* operator->() { return &_image; }
    png_image* get() { return &_image; }
    std::string message() const { return _image.message[0] ? std::string(_image.message) : "unknown error"; }

private:
    png_image _image;
};

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

} // namespace

bool DecodePng(std::string_view bytes, Picture& out, std::string& error, const PictureLimits& limits) {
    out = {};
    if (bytes.size() > limits.maxBytes) {
        error = "the picture is " + std::to_string(bytes.size()) + " bytes, more than " +
                std::to_string(limits.maxBytes);
        return false;
    }
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        error = "not a PNG picture";
        return false;
    }
    PngImage image;
    if (!png_image_begin_read_from_memory(image.get(), bytes.data(), bytes.size())) {
        error = "unreadable PNG: " + image.message();
        return false;
    }
    const auto side = static_cast<png_uint_32>(limits.maxSide);
    if (image->width == 0 || image->height == 0 || image->width > side || image->height > side) {
        error = "the picture is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                ", larger than " + std::to_string(limits.maxSide) + " x " + std::to_string(limits.maxSide);
        return false;
    }
    image->format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(*image.get()));
    if (!png_image_finish_read(image.get(), nullptr, pixels.data(), 0, nullptr)) {
        error = "unreadable PNG: " + image.message();
        return false;
    }
    out.width = static_cast<int>(image->width);
    out.height = static_cast<int>(image->height);
    out.rgba = std::move(pixels);
    return true;
}

bool EncodePng(const Picture& picture, std::string& out, std::string& error) {
    out.clear();
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 65535 || picture.height > 65535 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        error = "the picture's size does not match its pixels";
        return false;
    }
    PngImage image;
    image->width = static_cast<png_uint_32>(picture.width);
    image->height = static_cast<png_uint_32>(picture.height);
    image->format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call only measures.
    if (!png_image_write_to_memory(image.get(), nullptr, &size, 0, picture.rgba.data(), 0, nullptr)) {
        error = "cannot encode the picture: " + image.message();
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(image.get(), out.data(), &size, 0, picture.rgba.data(), 0, nullptr)) {
        out.clear();
        error = "cannot encode the picture: " + image.message();
        return false;
    }
    out.resize(size);
    return true;
}

} // namespace vx::platform
