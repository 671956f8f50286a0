#pragma once
// What a keyboard key or a game pad button does in the game, by the names the platform gives it (SDL spells
// keys "Return", "Space", "1", "Escape"... and pad buttons "a", "dpup"...): one of the game's keys, or the
// back key. The window host and the scripted driver both go through these names.
//
// The keys that pick rockets go by where they sit, not by what they type: the digit row and the row under
// it are the same keys on a French, a Turkish or a Russian keyboard, whatever letters they carry. The others
// go by what they type, as shortcuts do (Ctrl+Z is the key marked Z).

#include <optional>
#include <string_view>

#include "engine/input.h"

namespace vx {

struct KeyMeaning {
    bool back = false; // the system back key: leave a page, close the top panel, pause
    Key key = Key::Confirm;
    bool pad = false; // a game pad's button, not a keyboard's key
};

// One key as a keyboard reports it: what it types in the layout in use, where it sits (named as on a US
// keyboard: SDL's scancode names), and whether Control was held.
struct KeyStroke {
    std::string_view name;
    std::string_view position;
    bool control = false;
};

std::optional<KeyMeaning> KeyOf(const KeyStroke& stroke);
// A key named the same for what it types and where it sits (a US keyboard), with "Ctrl+" in front when
// Control is held: the driver's way to name one.
std::optional<KeyMeaning> KeyByName(std::string_view keyName);
std::optional<KeyMeaning> PadButtonByName(std::string_view buttonName);

// The key that picks the rocket at that place on the screen (0 first), as the board shows it: "1", "Q".
std::string_view PickKeyLabel(int place);

// Presses it on the frame's input.
void Press(Input& input, KeyMeaning meaning);

} // namespace vx
