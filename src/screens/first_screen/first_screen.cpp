#include "screens/first_screen/first_screen.h"

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "game/game_controller.h"
#include "screens/daily/daily_panel.h"
#include "screens/first_screen/menu_sky.h"
#include "screens/first_screen/road.h"
#include "screens/pause/pause_menu.h"
#include "screens/settings/settings_panel.h"
#include "screens/shop/shop_panel.h"
#include "screens/ui_kit.h"
#include "settings/settings_controller.h"
#include "sound/sound_manager.h"
#include "widgets/background_view.h"
#include "widgets/play_button_animation.h"

namespace vx {

using namespace kit;

FirstScreen* FirstScreen::Build(Transform* canvas, GameController& level, SettingsController& settings) {
    Scene& scene = canvas->gameObject()->scene();
    GameObject* first = MakeFill(canvas, "firstScreen");
    auto* back = first->AddComponent<Image>(); // covers the game screen, presses included
    back->sprite.key = BackgroundView::KeyFor(0, scene.screen().width, scene.screen().height);
    auto* panel = AddPanel<FirstScreen>(first);
    Transform* t = SafeArea(&first->transform(), "FirstScreenSafeArea");
    panel->area = t;
    constexpr Vec2 kTitle{0, -330};
    BuildMenuSky(t, kTitle);
    MakeText(t, "Title", "Vexilor", kTop, kTitle, {900, 200}, 150, Palette::kAmber);
    MakeWord(t, "TitleTagline", Word::NewRocketsAndPlanets, kTop, {0, -470}, {920, 80}, 36);

    // From the bottom up: the cross-promotion strip with its names 24 dp clear of the edge, its caption, the
    // shop and settings 32 over it, PLAY, the level.
    Text* levelText = MakeText(t, "FirstScreenLevelText", "", kBottom, {0, 790}, {600, 90}, 60);
    levelText->gameObject()->AddComponent<FirstScreenLevel>();
    Button* play = WideButton(t, "GameStartButton", "green", Word::Play, kBottom, {0, 612}, {540, 180},
                              [gc = &level] { gc->GameStart(); });
    play->gameObject()->AddComponent<PlayButtonAnimation>();
    // Opened over a menu, as from the pause menu: closing it must not start a level's clock behind the first
    // screen.
    IconButton(t, "ShowShopPanelButton", "shop", kBottom, {-150, 426}, [panel] {
        if (ShopPanel* shop = ContextOf(*panel).panels.Find<ShopPanel>()) shop->Open(true);
    });
    // Settings from the first screen: the menu's settings page over it, and back to the first screen after.
    IconButton(t, "FirstScreenSettingsButton", "settings", kBottom, {150, 426}, [panel] {
        PanelStack& panels = ContextOf(*panel).panels;
        if (PauseMenu* menu = panels.Find<PauseMenu>()) menu->gameObject()->SetActive(true);
        if (SettingsPanel* page = panels.Find<SettingsPanel>()) page->Open();
    });
    settings.firstScreen = first;
    DailyButton::Build(t, level);
    BuildRoadOfLevels(t);
    level.starting.Add(panel, [panel] { panel->Close(); });
    return panel;
}

void FirstScreen::Open() {
    GameContext& run = ContextOf(*this);
    if (SoundManager* s = run.sounds.get()) {
        s->PlaySound(SoundType::FirstScreenMusic, true);
        s->StopSound(SoundType::BackgroundMusic);
    }
    if (AdManager* a = run.ads.get()) a->HideBanner();
    gameObject()->SetActive(true);
    if (GameController* gc = run.level.get()) gc->clockRunning = false;
    if (PauseMenu* menu = run.panels.Find<PauseMenu>()) menu->gameObject()->SetActive(false);
}

void FirstScreen::Close() {
    GameContext& run = ContextOf(*this);
    if (SoundManager* s = run.sounds.get()) {
        s->StopSound(SoundType::FirstScreenMusic);
        s->PlaySound(SoundType::BackgroundMusic, true);
    }
    gameObject()->SetActive(false);
    if (GameController* gc = run.level.get()) gc->ResumeClock();
}

void BannerAfterClosing(const Component& closing) {
    GameContext& run = ContextOf(closing);
    AdManager* a = run.ads.get();
    if (!a) return;
    FirstScreen* first = run.panels.Find<FirstScreen>();
    if (first && first->gameObject()->activeInHierarchy())
        a->HideBanner();
    else
        a->ShowBanner();
}

} // namespace vx
