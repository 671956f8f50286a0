#pragma once
// The screens controller: the game's panels, the clock and gold labels, and the ways out of a finished level.

#include <string>
#include <vector>

#include "engine/ui.h"

namespace vx {

class FillImageScript;
class WebViewController;

class UIManager : public ComponentOf<UIManager> {
public:
    Ref<GameObject> stageCompletePanel;
    Ref<Image> giftImage;
    Ref<GameObject> giftImageClosed;
    Ref<GameObject> giftImageOpened;
    Ref<FillImageScript> fillImageScript;
    Ref<Text> timeText;
    Ref<Text> goldText;
    Ref<Text> rewardGoldText;
    Ref<GameObject> mainMenuPanel;
    Ref<GameObject> endGamePanel;
    Ref<GameObject> settingsMenu;
    Ref<GameObject> mainMenuFirstPanel;
    Ref<GameObject> firstScreen;
    Ref<GameObject> shopPanel;
    // The level bonuses, in the booster table's order; the one offered when the gift bar is full last.
    std::vector<Ref<GameObject>> giftButtons;
    Ref<GameObject> goldImage;
    Ref<GameObject> timeImage;
    Ref<GameObject> tubeImage;
    Ref<Button> nextGameButton;
    Ref<GameObject> noThanksButton;
    Ref<WebViewController> webView;
    bool shopPanelShowedFromMenu = false;
    Ref<GameObject> otherGames;
    Ref<GameObject> otherGamesMain;
    Ref<GameObject> otherGamesMainText;
    Ref<GameObject> otherGamesInGameText;

    // The maker's web host for the privacy and terms pages (a setting).
    std::string webHost = "https://vexilor.example";

    // Takes the run's slot for the screens, if no other has it.
    void Awake() override;

    void ChangeTimeText(int value);
    void ChangeGoldText(int value);
    void ChangeRewardGoldText(int value);

    void ShowFirstScreenPanel();
    void CloseFirstScreenPanel();
    void ShowMainMenu();
    void CloseMainMenu();
    void StartTimer();
    void ShowSettingsMenu();
    void CloseSettingsMenu();
    void ShowShopPanel(bool fromMenu);
    void CloseShopPanel();
    void ShowEndGamePanel();
    void CloseEndGamePanel();
    void ShowStageCompletedPanel();
    void CloseStageCompletedPanel();
    // The first screen, the pause menu (with the settings), the shop or a page covers the board.
    bool CoversLevel() const;
    void ShowGift();
    void NextLevel();
    void PlayAgain();
    void PlayAgainEndGame();
    void ShowPrivacyPolicy();
    void ShowTermsOfUse();
    void RateUs();
    void CloseOtherGames();
    void ShowOtherGamesInGame();

    // "0" + minutes + ":" + two-digit seconds: 75 -> 01:15, 605 -> 010:05.
    static std::string FormatTime(int value);
};

} // namespace vx
