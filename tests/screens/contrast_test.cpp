// Every label reads against what is drawn behind it: on every screen, each label is drawn alone over the
// screen without any words, and the contrast between its colour and the pixels under its glyphs is
// measured the way the web's accessibility rules measure it (relative luminance, at least 4.5:1 for nine
// glyph pixels in ten). A label with a dark outline reads against its outline.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "game/animation_controller.h"
#include "host/sdl/scene_renderer.h"
#include "screens/lost/lost_panel.h"
#include "screens/page/page_panel.h"
#include "screens/pause/pause_menu.h"
#include "screens/settings/settings_panel.h"
#include "screens/shop/shop_panel.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "support/game_fixture.h"
#include "widgets/fill_image_script.h"

namespace vx {
namespace {

using testing::GameFixture;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(double r, double g, double b) {
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}
double Ratio(double l1, double l2) {
    if (l1 < l2) std::swap(l1, l2);
    return (l1 + 0.05) / (l2 + 0.05);
}

class Legibility : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        {
            app::SessionConfig config;
            config.dataDir = dataDir_;
            app::GameSession writer(config);
            writer.store().SetInt("Level", 30);
            writer.store().SetInt("Gold", 4321);
        }
        Launch(1, "720x1280@320");
        const ScreenInfo& s = scene().screen();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        drawer_ = std::make_unique<host::SceneRenderer>(renderer_);
    }
    void TearDown() override {
        drawer_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        GameFixture::TearDown();
    }

    std::vector<uint32_t> Draw(const DrawList& list) {
        drawer_->DrawFrame(list, 0, 0, surface_->w, surface_->h);
        SDL_RenderPresent(renderer_);
        const auto* p = static_cast<const uint32_t*>(surface_->pixels);
        std::vector<uint32_t> out;
        for (int y = 0; y < surface_->h; ++y)
            out.insert(out.end(), p + y * surface_->pitch / 4, p + y * surface_->pitch / 4 + surface_->w);
        return out;
    }

