/*
 * Translates platform key and button names into KeyMeaning values through constant tables, and
 * applies a meaning to an Input. KeyOf holds the order of the lookups: Control shortcuts, then
 * typed names, then positions. KeyByName goes through it too, while pad buttons have their own
 * table. An unknown name gives nullopt.
 */
#include "engine/keys.h"

#include <array>
#include <utility>

namespace vx {
namespace {

// The key here is only a filler: Press does not read it when back is set.
constexpr KeyMeaning Back() {
    return {true, Key::Confirm};
}
constexpr KeyMeaning Is(Key key) {
    return {false, key};
}
constexpr KeyMeaning Pad(KeyMeaning meaning) {
    meaning.pad = true;
    return meaning;
}

// By what they type.
constexpr std::pair<std::string_view, KeyMeaning> kKeys[] = {
    {"Escape", Back()},           {"AC Back", Back()},
    {"Left", Is(Key::Left)},      {"Right", Is(Key::Right)},
    {"Up", Is(Key::Up)},          {"Down", Is(Key::Down)},
    {"Return", Is(Key::Confirm)}, {"Keypad Enter", Is(Key::Confirm)},
    {"Space", Is(Key::Confirm)},  {"Backspace", Is(Key::Undo)},
    {"U", Is(Key::Undo)},
};

// By what they type, with Control held.
constexpr std::pair<std::string_view, KeyMeaning> kControlKeys[] = {
    {"Z", Is(Key::Undo)},
};

// By where they sit: the digit row, then the row under it, and the keypad's digits.
constexpr std::string_view kPickRow[] = {"1", "2", "3", "4", "5", "6", "7",
                                         "8", "9", "0", "-", "=", "Q", "W"};
// Pick adds a row index to Key::Pick1 and PickKeyLabel indexes the row by place, so the row's
// order must match the Pick keys.
static_assert(std::size(kPickRow) == kPickKeys, "a key for every pick");
constexpr std::string_view kKeypad[] = {"Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5",
                                        "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9", "Keypad 0"};

constexpr std::pair<std::string_view, KeyMeaning> kPadButtons[] = {
    {"dpleft", Pad(Is(Key::Left))},
    {"dpright", Pad(Is(Key::Right))},
    {"dpup", Pad(Is(Key::Up))},
    {"dpdown", Pad(Is(Key::Down))},
    {"a", Pad(Is(Key::Confirm))},
    {"x", Pad(Is(Key::Undo))},
    {"b", Pad(Back())},
    {"back", Pad(Back())},
    {"start", Pad(Back())},
};

// Names must match exactly, case included: "Return" is found, "return" is not.
template <std::size_t N>
std::optional<KeyMeaning> Find(const std::pair<std::string_view, KeyMeaning> (&table)[N],
                               std::string_view name) {
    for (const auto& [n, meaning] : table)
        if (n == name) return meaning;
    return std::nullopt;
}

// The index becomes the pick: "0" is at index 9 and gives Pick10, as does "Keypad 0", and "Q" at
// index 12 gives Pick13.
std::optional<KeyMeaning> Pick(std::string_view position) {
    for (std::size_t i = 0; i < std::size(kPickRow); ++i)
        if (kPickRow[i] == position)
            return Is(static_cast<Key>(static_cast<int>(Key::Pick1) + static_cast<int>(i)));
    for (std::size_t i = 0; i < std::size(kKeypad); ++i)
        if (kKeypad[i] == position)
            return Is(static_cast<Key>(static_cast<int>(Key::Pick1) + static_cast<int>(i)));
    return std::nullopt;
}

// The cast matters where char is signed: there, bytes from 0x80 up are negative and would pass the
// test.
bool Latin(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

// With Control held only the shortcut table is searched, so Ctrl+1 picks nothing. Otherwise the
// typed name wins over the position: a key at Q that types U is Undo, while one that types A falls
// through to Pick13.
std::optional<KeyMeaning> KeyOf(const KeyStroke& stroke) {
    // A shortcut on a keyboard that types no Latin letters goes by the Latin letter the key sits at.
    if (stroke.control) return Find(kControlKeys, Latin(stroke.name) ? stroke.name : stroke.position);
    if (auto meaning = Find(kKeys, stroke.name)) return meaning;
    return Pick(stroke.position);
}

std::optional<KeyMeaning> KeyByName(std::string_view keyName) {
    constexpr std::string_view kControl = "Ctrl+";
    // substr shortens to what is there, so names shorter than the prefix are fine.
    const bool control = keyName.substr(0, kControl.size()) == kControl;
    if (control) keyName.remove_prefix(kControl.size());
    return KeyOf({keyName, keyName, control});
}

std::optional<KeyMeaning> PadButtonByName(std::string_view buttonName) {
    return Find(kPadButtons, buttonName);
}

std::string_view PickKeyLabel(int place) {
    return place >= 0 && place < kPickKeys ? kPickRow[place] : std::string_view();
}

// Back sets its own flag and takes no slot in the limited key list.
void Press(Input& input, KeyMeaning meaning) {
    if (!meaning.pad) input.keyboard = true;
    if (meaning.back)
        input.backPressed = true;
    else
        input.PressKey(meaning.key);
}

} // namespace vx
