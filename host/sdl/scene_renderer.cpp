#include "host/sdl/scene_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "art/catalogue.h"
#include "art/svg/svg_builder.h"
#include "platform/log.h"
#include "platform/sdl/font_file.h"

namespace vx::host {
namespace {

// The width and height of an SVG document's root element, as the art writes them.
bool SvgSize(const std::string& svg, float& w, float& h) {
    auto read = [&svg](const char* name, float& out) {
        std::size_t at = svg.find(name);
        if (at == std::string::npos) return false;
        out = std::strtof(svg.c_str() + at + std::strlen(name), nullptr);
        return out > 0;
    };
    return read(" width=\"", w) && read(" height=\"", h);
}

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

int RasterSize(float pixels) {
    // Steps of 4 pixels: a pulsing button reuses a handful of rasters, each drawn unscaled.
    int p = static_cast<int>(std::lround(pixels));
    if (p <= 16) return std::max(p, 1);
    return (p + 2) / 4 * 4;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : _renderer(renderer) {
    art::SetWarningSink([](std::string_view line) { Log::Warning(line); });
    if (!TTF_WasInit() && TTF_Init() != 0)
        Log::Error(std::string("render: fonts unavailable: ") + TTF_GetError());
}

SceneRenderer::~SceneRenderer() {
    Clear();
}

void SceneRenderer::Clear() {
    for (auto& [k, t] : _sprites)
        if (t.texture) SDL_DestroyTexture(t.texture);
    _sprites.clear();
    for (auto& [k, t] : _pixelSprites)
        if (t.second.texture) SDL_DestroyTexture(t.second.texture);
    _pixelSprites.clear();
    for (auto& [k, t] : _texts)
        if (t.texture.texture) SDL_DestroyTexture(t.texture.texture);
    _texts.clear();
    _textLru.clear();
    for (auto& [size, font] : _fonts)
        if (font) TTF_CloseFont(font);
    _fonts.clear();
}

const SceneRenderer::Texture* SceneRenderer::SpriteTexture(const Sprite& sprite, int width, int height) {
    if (sprite.pixels) {
        const PixelImage* img = sprite.pixels.get();
        auto it = _pixelSprites.find(img);
        if (it != _pixelSprites.end() && it->second.first == img->version) return &it->second.second;
        if (it != _pixelSprites.end() && it->second.second.texture)
            SDL_DestroyTexture(it->second.second.texture);
        Texture t;
        if (img->width > 0 && img->height > 0 &&
            img->rgba.size() >= static_cast<std::size_t>(img->width) * img->height * 4) {
            t.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                          img->width, img->height);
            if (t.texture) {
                SDL_UpdateTexture(t.texture, nullptr, img->rgba.data(), img->width * 4);
                SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            }
            t.width = img->width;
            t.height = img->height;
        }
        _pixelSprites[img] = {img->version, t};
        return &_pixelSprites[img].second;
    }
    auto key = std::make_tuple(sprite.key, width, height);
    auto it = _sprites.find(key);
    if (it != _sprites.end()) return &it->second;
    Texture t;
    std::string svg = art::SvgForKey(sprite.key);
    // Backgrounds are soft gradients: rasterised at half size and scaled up smoothly, they look the same and
    // cost a quarter.
    bool soft = sprite.key.rfind("bg/", 0) == 0;
    int rw = soft ? std::max(1, width / 2) : width, rh = soft ? std::max(1, height / 2) : height;
    SDL_Rect crop{0, 0, rw, rh};
    if (soft) {
        // The rasteriser keeps the picture's proportions: raster it to cover the drawn shape, then crop the
        // middle.
        float w = 0, h = 0;
        if (SvgSize(svg, w, h)) {
            float k = std::max(static_cast<float>(rw) / w, static_cast<float>(rh) / h);
            int cw = std::max(rw, static_cast<int>(std::ceil(w * k))),
                ch = std::max(rh, static_cast<int>(std::ceil(h * k)));
            crop = {(cw - rw) / 2, (ch - rh) / 2, rw, rh};
            rw = cw;
            rh = ch;
        }
    }
    if (svg.empty()) {
        Log::Warning("render: no picture for " + sprite.key);
    } else {
        SDL_RWops* rwops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* surface = rwops ? IMG_LoadSizedSVG_RW(rwops, rw, rh) : nullptr;
        if (rwops) SDL_RWclose(rwops);
        if (!surface) {
            Log::Warning("render: the picture " + sprite.key + " could not be drawn: " + IMG_GetError());
        } else {
            // The screen's own format: blits then take the same-format blending path.
            if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
                if (converted) {
                    SDL_FreeSurface(surface);
                    surface = converted;
                }
            }
            t.texture = SDL_CreateTextureFromSurface(_renderer, surface);
            t.width = surface->w;
            t.height = surface->h;
            if (t.texture) {
                SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
            }
            SDL_FreeSurface(surface);
            if (soft && t.texture) t = Upscale(t, crop, width, height);
        }
    }
    return &(_sprites[key] = t);
}

// Scales a half-size raster up once into a texture of the drawn size, so that each frame copies it unscaled.
SceneRenderer::Texture SceneRenderer::Upscale(Texture small, const SDL_Rect& source, int width, int height) {
    SDL_Texture* big =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!big) return small;
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    SDL_Rect clip;
    SDL_bool clipped = SDL_RenderIsClipEnabled(_renderer);
    SDL_RenderGetClipRect(_renderer, &clip);
    SDL_SetRenderTarget(_renderer, big);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    SDL_SetTextureBlendMode(small.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(_renderer, small.texture, &source, nullptr);
    SDL_SetRenderTarget(_renderer, previous);
    if (clipped) SDL_RenderSetClipRect(_renderer, &clip);
    SDL_DestroyTexture(small.texture);
    // Backgrounds are opaque: copying beats blending by far in software.
    SDL_SetTextureBlendMode(big, SDL_BLENDMODE_NONE);
    return {big, width, height};
}

TTF_Font* SceneRenderer::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 6, 400);
    auto it = _fonts.find(pixelSize);
    if (it != _fonts.end()) return it->second;
    const std::filesystem::path& file = platform::FontFile(); // says once when there is none
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    if (!font && !file.empty() && !_fontMissingLogged) {
        Log::Error("render: cannot open the font " + file.string() + ": " + TTF_GetError());
        _fontMissingLogged = true;
    }
    _fonts[pixelSize] = font;
    return font;
}

