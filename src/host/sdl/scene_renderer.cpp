/*
 * Draws lists of items and overlays either into a memory surface through a SoftwareCanvas or
 * through an SDL_Renderer; which of _canvas and _renderer is set picks the path. DrawView is the
 * way in for a frame: it clips, draws the items and the overlays over them, replays what the
 * canvas recorded, then makes a few pictures ahead. Sprites and words fetch their raster or
 * texture from caches keyed by content and size, and mostly end in DrawPart. Rasters used by the
 * canvas are held in _kept until the replay, as a cache may let them go before it.
 */
#include "host/sdl/scene_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "art/catalogue.h"
#include "art/svg/svg_builder.h"
#include "host/sdl/raster_cache.h"
#include "platform/log.h"
#include "platform/sdl/font_file.h"

namespace vx::host {
namespace {

// The width and height of an SVG document's root element, as the art writes them.
bool SvgSize(const std::string& svg, float& w, float& h) {
    // The space at the start of each searched name matters: without it, width would also be found
    // inside stroke-width. The first match is taken, so the root element must carry the attribute.
    // A missing or non-positive size returns false, and the caller then keeps the size it asked
    // for.
    auto read = [&svg](const char* name, float& out) {
        std::size_t at = svg.find(name);
        if (at == std::string::npos) return false;
        out = std::strtof(svg.c_str() + at + std::strlen(name), nullptr);
        return out > 0;
    };
    return read(" width=\"", w) && read(" height=\"", h);
}

// Rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. Values outside 0 to 1 are clamped
// first, since the cast alone would not hold them.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Alpha in the top byte, then red, green and blue. DrawRoundedRect uses the number as part of a
// panel's cache key.
uint32_t Packed(const platform::OverlayColor& c) {
    return static_cast<uint32_t>(Channel(c.a)) << 24 | static_cast<uint32_t>(Channel(c.r)) << 16 |
           static_cast<uint32_t>(Channel(c.g)) << 8 | Channel(c.b);
}

// A point turned `degrees` anticlockwise on screen (y down) about a pivot.
Vec2 Turned(Vec2 p, Vec2 pivot, float degrees) {
    // With y growing downwards the signs differ from the textbook form. A point 10 to the right of
    // the pivot, turned 90 degrees, gets dx * c = 0 and y - 10, so it lands above the pivot.
    const float t = degrees * std::numbers::pi_v<float> / 180.0f, c = std::cos(t), s = std::sin(t);
    const float dx = p.x - pivot.x, dy = p.y - pivot.y;
    return {pivot.x + dx * c + dy * s, pivot.y - dx * s + dy * c};
}

// A surface's pixels as a raster: premultiplied and classified.
std::shared_ptr<Raster> RasterOf(SDL_Surface* surface) {
    // The surface stays the caller's to free; just the converted copy is freed here. The pitch is
    // passed in pixels, as rows may be longer than the width.
    if (!surface) return nullptr;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    SDL_LockSurface(argb);
    auto r =
        Raster::FromStraight(static_cast<const uint32_t*>(argb->pixels), argb->w, argb->h, argb->pitch / 4);
    SDL_UnlockSurface(argb);
    if (argb != surface) SDL_FreeSurface(argb);
    return r;
}

// The picture rasterised for drawing at width x height, and `part`, the rectangle of it to draw. Backgrounds
// are soft gradients: rasterised at half size and scaled up smoothly, they look the same and cost a quarter;
// the rasteriser keeps the picture's proportions, so they are rasterised to cover that size and `part` is
// the middle. None (said in one line) when the picture cannot be drawn.
SDL_Surface* RasterisedSvg(const std::string& key, const std::string& svg, int width, int height,
                           RasterRect& part) {
    // A halved size is kept at 1 or more, so that a very thin background still has a raster.
    const bool soft = key.rfind("bg/", 0) == 0;
    const int pw = soft ? std::max(1, width / 2) : width, ph = soft ? std::max(1, height / 2) : height;
    int rw = pw, rh = ph;
    float w = 0, h = 0;
    if (soft && SvgSize(svg, w, h)) {
        // The larger of the two scales covers the wanted size in both directions. A 200 x 200
        // picture drawn at 400 x 800 has pw = 200 and ph = 400, so k = max(1, 2) = 2; it is
        // rasterised at 400 x 400 and part becomes {100, 0, 200, 400}, its middle.
        const float k = std::max(static_cast<float>(pw) / w, static_cast<float>(ph) / h);
        rw = std::max(pw, static_cast<int>(std::ceil(w * k)));
        rh = std::max(ph, static_cast<int>(std::ceil(h * k)));
    }
    part = {(rw - pw) / 2, (rh - ph) / 2, pw, ph};
    // The stream reads the string's own memory without a copy, so svg must outlive it. The loader
    // does not close it, hence the close below, on success and failure alike.
    SDL_RWops* rwops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = rwops ? IMG_LoadSizedSVG_RW(rwops, rw, rh) : nullptr;
    if (rwops) SDL_RWclose(rwops);
    if (!surface) Log::Warning("render: the picture " + key + " could not be drawn: " + IMG_GetError());
    return surface;
}

} // namespace

// Drawing and making ahead both pass their sizes through here, so that a picture made ahead is
// found under the same key when it is drawn.
int RasterSize(float pixels) {
    // Steps of 4 pixels: a pulsing button reuses a handful of rasters, each drawn unscaled.
    int p = static_cast<int>(std::lround(pixels));
    // Up to 16 pixels the size is kept exactly, with 1 as the least. Above that it goes to the
    // nearest multiple of 4: 17 gives 16, 18 gives 20, 21 gives 20. The result is at most 2 away
    // from the rounded size, within the 4 pixels DrawSprite allows for an unscaled copy.
    if (p <= 16) return std::max(p, 1);
    return (p + 2) / 4 * 4;
}

// The renderer is borrowed: it must outlive this object, whose textures belong to it. A failed
// font start is logged and drawing goes on without words. _graphicsCard is set for an accelerated
// renderer and allows the paths that skip rasters.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : _renderer(renderer) {
    art::SetWarningSink([](std::string_view line) { Log::Warning(line); });
    if (TTF_Init() != 0) Log::Error(std::string("render: fonts unavailable: ") + TTF_GetError());
    SDL_RendererInfo info;
    _graphicsCard =
        renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
}

// Delegates with no renderer, so _graphicsCard stays false and Make keeps rasters in place of
// textures.
SceneRenderer::SceneRenderer(SDL_Surface* target) : SceneRenderer(static_cast<SDL_Renderer*>(nullptr)) {
    Retarget(target);
}

SceneRenderer::~SceneRenderer() {
    // Fonts must be closed while SDL_ttf is still running, so the caches go first.
    Clear();
    TTF_Quit();
}

