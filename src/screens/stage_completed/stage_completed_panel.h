#pragma once
// The stage-completed panel of a won level: the gold earned, the gift bar filling, one level bonus (a
// booster of the table, game/boosters.h), and the way on: "no thanks" two seconds in, or the next level
// once a bonus is taken. It opens 2 seconds after the win, once nothing covers the level; the level stays in
// view under it, and the back key does nothing on it.

#include <vector>

#include "context/panels.h"
#include "engine/ui.h"
#include "game/boosters.h"

namespace vx {

class FillImageScript;
class ParticleSystem;
class GameController;

class StageCompletedPanel : public ComponentOf<StageCompletedPanel, Panel> {
public:
    static StageCompletedPanel* Build(Transform* canvas, GameController& level);

    std::string_view screenName() const override { return "stage completed"; }
    bool coversLevel() const override { return false; }

    // The panel as a new win shows it: the level's music, the rockets blocked, the coins, one bonus (the
    // gift chest for a full gift bar, else one of the others at random), the decline and no way on yet.
    void Open();
    void Close();
    // The way on: the next level, with the interstitial between.
    void NextLevel();
    // A new panel's ways out: the decline, no next-level button.
    void ResetWaysOut();
    // "+ N" gold.
    void ShowReward(int gold);

    // The level bonuses, in the booster table's order; the one for a full gift bar last.
    std::vector<Ref<GameObject>> giftButtons;
    Ref<Image> giftImage;
    Ref<GameObject> giftImageClosed;
    Ref<GameObject> giftImageOpened;
    Ref<FillImageScript> fillImageScript;
    Ref<Text> rewardGoldText;
    Ref<GameObject> goldImage;
    Ref<GameObject> timeImage;
    Ref<GameObject> rocketImage;
    Ref<Button> nextGameButton;
    Ref<GameObject> noThanksButton;
    Ref<GameObject> card;
    Ref<GameObject> ribbon;    // with the title on it
    Ref<ParticleSystem> burst; // sparkles and coins over the card

    // The parts in a column from the top, the card as tall as what shows.
    void Reflow();

private:
    // The title came down on the panel: the win's last beat in the hand, and sparkles.
    void TitleLanded();
    // The chest came open: its lid pops and coins burst out.
    void ChestOpened();
    // What a granted bonus shows: its picture, the chest opened, the way on.
    void BonusTaken(BoosterId id);
    static Routine RevealNextButton(Ref<Button> next);
};

} // namespace vx
