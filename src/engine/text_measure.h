#pragma once
// How wide a line of text comes out in the font the host draws with, for layouts that break lines before
// anything is drawn (the page viewer).

#include <string_view>

namespace vx {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The advance of one line of UTF-8 text at a font size of `pixels`, in the same units.
    virtual float Width(std::string_view utf8, float pixels) = 0;
};

// Where no font can be had: an even 0.6 of the size a character, so that lines still break.
class EvenTextMeasure final : public TextMeasure {
public:
    float Width(std::string_view utf8, float pixels) override {
        float characters = 0;
        for (unsigned char c : utf8)
            characters += (c & 0xC0) != 0x80 ? 1.0f : 0.0f;
        return 0.6f * pixels * characters;
    }
};

} // namespace vx