// Points the canvas at another surface, as after a change of window size. The surface's pixels are
// borrowed and must stay in place until the next call. The picture and word caches are kept, since
// rasters do not depend on the target. With null or an unfit pixel format there is no canvas
// afterwards.
void SceneRenderer::Retarget(SDL_Surface* target) {
    _target = target;
    _canvas.reset();
    if (!target) return;
    const Uint32 format = target->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) {
        Log::Error("render: the software canvas needs 32-bit pixels, not " +
                   std::string(SDL_GetPixelFormatName(format)));
        return;
    }
    _canvas = std::make_unique<SoftwareCanvas>(static_cast<uint32_t*>(target->pixels), target->w, target->h,
                                               target->pitch / 4);
    _canvas->StartLane();
}

// Resetting the entry drops its raster as well and clears the pointer, so a second call on the
// same entry does nothing.
void SceneRenderer::Release(Texture& t) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    t = {};
}

// Frees what the caches hold and leaves the object usable: pictures, words and fonts are made
// again when next asked for.
void SceneRenderer::Clear() {
    for (auto& [k, t] : _sprites)
        Release(t);
    _sprites.clear();
    for (auto& [k, t] : _pixelSprites)
        Release(t.texture);
    _pixelSprites.clear();
    auto release = [this](Texture& t) { Release(t); };
    _texts.Clear(release);
    _panels.Clear(release);
    _scaled.Clear(release);
    // A font that could not be opened is kept as null, hence the test.
    for (auto& [size, font] : _fonts)
        if (font) TTF_CloseFont(font);
    _fonts.clear();
}

// Turns a raster into what the current path draws from: the raster itself for the canvas, or an
// SDL texture for a renderer. A null or empty raster gives an empty Texture, which the drawing
// methods skip.
SceneRenderer::Texture SceneRenderer::Make(std::shared_ptr<Raster> raster, bool smooth) {
    Texture t;
    if (!raster || raster->empty()) return t;
    t.width = raster->width;
    t.height = raster->height;
    if (!_renderer) {
        t.raster = std::move(raster);
        return t;
    }
    // A renderer blends straight alpha: the premultiplied pixels divided back.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, t.width, t.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return t;
    for (int y = 0; y < t.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < t.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * t.width + x;
            if (raster->white()) {
                out[x] = static_cast<uint32_t>(raster->alpha[at]) << 24 | 0xffffffu;
                continue;
            }
            const uint32_t p = raster->pixels[at], a = p >> 24;
            // Undoes the premultiplying with rounding: a stored 64 under alpha 128 gives (64 * 255
            // + 64) / 128 = 128. Alpha 0 would divide by zero and gives 0 instead; the cap at 255
            // keeps a channel larger than its alpha from spilling into the next byte.
            auto straight = [a](uint32_t c) { return a ? std::min(255u, (c * 255 + a / 2) / a) : 0u; };
            out[x] =
                a << 24 | straight(p >> 16 & 0xff) << 16 | straight(p >> 8 & 0xff) << 8 | straight(p & 0xff);
        }
    }
    t.texture = SDL_CreateTextureFromSurface(_renderer, s);
    SDL_FreeSurface(s);
    if (t.texture) {
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        if (smooth) SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    }
    return t;
}

void SceneRenderer::SetCache(std::shared_ptr<RasterCache> cache) {
    _cache = std::move(cache);
}

// Looks in memory first, then on disk under the remembered digest, then makes the SVG text and
// looks on disk under its true digest, and rasterises last. Sprites that carry their own pixels go
// another way: one texture an image, made anew when its version changes, whatever size is asked.
const SceneRenderer::Texture* SceneRenderer::SpriteTexture(const Sprite& sprite, int width, int height) {
    if (sprite.pixels) {
        const PixelImage* img = sprite.pixels.get();
        auto it = _pixelSprites.find(img);
        if (it != _pixelSprites.end() && it->second.version == img->version) {
            // DrawView frees pixel textures by this mark, so it must be renewed at each use.
            it->second.drawnAt = _views;
            return &it->second.texture;
        }
        if (it != _pixelSprites.end()) Release(it->second.texture);
        Texture t;
        // A buffer smaller than its stated size would be read past its end, so it gives an empty
        // texture. That is stored too, and not tried again until the version changes.
        if (img->width > 0 && img->height > 0 &&
            img->rgba.size() >= static_cast<std::size_t>(img->width) * img->height * 4) {
            // The surface borrows the image's bytes, so it must be freed before they can change;
            // RasterOf makes its own copy.
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img->rgba.data()), img->width,
                                                   img->height, 32, img->width * 4, SDL_PIXELFORMAT_ABGR8888);
            t = Make(RasterOf(s), false);
            if (s) SDL_FreeSurface(s);
        }
        PixelSprite& kept = _pixelSprites[img];
        kept = {img->version, _views, t};
        return &kept.texture;
    }
    auto key = std::make_tuple(sprite.key, width, height);
    auto it = _sprites.find(key);
    if (it != _sprites.end()) return &it->second;
    // Kept from an earlier start of this build: found without making the SVG text.
    if (const std::optional<uint64_t> known = _cache ? _cache->KnownDigest(sprite.key) : std::nullopt)
        if (std::shared_ptr<Raster> raster = _cache->Load(RasterCache::Key("svg", *known, width, height)))
            return &(_sprites[key] = Make(std::move(raster), true));
    const std::string svg = art::SvgForKey(sprite.key);
    if (svg.empty()) {
        Log::Warning("render: no picture for " + sprite.key);
        // The empty entry is kept, so the warning comes once for a key and size and not once a
        // frame.
        return &(_sprites[key] = Texture{});
    }
    // With no disk cache to fill, the accelerated path uploads the rasterised surface directly and
    // saves the trip through premultiplied pixels and back.
    if (_graphicsCard && !_cache) return &(_sprites[key] = CardTexture(sprite.key, svg, width, height));
    const uint64_t digest = RasterCache::Digest(svg);
    // Noted before the load, so that the next start can find this picture, at any size already on
    // disk, without making its text.
    if (_cache) _cache->NoteDigest(sprite.key, digest);
    const uint64_t file = RasterCache::Key("svg", digest, width, height);
    std::shared_ptr<Raster> raster = _cache ? _cache->Load(file) : nullptr;
    if (!raster) {
        raster = Rasterise(sprite.key, svg, width, height);
        if (raster && _cache) _cache->Store(file, *raster);
    }
    // A failed rasterising is stored as an empty texture as well, so it is not repeated each
    // frame.
    return &(_sprites[key] = Make(std::move(raster), true));
}

// The caller still owns the surface. A null surface, or one without area, gives an empty Texture,
// so a failed render can be passed straight in.
SceneRenderer::Texture SceneRenderer::CardTextureOf(SDL_Surface* surface, bool smooth) {
    Texture t;
    if (!surface || surface->w <= 0 || surface->h <= 0) return t;
    t.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    if (!t.texture) return t;
    t.width = surface->w;
    t.height = surface->h;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    if (smooth) SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    return t;
}

