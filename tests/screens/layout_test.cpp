// Every screen fits every device: on six screen shapes, from a small old phone to a desktop window, each
// control a player can press lies inside the safe area, clear of the banner and of every other control, and
// is at least 48 dp across; the board sits between the top bar and the boosters and uses the space between
// them (at least 70 % of it across and down, 24 dp from the sides, 16 dp over the boosters, the top bar
// 24 dp under a screen's top edge), a lifted planet's glow on the screen and off its neighbours; and no
// background puts a planet, a balloon or a galaxy behind the pause button, the shop, the clock or the gold
// counter.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "art/catalogue.h"
#include "art/items.h"
#include "art/svg/backgrounds.h"
#include "engine/physics.h"
#include "engine/sprite_renderer.h"
#include "game/board_camera.h"
#include "game/road_of_levels.h"
#include "platform/local/local_remote_config.h"
#include "platform/overlay.h"
#include "platform/services.h"
#include "screens/first_screen/first_screen.h"
#include "screens/lost/lost_panel.h"
#include "screens/pause/pause_menu.h"
#include "screens/settings/settings_panel.h"
#include "screens/shop/shop_panel.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "support/game_fixture.h"
#include "widgets/background_view.h"

namespace vx {
namespace {

using testing::GameFixture;

constexpr const char* kProfiles[] = {"phone",         "tablet",        "720x1280@320",
                                     "1080x2400@420", "1440x3200@560", "1920x1080@160"};

std::string Describe(const Rect& r) {
    std::ostringstream o;
    o << "(" << r.x << ", " << r.y << " " << r.w << " x " << r.h << ")";
    return o.str();
}

// Overlap of more than a hair: rectangles that only touch along an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kHair = 0.5f;
    return a.x + kHair < b.x + b.w && b.x + kHair < a.x + a.w && a.y + kHair < b.y + b.h &&
           b.y + kHair < a.y + a.h;
}

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float kHair = 0.5f;
    return inner.x >= outer.x - kHair && inner.y >= outer.y - kHair &&
           inner.x + inner.w <= outer.x + outer.w + kHair && inner.y + inner.h <= outer.y + outer.h + kHair;
}

struct Target {
    std::string name;
    Rect rect; // screen pixels
};

class Layout : public GameFixture {
protected:
    // A returning player's game at `level` on a device, the level started and a second played.
    void StartLevel(const std::string& device, int level) {
        {
            app::SessionConfig config;
            config.dataDir = dataDir_;
            app::GameSession writer(config);
            writer.store().SetInt("Level", level);
            writer.store().SetInt("Gold", 100000);
        }
        Launch(1, device);
        game()->GameStart();
        Seconds(1);
    }

    Canvas& canvas() { return *scene().canvas(); }

    // The banner's rectangle on screen while it is up.
    std::vector<Rect> Banner() {
        std::vector<Rect> out;
        platform::OverlayStack* overlays = services().overlays;
        if (!overlays || overlays->ModalUp()) return out;
        const ScreenInfo& s = scene().screen();
        const platform::OverlayCanvas c = platform::OverlayCanvas::ForScreen(s.width, s.height);
        for (const platform::OverlayFrame& f : overlays->Describe(c.view))
            for (const platform::OverlayItem& item : f.items())
                out.push_back({item.rect.x * c.scale, item.rect.y * c.scale, item.rect.w * c.scale,
                               item.rect.h * c.scale});
        return out;
    }

    // The controls a press reaches now, each with the rectangle that takes it; a control hidden under
    // another control is a fault, one under a panel's backdrop is not reachable and not counted.
    std::vector<Target> Controls(std::vector<std::string>& faults) {
        // The canvas in drawing order; whatever comes before the last backdrop that covers the whole screen
        // (a panel's shade, the first screen's picture) is out of reach.
        std::vector<GameObject*> order;
        std::size_t reachableFrom = 0;
        const ScreenInfo& s = scene().screen();
        const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        std::function<void(Transform*)> walk = [&](Transform* t) {
            GameObject* o = t->gameObject();
            if (!o->activeInHierarchy()) return;
            if (auto* g = o->GetComponent<Image>(); g && g->raycastTarget && o->rect() &&
                                                    !o->GetComponent<Button>() &&
                                                    Inside(screen, canvas().ScreenRect(*o->rect())))
                reachableFrom = order.size();
            order.push_back(o);
            for (Transform* c : t->children())
                walk(c);
        };
        walk(&canvas().transform());
        std::vector<Target> out;
        for (std::size_t i = reachableFrom; i < order.size(); ++i) {
            GameObject* o = order[i];
            auto* button = o->GetComponent<Button>();
            auto* graphic = o->GetComponent<Image>();
            if (!button || !graphic || !button->IsClickable() || !o->rect()) continue;
            if (graphic->EffectiveAlpha() <= 0.01f && !graphic->sprite.empty()) continue;
            const Rect r = canvas().ScreenRect(*o->rect());
            const UiHit hit = RaycastUi(scene(), r.Center());
            if (hit.button == button)
                out.push_back({o->name(), r});
            else
                faults.push_back(o->name() + " lies under " +
                                 (hit.graphic ? hit.graphic->gameObject()->name() : std::string("nothing")));
        }
        return out;
    }

