/*
 * Gathers what one frame shows into a FrameView and hashes the result into a 64-bit signature.
 * DescribeFrame fills the view first and hashes it last, since the hash reads the finished list
 * and overlays back from the view. AddItem and AddOverlayItem feed one running Signature, so the
 * order of items counts as well as their contents. The list's ahead items stay out of the hash
 * because they are not drawn.
 */
#include "engine/frame.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vx {
namespace {

// FNV-1a over 64-bit words: the picture's signature, not a cryptographic digest.
class Signature {
public:
    void Add(uint64_t v) {
        _h ^= v;
        _h *= 0x100000001b3ull;
    }
    // Hashes the bit pattern, so 0 and -0 count as different; that costs at most one needless
    // redraw.
    void Add(float v) {
        uint32_t bits = 0; // std::bit_cast, which the web's standard library lacks
        std::memcpy(&bits, &v, sizeof bits);
        Add(static_cast<uint64_t>(bits));
    }
    void Add(Vec2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    // The length goes in first, so that "ab" then "c" differs from "a" then "bc". Eleven bytes
    // become the length, one full word and a tail of three bytes padded with zeros.
    void Add(std::string_view s) {
        Add(static_cast<uint64_t>(s.size()));
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            Add(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, s.data() + i, s.size() - i);
        Add(tail);
    }
    void Add(const platform::OverlayRect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.w);
        Add(r.h);
    }
    void Add(const platform::OverlayColor& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    uint64_t value() const { return _h; }

private:
    uint64_t _h = 0xcbf29ce484222325ull;
};

void AddItem(Signature& s, const DrawItem& d) {
    s.Add(static_cast<uint64_t>(d.kind));
    s.Add(d.center);
    s.Add(d.size);
    s.Add(d.rotation);
    s.Add(d.color);
    if (d.sprite) {
        s.Add(d.sprite->key);
        // The address tells buffers apart; the version is added because pixels changed in place
        // would keep their address.
        s.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(d.sprite->pixels.get())));
        if (d.sprite->pixels) s.Add(d.sprite->pixels->version);
    }
    if (d.text) {
        s.Add(d.text->text);
        s.Add(static_cast<uint64_t>(d.text->align) | (d.text->shadow ? 4u : 0u) |
              (d.text->autoShrink ? 8u : 0u));
        s.Add(d.fontPixels);
    }
    s.Add(static_cast<uint64_t>(d.filled) | static_cast<uint64_t>(d.fillMethod) << 1 |
          static_cast<uint64_t>(static_cast<uint32_t>(d.fillOrigin)) << 8);
    s.Add(d.fillAmount);
    s.Add(d.pictureScale);
    if (d.text) s.Add(static_cast<uint64_t>(d.text->lines));
}

void AddOverlayItem(Signature& s, const platform::OverlayItem& item) {
    s.Add(static_cast<uint64_t>(item.kind) | static_cast<uint64_t>(item.align) << 4);
    s.Add(item.rect);
    s.Add(item.color);
    s.Add(item.radius);
    s.Add(item.rim);
    s.Add(item.rimWidth);
    s.Add(item.key);
    s.Add(item.text);
    s.Add(item.fontSize);
}

} // namespace

void DescribeFrame(Scene& scene, const platform::OverlayStack* overlays, FrameView& out) {
    const ScreenInfo& screen = scene.screen();
    out.width = screen.width;
    out.height = screen.height;
    BuildDrawList(scene, out.list);
    // The caller may pass the same view each frame, so last frame's overlays must go even when
    // there are none now.
    out.overlays.clear();
    const platform::OverlayCanvas canvas =
        platform::OverlayCanvas::ForScreen(screen.width, screen.height, scene.clock().realtime);
    out.overlayScale = canvas.scale;
    if (overlays && !overlays->empty()) out.overlays = overlays->Describe(canvas.view);

    Signature s;
    // Width takes the upper half and height the lower, so 1920x1080 and 1080x1920 differ.
    s.Add(static_cast<uint64_t>(static_cast<uint32_t>(out.width)) << 32 | static_cast<uint32_t>(out.height));
    s.Add(out.list.clearColor);
    for (const DrawItem& d : out.list.items)
        AddItem(s, d);
    for (const platform::OverlayFrame& f : out.overlays)
        for (const platform::OverlayItem& item : f.items())
            AddOverlayItem(s, item);
    out.signature = s.value();
}

} // namespace vx