const SceneRenderer::Texture* SceneRenderer::TextTexture(const std::string& text, int pixelSize,
                                                         Color color) {
    (void)color; // tinted when drawn, so one raster serves every colour
    std::string key = std::to_string(pixelSize) + "|" + text;
    auto it = _texts.find(key);
    if (it != _texts.end()) {
        _textLru.splice(_textLru.begin(), _textLru, it->second.lru);
        return &it->second.texture;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    Texture t;
    if (s) {
        t.texture = SDL_CreateTextureFromSurface(_renderer, s);
        t.width = s->w;
        t.height = s->h;
        SDL_FreeSurface(s);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    if (_texts.size() >= kMaxTexts) {
        const std::string& oldest = _textLru.back();
        auto old = _texts.find(oldest);
        if (old != _texts.end()) {
            if (old->second.texture.texture) SDL_DestroyTexture(old->second.texture.texture);
            _texts.erase(old);
        }
        _textLru.pop_back();
    }
    _textLru.push_front(key);
    TextEntry& e = _texts[key];
    e.texture = t;
    e.lru = _textLru.begin();
    return &e.texture;
}

void SceneRenderer::DrawSprite(const DrawItem& item, int ox, int oy) {
    const Sprite& sprite = *item.sprite;
    float w = std::fabs(item.size.x), h = std::fabs(item.size.y);
    if (w < 0.5f || h < 0.5f) return;
    if (sprite.key == "ui/shade") { // a plain colour over the whole rectangle
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b),
                               Channel(item.color.a));
        SDL_FRect r{ox + item.center.x - w / 2, oy + item.center.y - h / 2, w, h};
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    const Texture* t = SpriteTexture(sprite, RasterSize(w), RasterSize(h));
    if (!t || !t->texture) return;
    SDL_SetTextureColorMod(t->texture, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b));
    SDL_SetTextureAlphaMod(t->texture, Channel(item.color.a));
    float left = ox + item.center.x - w / 2, top = oy + item.center.y - h / 2;
    float fill = item.filled ? std::clamp(item.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (fill <= 0) return;
    if (fill >= 1 || item.fillMethod != FillMethod::Radial360) {
        // A raster within a few pixels of the drawn size is copied unscaled, on whole pixels: the software
        // renderer's fastest path, and no visible difference.
        if (std::fabs(t->width - w) <= 4 && std::fabs(t->height - h) <= 4) {
            w = static_cast<float>(t->width);
            h = static_cast<float>(t->height);
            left = std::round(ox + item.center.x - w / 2);
            top = std::round(oy + item.center.y - h / 2);
        }
        SDL_Rect src{0, 0, t->width, t->height};
        SDL_FRect dst{left, top, w, h};
        if (fill < 1 && item.fillMethod == FillMethod::Horizontal) {
            src.w = std::max(1, static_cast<int>(t->width * fill + 0.5f));
            dst.w = w * fill;
            if (item.fillOrigin == 1) {
                src.x = t->width - src.w;
                dst.x = left + w - dst.w;
            }
        } else if (fill < 1 && item.fillMethod == FillMethod::Vertical) {
            src.h = std::max(1, static_cast<int>(t->height * fill + 0.5f));
            dst.h = h * fill;
            if (item.fillOrigin == 0) { // from the bottom
                src.y = t->height - src.h;
                dst.y = top + h - dst.h;
            }
        }
        if (std::fabs(item.rotation) < 0.01f) {
            SDL_RenderCopyF(_renderer, t->texture, &src, &dst);
            return;
        }
        SDL_FPoint centre{item.center.x + ox - dst.x, item.center.y + oy - dst.y};
        SDL_RenderCopyExF(_renderer, t->texture, &src, &dst, -item.rotation, &centre, SDL_FLIP_NONE);
        return;
    }
    // Radial fill: a fan of triangles from the centre, clockwise from the top.
    constexpr int kSegments = 48;
    std::vector<SDL_Vertex> v;
    SDL_Color c{Channel(item.color.r), Channel(item.color.g), Channel(item.color.b), Channel(item.color.a)};
    float cx = ox + item.center.x, cy = oy + item.center.y;
    int n = std::max(1, static_cast<int>(kSegments * fill));
    auto edge = [&](float a) {
        // Point on the rectangle's border (ellipse for simplicity) at angle a from the top, clockwise.
        float s = std::sin(a), co = std::cos(a);
        return SDL_FPoint{cx + s * w * 0.72f, cy - co * h * 0.72f};
    };
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * 3.14159265f * fill * i / n, a1 = 2 * 3.14159265f * fill * (i + 1) / n;
        SDL_FPoint p0 = edge(a0), p1 = edge(a1);
        auto uv = [&](SDL_FPoint p) {
            return SDL_FPoint{std::clamp((p.x - (cx - w / 2)) / w, 0.0f, 1.0f),
                              std::clamp((p.y - (cy - h / 2)) / h, 0.0f, 1.0f)};
        };
        auto clampP = [&](SDL_FPoint p) {
            return SDL_FPoint{std::clamp(p.x, cx - w / 2, cx + w / 2),
                              std::clamp(p.y, cy - h / 2, cy + h / 2)};
        };
        p0 = clampP(p0);
        p1 = clampP(p1);
        v.push_back({{cx, cy}, c, {0.5f, 0.5f}});
        v.push_back({p0, c, uv(p0)});
        v.push_back({p1, c, uv(p1)});
    }
    SDL_RenderGeometry(_renderer, t->texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void SceneRenderer::DrawText(const DrawItem& item, int ox, int oy) {
    const Text& text = *item.text;
    TextRun run;
    run.text = &text.text;
    run.fontPixels = item.fontPixels;
    run.color = item.color;
    run.align = text.align;
    run.shadow = text.shadow;
    run.autoShrink = text.autoShrink;
    run.center = item.center;
    run.size = item.size;
    run.rotation = item.rotation;
    DrawTextRun(run, ox, oy);
}

void SceneRenderer::DrawTextRun(const TextRun& run, int ox, int oy) {
    int px = static_cast<int>(run.fontPixels + 0.5f);
    if (px < 4 || !run.text || run.text->empty()) return;
    const Texture* t = TextTexture(*run.text, px, run.color);
    if (!t || !t->texture) return;
    float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    // Long words shrink to fit their box rather than spill out of it.
    float boxW = std::fabs(run.size.x);
    if (run.autoShrink && boxW > 1 && w > boxW) {
        float k = boxW / w;
        w *= k;
        h *= k;
    }
    float x = ox + run.center.x - w / 2;
    if (run.align == TextAlign::Left) x = ox + run.center.x - boxW / 2;
    if (run.align == TextAlign::Right) x = ox + run.center.x + boxW / 2 - w;
    float y = oy + run.center.y - h / 2;
    if (run.shadow) {
        float d = std::max(2.0f, px / 24.0f);
        SDL_SetTextureColorMod(t->texture, 10, 12, 40);
        SDL_SetTextureAlphaMod(t->texture, Channel(run.color.a * 0.45f));
        SDL_FRect shadow{std::round(x + d * 0.5f), std::round(y + d), w, h};
        if (std::fabs(run.rotation) < 0.01f)
            SDL_RenderCopyF(_renderer, t->texture, nullptr, &shadow);
        else
            SDL_RenderCopyExF(_renderer, t->texture, nullptr, &shadow, -run.rotation, nullptr, SDL_FLIP_NONE);
    }
    SDL_SetTextureColorMod(t->texture, Channel(run.color.r), Channel(run.color.g), Channel(run.color.b));
    SDL_SetTextureAlphaMod(t->texture, Channel(run.color.a));
    SDL_FRect dst{std::round(x), std::round(y), w, h};
    if (std::fabs(run.rotation) < 0.01f)
        SDL_RenderCopyF(_renderer, t->texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(_renderer, t->texture, nullptr, &dst, -run.rotation, nullptr, SDL_FLIP_NONE);
}

// A filled rounded rectangle with an optional rim, as triangles: the fill fans out from the centre (the shape
// is convex) and the rim is a band between the outer edge and the fill's edge.
void SceneRenderer::DrawRoundedRect(const platform::OverlayItem& item, float scale, int ox, int oy) {
    const float x = ox + item.rect.x * scale, y = oy + item.rect.y * scale;
    const float w = item.rect.w * scale, h = item.rect.h * scale;
    if (w < 0.5f || h < 0.5f) return;
    const float rim = std::clamp(item.rimWidth * scale, 0.0f, std::min(w, h) / 2);
    const float radius = std::clamp(item.radius * scale, 0.0f, std::min(w, h) / 2);
    auto colour = [](const platform::OverlayColor& c) {
        return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    };
    if (radius < 0.5f && rim < 0.5f) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        SDL_Color c = colour(item.color);
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
        SDL_FRect r{x, y, w, h};
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    const int segments = std::clamp(static_cast<int>(radius / 3), 3, 16);
    auto contour = [&](float inset) {
        std::vector<SDL_FPoint> points;
        const float r = std::max(0.0f, radius - inset);
        const float l = x + inset, t = y + inset, rr = x + w - inset, b = y + h - inset;
        const float centres[4][2] = {{rr - r, t + r}, {rr - r, b - r}, {l + r, b - r}, {l + r, t + r}};
        for (int corner = 0; corner < 4; ++corner) {
            for (int i = 0; i <= segments; ++i) {
                const float a = (-90.0f + 90.0f * corner + 90.0f * i / segments) * 3.14159265f / 180.0f;
                points.push_back(
                    {centres[corner][0] + r * std::cos(a), centres[corner][1] + r * std::sin(a)});
            }
        }
        return points;
    };
    std::vector<SDL_Vertex> v;
    const std::vector<SDL_FPoint> inner = contour(rim);
    const SDL_Color fill = colour(item.color);
    const SDL_FPoint centre{x + w / 2, y + h / 2};
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const SDL_FPoint& a = inner[i];
        const SDL_FPoint& b = inner[(i + 1) % inner.size()];
        v.push_back({centre, fill, {0, 0}});
        v.push_back({a, fill, {0, 0}});
        v.push_back({b, fill, {0, 0}});
    }
    if (rim >= 0.5f && item.rim.a > 0) {
        const std::vector<SDL_FPoint> outer = contour(0);
        const SDL_Color edge = colour(item.rim);
        for (std::size_t i = 0; i < outer.size(); ++i) {
            const std::size_t j = (i + 1) % outer.size();
            v.push_back({outer[i], edge, {0, 0}});
            v.push_back({outer[j], edge, {0, 0}});
            v.push_back({inner[i], edge, {0, 0}});
            v.push_back({inner[i], edge, {0, 0}});
            v.push_back({outer[j], edge, {0, 0}});
            v.push_back({inner[j], edge, {0, 0}});
        }
    }
    SDL_RenderGeometry(_renderer, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void SceneRenderer::DrawView(const FrameView& view, int x, int y, int w, int h) {
    DrawFrame(view.list, x, y, w, h);
    DrawOverlays(view.overlays, view.overlayScale, x, y);
}

void SceneRenderer::DrawOverlays(const std::vector<platform::OverlayFrame>& overlays, float scale, int x,
                                 int y) {
    const float k = scale;
    for (const platform::OverlayFrame& frame : overlays) {
        for (const platform::OverlayItem& item : frame.items()) {
            const Vec2 centre{item.rect.centerX() * k, item.rect.centerY() * k};
            const Color tint{item.color.r, item.color.g, item.color.b, item.color.a};
            switch (item.kind) {
            case platform::OverlayItem::Kind::RoundedRect:
                DrawRoundedRect(item, k, x, y);
                break;
            case platform::OverlayItem::Kind::Sprite: {
                if (item.key.empty() || item.color.a <= 0.001f) break;
                Sprite sprite;
                sprite.key = item.key;
                DrawItem d;
                d.sprite = &sprite;
                d.center = centre;
                d.size = {item.rect.w * k, item.rect.h * k};
                d.color = tint;
                DrawSprite(d, x, y);
                break;
            }
            case platform::OverlayItem::Kind::Text: {
                if (item.color.a <= 0.001f) break;
                TextRun run;
                run.text = &item.text;
                run.fontPixels = item.fontSize * k;
                run.color = tint;
                run.align = item.align == platform::OverlayTextAlign::Left    ? TextAlign::Left
                            : item.align == platform::OverlayTextAlign::Right ? TextAlign::Right
                                                                              : TextAlign::Center;
                run.center = centre;
                run.size = {item.rect.w * k, item.rect.h * k};
                DrawTextRun(run, x, y);
                break;
            }
            }
        }
    }
}

void SceneRenderer::DrawFrame(const DrawList& list, int x, int y, int w, int h) {
    // A background that covers the whole picture makes clearing it first wasted work.
    bool covered = false;
    if (!list.items.empty()) {
        const DrawItem& first = list.items.front();
        covered = first.kind == DrawItem::Kind::Sprite && first.sprite &&
                  first.sprite->key.rfind("bg/", 0) == 0 && first.color.a >= 1 &&
                  first.center.x - first.size.x / 2 <= x + 0.5f &&
                  first.center.y - first.size.y / 2 <= y + 0.5f &&
                  first.center.x + first.size.x / 2 >= x + w - 0.5f &&
                  first.center.y + first.size.y / 2 >= y + h - 0.5f;
    }
    if (!covered) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, Channel(list.clearColor.r), Channel(list.clearColor.g),
                               Channel(list.clearColor.b), 255);
        SDL_Rect r{x, y, w, h};
        SDL_RenderFillRect(_renderer, &r);
    }
    Draw(list, x, y);
}

void SceneRenderer::Draw(const DrawList& list, int offsetX, int offsetY) {
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawItem::Kind::Sprite && item.sprite)
            DrawSprite(item, offsetX, offsetY);
        else if (item.kind == DrawItem::Kind::Text && item.text)
            DrawText(item, offsetX, offsetY);
    }
}

} // namespace vx::host
