#pragma once
// The shop: planet skins and backgrounds bought with gold and selected; the choice re-skins the board and
// replaces the background, and everything it decides is stored through the player data.

#include <string>
#include <vector>

#include "engine/sprite_renderer.h"
#include "engine/ui.h"

namespace vx {

// One planet skin on the shop's shelf.
class ShopPlanetItem : public ComponentOf<ShopPlanetItem> {
public:
    std::string name; // also the remote key of its price
    Ref<GameObject> planetTick;
    Ref<GameObject> planetLock;
    int32_t planetID = 0;
    int32_t price = 0;
    Ref<Text> goldText;
    Ref<Image> goldCoin; // beside the price

    void ChangeGoldText(int value);
};

// One background on the shop's shelf.
class ShopBackgroundItem : public ComponentOf<ShopBackgroundItem> {
public:
    std::string name;
    Ref<GameObject> backgroundTick;
    Ref<GameObject> backgroundLock;
    int32_t backgroundID = 0;
    int32_t price = 0;
    Ref<Text> goldText;
    Ref<Image> goldCoin;

    void ChangeGoldText(int value);
};

class ShopController : public ComponentOf<ShopController> {
public:
    static constexpr float kTabletInches = 6.5f; // a larger diagonal gets the tablet pictures

    std::vector<Ref<ShopPlanetItem>> planetItems;
    std::vector<Ref<ShopBackgroundItem>> backgroundItems;
    int32_t chosenBackground = 0;
    int32_t chosenPlanet = 0;
    int32_t _buyID = 0;
    std::string _buyItemName;
    Ref<Text> balanceText;
    Ref<SpriteRenderer> backgroundShown;
    std::vector<Sprite> phoneBackgrounds;
    std::vector<Sprite> tabletBackgrounds;
    // A price the balance covers, and one it does not (its coin dimmed too).
    Color affordable = Color::Hex(0xf3c151), tooDear = Color::Hex(0xff7a5c);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SelectPlanet(int planetID);
    void SelectBackground(int backgroundID);
    void BuyIt();
    // The screen's diagonal in inches, from its pixels and density.
    static float DeviceDiagonalSizeInInches(const ScreenInfo& screen);

    // Names reported to analytics for an item id; empty past the known items.
    static std::string PlanetSelectName(int id);
    static std::string PlanetBuyName(int id);
    static std::string BackgroundSelectName(int id);
    static std::string BackgroundBuyName(int id);

    // Shows the stored selections, purchases and gold: when the shop shows, and after progress came from
    // another device.
    void SetLocalVariables();

private:
    void ShowBackground();
    void ShowGold();
    // Each price still to pay, in the colour of whether the balance covers it.
    void ShowPrices();
    // When gold does not cover a price: the item shakes and the balance flashes.
    void RefuseAt(GameObject* item);
    Routine Shake();
    Routine FlashGold();
    void EndRefusal();
    ShopPlanetItem* Planet(int id) const;
    ShopBackgroundItem* Background(int id) const;
    // An id from the store or a button, brought inside its list.
    int CheckedId(int id, std::size_t count, const char* what) const;
    bool _refusing = false;
    Ref<GameObject> _shaken;
    Vec3 _shakenRest{};
    Color _goldColor = Color::White();
};

} // namespace vx
