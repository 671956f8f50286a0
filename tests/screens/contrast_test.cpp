// Every label reads against what is drawn behind it: on every screen, each label is drawn alone over the
// screen without any words, and the contrast between its colour and the pixels under its glyphs is
// measured the way the web's accessibility rules measure it (relative luminance, at least 4.5:1 for nine
// glyph pixels in ten). A label with a dark outline reads against its outline. And no planet of any skin
// can be taken for an empty slot.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art/items.h"
#include "engine/draw_list.h"
#include "game/animation_controller.h"
#include "host/sdl/scene_renderer.h"
#include "languages/localizer.h"
#include "puzzle/planet_kind.h"
#include "scene/game_scene.h"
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
    // The praise word, the time gained, the clock in its last seconds and the dead-end notice, all at once.
    scene().Find("DeadEndNotice")->SetActive(true);
    game()->StartRoutine(game()->Praise());
    context().animations.get()->PlayTimeAnimation(10);
    game()->secondsLeft = 6;
    game()->secondFraction = 0.99f;
    Seconds(0.4);
    measured += CheckLabels("game");
    scene().Find("DeadEndNotice")->SetActive(false);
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

TEST_F(Legibility, TheDeadEndNoticeBreaksOntoTwoLinesBeforeItShrinks) {
    // The longest notice, Russian, on the smallest phone: two lines of at least 12 sp, neither shrunk.
    ASSERT_TRUE(Tap("GameStartButton"));
    Seconds(0.5);
    if (Localizer* ls = ContextOf(scene()).words.get()) ls->ChangeLanguage(Languages::RUSSIAN);
    scene().Find("DeadEndNotice")->SetActive(true);
    Seconds(0.2);
    DrawList list;
    BuildDrawList(scene(), list);
    const auto notice = std::find_if(list.items.begin(), list.items.end(), [](const DrawItem& d) {
        return d.kind == DrawItem::Kind::Text && d.text->gameObject()->name() == "DeadEndText";
    });
    ASSERT_NE(notice, list.items.end());
    const int px = static_cast<int>(notice->fontPixels + 0.5f);
    const std::vector<std::string> lines = drawer_->Lines(notice->text->text, px, notice->size.x, 2);
    EXPECT_EQ(lines.size(), 2u) << notice->text->text;
    for (const std::string& line : lines)
        EXPECT_LE(drawer_->LineWidth(line, px), notice->size.x) << line << " would shrink";
    EXPECT_GE(notice->fontPixels * 160 / scene().screen().dpi, 12) << "sp";
    EXPECT_LE(2 * 1.12f * notice->fontPixels, notice->size.y) << "both lines inside the notice";
}

TEST_F(Legibility, ShopPicturesFillTheirTilesUnderRoundedCorners) {
    panel<ShopPanel>()->Open(false);
    Seconds(0.5);
    for (int i = 0; i < art::kBackgroundCount; ++i) {
        SCOPED_TRACE("background " + std::to_string(i));
        const std::string name = "BackgroundItem" + std::to_string(i);
        GameObject* preview = scene().Find(name + "Preview");
        ASSERT_NE(preview, nullptr);
        const Rect tile = scene().canvas()->ScreenRect(*scene().Find(name)->rect());
        DrawList list;
        BuildDrawList(scene(), list);
        const std::vector<uint32_t> with = Draw(list);
        preview->SetActive(false);
        BuildDrawList(scene(), list);
        const std::vector<uint32_t> without = Draw(list);
        preview->SetActive(true);
        auto at = [&](const std::vector<uint32_t>& p, float x, float y) {
            return p[static_cast<std::size_t>(static_cast<int>(y) * surface_->w + static_cast<int>(x))];
        };
        // The picture reaches the tile's sides (no empty strips) ...
        const float mid = tile.y + tile.h * 0.45f;
        for (float x : {tile.x + 6, tile.x + tile.w - 7})
            EXPECT_NE(at(with, x, mid), at(without, x, mid)) << "no picture at the tile's side, x " << x;
        // ... and none of it shows past its rounded corners.
        for (auto [x, y] : {std::pair{tile.x + 2, tile.y + 2},
                            {tile.x + tile.w - 3, tile.y + 2},
                            {tile.x + 2, tile.y + tile.h - 3},
                            {tile.x + tile.w - 3, tile.y + tile.h - 3}})
            EXPECT_EQ(at(with, x, y), at(without, x, y))
                << "the picture's square corner at " << x << ", " << y;
    }
}

