/*
 * Decodes and encodes PNG through libpng, in steps of a few rows, and scales pictures down by
 * averaging. Begin checks the input and handles the header, Step moves rows until the picture or
 * file is whole, and Take hands over the result and leaves a fresh state. A decoder passes its
 * rows to a Shrinker, which emits an output row whenever a band of source rows is complete. Errors
 * inside libpng jump back into small wrapper functions that return false; Fail then records the
 * reason and releases the state. DecodePng and EncodePng run the same classes in a single step.
 */
#include "platform/picture_codec.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace vx::platform {

namespace {

// The eight bytes that open a PNG file. Begin compares them itself, so other data is refused with
// a plain reason before libpng is set up.
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Averages rows of RGBA pixels, given in order, into a smaller picture: each pixel of the result covers a
// box of the source's, its colour weighted by opacity.
class Shrinker {
public:
    // Both output sizes must be at least 1, since they are divisors here; FitSize sees to that for
    // a source that is not empty. The sums cover one output row only, four per pixel.
    Shrinker(int width, int height, int outWidth, int outHeight)
        : _width(width), _height(height), _column(static_cast<std::size_t>(width)),
          _sums(static_cast<std::size_t>(outWidth) * 4) {
        _out.width = outWidth;
        _out.height = outHeight;
        // Each source column is assigned to an output column by rounding down: 5 columns into 2
        // gives 0, 0, 0, 1, 1.
        for (int x = 0; x < width; ++x)
            _column[static_cast<std::size_t>(x)] = static_cast<int>(int64_t{x} * outWidth / width);
        // BandStart divides by _out.height, so this has to follow the sizes set above.
        _bandEnd = BandStart(1);
    }

    bool same() const { return _out.width == _width && _out.height == _height; }

    // Takes exactly one source row of _width * 4 bytes, and relies on the caller for the order
    // from the top. Rows beyond the height are ignored, which keeps the writes inside the output.
    void AddRow(const uint8_t* rgba) {
        if (_row >= _height) return;
        // Made with the first row: a decoder that waits for its turn holds no picture.
        if (_out.rgba.empty()) _out.rgba.resize(static_cast<std::size_t>(_out.width) * _out.height * 4);
        // At equal size the row is copied as it is. Going through the sums would lose the colour
        // of fully transparent pixels.
        if (same()) {
            std::memcpy(_out.rgba.data() + static_cast<std::size_t>(_row) * _width * 4, rgba,
                        static_cast<std::size_t>(_width) * 4);
            ++_row;
            return;
        }
        for (int x = 0; x < _width; ++x) {
            const uint8_t* p = rgba + static_cast<std::size_t>(x) * 4;
            uint64_t* s = &_sums[static_cast<std::size_t>(_column[static_cast<std::size_t>(x)]) * 4];
            // Colours are summed multiplied by alpha and divided by the summed alpha in Emit. The
            // sums are 64 bits wide because 258 x 258 opaque white pixels already exceed 32 bits.
            const uint64_t a = p[3];
            s[0] += p[0] * a;
            s[1] += p[1] * a;
            s[2] += p[2] * a;
            s[3] += a;
        }
        if (++_row == _bandEnd) Emit();
    }

    // The picture is complete only after all source rows were added. It is moved out, so this is
    // meant to be called once.
    Picture Take() { return std::move(_out); }

private:
    // First source row of an output row, rounded down: 5 rows into 2 start at 0 and 2 and end at
    // 5, giving bands of 2 and 3 rows. The product is 64-bit so that it cannot overflow.
    int BandStart(int band) const { return static_cast<int>(int64_t{band} * _height / _out.height); }

