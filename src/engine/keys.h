#pragma once
// What a keyboard key or a game pad button does in the game, by the name the platform gives it (SDL spells
// keys "Return", "Space", "1", "Escape"... and pad buttons "a", "dpup"...): one of the game's keys, or the
// back key. The window host and the scripted driver both go through these names.

#include <optional>
#include <string_view>

#include "engine/input.h"

namespace vx {

struct KeyMeaning {
    bool back = false; // the system back key: leave a page, close the top panel, pause
    Key key = Key::Confirm;
};

std::optional<KeyMeaning> KeyByName(std::string_view keyName);
std::optional<KeyMeaning> PadButtonByName(std::string_view buttonName);

// Presses it on the frame's input.
void Press(Input& input, KeyMeaning meaning);

} // namespace vx
