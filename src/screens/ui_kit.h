#pragma once
// Small builders for the screens: panels, labels, images and buttons on the 1080 x 1920 canvas, in the
// game's palette.
// Positions are anchored: `anchor` (0,0) is the parent's bottom left, (1,1) its top right; `pos` is the
// offset of the element's centre from that point in canvas units.

#include <functional>
#include <string>
#include <string_view>

#include "engine/ui.h"
#include "languages/words.h"

namespace vx::kit {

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

// Anchors, and the sizes of the round buttons and the advertisement badge (in its art's 7:5).
inline constexpr Vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f}, kTopLeft{0, 1}, kTopRight{1, 1};
inline constexpr Vec2 kRound{150, 150};
inline constexpr Vec2 kBadge{84, 60}, kBigBadge{92, 66};

// Amber and green faces are light: what is written or drawn on them is dark, as white on them would not
// read (1.7:1).
bool LightFace(std::string_view style);
// Words on a light face: ink, without the shadow that lifts white words off dark ones.
Text* OnLightFace(Text* t);
// A round button with a glyph on top.
Button* GlyphButton(Transform* parent, const std::string& name, const std::string& glyph, Vec2 anchor,
                    Vec2 pos, std::function<void()> onClick, const char* style = "circle_glass");
// The same with one of the icons ("pause": "icon/pause").
Button* IconButton(Transform* parent, const std::string& name, const std::string& icon, Vec2 anchor, Vec2 pos,
                   std::function<void()> onClick, const char* style = "circle_glass");
// A wide button with a word on it.
Button* WideButton(Transform* parent, const std::string& name, const char* style, Word word, Vec2 anchor,
                   Vec2 pos, Vec2 size, std::function<void()> onClick);
// A button that takes presses on more than it draws: an invisible area of `hit` around a face of `face`, so
// that a slim control is still a finger's width (48 dp, 144 canvas units on the smallest phones).
Button* PaddedButton(Transform* parent, const std::string& name, const std::string& faceKey, Vec2 anchor,
                     Vec2 pos, Vec2 face, Vec2 hit, std::function<void()> onClick);
// A localized label in capitals on up to two lines: a text longer than `oneLine` characters in the current
// language is split at the space nearest its middle, so that a half-width button's words stay large in
// every language. Its lines are `name` and `name` + "2".
void MakeTwoLineWord(Transform* parent, const std::string& name, Word word, Vec2 anchor, Vec2 pos, Vec2 size,
                     float fontSize, std::size_t oneLine);
// A child that covers the part of the screen that notches and rounded corners leave free.
Transform* SafeArea(Transform* parent, const std::string& name);

} // namespace vx::kit
