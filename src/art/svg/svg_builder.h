#pragma once
// A small writer of SVG text for the game's procedural art. It emits only what SDL2_image's nanosvg
// rasteriser understands: shapes, paths, linear and radial gradients (percent coordinates, defined
// before use), opacities and transforms. Numbers are written by hand, so the output never depends on
// the C locale and never contains NaN or inf.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vx::art {

// Where the art reports bad input (an unknown skin, a size out of range). The game points it at its
// log; until then lines go to stderr. The art library itself knows no logger.
using WarningSink = void (*)(std::string_view line);
void SetWarningSink(WarningSink sink);
void Warn(std::string_view line);

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
};

constexpr Color Rgb(std::uint32_t hex) {
    return Color{static_cast<std::uint8_t>((hex >> 16) & 0xff), static_cast<std::uint8_t>((hex >> 8) & 0xff),
                 static_cast<std::uint8_t>(hex & 0xff)};
}

// Linear mix: t = 0 gives a, t = 1 gives b.
Color Mix(Color a, Color b, float t);
inline Color Lighten(Color c, float t) {
    return Mix(c, Rgb(0xffffff), t);
}
inline Color Darken(Color c, float t) {
    return Mix(c, Rgb(0x000000), t);
}
std::string ToHex(Color c);

// Fixed decimals, trailing zeros trimmed, '.' as the separator whatever the locale; non-finite values
// become 0.
std::string Num(double v, int decimals = 2);

struct Stop {
    float offset = 0.0f;
    Color color;
    float opacity = 1.0f;
};

// Fill and stroke of one shape. An empty fill or stroke means none.
struct Paint {
    std::string fill;
    float fillOpacity = 1.0f;
    std::string stroke;
    float strokeWidth = 0.0f;
    float strokeOpacity = 1.0f;
    bool squareCaps = false;
    bool evenOdd = false; // holes where subpaths overlap (a gear's hub, a ring)

    static Paint Fill(Color c, float opacity = 1.0f);
    static Paint Url(const std::string& gradientId, float opacity = 1.0f);
    static Paint Stroke(Color c, float width, float opacity = 1.0f);
    Paint& WithStroke(Color c, float width, float opacity = 1.0f);
};

// Path data with formatted numbers. Every command is absolute.
class PathData {
public:
    PathData& M(float x, float y);
    PathData& L(float x, float y);
    PathData& C(float x1, float y1, float x2, float y2, float x, float y);
    PathData& Q(float x1, float y1, float x, float y);
    PathData& A(float rx, float ry, float rotation, bool largeArc, bool sweep, float x, float y);
    PathData& Z();
    // A full circle as two arcs, as its own subpath; many of them in one path rasterise as one shape.
    PathData& Circle(float cx, float cy, float r);
    PathData& Ellipse(float cx, float cy, float rx, float ry);
    // A closed polygon through the points given as x0, y0, x1, y1, ...
    PathData& Poly(const std::vector<float>& xy);
    const std::string& Str() const { return _d; }
    bool Empty() const { return _d.empty(); }

private:
    void Cmd(char c, std::initializer_list<float> values);
    std::string _d;
};

std::string Translate(float x, float y);
std::string Rotate(float degrees, float cx, float cy);
std::string Scale(float sx, float sy);
// Maps a shape drawn around (0, 0) at unit size to (cx, cy) at size s, turned by degrees.
std::string Place(float cx, float cy, float s, float degrees = 0.0f);

class SvgBuilder {
public:
    SvgBuilder(float width, float height);

    // Gradients are written at once inside their own <defs>, so they always precede the shapes that
    // use them. Coordinates are fractions of the shape's bounding box (written as percentages).
    // Each returns the id to pass to Paint::Url.
    std::string Linear(float x1, float y1, float x2, float y2, const std::vector<Stop>& stops);
    std::string Radial(float cx, float cy, float r, const std::vector<Stop>& stops);
    // Same, in the document's own coordinates.
    std::string LinearAbs(float x1, float y1, float x2, float y2, const std::vector<Stop>& stops);
    std::string RadialAbs(float cx, float cy, float r, const std::vector<Stop>& stops);

    void Rect(float x, float y, float w, float h, float rx, const Paint& paint);
    void Circle(float cx, float cy, float r, const Paint& paint);
    void Ellipse(float cx, float cy, float rx, float ry, const Paint& paint);
    void Path(const PathData& d, const Paint& paint);
    void Path(const std::string& d, const Paint& paint);
    void Line(float x1, float y1, float x2, float y2, const Paint& paint);

    void BeginGroup(const std::string& transform, float opacity = 1.0f);
    void EndGroup();

    float Width() const { return _w; }
    float Height() const { return _h; }

    // Closes open groups and the document.
    std::string Finish();

private:
    std::string NextId();
    void PaintAttrs(const Paint& p);
    void GradientStops(const std::vector<Stop>& stops, const char* closer);

    std::string _s;
    float _w, _h;
    int _nextId = 0;
    int _openGroups = 0;
};

} // namespace vx::art
