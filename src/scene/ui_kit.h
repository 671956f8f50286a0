#pragma once
// Small builders for the scene's UI: panels, labels, images and buttons on the 1080 x 1920 canvas.
// Positions are anchored: `anchor` (0,0) is the parent's bottom left, (1,1) its top right; `pos` is the
// offset of the element's centre from that point in canvas units.

#include <functional>
#include <string>

#include "engine/ui.h"
#include "languages/words.h"

namespace vx::scene {

struct Palette {
    static constexpr Color kText = Color::White();
    static constexpr Color kAmber = Color::Hex(0xf3c151);
    static constexpr Color kGreen = Color::Hex(0x4cd964);
    static constexpr Color kWarning = Color::Hex(0xff5a34);
    static constexpr Color kWarningText = Color::Hex(0xff7a5c); // the warning's colour light enough for words
    static constexpr Color kGlass = Color::Hex(0x1d2250, 0.9f);
    static constexpr Color kShade = Color::Hex(0x0b0e24, 0.9f);
    static constexpr Color kOutline = Color::Hex(0x141a3a); // the edge of words over pictures
    static constexpr Color kInk = Color::Hex(0x1a1440);     // words on amber and green
};

GameObject* MakeNode(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
// A node that fills its parent.
GameObject* MakeFill(Transform* parent, const std::string& name);
Image* MakeImage(Transform* parent, const std::string& name, const std::string& spriteKey, Vec2 anchor,
                 Vec2 pos, Vec2 size, Color color = Color::White());
Text* MakeText(Transform* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
               Vec2 size, float fontSize, Color color = Palette::kText);
// A localized label: shows a word in the current language, in capitals.
Text* MakeWord(Transform* parent, const std::string& name, Word word, Vec2 anchor, Vec2 pos, Vec2 size,
               float fontSize, Color color = Palette::kText);
Button* MakeButton(Transform* parent, const std::string& name, const std::string& spriteKey, Vec2 anchor,
                   Vec2 pos, Vec2 size, std::function<void()> onClick);
// A full-screen panel with a dimmed backdrop that takes every press, and a glass card in the middle.
GameObject* MakePanel(Transform* parent, const std::string& name, Vec2 cardSize, Transform** card);

std::string ButtonKey(const char* style, Vec2 size);

} // namespace vx::scene
