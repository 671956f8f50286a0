#include "context/player_data.h"
#include "context/progress_transfer.h"

#include <limits>
#include <string>

namespace vx {

int32_t ClampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void PlayerData::Load() {
    platform::KeyValueStore& store = platform::StoreOf(&_services);
    // An import that a stop cut short is finished before anything reads the progress.
    ProgressTransfer::FinishPending(store);
    _boughtPlanets.clear();
    _boughtBackgrounds.clear();
    _gold = store.GetInt("Gold");
    int32_t level = store.GetInt("Level");
    _level = level != 0 ? level : 1;
    _giftValue = store.GetInt("GiftValue");
    _selectedPlanet = store.GetInt("SelectedPlanetID");
    _selectedBackground = store.GetInt("SelectedBackgroundID");
    for (int32_t id = 0; id <= 9; ++id) {
        if (store.GetInt("PurchasedPlanetID" + std::to_string(id)) == 1) _boughtPlanets.push_back(id);
        if (store.GetInt("PurchasedBackgroundID" + std::to_string(id)) == 1) _boughtBackgrounds.push_back(id);
    }
}

void PlayerData::StoreLevel(int32_t level) {
    platform::StoreOf(&_services).SetInt("Level", level);
}

void PlayerData::AddGold(int64_t value) {
    _gold = ClampToInt32(int64_t{_gold} + value);
    platform::StoreOf(&_services).SetInt("Gold", _gold);
}

void PlayerData::SetGold(int32_t value) {
    _gold = value;
    platform::StoreOf(&_services).SetInt("Gold", value);
}

void PlayerData::SetGiftValue(int32_t value) {
    _giftValue = value;
    platform::StoreOf(&_services).SetInt("GiftValue", value);
}

void PlayerData::SelectPlanet(int32_t planet) {
    _selectedPlanet = planet;
    platform::StoreOf(&_services).SetInt("SelectedPlanetID", planet);
}

void PlayerData::SelectBackground(int32_t background) {
    platform::StoreOf(&_services).SetInt("SelectedBackgroundID", background);
    _selectedBackground = background;
}

void PlayerData::AddBoughtPlanet(int32_t planet) {
    _boughtPlanets.push_back(planet);
    platform::StoreOf(&_services).SetInt("PurchasedPlanetID" + std::to_string(planet), 1);
}

void PlayerData::AddBoughtBackground(int32_t background) {
    _boughtBackgrounds.push_back(background);
    platform::StoreOf(&_services).SetInt("PurchasedBackgroundID" + std::to_string(background), 1);
}

} // namespace vx
