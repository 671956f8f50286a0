/*
 * Holds the player's progress in static fields and mirrors it in the key-value store.
 * GetLocalValues fills the fields from the store, and from then on the setters write both places.
 * SetLevelLocal is the exception: it writes the store alone. GetLocalValues has to run before
 * AddGold, which adds to the gold in memory and would otherwise overwrite the saved sum.
 */
#include "player/player_data.h"
#include "registry/game_manager.h"

#include <limits>
#include <string>

#include "platform/services.h"
#include "player/progress_transfer.h"

namespace vx {

int32_t PlayerData::_level = 0;
int32_t PlayerData::_gold = 0;
int32_t PlayerData::_giftValue = 0;
int32_t PlayerData::_selectedBackgroundID = 0;
int32_t PlayerData::_selectedPlanetID = 0;
std::vector<int32_t> PlayerData::_purchasedBackgrounds;
std::vector<int32_t> PlayerData::_purchasedPlanets;

int32_t ClampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Clears memory only; the store keeps its values. The level becomes 0 here, while a load turns 0
// into 1.
void PlayerData::ResetStatics() {
    _level = _gold = _giftValue = _selectedBackgroundID = _selectedPlanetID = 0;
    _purchasedBackgrounds.clear();
    _purchasedPlanets.clear();
}

void PlayerData::GetLocalValues() {
    platform::KeyValueStore& store = GameManager::Store();
    // An import that a stop cut short is finished before anything reads the progress.
    ProgressTransfer::FinishPending(store);
    // Emptied first because the loop below appends: a second load would otherwise list each owned
    // id twice.
    _purchasedPlanets.clear();
    _purchasedBackgrounds.clear();
    _gold = store.GetInt("Gold");
    int32_t level = store.GetInt("Level");
    _level = level != 0 ? level : 1;
    _giftValue = store.GetInt("GiftValue");
    _selectedPlanetID = store.GetInt("SelectedPlanetID");
    _selectedBackgroundID = store.GetInt("SelectedBackgroundID");
    // Only ids 0 to 9 are looked up, so an item numbered 10 needs a higher bound here to be
    // loaded.
    for (int32_t id = 0; id <= 9; ++id) {
        if (store.GetInt("PurchasedPlanetID" + std::to_string(id)) == 1) _purchasedPlanets.push_back(id);
        if (store.GetInt("PurchasedBackgroundID" + std::to_string(id)) == 1)
            _purchasedBackgrounds.push_back(id);
    }
}

void PlayerData::SetLevelLocal(int32_t level) {
    GameManager::Store().SetInt("Level", level);
}

void PlayerData::AddGold(int64_t value) {
    // Summed in 64 bits, so 2147483647 plus 1 stays at 2147483647. The lower limit is the int32
    // minimum, not zero: 20 plus -50 stores -30.
    _gold = ClampToInt32(int64_t{_gold} + value);
    GameManager::Store().SetInt("Gold", _gold);
}

void PlayerData::SetGoldValue(int32_t value) {
    _gold = value;
    GameManager::Store().SetInt("Gold", value);
}

void PlayerData::SetGiftValue(int32_t value) {
    _giftValue = value;
    GameManager::Store().SetInt("GiftValue", value);
}

void PlayerData::SetSelectedPlanetID(int32_t planetID) {
    _selectedPlanetID = planetID;
    GameManager::Store().SetInt("SelectedPlanetID", planetID);
}

void PlayerData::SetSelectedBackgroundID(int32_t backgroundID) {
    GameManager::Store().SetInt("SelectedBackgroundID", backgroundID);
    _selectedBackgroundID = backgroundID;
}

void PlayerData::SetPurchasedPlanetID(int32_t planetID) {
    _purchasedPlanets.push_back(planetID);
    GameManager::Store().SetInt("PurchasedPlanetID" + std::to_string(planetID), 1);
}

void PlayerData::SetPurchasedBackgroundID(int32_t backgroundID) {
    _purchasedBackgrounds.push_back(backgroundID);
    // One key per id, holding 1, the only value the load counts as owned.
    GameManager::Store().SetInt("PurchasedBackgroundID" + std::to_string(backgroundID), 1);
}

} // namespace vx