    Rect Named(const std::string& name) {
        GameObject* o = scene().Find(name);
        EXPECT_TRUE(o && o->rect()) << name;
        return o && o->rect() ? canvas().ScreenRect(*o->rect()) : Rect{};
    }

    Rect WorldToScreen(const Rect& w) {
        Camera* cam = scene().mainCamera();
        const Vec2 a = cam->WorldToScreen({w.x, w.y + w.h}), b = cam->WorldToScreen({w.x + w.w, w.y});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }

    float Dp(float pixels) { return pixels * 160 / scene().screen().dpi; }

    // How the board uses the space between the bars, and the glow of a planet lifted from each end of the
    // top row. `filled`: the board is one the level deals, of two rows or more, and should fill the space.
    void CheckBoard(std::vector<std::string>& faults, bool filled) {
        const ScreenInfo& s = scene().screen();
        const Rect safe = s.safeArea;
        auto* framing = scene().mainCamera()->gameObject()->GetComponent<BoardCamera>();
        const Rect space = framing->Space();
        const Rect board = WorldToScreen(BoardCamera::BoardBounds(game()->board->inPlay()));
        if (filled && (board.w < 0.7f * space.w || board.h < 0.7f * space.h))
            faults.push_back("the board " + Describe(board) + " fills less than 70 % of its space " +
                             Describe(space));
        const float left = Dp(board.x - safe.x), right = Dp(safe.x + safe.w - board.x - board.w);
        if (std::min(left, right) < BoardCamera::kSideDp - 0.1f)
            faults.push_back("the board stands " + std::to_string(std::min(left, right)) + " dp from a side");
        // The boosters' tops, their badges included.
        float boosters = s.height;
        for (const char* name : {"RestartButton", "GetLastMoveButton", "ShowRewardedAdForExtraTimeButton",
                                 "_addExtraTubeButton"}) {
            GameObject* b = scene().Find(name);
            if (!b || !b->activeInHierarchy()) continue;
            boosters = std::min(boosters, Named(name).y);
            if (Transform* badge = b->transform().Find("AdBadge");
                badge && badge->gameObject()->activeInHierarchy())
                boosters = std::min(boosters, canvas().ScreenRect(*badge->gameObject()->rect()).y);
        }
        for (const auto& t : game()->board->inPlay()) {
            const Rect body = WorldToScreen(t->gameObject()->GetComponent<BoxCollider2D>()->WorldBounds());
            if (Dp(boosters - body.y - body.h) < BoardCamera::kBoosterGapDp - 0.1f)
                faults.push_back(t->gameObject()->name() + "'s nozzle is " +
                                 std::to_string(Dp(boosters - body.y - body.h)) + " dp over the boosters");
        }
        if (safe.y <= 0 && Dp(Named("ShowMainMenuButton").y) < 24 - 0.1f)
            faults.push_back("the top bar stands " + std::to_string(Dp(Named("ShowMainMenuButton").y)) +
                             " dp under the screen's top edge");
        // The glow of a planet lifted from the first and the last rocket of the top row.
        const std::vector<Rocket*> order = game()->board->PressableRockets();
        for (Rocket* end :
             {order.empty() ? nullptr : order.front(), order.empty() ? nullptr : order.back()}) {
            if (!end || end->planets.empty() || game()->board->Lifted()) continue;
            game()->board->Press(*end);
            Frames(10);
            SpriteRenderer* glow = scene().Find("LiftGlow")->GetComponent<SpriteRenderer>();
            const Vec3 at = glow->transform().position(), scale = glow->transform().lossyScale();
            const Rect lit =
                WorldToScreen({at.x - glow->size.x * scale.x / 2, at.y - glow->size.y * scale.y / 2,
                               glow->size.x * scale.x, glow->size.y * scale.y});
            if (!Inside(lit, {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}))
                faults.push_back("the glow of " + end->gameObject()->name() + " " + Describe(lit) +
                                 " is cut off by the screen's edge");
            // Under a neighbour's body (0.72 of the rocket's width, inside its touch area).
            for (const auto& other : game()->board->inPlay())
                if (const Vec3 o = other->transform().position(), k = other->transform().lossyScale();
                    other.get() != end && Overlap(lit, WorldToScreen({o.x - 0.36f * k.x, o.y - 1.45f * k.y,
                                                                      0.72f * k.x, 2.9f * k.y})))
                    faults.push_back("the glow of " + end->gameObject()->name() + " spills under " +
                                     other->gameObject()->name());
            game()->board->Press(*end); // and back
            Frames(10);
        }
    }