    // Turns the sums of the finished band into one output row and clears them for the next band.
    void Emit() {
        const int rows = _bandEnd - BandStart(_band);
        uint8_t* out = _out.rgba.data() + static_cast<std::size_t>(_band) * _out.width * 4;
        for (int ox = 0; ox < _out.width; ++ox) {
            // Rounding up finds the first source column that the constructor's rounding down put
            // into ox. For 5 columns into 2, ox 0 covers 0 to 2 and ox 1 covers 3 and 4, so the
            // counts are 3 and 2, just as the sums were filled.
            const int x0 = static_cast<int>((int64_t{ox} * _width + _out.width - 1) / _out.width);
            const int x1 = static_cast<int>((int64_t{ox + 1} * _width + _out.width - 1) / _out.width);
            const uint64_t count = static_cast<uint64_t>(std::max(1, x1 - x0)) * static_cast<uint64_t>(rows);
            uint64_t* s = &_sums[static_cast<std::size_t>(ox) * 4];
            uint8_t* p = out + static_cast<std::size_t>(ox) * 4;
            const uint64_t alpha = s[3];
            // Adding half the divisor rounds to nearest. One opaque red pixel and one transparent
            // blue one give pure red with alpha (255 + 1) / 2 = 128. With no opacity at all the
            // colour is 0, which avoids a division by zero.
            for (int c = 0; c < 3; ++c)
                p[c] = alpha ? static_cast<uint8_t>((s[c] + alpha / 2) / alpha) : 0;
            p[3] = static_cast<uint8_t>(std::min<uint64_t>(255, (alpha + count / 2) / count));
            s[0] = s[1] = s[2] = s[3] = 0;
        }
        ++_band;
        _bandEnd = _band < _out.height ? BandStart(_band + 1) : _height;
        // A band of no rows (a picture scaled up in height cannot happen: FitSize never enlarges).
    }

    int _width, _height;
    std::vector<int> _column; // the output column of each source column
    std::vector<uint64_t> _sums;
    Picture _out;
    int _row = 0, _band = 0, _bandEnd = 0;
};

} // namespace

void FitSize(int width, int height, int fitSide, int& fitWidth, int& fitHeight) {
    fitWidth = width;
    fitHeight = height;
    // A negative fitSide also keeps the size. An empty picture with a positive fitSide returns
    // here too, before any division by its sides.
    if (fitSide <= 0 || (width <= fitSide && height <= fitSide)) return;
    // The longer side becomes fitSide and the other follows in proportion, rounded to nearest and
    // at least 1: 300 x 200 into 134 gives 134 x (26800 + 150) / 300 = 89.
    if (width >= height) {
        fitWidth = fitSide;
        fitHeight = std::max(1, static_cast<int>((int64_t{height} * fitSide + width / 2) / width));
    } else {
        fitHeight = fitSide;
        fitWidth = std::max(1, static_cast<int>((int64_t{width} * fitSide + height / 2) / height));
    }
}

// Expects rgba to hold width * height * 4 bytes. A picture that already fits comes back as a copy.
Picture Shrink(const Picture& picture, int fitSide) {
    int w = 0, h = 0;
    FitSize(picture.width, picture.height, fitSide, w, h);
    if (w == picture.width && h == picture.height) return picture;
    Shrinker shrinker(picture.width, picture.height, w, h);
    for (int y = 0; y < picture.height; ++y)
        shrinker.AddRow(picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4);
    return shrinker.Take();
}

// ---- decoding ----------------------------------------------------------------------------------------

namespace {

// Error handler for reading and writing alike. The text goes to the string given when the png
// struct was created, the Impl's error. libpng requires that this handler does not return, hence
// the jump to the wrapper that called setjmp last.
void OnDecodeError(png_structp png, png_const_charp message) {
    auto* m = static_cast<std::string*>(png_get_error_ptr(png));
    *m = message ? message : "unknown error";
    png_longjmp(png, 1);
}

// Without a handler of its own libpng would print warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

struct Source {
    std::string bytes;
    std::size_t offset = 0;
};

void OnRead(png_structp png, png_bytep data, png_size_t n) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // The offset never passes the size, so the subtraction cannot wrap. png_error does not return,
    // so the copy below runs only when all n bytes are there.
    if (n > source->bytes.size() - source->offset) png_error(png, "the picture is cut short");
    std::memcpy(data, source->bytes.data() + source->offset, n);
    source->offset += n;
}

