#pragma once
// Every booster and bonus, one row a booster: the control the player presses and where it is offered, its
// glyph, the rewarded advertisement that pays for it, the analytics event its request sends, and what it
// grants. The game screen's bottom bar, the lost panel's revive and the stage-completed panel's offers are
// built from these rows, and every request takes one road (RequestBooster): the event, then the
// advertisement, then the grant one frame after it closed with its reward earned.
//
// A new booster is a row here, its grant in boosters.cpp and its glyph (art/svg/ui.cpp).

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

#include "ads/ad_manager.h"

namespace vx {

class GameController;

enum class BoosterId : int {
    Restart,
    Undo,
    Hint,
    ExtraTime,
    ExtraRocket,
    Revive,
    BonusGold,
    DoubleGold,
    NextLevelRocket,
    NextLevelTime,
    GiftChest,
};

// Where a booster is offered.
enum class Offer {
    BottomBar,  // on the game screen, left to right in the table's order
    LostPanel,  // the way back into a level whose clock ran out
    LevelBonus, // the stage-completed panel shows one: the gift chest when the gift bar is full, else one of
                // the others at random
};

struct BoosterRow {
    BoosterId id;
    Offer offer;
    const char* control; // its button's name in the scene: the driver and the monkey press it so
    const char* glyph;   // the picture on its button
    const char* face = "circle_glass"; // its button's face on the bottom bar
    const char* amount = nullptr;      // what a level bonus shows beside its glyph; none: the word OPEN
    // The rewarded advertisement that pays for it (its button wears the advertisement badge); none: free.
    std::optional<RewardedAdTypes> placement = std::nullopt;
    const char* spend = nullptr;  // the analytics item its request reports, with the level; none: no event
    bool spendTaken = false;      // the event also says it was taken
    bool oncePerBoard = false;    // used up on a board: its button greys until the next board
    bool whenGiftBarFull = false; // a level bonus offered only, and always, when the gift bar is full
    bool timed = false;           // it gives time: a relaxed level, which has no clock, offers it nowhere
    // Whether a request may go ahead now; one that may not costs nothing (no event, no advertisement). None:
    // always.
    bool (*available)(GameController& level) = nullptr;
    void (*grant)(GameController& level) = nullptr;
};

// What each booster grants.
namespace grants {
void Restart(GameController& level);
void Undo(GameController& level);
bool HintAvailable(GameController& level);
void Hint(GameController& level);
void ExtraTime(GameController& level);
void ExtraRocket(GameController& level);
void Revive(GameController& level);
void BonusGold(GameController& level);
void DoubleGold(GameController& level);
void NextLevelRocket(GameController& level);
void NextLevelTime(GameController& level);
void GiftChest(GameController& level);
} // namespace grants

inline constexpr BoosterRow kBoosters[] = {
    {.id = BoosterId::Restart,
     .offer = Offer::BottomBar,
     .control = "RestartButton",
     .glyph = "icon/restart",
     .grant = grants::Restart},
    {.id = BoosterId::Undo,
     .offer = Offer::BottomBar,
     .control = "GetLastMoveButton",
     .glyph = "icon/undo",
     .grant = grants::Undo},
    {.id = BoosterId::Hint,
     .offer = Offer::BottomBar,
     .control = "HintButton",
     .glyph = "icon/hint",
     .face = "circle_amber",
     .placement = RewardedAdTypes::Hint,
     .spend = "item_name_hint",
     .available = grants::HintAvailable,
     .grant = grants::Hint},
    {.id = BoosterId::ExtraTime,
     .offer = Offer::BottomBar,
     .control = "ShowRewardedAdForExtraTimeButton",
     .glyph = "icon/extra_time",
     .face = "circle_amber",
     .placement = RewardedAdTypes::ExtraTime,
     .spend = "item_name_noTimeRevive",
     .spendTaken = true,
     .timed = true,
     .grant = grants::ExtraTime},
    {.id = BoosterId::ExtraRocket,
     .offer = Offer::BottomBar,
     .control = "_addExtraTubeButton",
     .glyph = "icon/extra_tube",
     .face = "circle_amber",
     .placement = RewardedAdTypes::ExtraTube,
     .spend = "item_name_extra_tube",
     .oncePerBoard = true,
     .grant = grants::ExtraRocket},
    {.id = BoosterId::Revive,
     .offer = Offer::LostPanel,
     .control = "ShowRewardedAdForExtraTimeSameGameButton",
     .glyph = "icon/extra_time",
     .placement = RewardedAdTypes::ExtraTime,
     .spend = "item_name_extra_time",
     .timed = true,
     .grant = grants::Revive},
    {.id = BoosterId::BonusGold,
     .offer = Offer::LevelBonus,
     .control = "giftVideoForGoldButton",
     .glyph = "ui/coin",
     .amount = "+200",
     .placement = RewardedAdTypes::x2Gold,
     .spend = "item_name_coin_bonus",
     .spendTaken = true,
     .grant = grants::BonusGold},
    {.id = BoosterId::DoubleGold,
     .offer = Offer::LevelBonus,
     .control = "giftVideoFor2xGoldButton",
     .glyph = "ui/coin",
     .amount = "x2",
     .placement = RewardedAdTypes::x2Gold,
     .spend = "item_name_coin_bonus",
     .spendTaken = true,
     .grant = grants::DoubleGold},
    {.id = BoosterId::NextLevelRocket,
     .offer = Offer::LevelBonus,
     .control = "giftVideoForExtraTubeNextGame",
     .glyph = "icon/extra_tube",
     .amount = "+1",
     .placement = RewardedAdTypes::x2Gold,
     .spend = "item_name_coin_bonus",
     .spendTaken = true,
     .grant = grants::NextLevelRocket},
    {.id = BoosterId::NextLevelTime,
     .offer = Offer::LevelBonus,
     .control = "giftVideoForExtraTimeNextGame",
     .glyph = "icon/extra_time",
     .amount = "+60",
     .placement = RewardedAdTypes::x2Gold,
     .spend = "item_name_coin_bonus",
     .spendTaken = true,
     .timed = true,
     .grant = grants::NextLevelTime},
    {.id = BoosterId::GiftChest,
     .offer = Offer::LevelBonus,
     .control = "giftVideoForGiftButton",
     .glyph = "ui/chest_closed",
     .placement = RewardedAdTypes::OpenCase,
     .spend = "item_name_case_open",
     .spendTaken = true,
     .whenGiftBarFull = true,
     .grant = grants::GiftChest},
};
inline constexpr std::size_t kBoosterCount = std::size(kBoosters);

constexpr bool BoostersInIdOrder() {
    for (std::size_t i = 0; i < kBoosterCount; ++i)
        if (static_cast<std::size_t>(kBoosters[i].id) != i) return false;
    return true;
}
static_assert(BoostersInIdOrder(), "kBoosters holds one row per BoosterId, in the enumeration's order");

inline const BoosterRow& BoosterOf(BoosterId id) {
    return kBoosters[static_cast<std::size_t>(id)];
}
// The boosters offered there, in the table's order.
std::vector<const BoosterRow*> BoostersOffered(Offer offer);

// A press on a booster's control: its analytics event, then its advertisement (when it is paid for), then its
// grant.
void RequestBooster(GameController& level, BoosterId id);

} // namespace vx