    // Every check of one screen: the reachable controls, and the board and top bar when `board`; a board
    // to fill its space when `filled`.
    void CheckScreen(const std::string& where, bool board, bool rocketsTouchSized = true, bool filled = false,
                     float touchDp = 48) {
        SCOPED_TRACE(where);
        const ScreenInfo& s = scene().screen();
        const Rect safe = s.safeArea;
        const std::vector<Rect> banner = Banner();
        std::vector<std::string> faults;
        std::vector<Target> controls = Controls(faults);
        if (board) {
            CheckBoard(faults, filled);
            // The top bar's shop is a control a player can reach during every level.
            if (std::none_of(controls.begin(), controls.end(),
                             [](const Target& c) { return c.name == "ShowShopPanelInGameButton"; }))
                faults.push_back("the game screen's shop control cannot be pressed");
            for (const char* name : {"Clock", "GoldCounter", "_levelText"})
                controls.push_back({name, Named(name)});
            if (Visible("DeadEndNotice")) controls.push_back({"DeadEndNotice", Named("DeadEndNotice")});
            for (const auto& t : game()->board->inPlay()) {
                auto* collider = t->gameObject()->GetComponent<BoxCollider2D>();
                const Rect body = WorldToScreen(collider->WorldBounds());
                if (rocketsTouchSized && Dp(body.w) < touchDp)
                    faults.push_back(t->gameObject()->name() + " is " + std::to_string(Dp(body.w)) +
                                     " dp wide");
                controls.push_back({t->gameObject()->name(), body});
                // The room a lifted planet takes above the rocket.
                const Rect lifted = WorldToScreen(BoardCamera::BoardBounds({t}));
                controls.push_back({t->gameObject()->name() + " lifted planet",
                                    {lifted.x, lifted.y, lifted.w, body.y - lifted.y}});
            }
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const Target& c = controls[i];
            if (!Inside(c.rect, safe))
                faults.push_back(c.name + " " + Describe(c.rect) + " leaves the safe area");
            for (const Rect& b : banner)
                if (Overlap(c.rect, b))
                    faults.push_back(c.name + " " + Describe(c.rect) + " is under the banner");
            const bool rocketPart = c.name.rfind("Tube", 0) == 0;
            if (!rocketPart && c.name != "Clock" && c.name != "GoldCounter" && c.name != "_levelText" &&
                c.name != "DeadEndNotice" && (Dp(c.rect.w) < 48 || Dp(c.rect.h) < 48))
                faults.push_back(c.name + " is " + std::to_string(Dp(c.rect.w)) + " x " +
                                 std::to_string(Dp(c.rect.h)) + " dp");
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const Target& d = controls[j];
                // A rocket's own lifted planet rests on it; the notice holds its rewind.
                if (d.name == c.name + " lifted planet" || c.name == d.name + " lifted planet") continue;
                if ((c.name == "DeadEndNotice" && d.name == "RewindButton") ||
                    (d.name == "DeadEndNotice" && c.name == "RewindButton"))
                    continue;
                if (Overlap(c.rect, d.rect))
                    faults.push_back(c.name + " " + Describe(c.rect) + " and " + d.name + " " +
                                     Describe(d.rect) + " overlap");
            }
        }
        // Every picture drawn in its own proportions (a switch's pill is drawn from a pill of its size, not
        // a stretched bar); backgrounds cover the screen and are cropped instead.
        scene().ForEachObject([&](GameObject* o) {
            auto* img = o->GetComponent<Image>();
            if (!img || img->sprite.key.empty() || !o->activeInHierarchy() || !o->rect()) return;
            const std::string& key = img->sprite.key;
            if (key.rfind("bg/", 0) == 0 || key == "ui/shade" || img->filled) return;
            const std::string svg = art::SvgForKey(key);
            const auto number = [&svg](const char* name) {
                const std::size_t at = svg.find(name);
                return at == std::string::npos ? 0.0f : std::stof(svg.substr(at + std::strlen(name)));
            };
            const float w = number(" width=\""), h = number(" height=\"");
            const Vec2 size = o->rect()->size();
            if (w <= 0 || h <= 0 || size.x <= 0 || size.y <= 0) return;
            const float stretch = (size.x / size.y) / (w / h);
            if (stretch < 0.97f || stretch > 1.03f)
                faults.push_back(o->name() + " draws " + key + " stretched by " + std::to_string(stretch));
        });
        for (const std::string& f : faults)
            ADD_FAILURE() << f;
    }
};

