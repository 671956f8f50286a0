#pragma once
// The player's progress between runs: level, gold, gift bar, selections and purchases. Class-level state,
// loaded once when the scene's PlayerData component is created and written through to the store on every
// change.

#include <cstdint>
#include <vector>

#include "engine/scene.h"

namespace vx {

class PlayerData : public ComponentOf<PlayerData> {
public:
    void Awake() override { GetLocalValues(); }

    static void GetLocalValues();
    static int32_t GetLevelLocal() { return _level; }
    static void SetLevelLocal(int32_t level);
    static int32_t GetGold() { return _gold; }
    static void AddGold(int64_t value);
    static void SetGoldValue(int32_t value);
    static int32_t GetGiftValue() { return _giftValue; }
    static void SetGiftValue(int32_t value);
    static int32_t GetSelectedPlanetID() { return _selectedPlanetID; }
    static void SetSelectedPlanetID(int32_t planetID);
    static int32_t GetSelectedBackgroundID() { return _selectedBackgroundID; }
    static void SetSelectedBackgroundID(int32_t backgroundID);
    static void SetPurchasedPlanetID(int32_t planetID);
    static std::vector<int32_t>& GetPurchasedPlanetsID() { return _purchasedPlanets; }
    static void SetPurchasedBackgroundID(int32_t backgroundID);
    static std::vector<int32_t>& GetPurchasedBackgroundsID() { return _purchasedBackgrounds; }

    static void ResetStatics();

    static int32_t _level;
    static int32_t _gold;
    static int32_t _giftValue;
    static int32_t _selectedBackgroundID;
    static int32_t _selectedPlanetID;
    static std::vector<int32_t> _purchasedBackgrounds;
    static std::vector<int32_t> _purchasedPlanets;
};

// A 64-bit amount brought into the 32-bit range that the store keeps, so that sums never wrap.
int32_t ClampToInt32(int64_t value);

} // namespace vx