// libpng reports an error by a long jump back into these frames, which hold nothing that needs destroying.
bool ReadInfo(png_structp png, png_infop info) {
    // Each wrapper sets the jump target anew, because a jump into a function that has already
    // returned is undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

bool ReadAsRgba(png_structp png, png_infop info, int& passes) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Every kind of PNG becomes 8-bit RGBA: palettes and small greys expanded, transparency made an alpha
    // channel, 16 bits scaled down, grey made RGB, an opaque alpha added where there is none.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    passes = png_set_interlace_handling(png);
    // Has to follow the settings above: it applies them to info, from which Begin then reads the
    // row size.
    png_read_update_info(png, info);
    return true;
}

bool ReadRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool ReadEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

} // namespace

// libpng keeps pointers to source and error, so an Impl must stay at its address while png exists.
// It lives behind a unique_ptr and is replaced, never moved.
struct PngDecoder::Impl {
    Source source;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    bool failed = false, whole = false;
    int width = 0, height = 0, passes = 1, pass = 0, y = 0;
    std::vector<uint8_t> row;   // one row of the file's, RGBA
    std::vector<uint8_t> frame; // an interlaced picture, whole, filled pass by pass
    std::unique_ptr<Shrinker> shrinker;

    ~Impl() { Release(); }
    // Can be called repeatedly. The shrinker, the sizes and the error stay, because Take and the
    // getters still need them after the last row.
    void Release() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        png = nullptr;
        info = nullptr;
        source = {};
        row = {};
        frame = {};
    }
    bool Fail(std::string why) {
        error = std::move(why);
        failed = true;
        Release();
        shrinker.reset();
        return false;
    }
};

PngDecoder::PngDecoder() : _impl(std::make_unique<Impl>()) {}
PngDecoder::~PngDecoder() = default;

// Begins with a new Impl, so the decoder can be used again and whatever an earlier picture left is
// dropped.
bool PngDecoder::Begin(std::string bytes, std::string& error, const PictureLimits& limits, int fitSide) {
    _impl = std::make_unique<Impl>();
    Impl& m = *_impl;
    auto fail = [&](std::string why) {
        error = why;
        return m.Fail(std::move(why));
    };
    if (bytes.size() > limits.maxBytes)
        return fail("the picture is " + std::to_string(bytes.size()) + " bytes, more than " +
                    std::to_string(limits.maxBytes));
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return fail("not a PNG picture");
    m.source.bytes = std::move(bytes);
    // The error string is handed over here; OnDecodeError fills it, and the messages below append
    // it to their own text.
    m.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m.error, OnDecodeError, OnWarning);
    if (m.png) m.info = png_create_info_struct(m.png);
    if (!m.png || !m.info) return fail("cannot start decoding the picture");
    png_set_read_fn(m.png, &m.source, OnRead);
    // Chunks other than the picture's own are not kept, and none may ask for much memory.
    png_set_keep_unknown_chunks(m.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_chunk_malloc_max(m.png, limits.maxBytes);
    if (!ReadInfo(m.png, m.info)) return fail("unreadable PNG: " + m.error);
    const png_uint_32 w = png_get_image_width(m.png, m.info), h = png_get_image_height(m.png, m.info);
    const auto side = static_cast<png_uint_32>(limits.maxSide);
    // Checked while still unsigned, before the conversion to int and before anything is sized by
    // these values.
    if (w == 0 || h == 0 || w > side || h > side)
        return fail("the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
                    std::to_string(limits.maxSide) + " x " + std::to_string(limits.maxSide));
    m.width = static_cast<int>(w);
    m.height = static_cast<int>(h);
    if (png_get_interlace_type(m.png, m.info) != PNG_INTERLACE_NONE &&
        static_cast<std::size_t>(w) * h > limits.maxInterlacedPixels)
        return fail("the picture is interlaced and " + std::to_string(w) + " x " + std::to_string(h) +
                    ", more than the " + std::to_string(limits.maxInterlacedPixels) +
                    " pixels an interlaced picture may have");
    if (!ReadAsRgba(m.png, m.info, m.passes)) return fail("unreadable PNG: " + m.error);
    // Step gives libpng buffers of width * 4 bytes a row; a longer row would be written past their
    // end.
    if (png_get_rowbytes(m.png, m.info) != static_cast<std::size_t>(w) * 4)
        return fail("unreadable PNG: a row is not of four bytes a pixel");
    int outWidth = 0, outHeight = 0;
    FitSize(m.width, m.height, fitSide, outWidth, outHeight);
    m.shrinker = std::make_unique<Shrinker>(m.width, m.height, outWidth, outHeight);
    return true;
}

