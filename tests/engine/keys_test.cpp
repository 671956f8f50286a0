// Keys as a keyboard reports them: the rockets' keys by where they sit, whatever the layout types there; the
// others by what they type; Control turns only its shortcuts on; a pad's buttons are no keyboard.

#include "engine/keys.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Folds two outcomes into nullopt: a press with no meaning, and one that means back. A row that
// wants nullopt therefore shows only that no Key came out.
std::optional<Key> Meaning(std::string_view name, std::string_view position, bool control = false) {
    const std::optional<KeyMeaning> m = KeyOf({name, position, control});
    if (!m || m->back) return std::nullopt;
    return m->key;
}

TEST(Keys, RocketsGoByPlaceShortcutsByLetter) {
    struct Case {
        const char* what;
        std::string_view name, position;
        bool control;
        std::optional<Key> want;
    };
    // Several rows come in pairs that separate name from place. With Control held, name Z at place
    // W undoes while name W at place Z does not, so the typed letter decides; only a name such as
    // the Russian one falls back to its place.
    const Case cases[] = {
        {"US digit", "1", "1", false, Key::Pick1},
        {"US equals", "=", "=", false, Key::Pick12},
        {"US Q", "Q", "Q", false, Key::Pick13},
        {"US W", "W", "W", false, Key::Pick14},
        {"keypad", "Keypad 0", "Keypad 0", false, Key::Pick10},
        {"French digit row types a symbol", "&", "1", false, Key::Pick1},
        {"French minus sits at the 6", "-", "6", false, Key::Pick6},
        {"French A sits at the Q", "A", "Q", false, Key::Pick13},
        {"French Q sits at the A", "Q", "A", false, std::nullopt},
        {"Russian letter at the W", "Ц", "W", false, Key::Pick14},
        {"U undoes", "U", "U", false, Key::Undo},
        {"Backspace undoes", "Backspace", "Backspace", false, Key::Undo},
        {"Ctrl+Z undoes", "Z", "Z", true, Key::Undo},
        {"French Ctrl+Z is the key marked Z", "Z", "W", true, Key::Undo},
        {"French Ctrl+W is no undo", "W", "Z", true, std::nullopt},
        {"Russian Ctrl+Z goes by place", "Я", "Z", true, Key::Undo},
        {"Control with a digit picks nothing", "1", "1", true, std::nullopt},
        {"Z alone is nothing", "Z", "Z", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Meaning(c.name, c.position, c.control), c.want) << c.what;
    EXPECT_EQ(KeyByName("Ctrl+Z")->key, Key::Undo);
    // The prefix with no key after it names nothing.
    EXPECT_FALSE(KeyByName("Ctrl+"));
    EXPECT_TRUE(KeyByName("Escape")->back);
    EXPECT_EQ(PickKeyLabel(0), "1");
    // Labels count from 0 while the Pick keys count from 1, so index 0 is Pick1's "1" and the last
    // index is the key at W, which the table gives as Pick14. One index further gives an empty
    // label.
    EXPECT_EQ(PickKeyLabel(kPickKeys - 1), "W");
    EXPECT_EQ(PickKeyLabel(kPickKeys), "");
}

TEST(Keys, OnlyAKeyboardsKeysSayTheKeyboardIsInUse) {
    Input in;
    Press(in, *PadButtonByName("a"));
    Press(in, *PadButtonByName("b"));
    EXPECT_FALSE(in.keyboard);
    // The pad's b did arrive as a back press, so the keyboard flag stayed false because of the
    // source and not because the press was lost.
    EXPECT_TRUE(in.backPressed);
    Press(in, *KeyByName("Escape"));
    EXPECT_TRUE(in.keyboard);
    // The flag lasts one frame: EndFrame clears it until the next key press sets it again.
    in.EndFrame();
    EXPECT_FALSE(in.keyboard);
}

} // namespace
} // namespace vx
