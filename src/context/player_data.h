#pragma once
// The player's progress between runs: level, gold, gift bar, selections and purchases. Loaded from the run's
// store when the scene is built and written through to it on every change.

#include <cstdint>
#include <vector>

#include "platform/services.h"

namespace vx {

class PlayerData {
public:
    explicit PlayerData(platform::Services& services) : _services(services) {}

    // Reads everything from the store: a level of 0 (none stored) is level 1.
    void Load();

    // The level the player has reached: the stored one, as read at the start.
    int32_t level() const { return _level; }
    // Stores a reached level, for the next run; the level read at the start stays as it was.
    void StoreLevel(int32_t level);
    int32_t gold() const { return _gold; }
    // Adds (or takes, when negative) gold, kept inside the 32-bit range the store holds.
    void AddGold(int64_t value);
    void SetGold(int32_t value);
    int32_t giftValue() const { return _giftValue; }
    void SetGiftValue(int32_t value);
    int32_t selectedPlanet() const { return _selectedPlanet; }
    void SelectPlanet(int32_t planet);
    int32_t selectedBackground() const { return _selectedBackground; }
    void SelectBackground(int32_t background);
    const std::vector<int32_t>& boughtPlanets() const { return _boughtPlanets; }
    void AddBoughtPlanet(int32_t planet);
    const std::vector<int32_t>& boughtBackgrounds() const { return _boughtBackgrounds; }
    void AddBoughtBackground(int32_t background);

private:
    platform::Services& _services;
    int32_t _level = 0;
    int32_t _gold = 0;
    int32_t _giftValue = 0;
    int32_t _selectedBackground = 0;
    int32_t _selectedPlanet = 0;
    std::vector<int32_t> _boughtBackgrounds;
    std::vector<int32_t> _boughtPlanets;
};

// A 64-bit amount brought into the 32-bit range that the store keeps, so that sums never wrap.
int32_t ClampToInt32(int64_t value);

} // namespace vx