// Needs a Begin that succeeded. Without one, or after Take, it returns false while failed() stays
// false.
bool PngDecoder::Step(std::size_t sourcePixels) {
    Impl& m = *_impl;
    if (m.whole) return true;
    if (m.failed || !m.png) return false;
    // At least one row is read, so each call makes progress: with 1000 columns, 200000 pixels mean
    // 200 rows. For an interlaced file the rows of every pass count.
    const std::size_t rows = std::max<std::size_t>(1, sourcePixels / static_cast<std::size_t>(m.width));
    // Made with the first step: a decoder that waits for its turn holds no rows.
    if (m.passes > 1 && m.frame.empty()) m.frame.resize(static_cast<std::size_t>(m.width) * m.height * 4);
    if (m.passes == 1 && m.row.empty()) m.row.resize(static_cast<std::size_t>(m.width) * 4);
    for (std::size_t n = 0; n < rows; ++n) {
        if (m.pass == m.passes) break;
        // Each pass of an interlaced file fills in pixels of rows that earlier passes began, so
        // those rows must persist. Otherwise a single row is reused, as the shrinker takes it at
        // once.
        uint8_t* row =
            m.passes > 1 ? m.frame.data() + static_cast<std::size_t>(m.y) * m.width * 4 : m.row.data();
        if (!ReadRow(m.png, row)) return m.Fail("unreadable PNG: " + m.error);
        if (m.passes == 1) m.shrinker->AddRow(row);
        if (++m.y == m.height) {
            m.y = 0;
            ++m.pass;
        }
    }
    if (m.pass < m.passes) return false;
    // Reads the rest of the file, so one cut short after its last row still fails. It must come
    // before Release, which destroys png.
    if (!ReadEnd(m.png)) return m.Fail("unreadable PNG: " + m.error);
    // Only now are the rows final; they are all scaled in this one step, whatever sourcePixels
    // was.
    if (m.passes > 1)
        for (int y = 0; y < m.height; ++y)
            m.shrinker->AddRow(m.frame.data() + static_cast<std::size_t>(y) * m.width * 4);
    m.Release();
    m.whole = true;
    return true;
}

bool PngDecoder::failed() const {
    return _impl->failed;
}
const std::string& PngDecoder::error() const {
    return _impl->error;
}
int PngDecoder::sourceWidth() const {
    return _impl->width;
}
int PngDecoder::sourceHeight() const {
    return _impl->height;
}

// Gives an empty picture unless Step has returned true. The new Impl also sets sourceWidth and
// sourceHeight back to 0.
Picture PngDecoder::Take() {
    if (!_impl->whole || !_impl->shrinker) return {};
    Picture picture = _impl->shrinker->Take();
    _impl = std::make_unique<Impl>();
    return picture;
}

bool DecodePng(std::string_view bytes, Picture& out, std::string& error, const PictureLimits& limits) {
    out = {};
    if (bytes.size() > limits.maxBytes) { // before a copy of it is made
        error = "the picture is " + std::to_string(bytes.size()) + " bytes, more than " +
                std::to_string(limits.maxBytes);
        return false;
    }
    PngDecoder decoder;
    if (!decoder.Begin(std::string(bytes), error, limits)) return false;
    // The largest budget covers all rows of all passes in one call, so false can only mean a
    // failure here.
    if (!decoder.Step(std::numeric_limits<std::size_t>::max())) {
        error = decoder.error();
        return false;
    }
    out = decoder.Take();
    return true;
}

