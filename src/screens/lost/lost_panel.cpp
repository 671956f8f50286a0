/*
 * Offers a revive or a replay when the level's clock runs out. The level's events drive the panel:
 * timeRanOut opens it and revived closes it, so the revive button only requests the booster. A
 * replay goes through PlayAgain, which also clears the won panel.
 */
#include "screens/lost/lost_panel.h"

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "game/boosters.h"
#include "game/game_controller.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "screens/ui_kit.h"

namespace vx {

using namespace kit;

LostPanel* LostPanel::Build(Transform* canvas, GameController& level) {
    Transform* card = nullptr;
    GameObject* root = MakePanel(canvas, "endGamePanel", {860, 900}, &card);
    auto* panel = AddPanel<LostPanel>(root);
    MakeWord(card, "LostTitle", Word::YouLose, kTop, {0, -130}, {780, 110}, 84, Palette::kWarningText);
    MakeImage(card, "LostClock", "icon/extra_time", kCentre, {0, 90}, {200, 200});
    GameController* gc = &level;
    for (const BoosterRow* row : BoostersOffered(Offer::LostPanel)) {
        // Copied, since the press comes long after this loop has ended.
        const BoosterId id = row->id;
        Button* revive = WideButton(card, row->control, "green", Word::Continue, kCentre, {0, -140},
                                    {620, 160}, [gc, id] { RequestBooster(*gc, id); });
        // The badge marks only a booster whose row has an ad placement.
        if (row->placement)
            MakeImage(&revive->transform(), "AdBadge", "ui/ad_badge", {1, 1}, {-26, -20}, kBigBadge);
        gc->boosterControls[static_cast<std::size_t>(id)] = revive;
    }
    IconButton(
        card, "PlayAgainEndGameButton", "restart", kBottom, {0, 120}, [panel] { panel->PlayAgain(); },
        "circle_amber");
    root->SetActive(false);
    level.timeRanOut.Add(panel, [panel] { panel->Open(); });
    level.revived.Add(panel, [panel] { panel->Close(); });
    return panel;
}

void LostPanel::Open() {
    if (GameController* gc = ContextOf(*this).level.get()) gc->BlockRockets();
    gameObject()->SetActive(true);
}

// Leaves the rockets blocked; PlayAgain unblocks them itself.
void LostPanel::Close() {
    gameObject()->SetActive(false);
}

void LostPanel::PlayAgain() {
    GameContext& run = ContextOf(*this);
    GameController* gc = run.level.get();
    // Reported before the replay, while currentLevel is still that of the lost board; false means
    // the revive was declined.
    run.analytics.NoTimeRevive(gc ? gc->currentLevel : 0, false);
    Close();
    if (StageCompletedPanel* won = run.panels.Find<StageCompletedPanel>()) {
        won->Close();
        won->ResetWaysOut();
    }
    if (gc) {
        gc->Replay(); // the same kind of board again: the level's, or the day's deal
        // After the new board is dealt, so no press reaches the lost one.
        gc->UnblockRockets();
    }
    if (AdManager* a = run.ads.get()) a->ShowInterstitial(InterstitialAdTypes::LevelEnd);
}

} // namespace vx
