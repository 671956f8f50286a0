#pragma once
// Drawing straight into a 32-bit ARGB picture in memory, for frames made without a graphics card. SDL's own
// software blits blend every pixel of a sprite, and rotate a big one through a fresh picture each frame;
// here transparent runs are skipped and opaque ones copied, blending goes four pixels at a time, a white
// picture (text, a light) is kept and blended as its alpha alone, a rotated sprite is sampled once per pixel,
// and a picture that is the same a quarter turn on (the menu's light, whose twelve rays repeat) is turned by
// rotating one quadrant and placing it four times.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace vx::host {

// A picture in premultiplied ARGB (0xAARRGGBB words), rows top first; a white one as its alpha alone.
struct Raster {
    Raster();
    uint64_t id; // tells two rasters apart even when one takes the other's memory
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // empty for a white picture
    std::vector<uint8_t> alpha;    // a white picture's
    bool opaque = false;           // every pixel
    bool quarterSymmetric = false; // square, even-sided and the same a quarter turn on

    // A row as runs, so that a blit skips what is transparent, copies what is opaque and fills what is one
    // colour (a glass panel's face) without reading the picture; rows[y] indexes runs.
    struct Run {
        enum Kind : uint8_t { kCopy, kBlend, kFill };
        uint16_t x = 0, n = 0;
        Kind kind = kBlend;
        uint32_t colour = 0; // kFill's
    };
    std::vector<Run> runs;
    std::vector<uint32_t> rows; // height + 1 offsets into runs; empty: none made

    // A white quarter-symmetric picture with nothing outside its inscribed circle, as alpha by radius and
    // angle over a quarter turn, and each quadrant pixel's place in it: made on its second turned draw.
    struct Polar {
        int draws = 0;
        std::vector<uint8_t> table;  // radius rows of kAngles
        std::vector<uint32_t> place; // radius (9.7) | angle (11.5) << 16; all ones: outside
    };
    mutable Polar polar;

    bool white() const { return !alpha.empty(); }
    bool empty() const { return width <= 0 || height <= 0; }
    std::size_t bytes() const { return pixels.size() * sizeof(uint32_t) + alpha.size(); }
    // Premultiplies straight-alpha ARGB words, then classifies the picture.
    static std::shared_ptr<Raster> FromStraight(const uint32_t* argb, int width, int height, int pitchPixels);
    // From premultiplied pixels: opaque, white (then kept as alpha), quarter-symmetric, runs.
    void Classify();

private:
    void MakeRuns();
};

// A rounded rectangle of w x h pixels with a rim inside its edge, anti-aliased.
std::shared_ptr<Raster> RoundedRectRaster(int w, int h, float radius, Color fill, Color rim, float rimWidth);

// The part of a raster to draw, in its pixels.
struct RasterRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A part of a raster scaled to w x h pixels, sampled bilinearly with its edges kept.
std::shared_ptr<Raster> ScaledRaster(const Raster& raster, RasterRect part, int w, int h);

class SoftwareCanvas {
public:
    SoftwareCanvas(uint32_t* pixels, int width, int height, int pitchPixels);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Whether blending may go eight pixels at a time where the processor has AVX2 (it does by default); the
    // narrower kernels draw the same pixels.
    static void AllowWideKernels(bool allow);
    // Starts the second thread that draws every other band of a frame with much to draw, where the processor
    // has more than one core. Early, before any other thread may hold the loader (a thread's start waits for
    // it), and only for the picture a window shows.
    void StartLane();

    int width() const { return _width; }
    int height() const { return _height; }
    // Drawing stays inside this rectangle (and the picture).
    void SetClip(int x, int y, int w, int h);
    void ResetClip() { SetClip(0, 0, _width, _height); }

    // From now on what is drawn is kept instead; Replay draws it all, band by band of rows, so that a band
    // stays in the processor's cache while every layer is laid over it (a frame's background, light, shade
    // and panel each cover most of it). Only where the kept drawing differs from the last replayed one is it
    // drawn again: the rest of the picture is already what it would draw. A little change (a planet, a
    // clock's label) is drawn again in rectangles of the 8-pixel cells it touches, every layer over each,
    // so that two small changes on the same rows do not draw the width between them. The rasters drawn
    // must live until Replay.
    void Record();
    void Replay(int bandRows = 64);
    // The picture's pixels were changed from outside: the next Replay draws everything.
    void Invalidate() { _whole = true; }
    // Where the last Replay drew, in a few rectangles: all a window need present of the picture.
    const std::vector<RasterRect>& drawn() const { return _drawn; }