TEST_F(Legibility, AWonLevelsPanelIsMadeAheadAndComesInWithNothingLeftToMake) {
    // Drawn frame after frame as a window draws them: in the wait before the panel, its pictures are made;
    // each frame of its coming in, and the frame it stands, then has none left to make.
    game()->GameStart();
    Seconds(1);
    game()->WinAtOnce();
    const ScreenInfo& s = scene().screen();
    int waited = 0;
    while (!Visible("stageCompletePanel") && waited++ < 200) {
        Frames(1);
        drawer_->DrawView(session_->View(), 0, 0, s.width, s.height);
    }
    ASSERT_TRUE(Visible("stageCompletePanel"));
    EXPECT_TRUE(session_->View().list.ahead.empty()) << "no longer wanted once it shows";
    for (int frame = 0; frame < 40; ++frame) {
        const FrameView& view = session_->View();
        // The panel's parts: growing in (a picture scale), its card, its words; but the gift bar's count, a
        // new small word at each step.
        const Transform& root = scene().Find("stageCompletePanel")->transform();
        for (const DrawItem& item : view.list.items) {
            if (item.text && item.text->gameObject()->name() == "GiftBarText") continue;
            const bool part = item.pictureScale != 1 ||
                              (item.sprite && item.sprite->key.rfind("panel/", 0) == 0) ||
                              (item.text && item.text->transform().IsChildOf(&root));
            if (part) {
                EXPECT_FALSE(drawer_->MakeAhead(item))
                    << "frame " << frame << ": made just now "
                    << (item.sprite ? item.sprite->key : item.text->text) << " " << item.size.x << "x"
                    << item.size.y << " font " << item.fontPixels << " scale " << item.pictureScale;
            }
        }
        drawer_->DrawView(view, 0, 0, s.width, s.height);
        Frames(1);
    }
}

TEST_F(Legibility, NoPlanetOfAnySkinLooksLikeAnEmptySlot) {
    // A rocket of the largest board (scale 0.8) at the 720 x 1280 phone's size for it, over the first
    // background: its bottom slot empty, then holding each planet in turn. Over the planet's disc the two
    // pictures must differ plainly, the palest planet included (a pale slot and the white planet came to
    // 42 to 77).
    const ScreenInfo& s = scene().screen();
    const float ppu = 108, scale = 0.8f;
    const Vec2 centre{s.width / 2.0f, s.height / 2.0f};
    const Vec2 slot{centre.x, centre.y - scene::Board::kSlotY[0] * scale * ppu};
    const float radius = scene::Board::kPlanetSize / 2 * scale * ppu;
    Sprite sky{"bg/0/phone", nullptr}, body{"rocket/body", nullptr};
    auto item = [](const Sprite& sprite, Vec2 at, Vec2 size) {
        DrawItem d;
        d.sprite = &sprite;
        d.center = at;
        d.size = size;
        d.color = Color::White();
        return d;
    };
    DrawList empty;
    empty.items = {
        item(sky, centre, {static_cast<float>(s.width), static_cast<float>(s.height)}),
        item(body, centre, Vec2{scene::Board::kRocketWidth, scene::Board::kRocketHeight} * scale * ppu)};
    const std::vector<uint32_t> hole = Draw(empty);
    for (int skin = 0; skin < art::kPlanetSkinCount; ++skin)
        for (int kind = 0; kind < kPlanetKinds; ++kind) {
            Sprite planet{"planet/" + std::to_string(skin) + "/" + std::to_string(kind), nullptr};
            DrawList held = empty;
            held.items.push_back(item(planet, slot, {2 * radius, 2 * radius}));
            const std::vector<uint32_t> full = Draw(held);
            double distance = 0;
            int n = 0;
            for (int y = static_cast<int>(slot.y - radius); y <= static_cast<int>(slot.y + radius); ++y)
                for (int x = static_cast<int>(slot.x - radius); x <= static_cast<int>(slot.x + radius); ++x) {
                    if ((x - slot.x) * (x - slot.x) + (y - slot.y) * (y - slot.y) > 0.8f * radius * radius)
                        continue;
                    const uint32_t a = hole[static_cast<std::size_t>(y * s.width + x)];
                    const uint32_t b = full[static_cast<std::size_t>(y * s.width + x)];
                    double d2 = 0;
                    for (int shift : {16, 8, 0}) {
                        const double ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
                        d2 += (ca - cb) * (ca - cb);
                    }
                    distance += std::sqrt(d2);
                    ++n;
                }
            ASSERT_GT(n, 100);
            SCOPED_TRACE("skin " + std::to_string(skin) + ", " +
                         std::string(PlanetKindName(static_cast<PlanetKind>(kind))));
            // The mean colour distance over the disc, of 441 between black and white.
            EXPECT_GE(distance / n, 90.0);
        }
}

} // namespace
} // namespace vx