SceneRenderer::Texture SceneRenderer::CardTexture(const std::string& key, const std::string& svg, int width,
                                                  int height) {
    // The rasteriser's straight alpha is what a renderer blends: its picture goes to the card as it is, and a
    // background at its smaller size, scaled smoothly by the card as it is drawn.
    RasterRect part;
    SDL_Surface* surface = RasterisedSvg(key, svg, width, height, part);
    if (!surface) return {};
    SDL_Surface* cropped = surface;
    if (surface->w != part.w || surface->h != part.h) {
        cropped = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, surface->format->format);
        SDL_Rect from{part.x, part.y, part.w, part.h};
        if (cropped) {
            // Without this the blit would blend the picture onto the empty copy and change its
            // colours and alpha; here the pixels must be copied as they are.
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(surface, &from, cropped, nullptr);
        }
    }
    Texture t = CardTextureOf(cropped, true);
    // When no crop was needed both names hold one surface, which must be freed just once.
    if (cropped && cropped != surface) SDL_FreeSurface(cropped);
    SDL_FreeSurface(surface);
    return t;
}

std::shared_ptr<Raster> SceneRenderer::Rasterise(const std::string& key, const std::string& svg, int width,
                                                 int height) {
    RasterRect part;
    SDL_Surface* surface = RasterisedSvg(key, svg, width, height, part);
    if (!surface) return nullptr;
    std::shared_ptr<Raster> raster = RasterOf(surface);
    SDL_FreeSurface(surface);
    // Scaled up once to the drawn size, so that each frame copies it unscaled.
    if (raster && (part.w != width || part.h != height)) raster = ScaledRaster(*raster, part, width, height);
    return raster;
}

const std::string& SceneRenderer::FontIdentity() {
    // Built at first use and kept, so a font file replaced while the program runs is noticed at
    // the next start.
    if (_fontIdentity.empty()) {
        // The file, its size and its time: another font, or a new version of it, sets words anew.
        const std::filesystem::path& file = platform::FontFile();
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        const auto time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
        _fontIdentity = file.string() + "|" + std::to_string(static_cast<unsigned long long>(size)) + "|" +
                        std::to_string(static_cast<long long>(time)) + "|";
    }
    return _fontIdentity;
}

// Returns a font owned by _fonts, or null. The outline is a setting of the font object itself, so
// each pair of size and outline has an object of its own and no caller has to set it back.
TTF_Font* SceneRenderer::Font(int pixelSize, int outline) {
    pixelSize = std::clamp(pixelSize, 6, 400);
    outline = std::clamp(outline, 0, 40);
    // The outline is at most 40 and so fits below 64, which keeps the pairs apart: size 20 with
    // outline 3 gives 1283.
    const int fontKey = pixelSize * 64 + outline;
    auto it = _fonts.find(fontKey);
    if (it != _fonts.end()) return it->second;
    const std::filesystem::path& file = platform::FontFile(); // says once when there is none
    TTF_Font* font = file.empty() ? nullptr : platform::OpenGameFont(pixelSize);
    if (!font && !file.empty() && !_fontMissingLogged) {
        Log::Error("render: cannot open the font " + file.string() + ": " + TTF_GetError());
        _fontMissingLogged = true;
    }
    if (font && outline > 0) TTF_SetFontOutline(font, outline);
    // Null is stored as well, so a size that failed to open is not tried again.
    _fonts[fontKey] = font;
    return font;
}

// One raster per string and size, white: tinted when drawn, so it serves every colour.
const SceneRenderer::Texture* SceneRenderer::TextTexture(const std::string& text, int pixelSize) {
    // The size comes before the words, as in 24|Play. MakeAhead builds the same string to see
    // whether a text is there, so the two must change together.
    std::string key = std::to_string(pixelSize) + "|" + text;
    if (const Texture* t = _texts.Find(key)) return t;
    if (_graphicsCard && !_cache) {
        TTF_Font* font = Font(pixelSize);
        if (!font) return nullptr;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        Texture t = CardTextureOf(s, false);
        if (s) SDL_FreeSurface(s);
        return _texts.Insert(key, t, [this](Texture& old) { Release(old); });
    }
    // The width and height are passed as 0 because the words, font and pixel size already settle
    // them. FontIdentity is part of the source, so another font file leads to other cache files.
    const uint64_t file = RasterCache::Key("text", FontIdentity() + key, 0, 0);
    std::shared_ptr<Raster> raster = _cache ? _cache->Load(file) : nullptr;
    if (!raster) {
        TTF_Font* font = Font(pixelSize);
        // Nothing is stored when there is no font, so the caller gets null, and the text is asked
        // for again at the next draw.
        if (!font) return nullptr;
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
        raster = RasterOf(s);
        if (s) SDL_FreeSurface(s);
        if (raster && _cache) _cache->Store(file, *raster);
    }
    return _texts.Insert(key, Make(std::move(raster), false), [this](Texture& old) { Release(old); });
}

const SceneRenderer::Texture* SceneRenderer::OutlinedTextTexture(const std::string& text, int pixelSize,
                                                                 Color fill, Color outline, int radius) {
    // Alpha is left out of the key: the raster is drawn opaque, and DrawTextRun applies the word's
    // alpha as a tint, so a fading word keeps using one raster.
    auto rgb = [](Color c) {
        return std::to_string((Channel(c.r) << 16) | (Channel(c.g) << 8) | Channel(c.b));
    };
    // Shares _texts with the plain words. There the first character after the size is a bar, here
    // it is a slash, so the two kinds of key cannot meet.
    const std::string key = std::to_string(pixelSize) + "/" + std::to_string(radius) + "/" + rgb(fill) + "/" +
                            rgb(outline) + "|" + text;
    if (const Texture* t = _texts.Find(key)) return t;
    const uint64_t file = RasterCache::Key("outlined text", FontIdentity() + key, 0, 0);
    std::shared_ptr<Raster> raster = _cache ? _cache->Load(file) : nullptr;
    if (!raster) {
        TTF_Font* font = Font(pixelSize);
        TTF_Font* edge = Font(pixelSize, radius);
        if (!font || !edge) return nullptr;
        // The wide outline word is the base and the fill is laid over it. If the fill fails to
        // render, the outline word alone is kept; if the base fails, the raster is null and the
        // entry empty.
        SDL_Surface* back = TTF_RenderUTF8_Blended(
            edge, text.c_str(), SDL_Color{Channel(outline.r), Channel(outline.g), Channel(outline.b), 255});
        SDL_Surface* front = TTF_RenderUTF8_Blended(
            font, text.c_str(), SDL_Color{Channel(fill.r), Channel(fill.g), Channel(fill.b), 255});
        if (back && front) {
            // The outline font draws each glyph `radius` wider on every side.
            SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
            SDL_Rect at{radius, radius, front->w, front->h};
            SDL_BlitSurface(front, nullptr, back, &at);
        }
        if (front) SDL_FreeSurface(front);
        raster = RasterOf(back);
        if (back) SDL_FreeSurface(back);
        if (raster && _cache) _cache->Store(file, *raster);
    }
    return _texts.Insert(key, Make(std::move(raster), false), [this](Texture& old) { Release(old); });
}

