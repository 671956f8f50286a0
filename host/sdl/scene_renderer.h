#pragma once
// Draws a frame's draw list with an SDL renderer: sprites rasterised from the art's SVG at the size they are
// drawn (and cached), text through SDL2_ttf (cached per string, size and colour).

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/draw_list.h"
#include "engine/frame.h"
#include "platform/overlay.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace vx::host {

class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the renderer's current target, offset by the viewport's corner.
    void Draw(const DrawList& list, int offsetX = 0, int offsetY = 0);
    // A whole picture in the rectangle: cleared to the list's colour unless a background covers it, then
    // drawn.
    void DrawFrame(const DrawList& list, int x, int y, int w, int h);
    // The overlays of local services, described in their canvas, above a frame whose corner is at (x, y).
    void DrawOverlays(const std::vector<platform::OverlayFrame>& overlays, float scale, int x, int y);
    // A frame's whole picture: the scene, then the overlays above it.
    void DrawView(const FrameView& view, int x, int y, int w, int h);
    std::size_t spriteCount() const { return _sprites.size(); }
    void Clear();

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    const Texture* SpriteTexture(const Sprite& sprite, int width, int height);
    const Texture* TextTexture(const std::string& text, int pixelSize, Color color);
    TTF_Font* Font(int pixelSize);
    Texture Upscale(Texture small, const SDL_Rect& source, int width, int height);
    void DrawSprite(const DrawItem& item, int ox, int oy);
    void DrawText(const DrawItem& item, int ox, int oy);
    struct TextRun {
        const std::string* text = nullptr;
        float fontPixels = 0;
        Color color;
        TextAlign align = TextAlign::Center;
        bool shadow = true;
        bool autoShrink = true;
        Vec2 center, size; // the box, screen pixels
        float rotation = 0;
    };
    void DrawTextRun(const TextRun& run, int ox, int oy);
    void DrawRoundedRect(const platform::OverlayItem& item, float scale, int ox, int oy);

    SDL_Renderer* _renderer;
    std::map<std::tuple<std::string, int, int>, Texture> _sprites;
    std::map<const PixelImage*, std::pair<uint64_t, Texture>> _pixelSprites;
    std::unordered_map<int, TTF_Font*> _fonts;
    struct TextEntry {
        Texture texture;
        std::list<std::string>::iterator lru;
    };
    std::unordered_map<std::string, TextEntry> _texts;
    std::list<std::string> _textLru;
    bool _fontMissingLogged = false;
    static constexpr std::size_t kMaxTexts = 400;
};

// Rounds a drawn size up so that small changes (tweens) reuse one raster.
int RasterSize(float pixels);

} // namespace vx::host
