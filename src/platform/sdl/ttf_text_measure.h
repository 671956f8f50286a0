#pragma once
// Text measured by SDL2_ttf in the game's font (platform/sdl/font_file.h), as the host will draw it.

#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/text_measure.h"

typedef struct _TTF_Font TTF_Font;

namespace vx::platform {

class TtfTextMeasure final : public TextMeasure {
public:
    TtfTextMeasure();
    ~TtfTextMeasure() override;
    TtfTextMeasure(const TtfTextMeasure&) = delete;
    TtfTextMeasure& operator=(const TtfTextMeasure&) = delete;

    // Without a font, as EvenTextMeasure.
    float Width(std::string_view utf8, float pixels) override;

private:
    TTF_Font* Font(int pixels);
    bool _ready = false;
    std::unordered_map<int, TTF_Font*> _fonts;
};

} // namespace vx::platform
