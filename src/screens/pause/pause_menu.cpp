/*
 * Pausing acts on the level directly: opening blocks its rockets and stops its clock, closing
 * undoes both. Build puts two pages on one card, the menu's buttons and the settings page, and
 * keeps the first in `buttons`, which the settings panel hides when it opens and shows again when
 * it closes. The other panels are looked up at each press, and a button whose panel isn't found
 * does nothing.
 */
#include "screens/pause/pause_menu.h"

#include "context/game_context.h"
#include "game/game_controller.h"
#include "game/hud.h"
#include "screens/first_screen/first_screen.h"
#include "screens/settings/settings_panel.h"
#include "screens/shop/shop_panel.h"
#include "screens/ui_kit.h"
#include "sound/haptic_feedback.h"

namespace vx {

using namespace kit;

PauseMenu* PauseMenu::Build(Transform* canvas, SettingsController& settings) {
    Transform* card = nullptr;
    // Tall enough for the settings page, which shares the card.
    GameObject* menu = MakePanel(canvas, "mainMenuPanel", {900, 1690}, &card);
    auto* panel = AddPanel<PauseMenu>(menu);
    GameObject* first = MakeFill(card, "mainMenuFirstPanel");
    Transform* f = &first->transform();
    panel->backButton = WideButton(f, "CloseMainMenuButton", "green", Word::Continue, kCentre, {0, 345},
                                   {620, 160}, [panel] { panel->Close(); });
    // No Close here: that would unblock the rockets and start the clock again on the way home.
    WideButton(f, "ShowFirstScreenPanelButton", "amber", Word::Home, kCentre, {0, 115}, {620, 160}, [panel] {
        if (FirstScreen* home = ContextOf(*panel).panels.Find<FirstScreen>()) home->Open();
    });
    WideButton(f, "ShowShopPanelFromMenuButton", "amber", Word::Themes, kCentre, {0, -115}, {620, 160},
               [panel] {
                   // True tells the shop that a menu is under it, so closing the shop leaves the
                   // level paused.
                   if (ShopPanel* shop = ContextOf(*panel).panels.Find<ShopPanel>()) shop->Open(true);
               });
    WideButton(f, "ShowSettingsMenuButton", "glass", Word::Settings, kCentre, {0, -345}, {620, 160}, [panel] {
        if (SettingsPanel* page = ContextOf(*panel).panels.Find<SettingsPanel>()) page->Open();
    });
    panel->buttons = first;

    // The settings page hides itself at the end of its own Build, so the card starts on the
    // buttons.
    GameObject* page = SettingsPanel::Build(card, settings)->gameObject();
    // The settings page a little lower than the menu: its height wants every unit a phone's notch leaves.
    card->gameObject()->AddComponent<CardFitsPage>()->pages = {{page, 1690, -25}, {first, 1100, 40}};
    menu->SetActive(false);
    return panel;
}

void PauseMenu::Open() {
    GameContext& run = ContextOf(*this);
    haptics::PauseButton(run);
    if (GameController* gc = run.level.get()) gc->BlockRockets();
    gameObject()->SetActive(true);
    if (GameController* gc = run.level.get()) gc->clockRunning = false;
}

void PauseMenu::Close() {
    GameContext& run = ContextOf(*this);
    haptics::PauseButton(run);
    gameObject()->SetActive(false);
    if (GameController* gc = run.level.get()) {
        gc->UnblockRockets();
        gc->ResumeClock();
    }
}

} // namespace vx