// ---- encoding ----------------------------------------------------------------------------------------

namespace {

void OnWrite(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// Nothing to do, as OnWrite stores the bytes at once. It is still passed, because without it
// libpng would use its default flush, which treats the io pointer as a FILE.
void OnFlush(png_structp) {}

bool WriteHeader(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

bool WriteRow(png_structp png, png_const_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, row);
    return true;
}

bool WriteEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

} // namespace

struct PngEncoder::Impl {
    Picture picture;
    std::string out;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    bool failed = false, whole = false;
    int y = 0;

    ~Impl() { Release(); }
    // Leaves out alone, since the finished file waits there for Take; Fail clears it, so no
    // partial file remains.
    void Release() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        png = nullptr;
        info = nullptr;
        picture = {};
    }
    bool Fail(std::string why) {
        error = std::move(why);
        failed = true;
        Release();
        out.clear();
        return false;
    }
};

PngEncoder::PngEncoder() : _impl(std::make_unique<Impl>()) {}
PngEncoder::~PngEncoder() = default;

bool PngEncoder::Begin(Picture picture, std::string& error) {
    _impl = std::make_unique<Impl>();
    Impl& m = *_impl;
    // The signs are tested first, so the conversions and the product work on positive sizes. Step
    // relies on the match when it computes row addresses.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 65535 || picture.height > 65535 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        error = "the picture's size does not match its pixels";
        return m.Fail(error);
    }
    m.picture = std::move(picture);
    m.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &m.error, OnDecodeError, OnWarning);
    if (m.png) m.info = png_create_info_struct(m.png);
    if (!m.png || !m.info) {
        error = "cannot start encoding the picture";
        return m.Fail(error);
    }
    // The signature and header already reach out during Begin, through WriteHeader.
    png_set_write_fn(m.png, &m.out, OnWrite, OnFlush);
    if (!WriteHeader(m.png, m.info, static_cast<png_uint_32>(m.picture.width),
                     static_cast<png_uint_32>(m.picture.height))) {
        error = "cannot encode the picture: " + m.error;
        return m.Fail(error);
    }
    return true;
}

bool PngEncoder::Step(std::size_t pixels) {
    Impl& m = *_impl;
    if (m.whole) return true;
    if (m.failed || !m.png) return false;
    // Rows lie packed without padding, so row y starts at y * stride.
    const std::size_t stride = static_cast<std::size_t>(m.picture.width) * 4;
    const std::size_t rows = std::max<std::size_t>(1, pixels / static_cast<std::size_t>(m.picture.width));
    for (std::size_t n = 0; n < rows && m.y < m.picture.height; ++n, ++m.y)
        if (!WriteRow(m.png, m.picture.rgba.data() + static_cast<std::size_t>(m.y) * stride))
            return m.Fail("cannot encode the picture: " + m.error);
    if (m.y < m.picture.height) return false;
    // Writes the closing chunks; until then out is not a complete PNG. Release comes afterwards,
    // because it destroys the png struct.
    if (!WriteEnd(m.png, m.info)) return m.Fail("cannot encode the picture: " + m.error);
    m.Release();
    m.whole = true;
    return true;
}

bool PngEncoder::failed() const {
    return _impl->failed;
}
const std::string& PngEncoder::error() const {
    return _impl->error;
}

// Empty unless Step has returned true. The new Impl makes a second Take empty as well.
std::string PngEncoder::Take() {
    if (!_impl->whole) return {};
    std::string out = std::move(_impl->out);
    _impl = std::make_unique<Impl>();
    return out;
}

bool EncodePng(const Picture& picture, std::string& out, std::string& error) {
    out.clear();
    PngEncoder encoder;
    // Begin takes its picture by value, so the caller's is copied and stays unchanged.
    if (!encoder.Begin(picture, error)) return false;
    if (!encoder.Step(std::numeric_limits<std::size_t>::max())) {
        error = encoder.error();
        return false;
    }
    out = encoder.Take();
    return true;
}

} // namespace vx::platform