// Null lifts the clip on either path.
void SceneRenderer::SetClip(const SDL_Rect* clip) {
    if (_canvas) {
        if (clip)
            _canvas->SetClip(clip->x, clip->y, clip->w, clip->h);
        else
            _canvas->ResetClip();
    } else if (_renderer) {
        SDL_RenderSetClipRect(_renderer, clip);
    }
}

void SceneRenderer::Invalidate() {
    if (_canvas) _canvas->Invalidate();
}

void SceneRenderer::FillOpaque(int x, int y, int w, int h, Color color) {
    // The colour is a copy, so forcing it opaque does not reach the caller. DrawFrame clears with
    // this, and a translucent clear would let the last frame show through.
    color.a = 1;
    if (_canvas) {
        _canvas->Fill(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                      static_cast<float>(h), color);
        return;
    }
    if (!_renderer) return;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, Channel(color.r), Channel(color.g), Channel(color.b), 255);
    SDL_Rect r{x, y, w, h};
    SDL_RenderFillRect(_renderer, &r);
}

// Gives a copy of one part of a raster at w x h, made once and then found by raster id, part and
// size. The raw pointer is good until DrawView empties _kept.
const Raster* SceneRenderer::Scaled(const Raster& raster, const SDL_Rect& source, int w, int h) {
    const auto key = std::make_tuple(raster.id, source.x, source.y, source.w, source.h, w, h);
    const Texture* t = _scaled.Find(key);
    if (!t) {
        Texture made;
        made.raster = ScaledRaster(raster, {source.x, source.y, source.w, source.h}, w, h);
        made.width = w;
        made.height = h;
        t = _scaled.Insert(key, made, [](Texture&) {});
    }
    // Holding the shared pointer here keeps the copy alive for the replay even if _scaled drops
    // its entry in the meantime.
    _kept.push_back(t->raster);
    return t->raster.get();
}

// Draws one part of a picture into a rectangle, turned about a pivot given in target pixels. On
// the canvas it picks the cheapest way that fits: a plain copy, a copy scaled beforehand, the turn
// for symmetric pictures, or free sampling. Through a renderer, SDL does the scaling and turning.
void SceneRenderer::DrawPart(const Texture& t, const SDL_Rect& source, float left, float top, float w,
                             float h, float rotation, Vec2 pivot, Color tint, bool momentary) {
    const bool turned = std::fabs(rotation) >= 0.01f;
    if (_canvas) {
        _kept.push_back(t.raster); // until the frame's bands are drawn
        const RasterRect part{source.x, source.y, source.w, source.h};
        const bool unscaled = std::fabs(w - source.w) < 0.01f && std::fabs(h - source.h) < 0.01f;
        // A picture only scaled (shrunk words, downloaded pictures) is scaled once, then copied each frame.
        // One stretched for a moment (a panel growing in, confetti turning over) is another size every frame:
        // it is sampled where it stands, as is a small one, whose copy would cost more to make than to
        // sample.
        const int sw = static_cast<int>(std::lround(w)), sh = static_cast<int>(std::lround(h));
        // Taken in 64 bits, as the product of two large sides could overflow an int. A 300 x 200
        // picture has 60000 pixels and gets a scaled copy; a 40 x 40 one has 1600, below 4096, and
        // is sampled. The upper bound of 1048576 limits the memory one copy takes.
        const int64_t area = static_cast<int64_t>(sw) * sh;
        if (!turned && !unscaled && !momentary && area > 64 * 64 && area <= 1 << 20) {
            const Raster& r = *Scaled(*t.raster, source, sw, sh);
            _canvas->Blit(r, {0, 0, sw, sh}, static_cast<int>(std::lround(left)),
                          static_cast<int>(std::lround(top)), tint);
            return;
        }
        if (!turned && unscaled) {
            _canvas->Blit(*t.raster, part, static_cast<int>(std::lround(left)),
                          static_cast<int>(std::lround(top)), tint);
            return;
        }
        const Vec2 centre{left + w / 2, top + h / 2};
        // The whole picture turned about its own centre (which BlitTurned puts on a pixel corner).
        if (turned && unscaled && t.raster->quarterSymmetric && source.w == t.width && source.h == t.height &&
            std::fabs(centre.x - pivot.x) <= 0.5f && std::fabs(centre.y - pivot.y) <= 0.5f) {
            _canvas->BlitTurned(*t.raster, pivot, rotation, tint);
            return;
        }
        // BlitTransformed is given the centre and not the corner, so a turn about another pivot is
        // done by moving the centre round that pivot first.
        _canvas->BlitTransformed(*t.raster, part, turned ? Turned(centre, pivot, rotation) : centre, {w, h},
                                 rotation, tint);
        return;
    }
    // The texture is shared by items of different tints and SDL keeps the last modulation, so it
    // must be set at each draw.
    SDL_SetTextureColorMod(t.texture, Channel(tint.r), Channel(tint.g), Channel(tint.b));
    SDL_SetTextureAlphaMod(t.texture, Channel(tint.a));
    SDL_FRect dst{left, top, w, h};
    if (!turned) {
        SDL_RenderCopyF(_renderer, t.texture, &source, &dst);
        return;
    }
    SDL_FPoint centre{pivot.x - left, pivot.y - top};
    // SDL turns clockwise for positive angles and counts the pivot from the rectangle's corner,
    // hence the minus sign and the subtraction above.
    SDL_RenderCopyExF(_renderer, t.texture, &source, &dst, -rotation, &centre, SDL_FLIP_NONE);
}