    // A rectangle of one colour over what is there, by the colour's alpha; edges at whole pixels.
    void Fill(float x, float y, float w, float h, Color color);
    // Part of a raster, unscaled, its top left corner at a whole pixel, tinted (colour and alpha).
    void Blit(const Raster& raster, RasterRect part, int x, int y, Color tint);
    // Part of a raster stretched over a rectangle of `size` centred at `centre`, turned `degrees`
    // anticlockwise about that centre, sampled bilinearly.
    void BlitTransformed(const Raster& raster, RasterRect part, Vec2 centre, Vec2 size, float degrees,
                         Color tint);
    // A quarter-symmetric raster at its own size, centred on the nearest pixel corner to `centre`, turned.
    void BlitTurned(const Raster& raster, Vec2 centre, float degrees, Color tint);
    // The raster over a rectangle, only where the angle clockwise from straight up at its centre is below
    // `fraction` of a turn.
    void BlitRadial(const Raster& raster, Vec2 centre, Vec2 size, float fraction, Color tint);

private:
    struct Clip {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Clip Meet(const Clip& o) const {
            return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        }
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        bool operator==(const Clip&) const = default;
    };
    struct Command {
        enum Op { kFill, kBlit, kTransformed, kTurned, kRadial } op = kFill;
        const Raster* raster = nullptr;
        uint64_t rasterId = 0; // to tell a raster from one that took its memory
        RasterRect part{};
        float x = 0, y = 0, w = 0, h = 0; // Fill's rectangle
        int ix = 0, iy = 0;               // Blit's corner
        Vec2 centre{}, size{};
        float degrees = 0, fraction = 0;
        Color colour{};
        Clip clip{}, box{}; // the clip when it was drawn, and the pixels it can touch
        // Draws the same pixels as another.
        bool Same(const Command& o) const;
    };
    void Keep(Command c, Clip box);
    // Draws the changed rectangles, each with the commands over its band of rows.
    void RunRectangles(int bandRows);
    void Run(const Command& c);
    // Every `step`-th band from `first`, each command over each.
    void RunBands(const std::vector<Command>& commands, const std::vector<Clip>& bands, std::size_t first,
                  std::size_t step);
    // A second thread with a canvas of its own over the same pixels, drawing every other band of a frame
    // that has much to draw; made when first needed.
    class Lane;
    std::unique_ptr<Lane> _lane;
    void DoFill(float x, float y, float w, float h, Color color);
    void DoBlit(const Raster& raster, RasterRect part, int x, int y, Color tint);
    void DoTransformed(const Raster& raster, RasterRect part, Vec2 centre, Vec2 size, float degrees,
                       Color tint);
    void DoTurned(const Raster& raster, Vec2 centre, float degrees, Color tint);
    void DoRadial(const Raster& raster, Vec2 centre, Vec2 size, float fraction, Color tint);
    uint32_t* Row(int y) const { return _pixels + static_cast<std::ptrdiff_t>(y) * _pitch; }
    template <class Texel>
    void Transformed(const Raster& raster, const Texel* texels, RasterRect part, Vec2 centre, Vec2 size,
                     float degrees, Color tint);
    template <class Texel>
    void Turned(const Raster& raster, const Texel* texels, Vec2 centre, float degrees, Color tint);

    uint32_t* _pixels;
    int _width, _height, _pitch;
    Clip _clip;
    bool _recording = false;
    bool _whole = true;
    std::vector<Command> _commands, _previous;
    std::vector<Clip> _dirty, _bands;
    std::vector<uint8_t> _cells;          // the changed cells of kCell pixels square, a frame's
    std::vector<Clip> _rectangles;        // ... as runs of cells
    std::vector<RasterRect> _drawn;
    std::vector<std::vector<uint32_t>> _bandCommands; // each band's commands, by index
    std::vector<uint32_t> _scratch; // a row of samples
    std::vector<uint8_t> _scratchAlpha;
    // The last turned quadrant and the same with rows and columns swapped, kept for the frame's next band.
    struct Quadrant {
        uint64_t raster = 0;
        float degrees = 0;
        bool polar = false;
        std::vector<uint32_t> pixels, transposed;
        std::vector<uint8_t> alpha, transposedAlpha;
    } _quadrant;
};

} // namespace vx::host
