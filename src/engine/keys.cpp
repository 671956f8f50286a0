#include "engine/keys.h"

#include <array>
#include <utility>

namespace vx {
namespace {

constexpr KeyMeaning Back() {
    return {true, Key::Confirm};
}
constexpr KeyMeaning Is(Key key) {
    return {false, key};
}

constexpr std::pair<std::string_view, KeyMeaning> kKeys[] = {
    {"Escape", Back()},
    {"AC Back", Back()},
    {"Left", Is(Key::Left)},
    {"Right", Is(Key::Right)},
    {"Up", Is(Key::Up)},
    {"Down", Is(Key::Down)},
    {"Return", Is(Key::Confirm)},
    {"Keypad Enter", Is(Key::Confirm)},
    {"Space", Is(Key::Confirm)},
    {"Backspace", Is(Key::Undo)},
    {"U", Is(Key::Undo)},
    {"1", Is(Key::Pick1)},
    {"2", Is(Key::Pick2)},
    {"3", Is(Key::Pick3)},
    {"4", Is(Key::Pick4)},
    {"5", Is(Key::Pick5)},
    {"6", Is(Key::Pick6)},
    {"7", Is(Key::Pick7)},
    {"8", Is(Key::Pick8)},
    {"9", Is(Key::Pick9)},
    {"0", Is(Key::Pick10)},
    {"-", Is(Key::Pick11)},
    {"=", Is(Key::Pick12)},
    {"Keypad 1", Is(Key::Pick1)},
    {"Keypad 2", Is(Key::Pick2)},
    {"Keypad 3", Is(Key::Pick3)},
    {"Keypad 4", Is(Key::Pick4)},
    {"Keypad 5", Is(Key::Pick5)},
    {"Keypad 6", Is(Key::Pick6)},
    {"Keypad 7", Is(Key::Pick7)},
    {"Keypad 8", Is(Key::Pick8)},
    {"Keypad 9", Is(Key::Pick9)},
    {"Keypad 0", Is(Key::Pick10)},
};

constexpr std::pair<std::string_view, KeyMeaning> kPadButtons[] = {
    {"dpleft", Is(Key::Left)}, {"dpright", Is(Key::Right)}, {"dpup", Is(Key::Up)}, {"dpdown", Is(Key::Down)},
    {"a", Is(Key::Confirm)},   {"x", Is(Key::Undo)},        {"b", Back()},         {"back", Back()},
    {"start", Back()},
};

template <std::size_t N>
std::optional<KeyMeaning> Find(const std::pair<std::string_view, KeyMeaning> (&table)[N],
                               std::string_view name) {
    for (const auto& [n, meaning] : table)
        if (n == name) return meaning;
    return std::nullopt;
}

} // namespace

std::optional<KeyMeaning> KeyByName(std::string_view keyName) {
    return Find(kKeys, keyName);
}

std::optional<KeyMeaning> PadButtonByName(std::string_view buttonName) {
    return Find(kPadButtons, buttonName);
}

void Press(Input& input, KeyMeaning meaning) {
    if (meaning.back)
        input.backPressed = true;
    else
        input.PressKey(meaning.key);
}

} // namespace vx