void SceneRenderer::DrawSprite(const DrawItem& item, int ox, int oy) {
    const Sprite& sprite = *item.sprite;
    // Negative sizes are drawn by their amount, without mirroring. Anything under half a pixel is
    // skipped, which also keeps zero out of the divisions below.
    float w = std::fabs(item.size.x), h = std::fabs(item.size.y);
    if (w < 0.5f || h < 0.5f) return;
    if (sprite.key == "ui/shade") { // a plain colour over the whole rectangle
        const float x = ox + item.center.x - w / 2, y = oy + item.center.y - h / 2;
        if (_canvas) {
            _canvas->Fill(x, y, w, h, item.color);
            return;
        }
        SDL_SetRenderDrawBlendMode(_renderer, item.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b),
                               Channel(item.color.a));
        SDL_FRect r{x, y, w, h};
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    // Through a graphics card a panel's glass is triangles, not a raster: a large panel would otherwise be
    // rasterised as it first shows, a frame's work and more on a phone's page.
    if (_graphicsCard && sprite.key.rfind("panel/", 0) == 0 && DrawGlassPanel(item, ox, oy)) return;
    // A picture stretched for a moment is drawn from the raster of the size it stands at.
    const float stand = item.pictureScale > 0.05f ? item.pictureScale : 1.0f;
    const Texture* t = SpriteTexture(sprite, RasterSize(w / stand), RasterSize(h / stand));
    if (!t || !t->usable()) return;
    const Vec2 pivot{ox + item.center.x, oy + item.center.y};
    float left = pivot.x - w / 2, top = pivot.y - h / 2;
    float fill = item.filled ? std::clamp(item.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (fill <= 0) return;
    // Any sprite filled to the full takes this path, a radial one too, since nothing is cut from
    // it.
    if (fill >= 1 || item.fillMethod != FillMethod::Radial360) {
        // A raster within a few pixels of the drawn size is copied unscaled, on whole pixels: the software
        // renderer's fastest path, and no visible difference.
        if (std::fabs(t->width - w) <= 4 && std::fabs(t->height - h) <= 4) {
            // The size is snapped before the fill is cut, so a partly filled bar lines up with the
            // full one. A 202 wide item with a 200 wide raster is drawn 200 wide about the same
            // centre.
            w = static_cast<float>(t->width);
            h = static_cast<float>(t->height);
            left = std::round(pivot.x - w / 2);
            top = std::round(pivot.y - h / 2);
        }
        SDL_Rect src{0, 0, t->width, t->height};
        float dx = left, dy = top, dw = w, dh = h;
        if (fill < 1 && item.fillMethod == FillMethod::Horizontal) {
            // The picture is cut, not squeezed: source and target shrink together. At a fill of
            // 0.25 a 200 wide bar shows 50 pixels; with origin 1 they are the last 50, from 150
            // on, and sit at the right end. At least one source column is kept.
            src.w = std::max(1, static_cast<int>(t->width * fill + 0.5f));
            dw = w * fill;
            if (item.fillOrigin == 1) {
                src.x = t->width - src.w;
                dx = left + w - dw;
            }
        } else if (fill < 1 && item.fillMethod == FillMethod::Vertical) {
            src.h = std::max(1, static_cast<int>(t->height * fill + 0.5f));
            dh = h * fill;
            if (item.fillOrigin == 0) { // from the bottom
                src.y = t->height - src.h;
                dy = top + h - dh;
            }
        }
        DrawPart(*t, src, dx, dy, dw, dh, item.rotation, pivot, item.color, stand != 1.0f);
        return;
    }
    if (_canvas) {
        _canvas->BlitRadial(*t->raster, pivot, {w, h}, fill, item.color);
        return;
    }
    // Radial fill: a fan of triangles from the centre, clockwise from the top.
    constexpr int kSegments = 48;
    std::vector<SDL_Vertex> v;
    SDL_Color c{Channel(item.color.r), Channel(item.color.g), Channel(item.color.b), Channel(item.color.a)};
    float cx = pivot.x, cy = pivot.y;
    // The number of triangles follows the fill, so their angle stays about 7.5 degrees: a fill of
    // 0.5 gives 24 over a half turn. A sliver still gets one.
    int n = std::max(1, static_cast<int>(kSegments * fill));
    auto edge = [&](float a) {
        // Point on the rectangle's border (ellipse for simplicity) at angle a from the top, clockwise.
        float s = std::sin(a), co = std::cos(a);
        // The factor must be above 0.707, half the square root of 2, for the ellipse to enclose
        // the rectangle. At 45 degrees the point lies at 0.509 of the width and clampP brings it
        // back to the corner at 0.5; with a smaller factor the corners would be cut off.
        return SDL_FPoint{cx + s * w * 0.72f, cy - co * h * 0.72f};
    };
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * 3.14159265f * fill * i / n, a1 = 2 * 3.14159265f * fill * (i + 1) / n;
        SDL_FPoint p0 = edge(a0), p1 = edge(a1);
        // Texture coordinates follow from the position after clamping, so the picture stays still
        // while the fill grows.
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
    // The run points at the label's own string without copying it, which holds because the run
    // does not outlive this call.
    run.text = &text.text;
    run.fontPixels = item.fontPixels;
    run.color = item.color;
    run.align = text.align;
    run.shadow = text.shadow;
    run.outline = text.outline;
    run.autoShrink = text.autoShrink;
    run.center = item.center;
    run.size = item.size;
    run.rotation = item.rotation;
    run.lines = text.lines;
    run.pictureScale = item.pictureScale > 0.05f ? item.pictureScale : 1.0f;
    DrawTextRun(run, ox, oy);
}

// Splits into two lines at most, even when more are allowed, and returns the text whole when it
// fits or has no space. The result is cached, since measuring loads a font and is asked for each
// frame.
const std::vector<std::string>& SceneRenderer::Lines(const std::string& text, int pixels, float width,
                                                     int lines) {
    const std::string key = std::to_string(pixels) + "/" + std::to_string(static_cast<int>(width)) + "/" +
                            std::to_string(lines) + "|" + text;
    if (auto it = _lines.find(key); it != _lines.end()) return it->second;
    // A crude limit: the whole cache goes at once. It ends the life of references returned
    // earlier, so a caller should not hold one across another call; DrawTextRun takes a copy.
    if (_lines.size() > 256) _lines.clear();
    auto wide = [this, pixels](const std::string& s) { return LineWidth(s, pixels); };
    std::vector<std::string> out{text};
    if (lines >= 2 && wide(text) > width) {
        // Two lines, broken at the space that makes the longer of them the shortest.
        float best = wide(text);
        for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
            const std::string a = text.substr(0, at), b = text.substr(at + 1);
            const float longer = std::max(wide(a), wide(b));
            // Counting letters as equally wide, Play the next level gives longer halves of 14, 10
            // and 13, so it breaks after the second word. Blank halves from a space at either end
            // are refused.
            if (!a.empty() && !b.empty() && longer < best) {
                best = longer;
                out = {a, b};
            }
        }
    }
    return _lines.emplace(key, std::move(out)).first->second;
}

float SceneRenderer::LineWidth(const std::string& line, int pixels) {
    TTF_Font* font = Font(pixels);
    int w = 0, h = 0;
    // Without a font the width is 0, so Lines sees the text as fitting and leaves it whole.
    return font && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0f;
}

