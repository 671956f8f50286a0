#pragma once
// Overlays of local services: what a real SDK draws over the game (a rating dialog, a full-screen
// advertisement with its countdown and close control). The host draws them above the scene, and hands them
// presses and the back key before the game sees any.
//
// An overlay describes itself anew each frame as a few primitives and named hit regions, in the overlay
// canvas: reference pixels of the 1080 x 1920 canvas with the origin at the screen's top left and y down.
// Like the game's own canvas it grows along the screen's longer side, so a tablet's is wider than 1080; a
// dialog centres itself on the canvas size it is given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::platform {

struct OverlayColor {
    float r = 1, g = 1, b = 1, a = 1;
    // 0xRRGGBB with an optional alpha.
    static constexpr OverlayColor Hex(uint32_t rgb, float alpha = 1) {
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
    }
    constexpr OverlayColor WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

struct OverlayRect {
    float x = 0, y = 0, w = 0, h = 0; // top left corner and size
    constexpr bool Contains(float px, float py) const {
        return px >= x && px <= x + w && py >= y && py <= y + h;
    }
    constexpr float centerX() const { return x + w / 2; }
    constexpr float centerY() const { return y + h / 2; }
    // A rectangle of that size centred on a point.
    static constexpr OverlayRect Centered(float cx, float cy, float w, float h) {
        return {cx - w / 2, cy - h / 2, w, h};
    }
};

enum class OverlayTextAlign { Left, Center, Right };

struct OverlayItem {
    enum class Kind { RoundedRect, Sprite, Text };
    Kind kind = Kind::RoundedRect;
    OverlayRect rect;
    OverlayColor color;           // fill, sprite tint or text colour
    float radius = 0;             // RoundedRect: corner radius
    OverlayColor rim{0, 0, 0, 0}; // RoundedRect: an outline inside the edge
    float rimWidth = 0;           //
    std::string key;              // Sprite: an art catalogue key ("icon/star_filled", "panel/800x600")
    std::string text;             // Text: one line, shrunk to the rectangle's width when longer
    float fontSize = 48;          // Text: canvas pixels
    OverlayTextAlign align = OverlayTextAlign::Center;
};

struct OverlayRegion {
    std::string name;
    OverlayRect rect;
};

// What an overlay shows in one frame, back to front, and where it takes presses (later regions on top).
class OverlayFrame {
public:
    void RoundedRect(OverlayRect rect, float radius, OverlayColor fill, OverlayColor rim = {0, 0, 0, 0},
                     float rimWidth = 0);
    void Sprite(std::string key, OverlayRect rect, OverlayColor tint = {});
    void Text(std::string text, OverlayRect box, float fontSize, OverlayColor color = {},
              OverlayTextAlign align = OverlayTextAlign::Center);
    void Region(std::string name, OverlayRect rect);

    const std::vector<OverlayItem>& items() const { return _items; }
    const std::vector<OverlayRegion>& regions() const { return _regions; }
    // The topmost region under the point, or none.
    const OverlayRegion* RegionAt(float x, float y) const;
    const OverlayRegion* FindRegion(const std::string& name) const;

private:
    std::vector<OverlayItem> _items;
    std::vector<OverlayRegion> _regions;
};

// The overlay canvas of one frame.
struct OverlayView {
    float width = 1080, height = 1920; // canvas pixels
    double realtime = 0;               // real seconds of the run, for countdowns and small animations
};

// Between screen pixels and overlay canvas pixels, for a screen of a given size.
struct OverlayCanvas {
    static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;
    float scale = 1; // screen pixels per canvas pixel
    OverlayView view;

    static OverlayCanvas ForScreen(int screenWidth, int screenHeight, double realtime = 0);
    void ToCanvas(float sx, float sy, float& cx, float& cy) const {
        cx = sx / scale;
        cy = sy / scale;
    }
    void ToScreen(float cx, float cy, float& sx, float& sy) const {
        sx = cx * scale;
        sy = cy * scale;
    }
};

class Overlay {
public:
    virtual ~Overlay() = default;
    virtual void Describe(OverlayFrame& frame, const OverlayView& view) const = 0;
    // A press that went down and came up on the same region of this overlay. A modal overlay also hears
    // presses outside its regions, with an empty name.
    virtual void OnPress(const std::string& region) = 0;
    // The back key while this is the topmost modal overlay: close or cancel.
    virtual void OnBack() = 0;
    // A modal overlay takes every press and the back key while it is up; another takes only presses on its
    // regions and lets the rest through to what lies below.
    virtual bool Modal() const { return true; }
};

// The overlays of one run, bottom to top. Services push and remove their own overlays; the stack never owns
// them. Everything runs on the main loop; an overlay may remove itself (or push another) inside OnPress or
// OnBack.
class OverlayStack {
public:
    void Push(Overlay* overlay);
    void Remove(const Overlay* overlay);
    bool Contains(const Overlay* overlay) const;
    bool empty() const { return _overlays.empty(); }
    std::size_t size() const { return _overlays.size(); }
    // The overlays, bottom first.
    const std::vector<Overlay*>& overlays() const { return _overlays; }
    bool ModalUp() const;

    // Every overlay's frame, bottom first.
    std::vector<OverlayFrame> Describe(const OverlayView& view) const;

    // Pointer routing in canvas pixels. True when the press belongs to the overlays: the game must not see
    // it. A press that went down on an overlay comes up on it too; one that went down in the game while no
    // modal overlay was up, but comes up after one opened, is taken as well.
    bool PointerDown(float x, float y, const OverlayView& view);
    bool PointerUp(float x, float y, const OverlayView& view);
    // The back key: true when a modal overlay took it.
    bool Back();

    // The named region of the topmost overlay that has one, for drivers that press controls by name.
    std::optional<OverlayRect> FindRegion(const std::string& name, const OverlayView& view) const;

private:
    struct Target {
        Overlay* overlay = nullptr;
        std::string region;
    };
    // The overlay and region a press at the point goes to, or none when it falls through to the game.
    std::optional<Target> HitTest(float x, float y, const OverlayView& view) const;

    std::vector<Overlay*> _overlays;
    std::optional<Target> _captured; // the press that went down on an overlay, until it comes up
};

} // namespace vx::platform
