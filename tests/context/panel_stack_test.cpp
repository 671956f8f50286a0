// The panel stack on its own: a new kind of panel is one class that answers for itself; the stack keeps
// what shows in the order it came up, drops what its parent hid, and hands the back key from the top down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/game_context.h"
#include "context/panels.h"

namespace vx {
namespace {

// A panel as a newcomer would write one: its name, whether it covers the level, and what back does.
class ToyPanel : public ComponentOf<ToyPanel, Panel> {
public:
    std::string_view screenName() const override { return name; }
    bool coversLevel() const override { return covers; }
    bool Back() override {
        if (takesBack) backs.push_back(name);
        return takesBack;
    }
    std::string name;
    bool covers = true;
    bool takesBack = false;
    std::vector<std::string> backs;
};

class OtherPanel : public ComponentOf<OtherPanel, Panel> {
public:
    std::string_view screenName() const override { return ""; } // a part of another screen
    bool coversLevel() const override { return false; }
};

class PanelStackTest : public ::testing::Test {
protected:
    PanelStackTest() : context(services, {}) {
        scene.SetContext(&context);
        scene.BeginLoading();
    }
    ToyPanel* Add(const std::string& name, bool covers, bool takesBack, Transform* parent = nullptr) {
        GameObject* o = scene.CreateObject(name);
        if (parent) o->transform().SetParent(parent);
        o->SetActive(false);
        ToyPanel* p = AddPanel<ToyPanel>(o);
        p->name = name;
        p->covers = covers;
        p->takesBack = takesBack;
        return p;
    }
    PanelStack& stack() { return context.panels; }

    platform::Services services;
    GameContext context;
    Scene scene;
};

TEST_F(PanelStackTest, HoldsWhatShowsInTheOrderItCameUpAndHandsBackFromTheTop) {
    ToyPanel* menu = Add("menu", true, true);
    ToyPanel* page = Add("page", true, false, &menu->transform());
    ToyPanel* notice = Add("notice", false, false);
    GameObject* part = scene.CreateObject("part");
    AddPanel<OtherPanel>(part);
    scene.FinishLoading();
    // Every panel is found by its kind, shown or not; the part of a screen shows from the start.
    EXPECT_EQ(stack().Find<ToyPanel>(), menu);
    EXPECT_NE(stack().Find<OtherPanel>(), nullptr);
    EXPECT_EQ(stack().Top(), nullptr) << "a part of a screen is no screen";
    EXPECT_FALSE(stack().CoversLevel());
    EXPECT_FALSE(stack().StopsClock()) << "a part of a screen leaves the clock to its screen";

    struct Row {
        const char* step;
        GameObject* object;
        bool show;
        const char* screen;
        bool covers;
    };
    const Row rows[] = {
        {"a notice over the level", notice->gameObject(), true, "notice", false},
        {"the menu over it", menu->gameObject(), true, "menu", true},
        {"a page on the menu", page->gameObject(), true, "page", true},
        {"the menu goes, its page with it", menu->gameObject(), false, "notice", false},
        {"the menu again, its page still open on it", menu->gameObject(), true, "page", true},
        {"the notice goes", notice->gameObject(), false, "page", true},
        {"the page goes", page->gameObject(), false, "menu", true},
        {"the notice comes back on top", notice->gameObject(), true, "notice", true},
    };
    for (const Row& r : rows) {
        r.object->SetActive(r.show);
        EXPECT_EQ(stack().ScreenName(), r.screen) << r.step;
        EXPECT_EQ(stack().CoversLevel(), r.covers) << r.step;
        EXPECT_TRUE(stack().StopsClock()) << r.step;
    }
    // The notice on top lets the key pass; the menu under it takes it.
    EXPECT_TRUE(stack().Back());
    EXPECT_EQ(menu->backs, std::vector<std::string>{"menu"});
    menu->gameObject()->SetActive(false);
    EXPECT_FALSE(stack().Back()) << "nothing that shows takes it: the level's turn";
}

} // namespace
} // namespace vx