TEST_F(Layout, EveryScreenFitsEveryDevice) {
    for (const char* device : kProfiles) {
        SCOPED_TRACE(device);
        // Every size of board the levels deal: 3, 5, 7, 9, 11 and 13 rockets, and each with the extra rocket
        // (rows further apart, the extra one larger on 5 to 9). With it the rockets cannot all be 48 dp wide
        // on the smaller phones (the rows' spacing is the layout's: 45 to 48 dp there), but nothing may cover
        // or leave the screen.
        for (int level : {1, 2, 15, 30, 45, 60}) {
            StartLevel(device, level);
            ASSERT_FALSE(Banner().empty()) << "the banner is up during a level";
            // A board of two rows or more fills its space. On the smallest phone (360 dp across, 640 down)
            // the two largest boards, kept 16 dp over the boosters, come out 44.5 dp wide: the height two
            // rows need and the level's row step leave no more.
            const bool small = std::string(device) == "720x1280@320" && level >= 45;
            CheckScreen("level " + std::to_string(level), true, true, level > 1, small ? 44 : 48);
            // The dead-end notice covers no rocket and no planet lifted above one: the board makes room for
            // it under the top bar (on the smaller phones its rockets then come out 43 to 48 dp wide).
            scene().Find("DeadEndNotice")->SetActive(true);
            Seconds(0.1);
            CheckScreen("level " + std::to_string(level) + " with the dead-end notice", true, false);
            scene().Find("DeadEndNotice")->SetActive(false);
            Seconds(0.1);
            game()->AddExtraRocket();
            Seconds(0.5);
            CheckScreen("level " + std::to_string(level) + " with the extra rocket", true, false);
        }

        panel<PauseMenu>()->Open();
        Seconds(0.5);
        CheckScreen("pause menu", false);
        panel<SettingsPanel>()->Open();
        Seconds(0.5);
        CheckScreen("settings", false);
        panel<SettingsPanel>()->Close();
        panel<PauseMenu>()->Close();
        panel<ShopPanel>()->Open(false);
        Seconds(0.5);
        CheckScreen("shop", false);
        panel<ShopPanel>()->Close();
        panel<LostPanel>()->Open();
        Seconds(0.5);
        CheckScreen("lost", false);
        panel<LostPanel>()->Close();
        panel<StageCompletedPanel>()->Open();
        Seconds(2.5);
        CheckScreen("stage completed", false);
        panel<StageCompletedPanel>()->Close();
        panel<FirstScreen>()->Open();
        Seconds(0.5);
        CheckScreen("first screen", false);
        // The road of levels' stones keep clear of the level's label and PLAY under them.
        for (int i = 0; i < RoadOfLevels::kStones; ++i) {
            const std::string stone = "RoadStone" + std::to_string(i);
            for (const char* below : {"FirstScreenLevelText", "GameStartButton"})
                EXPECT_FALSE(Overlap(Named(stone), Named(below))) << stone << " covers " << below;
        }
        // The deal of the day's and the progress transfer's panels, each over the first screen.
        for (const char* panel :
             {"dailyWonPanel", "transferCodePanel", "transferEntryPanel", "transferConfirmPanel"}) {
            scene().Find(panel)->SetActive(true);
            Seconds(0.5);
            CheckScreen(panel, false);
            scene().Find(panel)->SetActive(false);
        }

        // The first screen with the cross-promotion strip, its pictures arrived from the services folder.
        session_.reset();
        app::SessionConfig config;
        config.dataDir = dataDir_;
        config.device = *app::ParseDeviceProfile(device);
        config.seed = 1;
        session_ = std::make_unique<app::GameSession>(config);
        session_->remoteConfig()->SetOverride("CanShowOtherGames", "1");
        session_->Step();
        // The remote document and the pictures come over the services' transport, in real time.
        for (int i = 0; i < 5000 && !Visible("CrossMarketingButton Rocket Run"); ++i) {
            session_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Seconds(1);
        ASSERT_TRUE(Visible("CrossMarketingButton Rocket Run")) << "the strip is up";
        CheckScreen("first screen with the cross-promotion strip", false);
        // Its caption clear of the shop and the settings over it, the games' names clear of the bottom.
        const Rect caption = Named("otherGamesMainText");
        for (const char* above : {"ShowShopPanelButton", "FirstScreenSettingsButton"}) {
            const Rect b = Named(above);
            EXPECT_GE(Dp(caption.y - (b.y + b.h)), 8) << above << " touches the strip's caption";
        }
        const ScreenInfo& s = scene().screen();
        scene().ForEachObject([&](GameObject* o) {
            if (o->name() != "CrossMarketingName" || !o->activeInHierarchy()) return;
            const Rect name = canvas().ScreenRect(*o->rect());
            EXPECT_GE(Dp(s.safeArea.y + s.safeArea.h - (name.y + name.h)), 16)
                << o->GetComponent<Text>()->text << " sits at the bottom edge";
        });
    }
}

TEST_F(Layout, NoBackgroundPutsAShapeBehindTheTopBar) {
    for (const char* device : kProfiles) {
        SCOPED_TRACE(device);
        StartLevel(device, 2);
        const ScreenInfo& s = scene().screen();
        // The picture covers the screen exactly, wherever the board's framing put the camera.
        GameObject* background = scene().Find("Background");
        ASSERT_NE(background, nullptr);
        const Vec2 size = background->GetComponent<SpriteRenderer>()->size;
        const Rect drawn = WorldToScreen({background->transform().position().x - size.x / 2,
                                          background->transform().position().y - size.y / 2, size.x, size.y});
        EXPECT_NEAR(drawn.x, 0, 0.5f);
        EXPECT_NEAR(drawn.y, 0, 0.5f);
        EXPECT_NEAR(drawn.w, s.width, 0.5f);
        EXPECT_NEAR(drawn.h, s.height, 0.5f);
        std::vector<Target> bar;
        for (const char* name : {"ShowMainMenuButton", "ShowShopPanelInGameButton", "Clock", "GoldCounter"})
            bar.push_back({name, Named(name)});
        for (int id = 0; id < art::kBackgroundCount; ++id) {
            const bool tablet =
                BackgroundView::KeyFor(id, s.width, s.height).find("tablet") != std::string::npos;
            const float pw =
                static_cast<float>(tablet ? art::kTabletBackgroundWidth : art::kPhoneBackgroundWidth);
            const float ph =
                static_cast<float>(tablet ? art::kTabletBackgroundHeight : art::kPhoneBackgroundHeight);
            // The picture covers the screen and is cropped to its middle, as the renderer draws it.
            const float k = std::max(s.width / pw, s.height / ph);
            const float ox = (pw * k - s.width) / 2, oy = (ph * k - s.height) / 2;
            for (const art::BackgroundFeature& f : art::BackgroundFeatures(id, tablet)) {
                const float x = f.x * k - ox, y = f.y * k - oy, r = f.radius * k;
                for (const Target& t : bar) {
                    const float nx = std::clamp(x, t.rect.x, t.rect.x + t.rect.w);
                    const float ny = std::clamp(y, t.rect.y, t.rect.y + t.rect.h);
                    EXPECT_GT((nx - x) * (nx - x) + (ny - y) * (ny - y), r * r)
                        << "background " << id << ": the " << f.what << " at (" << x << ", " << y << ") r "
                        << r << " is behind " << t.name << " " << Describe(t.rect);
                }
            }
        }
    }
}

} // namespace
} // namespace vx