void SceneRenderer::DrawTextRun(const TextRun& run, int ox, int oy) {
    // A label stretched for a moment is drawn from the raster of the size it stands at, scaled.
    const float stand = run.pictureScale;
    // Words 72 pixels high at a scale of 1.5 are rendered at 48 and stretched when drawn. Below 4
    // pixels nothing is drawn.
    int px = static_cast<int>(run.fontPixels / stand + 0.5f);
    if (px < 4 || !run.text || run.text->empty()) return;
    if (run.lines > 1 && std::fabs(run.rotation) < 0.01f) {
        const std::vector<std::string> lines = Lines(*run.text, px, std::fabs(run.size.x), run.lines);
        if (lines.size() > 1) {
            // One size for every line: the widest fits the box.
            float widest = 0;
            for (const std::string& line : lines)
                if (const Texture* t = TextTexture(line, px); t && t->usable())
                    widest = std::max(widest, static_cast<float>(t->width) * stand);
            // With a box of 300 and a widest line of 400, k is 0.75 and applies to both lines, so
            // a short line does not come out larger than its neighbour.
            const float k = run.autoShrink && widest > std::fabs(run.size.x) && widest > 0
                                ? std::fabs(run.size.x) / widest
                                : 1.0f;
            const float step = run.fontPixels * k * 1.12f;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                TextRun one = run;
                // One line a run keeps the recursion to a single level. The text pointer refers to
                // the local copy, which lives through the loop.
                one.lines = 1;
                one.text = &lines[i];
                one.fontPixels = run.fontPixels * k;
                // The lines sit evenly about the box's centre: two lines at 40 pixels have a step
                // of 44.8 and stand 22.4 above and below it.
                one.center.y = run.center.y + (static_cast<float>(i) - (lines.size() - 1) / 2.0f) * step;
                DrawTextRun(one, ox, oy);
            }
            return;
        }
    }
    const Texture* t = TextTexture(*run.text, px);
    if (!t || !t->usable()) return;
    float w = static_cast<float>(t->width) * stand, h = static_cast<float>(t->height) * stand;
    // Long words shrink to fit their box rather than spill out of it.
    float boxW = std::fabs(run.size.x);
    if (run.autoShrink && boxW > 1 && w > boxW) {
        float k = boxW / w;
        w *= k;
        h *= k;
    }
    // Centred unless the next two lines say otherwise; they use the box width, so an item with
    // left or right alignment needs a true box.
    float x = ox + run.center.x - w / 2;
    if (run.align == TextAlign::Left) x = ox + run.center.x - boxW / 2;
    if (run.align == TextAlign::Right) x = ox + run.center.x + boxW / 2 - w;
    float y = oy + run.center.y - h / 2;
    const SDL_Rect all{0, 0, t->width, t->height};
    if (run.outline.a > 0 && std::fabs(run.rotation) < 0.01f) {
        // The word and its outline in one untinted raster, centred where the plain word would be. Large sizes
        // come in steps of six pixels, drawn as they are (at most 3 % off the size asked, which no one sees),
        // so that a word popping in needs a handful of rasters, not one a frame, and none is stretched.
        const int rasterPx = px > 48 ? (px + 3) / 6 * 6 : px;
        const int r = std::max(2, static_cast<int>(std::lround(rasterPx / 16.0f)));
        if (const Texture* o = OutlinedTextTexture(*run.text, rasterPx, run.color, run.outline, r);
            o && o->usable()) {
            // Measured against the plain raster, so k carries both the momentary scale and the
            // shrinking to the box.
            const float k = t->width > 0 ? w / static_cast<float>(t->width) : 1.0f; // shrunk to its box
            const float ow = o->width * k, oh = o->height * k;
            const float ax = std::round(x + w / 2 - ow / 2), ay = std::round(y + h / 2 - oh / 2);
            // The colours are already in the raster, so the tint is white and carries the alpha
            // alone.
            DrawPart(*o, SDL_Rect{0, 0, o->width, o->height}, ax, ay, ow, oh, 0, {ax + ow / 2, ay + oh / 2},
                     Color{1, 1, 1, run.color.a}, stand != 1.0f);
            return;
        }
    }
    if (run.shadow && run.outline.a <= 0) {
        float d = std::max(2.0f, px / 24.0f);
        // The offset grows with the letters: 4 down and 2 across at 96 pixels, at least 2 and 1.
        // It is drawn before the word so as to lie under it, from the same white raster with a
        // dark tint.
        const float sx = std::round(x + d * 0.5f), sy = std::round(y + d);
        DrawPart(*t, all, sx, sy, w, h, run.rotation, {sx + w / 2, sy + h / 2},
                 Color::Hex(0x0a0c28, run.color.a * 0.45f), stand != 1.0f);
    }
    // Whole pixels let an unscaled word be copied as it is, without blurring its edges.
    const float dx = std::round(x), dy = std::round(y);
    DrawPart(*t, all, dx, dy, w, h, run.rotation, {dx + w / 2, dy + h / 2}, run.color, stand != 1.0f);
}

