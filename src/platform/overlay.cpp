/*
 * Builds overlay frames and routes pointer and back-key input through the stack. Hit tests and
 * name lookups keep no layout: they have the overlays describe themselves afresh and walk from the
 * top down, no further than a modal one. PointerDown stores its target in _captured; PointerUp
 * tests again and calls OnPress only when overlay and region both match. Remove also clears the
 * overlay of a held press, so it must come before an overlay is destroyed.
 */
#include "platform/overlay.h"

#include <algorithm>

namespace vx::platform {

void OverlayFrame::RoundedRect(OverlayRect rect, float radius, OverlayColor fill, OverlayColor rim,
                               float rimWidth) {
    OverlayItem item;
    item.kind = OverlayItem::Kind::RoundedRect;
    item.rect = rect;
    item.color = fill;
    item.radius = radius;
    item.rim = rim;
    item.rimWidth = rimWidth;
    _items.push_back(std::move(item));
}

void OverlayFrame::Sprite(std::string key, OverlayRect rect, OverlayColor tint) {
    OverlayItem item;
    item.kind = OverlayItem::Kind::Sprite;
    item.key = std::move(key);
    item.rect = rect;
    item.color = tint;
    _items.push_back(std::move(item));
}

void OverlayFrame::Text(std::string text, OverlayRect box, float fontSize, OverlayColor color,
                        OverlayTextAlign align) {
    OverlayItem item;
    item.kind = OverlayItem::Kind::Text;
    item.text = std::move(text);
    item.rect = box;
    item.fontSize = fontSize;
    item.color = color;
    item.align = align;
    _items.push_back(std::move(item));
}

void OverlayFrame::Region(std::string name, OverlayRect rect) {
    _regions.push_back({std::move(name), rect});
}

// Rectangles include their edges, so on an edge shared by two regions the later one wins. The
// pointer leads into _regions and holds only until another region is added or the frame ends.
const OverlayRegion* OverlayFrame::RegionAt(float x, float y) const {
    for (auto it = _regions.rbegin(); it != _regions.rend(); ++it)
        if (it->rect.Contains(x, y)) return &*it;
    return nullptr;
}

const OverlayRegion* OverlayFrame::FindRegion(const std::string& name) const {
    for (auto it = _regions.rbegin(); it != _regions.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// The smaller ratio becomes the scale, so the reference canvas fits both ways and the other side
// grows: 1536 x 2048 gives min(1.422, 1.067) and a canvas of 1440 x 1920. Sizes below 1 count as
// 1, which keeps the scale above zero for the divisions.
OverlayCanvas OverlayCanvas::ForScreen(int screenWidth, int screenHeight, double realtime) {
    OverlayCanvas c;
    const float w = static_cast<float>(std::max(screenWidth, 1)),
                h = static_cast<float>(std::max(screenHeight, 1));
    c.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    c.view.width = w / c.scale;
    c.view.height = h / c.scale;
    c.view.realtime = realtime;
    return c;
}

void OverlayStack::Push(Overlay* overlay) {
    if (!overlay) return;
    // An overlay pushed again moves to the top instead of being listed twice, and a press held on
    // it is dropped.
    Remove(overlay);
    _overlays.push_back(overlay);
}

void OverlayStack::Remove(const Overlay* overlay) {
    _overlays.erase(std::remove(_overlays.begin(), _overlays.end(), overlay), _overlays.end());
    if (_captured && _captured->overlay == overlay) _captured->overlay = nullptr; // the press stays taken
}

bool OverlayStack::Contains(const Overlay* overlay) const {
    return std::find(_overlays.begin(), _overlays.end(), overlay) != _overlays.end();
}

bool OverlayStack::ModalUp() const {
    return std::any_of(_overlays.begin(), _overlays.end(), [](const Overlay* o) { return o->Modal(); });
}

std::vector<OverlayFrame> OverlayStack::Describe(const OverlayView& view) const {
    std::vector<OverlayFrame> frames(_overlays.size());
    for (std::size_t i = 0; i < _overlays.size(); ++i)
        _overlays[i]->Describe(frames[i], view);
    return frames;
}

std::optional<OverlayStack::Target> OverlayStack::HitTest(float x, float y, const OverlayView& view) const {
    for (auto it = _overlays.rbegin(); it != _overlays.rend(); ++it) {
        OverlayFrame frame;
        (*it)->Describe(frame, view);
        if (const OverlayRegion* r = frame.RegionAt(x, y)) return Target{*it, r->name};
        // With the empty name, a press that starts and ends outside the regions of a modal overlay
        // matches itself in PointerUp.
        if ((*it)->Modal()) return Target{*it, std::string()};
    }
    return std::nullopt;
}

bool OverlayStack::PointerDown(float x, float y, const OverlayView& view) {
    _captured = HitTest(x, y, view);
    return _captured.has_value();
}

bool OverlayStack::PointerUp(float x, float y, const OverlayView& view) {
    // Taken out before OnPress runs, so the callback may change the stack while the region name
    // passed to it stays valid.
    std::optional<Target> down = std::move(_captured);
    _captured.reset();
    if (!down) return ModalUp();
    if (!down->overlay || !Contains(down->overlay)) return true; // it went away while held
    std::optional<Target> up = HitTest(x, y, view);
    if (up && up->overlay == down->overlay && up->region == down->region)
        down->overlay->OnPress(down->region);
    return true;
}

bool OverlayStack::Back() {
    for (auto it = _overlays.rbegin(); it != _overlays.rend(); ++it) {
        if (!(*it)->Modal()) continue;
        (*it)->OnBack();
        // Returns at once because OnBack may have changed _overlays and made the iterator invalid.
        return true;
    }
    return false;
}

std::optional<OverlayRect> OverlayStack::FindRegion(const std::string& name, const OverlayView& view) const {
    for (auto it = _overlays.rbegin(); it != _overlays.rend(); ++it) {
        OverlayFrame frame;
        (*it)->Describe(frame, view);
        if (const OverlayRegion* r = frame.FindRegion(name)) return r->rect;
        if ((*it)->Modal()) break; // what lies under a modal overlay cannot be pressed
    }
    return std::nullopt;
}

} // namespace vx::platform
