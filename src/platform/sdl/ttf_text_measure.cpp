/*
 * Measures text with SDL_ttf through one cached font per whole pixel size, and falls back to the
 * even measure when the font cannot be had or the text cannot be measured.
 */
#include "platform/sdl/ttf_text_measure.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/sdl/font_file.h"

namespace vx::platform {

TtfTextMeasure::TtfTextMeasure() {
    _ready = TTF_Init() == 0;
    if (!_ready) Log::Error(std::string("text: SDL2_ttf cannot start: ") + TTF_GetError());
}

TtfTextMeasure::~TtfTextMeasure() {
    // Fonts have to be closed before `TTF_Quit` shuts the library they belong to.
    for (auto& [size, font] : _fonts)
        if (font) TTF_CloseFont(font);
    if (_ready) TTF_Quit();
}

TTF_Font* TtfTextMeasure::Font(int pixels) {
    auto it = _fonts.find(pixels);
    if (it != _fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    const std::filesystem::path& file = FontFile();
    if (_ready && !file.empty()) font = OpenGameFont(pixels);
    // A null is stored too, so a size that failed is not opened again.
    _fonts[pixels] = font;
    return font;
}

float TtfTextMeasure::Width(std::string_view utf8, float pixels) {
    const int size = std::clamp(static_cast<int>(std::lround(pixels)), 1, 400);
    const std::string text(utf8);
    // At 20.4 pixels the font of size 20 is used; a measured 100 becomes 100 * 20.4 / 20 = 102.
    int w = 0, h = 0;
    if (TTF_Font* font = Font(size); font && TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0)
        return static_cast<float>(w) * pixels / static_cast<float>(size);
    return EvenTextMeasure().Width(utf8, pixels);
}

} // namespace vx::platform