namespace {

// The outline of a rounded rectangle, clockwise from the top right corner's start, its corners in so many
// pieces each.
std::vector<SDL_FPoint> RoundedContour(float x, float y, float w, float h, float r, int segments) {
    // A radius over half the shorter side would make the corners cross.
    r = std::clamp(r, 0.0f, std::min(w, h) / 2);
    const float centres[4][2] = {
        {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    std::vector<SDL_FPoint> points;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= segments; ++i) {
            // With y downwards, growing angles run clockwise: the first corner goes from -90
            // degrees, straight up, to 0, to the right. The number of points is 4 * (segments + 1)
            // whatever the radius, so two contours with equal segments pair up point by point.
            const float a = (-90.0f + 90.0f * corner + 90.0f * i / segments) * 3.14159265f / 180.0f;
            points.push_back({centres[corner][0] + r * std::cos(a), centres[corner][1] + r * std::sin(a)});
        }
    return points;
}

} // namespace

// Returns false when the key is not of the form panel/400x300; DrawSprite then goes on to the
// raster. Of the item's colour the alpha alone is used, as the panel's own colours are fixed here.
bool SceneRenderer::DrawGlassPanel(const DrawItem& item, int ox, int oy) {
    // The panel art (art::PanelSvg) in its own units: opaque night glass, a sheen over its upper part that
    // fades downwards, and a lighter rim just inside its edge.
    int sw = 0, sh = 0;
    const std::string_view size = std::string_view(item.sprite->key).substr(6);
    const std::size_t cross = size.find('x');
    if (cross == std::string_view::npos) return false;
    auto number = [](std::string_view digits, int& out) {
        // The whole of the digits must be consumed, so trailing letters or an empty number are
        // refused, as is zero, which would be a divisor below.
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return error == std::errc() && end == digits.data() + digits.size() && out > 0;
    };
    if (!number(size.substr(0, cross), sw) || !number(size.substr(cross + 1), sh)) return false;
    const float w = std::fabs(item.size.x), h = std::fabs(item.size.y);
    const float x = ox + item.center.x - w / 2, y = oy + item.center.y - h / 2,
                k = w / static_cast<float>(sw);
    // For panel/400x300 drawn 200 wide, k is 0.5: the radius is min(48, 100, 75) * 0.5 = 24 and
    // the rim 2.
    const float radius = std::min({48.0f, sw / 4.0f, sh / 4.0f}) * k, rim = 4 * k;
    const float a = item.color.a;
    auto colour = [a](uint32_t rgb, float alpha) {
        return SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
                         Channel(alpha * a)};
    };
    std::vector<SDL_Vertex> v;
    // One triangle for each edge of the outline, from the centre; the last edge closes back to the
    // first point. This works because the outlines are convex. Colours are taken by height, which
    // is what lets the sheen fade.
    auto fan = [&v](const std::vector<SDL_FPoint>& outline, SDL_FPoint centre, auto colourAt) {
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const SDL_FPoint& p = outline[i];
            const SDL_FPoint& q = outline[(i + 1) % outline.size()];
            v.push_back({centre, colourAt(centre.y), {0, 0}});
            v.push_back({p, colourAt(p.y), {0, 0}});
            v.push_back({q, colourAt(q.y), {0, 0}});
        }
    };
    // A piece for every 3 pixels of radius, between 3 and 16: a radius of 24 gets 8. The same
    // number goes to the three contours, as the rim joins two of them by index.
    const int segments = std::clamp(static_cast<int>(radius / 3), 3, 16);
    const std::vector<SDL_FPoint> outer = RoundedContour(x, y, w, h, radius, segments);
    fan(outer, {x + w / 2, y + h / 2}, [&](float) { return colour(0x1d2250, 1); });
    // The sheen: white at a tenth at its top to nothing at its bottom, linear down its height, as the art's
    // gradient is; per-vertex colours interpolate it exactly.
    const float sy = y + rim, shh = std::min(h * 0.45f, h - 2 * rim);
    if (shh > 1)
        fan(RoundedContour(x + rim, sy, w - 2 * rim, shh, std::max(radius - rim, 0.0f), segments),
            {x + w / 2, sy + shh / 2},
            [&](float py) { return colour(0xffffff, 0.1f * std::clamp(1 - (py - sy) / shh, 0.0f, 1.0f)); });
    // The rim: a band from the edge to a rim's width inside it.
    const std::vector<SDL_FPoint> band =
        RoundedContour(x + rim, y + rim, w - 2 * rim, h - 2 * rim, std::max(radius - rim, 0.0f), segments);
    {
        const SDL_Color edge = colour(0x5b64b8, 0.9f);
        for (std::size_t i = 0; i < outer.size(); ++i) {
            const std::size_t j = (i + 1) % outer.size();
            // Two triangles join each outer edge to the inner edge of the same index.
            for (const SDL_FPoint& p : {outer[i], outer[j], band[i], band[i], outer[j], band[j]})
                v.push_back({p, edge, {0, 0}});
        }
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // One call with no texture draws the lot. Triangles are drawn in the order they were added, so
    // the glass must come first, then the sheen, then the rim.
    SDL_RenderGeometry(_renderer, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
    return true;
}

// A filled rounded rectangle with an optional rim. In software it is rasterised once, anti-aliased, and
// kept; through a renderer it is triangles: the fill fans out from the centre (the shape is convex) and the
// rim is a band between the outer edge and the fill's edge.
void SceneRenderer::DrawRoundedRect(const platform::OverlayItem& item, float scale, int ox, int oy) {
    const float x = ox + item.rect.x * scale, y = oy + item.rect.y * scale;
    const float w = item.rect.w * scale, h = item.rect.h * scale;
    if (w < 0.5f || h < 0.5f) return;
    // Held to half the shorter side, so that the inner contour cannot turn inside out.
    const float rim = std::clamp(item.rimWidth * scale, 0.0f, std::min(w, h) / 2);
    const float radius = std::clamp(item.radius * scale, 0.0f, std::min(w, h) / 2);
    auto colour = [](const platform::OverlayColor& c) {
        return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    };
    // Square and without a rim, so a plain fill does, and nothing is cached.
    if (radius < 0.5f && rim < 0.5f) {
        const Color fill{item.color.r, item.color.g, item.color.b, item.color.a};
        if (_canvas) {
            _canvas->Fill(x, y, w, h, fill);
            return;
        }
        SDL_SetRenderDrawBlendMode(_renderer, fill.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_Color c = colour(item.color);
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
        SDL_FRect r{x, y, w, h};
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    if (_canvas) {
        const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
        // The position is not in the key, so a moving panel keeps its raster, while a change of
        // size, radius, rim or colour makes another.
        const auto key = std::make_tuple(iw, ih, radius, rim, Packed(item.color), Packed(item.rim));
        const Texture* panel = _panels.Find(key);
        if (!panel) {
            Texture made;
            made.raster = RoundedRectRaster(iw, ih, radius,
                                            Color{item.color.r, item.color.g, item.color.b, item.color.a},
                                            Color{item.rim.r, item.rim.g, item.rim.b, item.rim.a}, rim);
            panel = _panels.Insert(key, made, [](Texture&) {});
        }
        _kept.push_back(panel->raster);
        const Raster& r = *panel->raster;
        // The colours are in the raster already, hence the white tint. Size and position are
        // rounded, so this is a straight copy.
        _canvas->Blit(r, {0, 0, r.width, r.height}, static_cast<int>(std::lround(x)),
                      static_cast<int>(std::lround(y)), Color::White());
        return;
    }
    const int segments = std::clamp(static_cast<int>(radius / 3), 3, 16);
    auto contour = [&](float inset) {
        std::vector<SDL_FPoint> points;
        // The inner corner shares its centre with the outer one, so the rim is equally wide round
        // the bend: a radius of 12 with an inset of 3 gives 9.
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
    // The fill ends where the rim begins, so a translucent rim is not darkened by fill under it.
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

// Makes the pictures an item will need and returns whether there was anything to do, so that
// DrawView knows when to look at the clock. It must use the same sizes and keys as the drawing, or
// its work is wasted.
bool SceneRenderer::MakeAhead(const DrawItem& item) {
    // As the drawing makes them: at the size the item stands at.
    const float stand = item.pictureScale > 0.05f ? item.pictureScale : 1.0f;
    if (item.kind == DrawItem::Kind::Sprite) {
        // These have no raster drawn from a key: own pixels are uploaded when shown, and the shade
        // is a plain fill.
        if (!item.sprite || item.sprite->pixels || item.sprite->key == "ui/shade") return false;
        if (_graphicsCard && item.sprite->key.rfind("panel/", 0) == 0) return false; // drawn as triangles
        const int w = RasterSize(std::fabs(item.size.x) / stand),
                  h = RasterSize(std::fabs(item.size.y) / stand);
        if (_sprites.count(std::make_tuple(item.sprite->key, w, h))) return false;
        SpriteTexture(*item.sprite, w, h);
        return true;
    }
    if (!item.text || item.text->text.empty()) return false;
    const int px = static_cast<int>(item.fontPixels / stand + 0.5f);
    if (px < 4) return false;
    const std::string& text = item.text->text;
    bool made = false;
    if (!_texts.Find(std::to_string(px) + "|" + text)) {
        TextTexture(text, px);
        made = true;
    }
    if (item.text->outline.a > 0) { // as DrawTextRun makes it
        const int rasterPx = px > 48 ? (px + 3) / 6 * 6 : px;
        const int r = std::max(2, static_cast<int>(std::lround(rasterPx / 16.0f)));
        // True for a ready outlined word too, as the pointer is not null either way; that costs
        // one look at the clock.
        made = OutlinedTextTexture(text, rasterPx, item.color, item.text->outline, r) != nullptr || made;
    }
    return made;
}

void SceneRenderer::DrawView(const FrameView& view, int x, int y, int w, int h) {
    const SDL_Rect clip{x, y, w, h};
    // From here the canvas notes the draws and carries them out in Replay, so the rasters they
    // name must live until then.
    if (_canvas) _canvas->Record(); // drawn band by band at the end
    SetClip(&clip);
    DrawFrame(view.list, x, y, w, h);
    DrawOverlays(view.overlays, view.overlayScale, x, y);
    SetClip(nullptr);
    if (_canvas) {
        _canvas->Replay();
        // Not before the replay: these may be the last references to rasters the caches have
        // dropped.
        _kept.clear();
    }
    // Pictures that will be wanted soon, made a few milliseconds' worth a frame.
    if (!view.list.ahead.empty()) {
        // 3 milliseconds in counter ticks. The time is looked at after a picture is made, so one
        // slow picture can run past it, but at least one gets made each frame and the list moves
        // on.
        const uint64_t start = SDL_GetPerformanceCounter(), budget = SDL_GetPerformanceFrequency() * 3 / 1000;
        for (const DrawItem& item : view.list.ahead)
            if (MakeAhead(item) && SDL_GetPerformanceCounter() - start > budget) break;
    }
    // What has not been drawn for a couple of seconds is let go: hidden, or gone with its button.
    if (++_views % kPixelSpriteViews == 0)
        for (auto it = _pixelSprites.begin(); it != _pixelSprites.end();) {
            if (_views - it->second.drawnAt < kPixelSpriteViews) {
                ++it;
                continue;
            }
            Release(it->second.texture);
            it = _pixelSprites.erase(it);
        }
}

// Turns overlay items, given in units of scale pixels, into the same calls the game's own items
// use, in list order, so later ones lie on top.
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
                // This sprite lives on the stack, which is enough because DrawSprite looks up its
                // key at once and does not keep the pointer.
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
                // The soft shadow lifts light words off dark glass; dark words on a light face take none.
                run.shadow = tint.r + tint.g + tint.b > 1.5f;
                DrawTextRun(run, x, y);
                break;
            }
            }
        }
    }
}

