#pragma once
// Draws a frame's draw list: sprites rasterised from the art's SVG at the size they are drawn (and cached),
// text through SDL2_ttf (cached per string and size; tinted when drawn). Either through an SDL renderer (a
// graphics card), or straight into a 32-bit surface through the software canvas when there is none.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/draw_list.h"
#include "engine/frame.h"
#include "host/sdl/software_canvas.h"
#include "platform/overlay.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace vx::host {

class RasterCache;

class SceneRenderer {
public:
    // Draws with the renderer: its textures, its blending, its rotations.
    explicit SceneRenderer(SDL_Renderer* renderer);
    // Draws into the surface's pixels (32-bit ARGB or XRGB) with the software canvas.
    explicit SceneRenderer(SDL_Surface* target);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Another surface to draw into (a window's, after it was resized); what is cached stays.
    void Retarget(SDL_Surface* target);
    // Rasters kept on disk between runs; none: made every run.
    void SetCache(std::shared_ptr<RasterCache> cache);
    // Draws into the current target, offset by the viewport's corner.
    void Draw(const DrawList& list, int offsetX = 0, int offsetY = 0);
    // A whole picture in the rectangle: cleared to the list's colour unless a background covers it, then
    // drawn.
    void DrawFrame(const DrawList& list, int x, int y, int w, int h);
    // The overlays of local services, described in their canvas, above a frame whose corner is at (x, y).
    void DrawOverlays(const std::vector<platform::OverlayFrame>& overlays, float scale, int x, int y);
    // A frame's whole picture, clipped to its rectangle: the scene, then the overlays above it.
    void DrawView(const FrameView& view, int x, int y, int w, int h);
    // Fills a rectangle of the target with an opaque colour (the window's bars around the picture).
    void FillOpaque(int x, int y, int w, int h, Color color);
    // The target's pixels were changed or lost since the last frame: the next one is drawn whole. (Otherwise
    // the software canvas draws again only where a frame differs from the one before.)
    void Invalidate();
    void Clear();
    // A text broken onto at most `lines` lines no wider than `width` where it can be (at the space that
    // evens the lines out), for a font of `pixels`, as a label of that many lines draws it; and how wide the
    // widest of them comes out.
    const std::vector<std::string>& Lines(const std::string& text, int pixels, float width, int lines);
    float LineWidth(const std::string& line, int pixels);
    // Makes the pictures an item will need (a view's items drawn ahead get theirs, a few milliseconds'
    // worth each frame); false when they were made already.
    bool MakeAhead(const DrawItem& item);
    // Where the last frame drawn into a surface changed it, in the target's pixels; null when there is no
    // telling (a renderer's target): then all of it.
    const std::vector<RasterRect>* Changed() const { return _canvas ? &_canvas->drawn() : nullptr; }

private:
    struct Texture {
        SDL_Texture* texture = nullptr; // drawing through a renderer
        std::shared_ptr<Raster> raster; // drawing into a surface
        int width = 0, height = 0;
        bool usable() const { return texture || raster; }
    };
    void Release(Texture& t);
    // The raster itself in software, else a texture of its pixels (sampled linearly when scaled if smooth).
    Texture Make(std::shared_ptr<Raster> raster, bool smooth);
    std::shared_ptr<Raster> Rasterise(const std::string& key, const std::string& svg, int width, int height);
    // A picture straight to a graphics card's texture, without a raster of our own in between.
    Texture CardTexture(const std::string& key, const std::string& svg, int width, int height);
    Texture CardTextureOf(SDL_Surface* surface, bool smooth);
    const std::string& FontIdentity();
    const Texture* SpriteTexture(const Sprite& sprite, int width, int height);
    const Texture* TextTexture(const std::string& text, int pixelSize);
    // The word in its colour inside an outline of another, in one raster: drawn untinted, one blend instead
    // of nine tinted copies.
    const Texture* OutlinedTextTexture(const std::string& text, int pixelSize, Color fill, Color outline,
                                       int radius);
    TTF_Font* Font(int pixelSize, int outline = 0);
    void SetClip(const SDL_Rect* clip);
    void DrawItemAt(const DrawItem& item, int ox, int oy);
    // The item is an opaque picture over the whole rectangle (x, y, w, h) of the target, drawn as it is.
    bool Covers(const DrawItem& item, int x, int y, int w, int h);
    void DrawSprite(const DrawItem& item, int ox, int oy);
    // The part of a raster at another size, scaled once and kept (software).
    const Raster* Scaled(const Raster& raster, const SDL_Rect& source, int w, int h);
    // A texture over the rectangle (left, top, w, h) of the picture, `source` its part, turned about `pivot`;
    // `momentary`: stretched for a moment (a panel growing in), each frame another size.
    void DrawPart(const Texture& t, const SDL_Rect& source, float left, float top, float w, float h,
                  float rotation, Vec2 pivot, Color tint, bool momentary = false);
    void DrawText(const DrawItem& item, int ox, int oy);
    struct TextRun {
        const std::string* text = nullptr;
        float fontPixels = 0;
        Color color;
        TextAlign align = TextAlign::Center;
        bool shadow = true;
        Color outline = Color::Clear();
        bool autoShrink = true;
        Vec2 center, size; // the box, screen pixels
        float rotation = 0;
        int lines = 1;
        float pictureScale = 1; // drawn this much larger than the size it stands at
    };
    std::unordered_map<std::string, std::vector<std::string>> _lines;
    void DrawTextRun(const TextRun& run, int ox, int oy);
    void DrawRoundedRect(const platform::OverlayItem& item, float scale, int ox, int oy);
    // A panel's glass as triangles (a graphics card's renderer); false for a key it cannot read.
    bool DrawGlassPanel(const DrawItem& item, int ox, int oy);

    SDL_Renderer* _renderer = nullptr;
    bool _graphicsCard = false;     // the renderer is a graphics card's (it scales and blends for us)
    SDL_Surface* _target = nullptr; // the software canvas draws into this
    std::unique_ptr<SoftwareCanvas> _canvas;
    std::shared_ptr<RasterCache> _cache;
    std::vector<std::shared_ptr<Raster>> _kept; // what the frame's recorded drawing reads
    std::string _fontIdentity;
    std::map<std::tuple<std::string, int, int>, Texture> _sprites;
    // Pictures of the game's own (the cross-promotion's), by the image they were made from; one not drawn
    // for a while is let go, as its image may be gone.
    struct PixelSprite {
        uint64_t version = 0;
        uint64_t drawnAt = 0; // the view it was last drawn in
        Texture texture;
    };
    std::map<const PixelImage*, PixelSprite> _pixelSprites;
    uint64_t _views = 0; // views drawn
    static constexpr uint64_t kPixelSpriteViews = 120;
    std::unordered_map<int, TTF_Font*> _fonts; // by size and outline
    // Textures kept up to a count (and, in software, a size), the least recently used going first.
    template <class Key> class Lru {
    public:
        explicit Lru(std::size_t capacity, std::size_t maxBytes = SIZE_MAX)
            : _capacity(capacity), _maxBytes(maxBytes) {}
        const Texture* Find(const Key& key) {
            auto it = _entries.find(key);
            if (it == _entries.end()) return nullptr;
            _order.splice(_order.begin(), _order, it->second.position);
            return &it->second.texture;
        }
        // Keeps the texture; `release` is handed the one that makes room.
        template <class Release> const Texture* Insert(const Key& key, Texture texture, Release release) {
            const std::size_t bytes = texture.raster ? texture.raster->bytes() : 0;
            while (!_order.empty() && (_entries.size() >= _capacity || _bytes + bytes > _maxBytes)) {
                auto old = _entries.find(_order.back());
                _bytes -= old->second.texture.raster ? old->second.texture.raster->bytes() : 0;
                release(old->second.texture);
                _entries.erase(old);
                _order.pop_back();
            }
            _bytes += bytes;
            _order.push_front(key);
            Entry& e = _entries[key];
            e.texture = texture;
            e.position = _order.begin();
            return &e.texture;
        }
        template <class Release> void Clear(Release release) {
            for (auto& [k, e] : _entries)
                release(e.texture);
            _entries.clear();
            _order.clear();
            _bytes = 0;
        }

    private:
        struct Entry {
            Texture texture;
            typename std::list<Key>::iterator position;
        };
        std::size_t _capacity, _maxBytes, _bytes = 0;
        std::map<Key, Entry> _entries;
        std::list<Key> _order; // most recent first
    };
    Lru<std::string> _texts{400};
    Lru<std::tuple<int, int, float, float, uint32_t, uint32_t>> _panels{
        48}; // the overlays' rounded rectangles
    Lru<std::tuple<uint64_t, int, int, int, int, int, int>> _scaled{
        96, 16u << 20}; // rasters drawn at another size
    bool _fontMissingLogged = false;
};

// Rounds a drawn size up so that small changes (tweens) reuse one raster.
int RasterSize(float pixels);

} // namespace vx::host
