/*
 * Shows and hides the game's panels and keeps what surrounds them in step: the level's clock,
 * presses on the rockets, music and the ad banner. Opening a page over the level stops what must
 * not run beneath it, and the matching close method gives it back where nothing else still holds
 * it. The level controller, sounds and ads are looked up in the context at each use and skipped
 * when absent. The stage-completed panel also picks the bonus on offer, and NextLevel() and
 * PlayAgain() close it and start a board.
 */
#include "game/ui_manager.h"

#include "ads/ad_manager.h"
#include "context/analytics_events.h"
#include "context/game_context.h"
#include "context/player_data.h"
#include "engine/random.h"
#include "game/animation_controller.h"
#include "game/boosters.h"
#include "game/game_controller.h"
#include "pages/web_view_controller.h"
#include "platform/log.h"
#include "platform/service_log.h"
#include "platform/services.h"
#include "sound/haptic_feedback.h"
#include "sound/sound_manager.h"
#include "widgets/fill_image_script.h"

namespace vx {

namespace {

// A reference that holds nothing is skipped, so a scene without some of the panels runs the same
// code.
void Show(const Ref<GameObject>& o, bool visible) {
    if (GameObject* g = o.get()) g->SetActive(visible);
}

template <class T> void ShowObjectOf(const Ref<T>& c, bool visible) {
    if (T* t = c.get()) t->gameObject()->SetActive(visible);
}

void TapsBlocked(const Component& ui) {
    if (GameController* gc = ContextOf(ui).level.get()) gc->BlockRockets();
}
void TapsUnblocked(const Component& ui) {
    if (GameController* gc = ContextOf(ui).level.get()) gc->UnblockRockets();
}
// Stopping always stops; running resumes only a level still in play (not a won or lost one).
void Timer(const Component& ui, bool running) {
    GameController* gc = ContextOf(ui).level.get();
    if (!gc) return;
    if (running)
        gc->ResumeClock();
    else
        gc->_clockRunning = false;
}
// Asks for what is really on show: a panel switched on under a hidden parent is not up.
bool Up(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeInHierarchy();
}
void PlayMusicOrSound(const Component& ui, SoundType t, bool loop) {
    if (SoundManager* s = ContextOf(ui).sounds.get()) s->PlaySound(t, loop);
}
void StopSound(const Component& ui, SoundType t) {
    if (SoundManager* s = ContextOf(ui).sounds.get()) s->StopSound(t);
}
AdManager* Ads(const Component& ui) {
    return ContextOf(ui).ads.get();
}
// Closing a page gives the banner back, unless it returns to the first screen: a full-screen page too, under
// which the banner stays hidden (also after a page over the settings showed it).
void BannerAfterClosing(const Component& ui, const Ref<GameObject>& firstScreen) {
    AdManager* a = Ads(ui);
    if (!a) return;
    if (Up(firstScreen))
        a->HideBanner();
    else
        a->ShowBanner();
}
int CurrentLevel(const Component& ui) {
    GameController* gc = ContextOf(ui).level.get();
    return gc ? gc->_currentLevel : 0;
}

} // namespace

// The first manager to wake registers itself, and a later one leaves that entry alone while it is
// held.
void UIManager::Awake() {
    if (GameContext& context = ContextOf(*this); !context.screens) context.screens = this;
}

// 75 gives 01:15 and 65 gives 01:05: the minutes have a fixed leading zero, the seconds get one up
// to 9.
std::string UIManager::FormatTime(int value) {
    int minutes = value / 60, seconds = value % 60;
    return "0" + std::to_string(minutes) + (seconds <= 9 ? ":0" : ":") + std::to_string(seconds);
}

void UIManager::ChangeTimeText(int value) {
    if (Text* t = timeText.get()) t->text = FormatTime(value);
}

void UIManager::ChangeGoldText(int value) {
    if (Text* t = goldText.get()) t->text = std::to_string(value);
}

void UIManager::ChangeRewardGoldText(int value) {
    if (Text* t = rewardGoldText.get()) t->text = "+ " + std::to_string(value);
}

// The main menu is hidden directly and not through CloseMainMenu(), which would start the clock
// again under the first screen.
void UIManager::ShowFirstScreenPanel() {
    PlayMusicOrSound(*this, SoundType::FirstScreenMusic, true);
    StopSound(*this, SoundType::BackgroundMusic);
    if (AdManager* a = Ads(*this)) a->HideBanner();
    Show(firstScreen, true);
    Timer(*this, false);
    Show(mainMenuPanel, false);
}

void UIManager::CloseFirstScreenPanel() {
    StopSound(*this, SoundType::FirstScreenMusic);
    PlayMusicOrSound(*this, SoundType::BackgroundMusic, true);
    Show(firstScreen, false);
    Timer(*this, true);
}

void UIManager::ShowMainMenu() {
    haptics::PauseButton(ContextOf(*this));
    TapsBlocked(*this);
    Show(mainMenuPanel, true);
    Timer(*this, false);
}

void UIManager::CloseMainMenu() {
    haptics::PauseButton(ContextOf(*this));
    Show(mainMenuPanel, false);
    TapsUnblocked(*this);
    StartTimer();
}

void UIManager::StartTimer() {
    Timer(*this, true);
}

// Swaps the menu's first page for the settings. The main menu panel itself is not touched, so the
// clock and the presses stay as ShowMainMenu() left them.
void UIManager::ShowSettingsMenu() {
    Show(mainMenuFirstPanel, false);
    Show(settingsMenu, true);
    if (AdManager* a = Ads(*this)) a->HideBanner();
}

void UIManager::CloseSettingsMenu() {
    Show(mainMenuFirstPanel, true);
    Show(settingsMenu, false);
    BannerAfterClosing(*this, firstScreen);
}

void UIManager::ShowShopPanel(bool fromMenu) {
    if (fromMenu) shopPanelShowedFromMenu = true;
    if (AdManager* a = Ads(*this)) a->HideBanner();
    Show(shopPanel, true);
    TapsBlocked(*this);
    Timer(*this, false);
}

void UIManager::CloseShopPanel() {
    BannerAfterClosing(*this, firstScreen);
    Show(shopPanel, false);
    // Opened from the menu, the shop closes onto a menu that still needs the clock stopped and the
    // rockets blocked, so both are released only in the other case. The flag is cleared after the
    // test, ready for the next opening.
    if (!shopPanelShowedFromMenu) {
        TapsUnblocked(*this);
        Timer(*this, true);
    }
    shopPanelShowedFromMenu = false;
}

void UIManager::ShowEndGamePanel() {
    TapsBlocked(*this);
    Show(endGamePanel, true);
}

// Only hides the panel. The presses blocked by ShowEndGamePanel() are not released here;
// PlayAgain() does that itself after Replay().
void UIManager::CloseEndGamePanel() {
    Show(endGamePanel, false);
}

void UIManager::ShowStageCompletedPanel() {
    PlayMusicOrSound(*this, SoundType::BackgroundMusic, true);
    TapsBlocked(*this);
    if (AnimationController* a = ContextOf(*this).animations.get()) a->PlayGoldAnimation();
    // The bonus kept for a full gift bar, or one of the others at random.
    const std::vector<const BoosterRow*> bonuses = BoostersOffered(Offer::LevelBonus);
    // The order of giftButtons must follow that of bonuses, since an index into one is used on the
    // other. chosen starts one past the last button, which shows none if nothing fits. From a gift
    // value of 100 the bonus marked whenGiftBarFull is taken; at 99 it is one of the others, drawn
    // from atRandom.
    std::vector<std::size_t> atRandom;
    std::size_t chosen = giftButtons.size();
    for (std::size_t i = 0; i < bonuses.size(); ++i)
        if (!bonuses[i]->whenGiftBarFull)
            atRandom.push_back(i);
        else if (ContextOf(*this).progress.giftValue() >= 100)
            chosen = i;
    if (ContextOf(*this).progress.giftValue() < 100 && !atRandom.empty())
        chosen = atRandom[static_cast<std::size_t>(
            ContextOf(*this).random.Range(0, static_cast<int>(atRandom.size())))];
    // All are hidden first, so the choice of an earlier panel does not stay on show beside the new
    // one.
    for (std::size_t i = 0; i < giftButtons.size(); ++i)
        Show(giftButtons[i], false);
    if (chosen < giftButtons.size()) Show(giftButtons[chosen], true);
    Show(goldImage, true);
    Show(timeImage, false);
    Show(tubeImage, false);
    // Each panel starts with its own way out: the decline (its holder shows it 2 seconds in) and no
    // next-level button, whatever offer the last panel's player took.
    Show(noThanksButton, true);
    ShowObjectOf(nextGameButton, false);
    Show(stageCompletePanel, true);
    if (FillImageScript* f = fillImageScript.get())
        f->FillImage(static_cast<float>(ContextOf(*this).progress.giftValue()));
}

// Puts the gift picture back to closed for the next panel, since ShowGift() may have opened it.
void UIManager::CloseStageCompletedPanel() {
    PlayMusicOrSound(*this, SoundType::BackgroundMusic, true);
    Show(stageCompletePanel, false);
    Show(giftImageClosed, true);
    Show(giftImageOpened, false);
}

// The stage-completed and end-game panels are not asked about, so neither counts as covering the
// level.
bool UIManager::CoversLevel() const {
    const WebViewController* page = webView.get();
    return Up(firstScreen) || Up(mainMenuPanel) || Up(shopPanel) ||
           (page && page->gameObject()->activeInHierarchy());
}

// The decline stays hidden until ShowStageCompletedPanel() or PlayAgain() shows it again.
void UIManager::ShowGift() {
    Show(giftImageClosed, false);
    Show(giftImageOpened, true);
    Show(noThanksButton, false);
}

void UIManager::NextLevel() {
    // Reported before GameStart(), so the level number is read before the new start can change it.
    ContextOf(*this).analytics.CoinBonus(CurrentLevel(*this), false);
    TapsUnblocked(*this);
    CloseStageCompletedPanel();
    if (GameController* gc = ContextOf(*this).level.get()) gc->GameStart();
    if (AdManager* a = Ads(*this)) a->ShowInterstitial(InterstitialAdTypes::LevelEnd);
    ShowObjectOf(nextGameButton, false);
}

// Closing both panels lets one method serve a level that was won and one that was lost. Presses
// are released only after Replay(), so none reaches the old board, and the ad is asked for last.
void UIManager::PlayAgain() {
    CloseEndGamePanel();
    CloseStageCompletedPanel();
    ShowObjectOf(nextGameButton, false);
    Show(noThanksButton, true);
    // The same kind of board again: a level's, or the day's deal.
    if (GameController* gc = ContextOf(*this).level.get()) gc->Replay();
    TapsUnblocked(*this);
    if (AdManager* a = Ads(*this)) a->ShowInterstitial(InterstitialAdTypes::LevelEnd);
}

void UIManager::PlayAgainEndGame() {
    ContextOf(*this).analytics.NoTimeRevive(CurrentLevel(*this), false);
    PlayAgain();
}

void UIManager::ShowPrivacyPolicy() {
    if (AdManager* a = Ads(*this)) a->HideBanner();
    if (WebViewController* w = webView.get()) w->OpenPage(webHost + "/vexilor/Privacy.html", "PrivacyPolicy");
}

void UIManager::ShowTermsOfUse() {
    if (AdManager* a = Ads(*this)) a->HideBanner();
    if (WebViewController* w = webView.get()) w->OpenPage(webHost + "/vexilor/TOS.html", "TermsOfUse");
}

void UIManager::RateUs() {
    // Without a device service the test on d ends the condition before OpenUrl() is reached, and
    // the address is only logged, as it is when opening fails.
    platform::Device* d = ContextOf(*this).services.device;
    std::string id = d ? d->ApplicationId() : std::string();
    std::string url = "market://details?id=" + id;
    if (!d || !d->OpenUrl(url)) Log::Info("ui: could not open the store page " + url);
}

void UIManager::CloseOtherGames() {
    Show(otherGames, false);
    Show(otherGamesMain, false);
}

void UIManager::ShowOtherGamesInGame() {
    Show(otherGames, true);
    Show(otherGamesInGameText, true);
}

} // namespace vx