// Tells whether the item hides the whole frame, so that what lies under it can be left out. It
// must answer no in doubt: a wrong yes leaves stale pixels. A tint, a turn or a fill rules it out,
// and so does a picture whose raster is not opaque.
bool SceneRenderer::Covers(const DrawItem& item, int x, int y, int w, int h) {
    if (item.kind != DrawItem::Kind::Sprite || !item.sprite || item.sprite->key == "ui/shade") return false;
    if (item.filled || std::fabs(item.rotation) >= 0.01f || !(item.color == Color::White())) return false;
    const float iw = std::fabs(item.size.x), ih = std::fabs(item.size.y);
    const Texture* t = SpriteTexture(*item.sprite, RasterSize(iw), RasterSize(ih));
    if (!t || !t->raster || !t->raster->opaque) return false;
    float left = x + item.center.x - iw / 2, top = y + item.center.y - ih / 2, right = left + iw,
          bottom = top + ih;
    // The snapping can make a picture smaller than its item: one 801 wide has an 800 wide raster,
    // drawn 800 wide, and so does not cover a frame of 801.
    if (std::fabs(t->width - iw) <= 4 &&
        std::fabs(t->height - ih) <= 4) { // drawn unscaled, as DrawSprite does
        left = std::round(x + item.center.x - t->width / 2.0f);
        top = std::round(y + item.center.y - t->height / 2.0f);
        right = left + t->width;
        bottom = top + t->height;
    }
    return left <= x && top <= y && right >= x + w && bottom >= y + h;
}

void SceneRenderer::DrawFrame(const DrawList& list, int x, int y, int w, int h) {
    // In software, what an opaque picture over the whole frame hides is not drawn at all, the clearing
    // included; through a renderer a background that covers the whole picture makes clearing it wasted work.
    std::size_t first = 0;
    bool covered = false;
    if (_canvas) {
        // Searched from the end, as later items lie on top: the last covering one hides the most.
        // Drawing then starts at that item and leaves out those before it.
        for (std::size_t i = list.items.size(); i-- > 0 && !covered;)
            if (Covers(list.items[i], x, y, w, h)) {
                first = i;
                covered = true;
            }
    } else if (!list.items.empty()) {
        // Through a renderer just the first item, the bottom one, is looked at, and known as a
        // background by its key. The items are all drawn; what is saved is the clearing.
        const DrawItem& top = list.items.front();
        covered = top.kind == DrawItem::Kind::Sprite && top.sprite && top.sprite->key.rfind("bg/", 0) == 0 &&
                  top.color.a >= 1 && top.center.x - top.size.x / 2 <= x + 0.5f &&
                  top.center.y - top.size.y / 2 <= y + 0.5f &&
                  top.center.x + top.size.x / 2 >= x + w - 0.5f &&
                  top.center.y + top.size.y / 2 >= y + h - 0.5f;
    }
    if (!covered) FillOpaque(x, y, w, h, list.clearColor);
    for (std::size_t i = first; i < list.items.size(); ++i)
        DrawItemAt(list.items[i], x, y);
}

// An item whose sprite or text pointer is null is passed over, so the drawing methods can use
// theirs without a test.
void SceneRenderer::DrawItemAt(const DrawItem& item, int ox, int oy) {
    if (item.kind == DrawItem::Kind::Sprite && item.sprite)
        DrawSprite(item, ox, oy);
    else if (item.kind == DrawItem::Kind::Text && item.text)
        DrawText(item, ox, oy);
}

// Draws the items alone, in order: unlike DrawView it neither clears nor clips, and does not
// record and replay.
void SceneRenderer::Draw(const DrawList& list, int offsetX, int offsetY) {
    for (const DrawItem& item : list.items)
        DrawItemAt(item, offsetX, offsetY);
}

} // namespace vx::host
