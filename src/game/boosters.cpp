/*
 * Takes a booster from the player's request to its effect. RequestBooster checks the booster's
 * table row, reports the spend, then calls Grant at once or from a rewarded ad's callback. Grant
 * runs the row's own action and then the follow-ups that the row's flags ask for. The functions in
 * `grants` are such actions: they pass the work to the level or its hint guide, pay gold, or count
 * a bonus for later.
 */
#include "game/boosters.h"

#include "context/analytics_events.h"
#include "context/game_context.h"
#include "context/player_data.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "game/animation_controller.h"
#include "game/game_controller.h"
#include "game/hint_guide.h"
#include "platform/log.h"
#include "sound/sound_manager.h"

namespace vx {
namespace {

void Play(const GameController& level, SoundType type) {
    if (SoundManager* s = ContextOf(level).sounds.get()) s->PlaySound(type, false);
}

void ShowControl(GameController& level, BoosterId id, bool visible) {
    if (Button* b = level.BoosterControl(id)) b->gameObject()->SetActive(visible);
}

// A level bonus of gold: the coins fly, and the balance and the panel's reward rise.
void PayBonusGold(GameController& level, BoosterId own) {
    // Without an animation controller the gold is still paid and shown; only the flying coins are
    // skipped.
    AnimationController* a = ContextOf(level).animations.get();
    if (a) a->PlayGoldAnimation();
    ContextOf(level).progress.AddGold(200);
    level.ShowGold();
    level.rewardShown.Invoke(200);
    ShowControl(level, own, false);
    if (a) a->PlayGoldAnimation();
}

// A level bonus kept for the next level.
void KeepForNextLevel(GameController& level, BoosterId own, int32_t& pending) {
    // Added in 64 bits, so a count already at the int32 maximum cannot overflow before it is
    // clamped.
    pending = ClampToInt32(int64_t{pending} + 1);
    ShowControl(level, own, false);
}

// The grant, and a booster used up on its board greyed until the next one.
// The stage-completed panel hears of every level bonus granted and shows what comes of it.
void Grant(GameController& level, const BoosterRow& row) {
    // The action runs first, so whoever hears bonusTaken finds its effect already in place.
    row.grant(level);
    if (row.oncePerBoard) level.SetBoosterUsable(row.id, false);
    if (row.offer == Offer::LevelBonus) level.bonusTaken.Invoke(row.id);
}

} // namespace

// The pointers lead into the table itself and keep its order.
std::vector<const BoosterRow*> BoostersOffered(Offer offer) {
    std::vector<const BoosterRow*> rows;
    for (const BoosterRow& row : kBoosters)
        if (row.offer == offer) rows.push_back(&row);
    return rows;
}

void RequestBooster(GameController& level, BoosterId id) {
    const BoosterRow& row = BoosterOf(id);
    // A refused request stops here, before a spend is reported or an ad is shown.
    if (row.available && !row.available(level)) return;
    if (row.spend) ContextOf(level).analytics.Spend(row.spend, level.currentLevel, row.spendTaken);
    // A row with no placement needs no ad and is granted on the spot.
    if (!row.placement) {
        Grant(level, row);
        return;
    }
    AdManager* ads = ContextOf(level).ads.get();
    if (!ads) {
        Log::Warning("game: no ad manager in the scene; the reward is not granted");
        return;
    }
    // The callbacks can come after the level or the ad manager is gone, so they hold Refs and
    // check them. `row` is captured by reference and must therefore be a table entry that outlives
    // the ad.
    Ref<GameController> self(&level);
    Ref<AdManager> manager(ads);
    ads->ShowRewarded(
        [manager] {
            if (AdManager* m = manager.get()) m->MarkRewardEarned();
        },
        [self, &row] {
            if (GameController* g = self.get()) Grant(*g, row);
        },
        *row.placement);
}

namespace grants {

void Restart(GameController& level) {
    level.Restart();
}

void Undo(GameController& level) {
    level.Undo();
}

bool HintAvailable(GameController& level) {
    HintGuide* guide = level.gameObject()->GetComponent<HintGuide>();
    return guide && guide->CanGive();
}

// This does not ask CanGive itself; HintAvailable answers that beforehand.
void Hint(GameController& level) {
    if (HintGuide* guide = level.gameObject()->GetComponent<HintGuide>()) guide->Give();
}

void ExtraTime(GameController& level) {
    level.AddMinute();
}

void ExtraRocket(GameController& level) {
    level.AddExtraRocket();
}

void Revive(GameController& level) {
    level.Revive();
}

void BonusGold(GameController& level) {
    Play(level, SoundType::WinSound);
    PayBonusGold(level, BoosterId::BonusGold);
}

void DoubleGold(GameController& level) {
    Play(level, SoundType::WinSound);
    // Apart from this event, the payment is the same 200 that BonusGold makes.
    ContextOf(level).analytics.CoinBonus(level.currentLevel, true);
    PayBonusGold(level, BoosterId::DoubleGold);
}

void NextLevelRocket(GameController& level) {
    // Nothing changes on the present board: the level's counter goes up by one and the control is
    // hidden.
    KeepForNextLevel(level, BoosterId::NextLevelRocket, level.extraRocketsNext);
}

void NextLevelTime(GameController& level) {
    KeepForNextLevel(level, BoosterId::NextLevelTime, level.extraTimeNext);
}

void GiftChest(GameController& level) {
    Play(level, SoundType::ChestOpenSound);
    AnimationController* a = ContextOf(level).animations.get();
    ShowControl(level, BoosterId::GiftChest, false);
    // Drawn once and kept, so the balance and the reward shown agree: a draw of 2 pays 200.
    int g = 100 * ContextOf(level).random.Range(2, 4);
    ContextOf(level).progress.AddGold(g);
    level.ShowGold();
    level.rewardShown.Invoke(g);
    if (a) a->PlayGoldAnimation();
}

} // namespace grants
} // namespace vx
