/*
 * Builds an SVG document as one growing string: shape and gradient calls append text, and later
 * shapes paint over earlier ones. A gradient call writes its definition at once and returns an id,
 * which Paint::Url turns into a fill, so it has to run before the shape that uses it. Coordinates
 * pass through Num, which sets their precision and keeps NaN and infinity out. Finish closes
 * whatever is open and moves the text out, so it is the last call on a builder. Warnings go
 * through one sink pointer shared by the whole program.
 */
#include "art/svg/svg_builder.h"

#include <cmath>
#include <cstdio>

namespace vx::art {

namespace {

void StderrSink(std::string_view line) {
    // Writes by length, because a string_view need not end in a zero byte.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

// Never null: SetWarningSink swaps null for the stderr sink, which is why Warn calls it without a
// test.
WarningSink g_sink = &StderrSink;

} // namespace

void SetWarningSink(WarningSink sink) {
    g_sink = sink != nullptr ? sink : &StderrSink;
}

void Warn(std::string_view line) {
    g_sink(line);
}

Color Mix(Color a, Color b, float t) {
    if (!(t >= 0.0f)) t = 0.0f; // also catches NaN
    if (t > 1.0f) t = 1.0f;
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        // With t held to 0..1 the result lies between x and y, so the cast cannot overflow.
        // Rounding, not truncation: 243 mixed 0.28 of the way to 0 is 174.96 and gives 175.
        return static_cast<std::uint8_t>(
            std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return Color{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

std::string ToHex(Color c) {
    // Exactly '#', six hex digits and the terminator.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Works in scaled integers, so no locale takes part. With 2 decimals 12.5 becomes 1250, split into
// 12 and 50, and the trailing zero is trimmed to give "12.5".
std::string Num(double v, int decimals) {
    if (!std::isfinite(v)) return "0";
    if (decimals < 0) decimals = 0;
    if (decimals > 6) decimals = 6;
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Far beyond any coordinate the art uses; keeps llround in range.
    if (v > 1e9) v = 1e9;
    // With at most six decimals the scaled value stays within 1e15, which fits a long long.
    if (v < -1e9) v = -1e9;
    long long q = std::llround(v * static_cast<double>(scale));
    std::string out;
    // The sign comes off first so that division and remainder yield plain digits; -0.5 gives q =
    // -50 and still keeps its minus although the whole part is 0.
    if (q < 0) {
        out.push_back('-');
        q = -q;
    }
    out += std::to_string(q / scale);
    long long frac = q % scale;
    if (frac != 0) {
        std::string digits = std::to_string(frac);
        // Restores the zeros that the integer dropped: 0.05 has frac 5, padded to "05". frac is
        // below scale, so it never has more digits than decimals and the subtraction cannot wrap.
        digits.insert(0, static_cast<std::size_t>(decimals) - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        out.push_back('.');
        out += digits;
    }
    if (out == "-0") out = "0";
    return out;
}

Paint Paint::Fill(Color c, float opacity) {
    Paint p;
    p.fill = ToHex(c);
    p.fillOpacity = opacity;
    return p;
}

Paint Paint::Url(const std::string& gradientId, float opacity) {
    Paint p;
    p.fill = "url(#" + gradientId + ")";
    p.fillOpacity = opacity;
    return p;
}

// Leaves fill empty, which PaintAttrs writes as "none"; open lines depend on this.
Paint Paint::Stroke(Color c, float width, float opacity) {
    Paint p;
    p.stroke = ToHex(c);
    p.strokeWidth = width;
    p.strokeOpacity = opacity;
    return p;
}

Paint& Paint::WithStroke(Color c, float width, float opacity) {
    stroke = ToHex(c);
    strokeWidth = width;
    strokeOpacity = opacity;
    return *this;
}

// Keeps one decimal, coarser than the two used for shape attributes, so 0.04 in a path becomes 0.
// Shapes drawn at unit size would lose their detail.
void PathData::Cmd(char c, std::initializer_list<float> values) {
    _d.push_back(c);
    bool first = true;
    for (float v : values) {
        if (!first) _d.push_back(' ');
        _d += Num(v, 1);
        first = false;
    }
}

PathData& PathData::M(float x, float y) {
    Cmd('M', {x, y});
    return *this;
}
PathData& PathData::L(float x, float y) {
    Cmd('L', {x, y});
    return *this;
}
PathData& PathData::C(float x1, float y1, float x2, float y2, float x, float y) {
    Cmd('C', {x1, y1, x2, y2, x, y});
    return *this;
}
PathData& PathData::Q(float x1, float y1, float x, float y) {
    Cmd('Q', {x1, y1, x, y});
    return *this;
}
PathData& PathData::A(float rx, float ry, float rotation, bool largeArc, bool sweep, float x, float y) {
    Cmd('A', {rx, ry, rotation, largeArc ? 1.0f : 0.0f, sweep ? 1.0f : 0.0f, x, y});
    return *this;
}
PathData& PathData::Z() {
    _d.push_back('Z');
    return *this;
}
PathData& PathData::Circle(float cx, float cy, float r) {
    return Ellipse(cx, cy, r, r);
}
// Two half turns from the leftmost point and back, because an SVG arc that ends where it starts
// draws nothing.
PathData& PathData::Ellipse(float cx, float cy, float rx, float ry) {
    M(cx - rx, cy);
    A(rx, ry, 0, true, false, cx + rx, cy);
    A(rx, ry, 0, true, false, cx - rx, cy);
    return Z();
}
PathData& PathData::Poly(const std::vector<float>& xy) {
    // Written as i + 1 < size so that an empty list does not wrap, and an odd last value is
    // ignored.
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (i == 0) {
            M(xy[i], xy[i + 1]);
        } else {
            L(xy[i], xy[i + 1]);
        }
    }
    return xy.size() >= 2 ? Z() : *this;
}

std::string Translate(float x, float y) {
    return "translate(" + Num(x) + " " + Num(y) + ")";
}
std::string Rotate(float degrees, float cx, float cy) {
    return "rotate(" + Num(degrees) + " " + Num(cx) + " " + Num(cy) + ")";
}
// Four decimals, because a factor's error grows with the shape: 0.1234 cut to 0.12 would draw it
// almost 3 percent too small.
std::string Scale(float sx, float sy) {
    return "scale(" + Num(sx, 4) + " " + Num(sy, 4) + ")";
}
// SVG applies the rightmost transform first: scale, turn, then move. With s = 20, 90 degrees and
// centre (50, 50), the point (1, 0) goes to (20, 0), (0, 20) and finally (50, 70).
std::string Place(float cx, float cy, float s, float degrees) {
    std::string t = Translate(cx, cy);
    if (degrees != 0.0f) t += " rotate(" + Num(degrees) + ")";
    return t + " " + Scale(s, s);
}

SvgBuilder::SvgBuilder(float width, float height) : _w(width), _h(height) {
    _s.reserve(4096);
    // The viewBox equals the size, so one drawing unit is one pixel of the document's nominal
    // size.
    _s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
          "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\">";
}

// Ids are unique within one builder only; every document starts again at g0.
std::string SvgBuilder::NextId() {
    std::string id = "g";
    id += std::to_string(_nextId++);
    return id;
}

// Writes the stops in the order given; closer has to end both the gradient and its defs element.
void SvgBuilder::GradientStops(const std::vector<Stop>& stops, const char* closer) {
    for (const Stop& st : stops) {
        _s += "<stop offset=\"" + Num(st.offset, 3) + "\" stop-color=\"" + ToHex(st.color) + "\"";
        if (st.opacity < 1.0f) _s += " stop-opacity=\"" + Num(st.opacity, 3) + "\"";
        _s += "/>";
    }
    _s += closer;
}

namespace {
std::string Pct(float f) {
    return Num(f * 100.0f, 2) + "%";
}
} // namespace

std::string SvgBuilder::Linear(float x1, float y1, float x2, float y2, const std::vector<Stop>& stops) {
    std::string id = NextId();
    _s += "<defs><linearGradient id=\"" + id + "\" x1=\"" + Pct(x1) + "\" y1=\"" + Pct(y1) + "\" x2=\"" +
          Pct(x2) + "\" y2=\"" + Pct(y2) + "\">";
    GradientStops(stops, "</linearGradient></defs>");
    return id;
}

std::string SvgBuilder::Radial(float cx, float cy, float r, const std::vector<Stop>& stops) {
    std::string id = NextId();
    _s += "<defs><radialGradient id=\"" + id + "\" cx=\"" + Pct(cx) + "\" cy=\"" + Pct(cy) + "\" r=\"" +
          Pct(r) + "\">";
    GradientStops(stops, "</radialGradient></defs>");
    return id;
}

// Shapes sharing this id share one continuous ramp, whereas a gradient from Linear is fitted to
// each shape's own box.
std::string SvgBuilder::LinearAbs(float x1, float y1, float x2, float y2, const std::vector<Stop>& stops) {
    std::string id = NextId();
    _s += "<defs><linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + Num(x1) +
          "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\">";
    GradientStops(stops, "</linearGradient></defs>");
    return id;
}

std::string SvgBuilder::RadialAbs(float cx, float cy, float r, const std::vector<Stop>& stops) {
    std::string id = NextId();
    _s += "<defs><radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + Num(cx) +
          "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\">";
    GradientStops(stops, "</radialGradient></defs>");
    return id;
}

void SvgBuilder::PaintAttrs(const Paint& p) {
    // "none" must be spelled out, since SVG fills a shape black when the attribute is absent.
    _s += " fill=\"" + (p.fill.empty() ? std::string("none") : p.fill) + "\"";
    if (!p.fill.empty() && p.fillOpacity < 1.0f) _s += " fill-opacity=\"" + Num(p.fillOpacity, 3) + "\"";
    if (!p.fill.empty() && p.evenOdd) _s += " fill-rule=\"evenodd\"";
    if (!p.stroke.empty() && p.strokeWidth > 0.0f) {
        _s += " stroke=\"" + p.stroke + "\" stroke-width=\"" + Num(p.strokeWidth) + "\"";
        if (p.strokeOpacity < 1.0f) _s += " stroke-opacity=\"" + Num(p.strokeOpacity, 3) + "\"";
        _s += p.squareCaps ? " stroke-linecap=\"butt\" stroke-linejoin=\"miter\""
                           : " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    }
}

void SvgBuilder::Rect(float x, float y, float w, float h, float rx, const Paint& paint) {
    _s +=
        "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\"";
    if (rx > 0.0f) _s += " rx=\"" + Num(rx) + "\" ry=\"" + Num(rx) + "\"";
    PaintAttrs(paint);
    _s += "/>";
}

void SvgBuilder::Circle(float cx, float cy, float r, const Paint& paint) {
    _s += "<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\"";
    PaintAttrs(paint);
    _s += "/>";
}

void SvgBuilder::Ellipse(float cx, float cy, float rx, float ry, const Paint& paint) {
    _s += "<ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(rx) + "\" ry=\"" + Num(ry) +
          "\"";
    PaintAttrs(paint);
    _s += "/>";
}

void SvgBuilder::Path(const PathData& d, const Paint& paint) {
    Path(d.Str(), paint);
}

void SvgBuilder::Path(const std::string& d, const Paint& paint) {
    if (d.empty()) return;
    _s += "<path d=\"" + d + "\"";
    PaintAttrs(paint);
    _s += "/>";
}

void SvgBuilder::Line(float x1, float y1, float x2, float y2, const Paint& paint) {
    _s += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\"";
    PaintAttrs(paint);
    _s += "/>";
}

void SvgBuilder::BeginGroup(const std::string& transform, float opacity) {
    _s += "<g";
    if (!transform.empty()) _s += " transform=\"" + transform + "\"";
    if (opacity < 1.0f) _s += " opacity=\"" + Num(opacity, 3) + "\"";
    _s += ">";
    ++_openGroups;
}

void SvgBuilder::EndGroup() {
    // A surplus call is ignored, so no unmatched closing tag is written.
    if (_openGroups == 0) return;
    _s += "</g>";
    --_openGroups;
}

std::string SvgBuilder::Finish() {
    while (_openGroups > 0)
        EndGroup();
    _s += "</svg>";
    // _s is a member, so without the move the whole text would be copied.
    return std::move(_s);
}

} // namespace vx::art