    // Checks every label now on screen; returns how many were measured.
    int CheckLabels(const std::string& where) {
        SCOPED_TRACE(where);
        DrawList full;
        BuildDrawList(scene(), full);
        DrawList bare = full;
        std::erase_if(bare.items, [](const DrawItem& d) { return d.kind == DrawItem::Kind::Text; });
        const std::vector<uint32_t> behind = Draw(bare);
        int measured = 0;
        for (std::size_t i = 0; i < full.items.size(); ++i) {
            const DrawItem& label = full.items[i];
            if (label.kind != DrawItem::Kind::Text || label.color.a < 0.99f) continue;
            const std::string& name = label.text->gameObject()->name();
            const double lum = Luminance(label.color.r, label.color.g, label.color.b);
            if (label.text->outline.a >= 0.99f) {
                const Color& o = label.text->outline;
                EXPECT_GE(Ratio(lum, Luminance(o.r, o.g, o.b)), 4.5) << name << " against its outline";
                ++measured;
                continue;
            }
            // The label alone over the wordless screen: its glyphs are the pixels that changed.
            DrawList one = bare;
            std::size_t at = 0;
            for (std::size_t j = 0; j < i; ++j)
                if (full.items[j].kind != DrawItem::Kind::Text) ++at;
            one.items.insert(one.items.begin() + static_cast<std::ptrdiff_t>(at), label);
            const std::vector<uint32_t> with = Draw(one);
            std::vector<double> ratios;
            for (std::size_t p = 0; p < with.size(); ++p) {
                if (with[p] == behind[p]) continue;
                const uint32_t c = behind[p];
                ratios.push_back(Ratio(lum, Luminance(((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                                      (c & 0xff) / 255.0)));
            }
            if (ratios.empty()) continue; // nothing drawn: off screen or empty
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 10, ratios.end());
            EXPECT_GE(ratios[ratios.size() / 10], 4.5) << name << " \"" << label.text->text << "\"";
            ++measured;
        }
        return measured;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<host::SceneRenderer> drawer_;
};

TEST_F(Legibility, EveryLabelOnEveryScreenReadsAgainstWhatIsBehindIt) {
    int measured = CheckLabels("first screen");
    game()->GameStart();
    Seconds(1);
    // The praise word, the time gained and the clock in its last seconds, all at once.
    game()->StartRoutine(game()->Praise());
    context().animations.get()->PlayTimeAnimation(10);
    game()->secondsLeft = 6;
    game()->secondFraction = 0.99f;
    Seconds(0.4);
    measured += CheckLabels("game");
    panel<PauseMenu>()->Open();
    Seconds(0.4);
    measured += CheckLabels("pause menu");
    panel<SettingsPanel>()->Open();
    Seconds(0.4);
    measured += CheckLabels("settings");
    panel<SettingsPanel>()->Close();
    panel<PauseMenu>()->Close();
    panel<ShopPanel>()->Open(false);
    Seconds(0.4);
    measured += CheckLabels("shop");
    panel<ShopPanel>()->Close();
    panel<LostPanel>()->Open();
    Seconds(0.4);
    measured += CheckLabels("lost");
    panel<LostPanel>()->Close();
    panel<StageCompletedPanel>()->Open();
    Seconds(2.5);
    // Each offer in turn, then the gift bar full behind its label.
    for (std::size_t offer = 0; offer < panel<StageCompletedPanel>()->giftButtons.size(); ++offer) {
        for (std::size_t i = 0; i < panel<StageCompletedPanel>()->giftButtons.size(); ++i)
            panel<StageCompletedPanel>()->giftButtons[i]->SetActive(i == offer);
        measured += CheckLabels("stage completed, offer " + std::to_string(offer));
    }
    // A taken offer: the next-level button where the decline was.
    panel<StageCompletedPanel>()->noThanksButton->SetActive(false);
    panel<StageCompletedPanel>()->nextGameButton->gameObject()->SetActive(true);
    panel<StageCompletedPanel>()->fillImageScript->image->fillAmount = 1;
    panel<StageCompletedPanel>()->fillImageScript->fillText->text = "%100";
    measured += CheckLabels("stage completed, next");
    panel<StageCompletedPanel>()->Close();
    panel<PagePanel>()->Open(PagePanel::Page::Privacy);
    Seconds(0.5);
    measured += CheckLabels("privacy page");
    EXPECT_GT(measured, 60) << "the labels were found and drawn";
}

TEST_F(Legibility, NothingOfTheScreenBehindShowsThroughAPanelsCard) {
    // The settings page and the shop over the first screen, whose title and tagline are big bright words:
    // taking them away must change no pixel of the card.
    struct Case {
        const char* what;
        const char* card;
        std::function<void()> open, close;
    };
    const Case cases[] = {
        {"settings", "mainMenuPanelCard", [this] { Tap("FirstScreenSettingsButton"); },
         [this] { Tap("CloseSettingsMenuButton"); }},
        {"shop", "shopPanelCard", [this] { Tap("ShowShopPanelButton"); },
         [this] { panel<ShopPanel>()->Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        Seconds(0.4);
        GameObject* card = scene().Find(c.card);
        ASSERT_TRUE(card && card->activeInHierarchy());
        const Rect r = scene().canvas()->ScreenRect(*card->rect());
        DrawList list;
        BuildDrawList(scene(), list);
        const std::vector<uint32_t> over = Draw(list);
        std::vector<GameObject*> words;
        for (const char* name : {"Title", "TitleTagline", "FirstScreenLevelText"}) {
            words.push_back(scene().Find(name));
            ASSERT_TRUE(words.back() && words.back()->activeInHierarchy()) << name;
            words.back()->SetActive(false);
        }
        BuildDrawList(scene(), list);
        const std::vector<uint32_t> without = Draw(list);
        int changed = 0;
        for (int y = static_cast<int>(r.y) + 8; y < static_cast<int>(r.y + r.h) - 8; ++y)
            for (int x = static_cast<int>(r.x) + 8; x < static_cast<int>(r.x + r.w) - 8; ++x)
                changed += over[static_cast<std::size_t>(y * surface_->w + x)] !=
                           without[static_cast<std::size_t>(y * surface_->w + x)];
        EXPECT_EQ(changed, 0) << "pixels of the card that show the words behind it";
        for (GameObject* w : words)
            w->SetActive(true);
        c.close();
        Seconds(0.4);
    }
}

} // namespace
} // namespace vx
