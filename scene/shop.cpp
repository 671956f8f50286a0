#include "progress/shop_controller.h"
#include "scene/screens.h"

namespace vx::scene {

namespace {

constexpr Vec2 kTop{0.5f, 1}, kCentre{0.5f, 0.5f}, kTopRight{1, 1};
constexpr int kItems = 6;
constexpr int kBallWord = 26, kBackgroundWord = 27, kThemesWord = 29;

// Prices in gold; a level pays 50 per level number, so the first skin comes after a few levels and the last
// after a long while.
constexpr int32_t kPlanetPrices[kItems] = {0, 1000, 2500, 5000, 8000, 12000};
constexpr int32_t kBackgroundPrices[kItems] = {0, 800, 2000, 4000, 6500, 10000};
constexpr const char* kPlanetNames[kItems] = {"PlanetDefault", "PlanetSugar", "PlanetFruit",
                                              "PlanetAnimal",  "PlanetEmoji", "PlanetSmileFaces"};
constexpr const char* kBackgroundNames[kItems] = {"BackgroundDefault", "BackgroundMars",
                                                  "BackgroundSugar",   "BackgroundOrbit",
                                                  "BackgroundGalaxy",  "BackgroundBaloon"};
// The whole skin in its tile: the fourteen kinds in rows of four, five and five, the top row short on the
// right where the lock or the tick sits.
constexpr int kSkinRows[3] = {4, 5, 5};
constexpr float kSkinPlanet = 44, kSkinStep = 50, kSkinRowY[3] = {64, 18, -28};

struct Marks {
    GameObject* lock;
    GameObject* tick;
    Text* price;
};

// The lock carries the price: a bought item shows neither. The tick marks the selected item.
Marks AddMarks(Transform* tile, const std::string& name, Vec2 tileSize, int32_t price) {
    GameObject* lock = MakeFill(tile, name + "Lock");
    MakeImage(&lock->transform(), name + "LockIcon", "ui/lock", {1, 1}, {-34, -34}, {56, 56});
    GameObject* pill =
        MakeNode(&lock->transform(), name + "Price", {0.5f, 0}, {0, 34}, {tileSize.x - 50, 50});
    auto* pillImage = pill->AddComponent<Image>();
    pillImage->sprite.key = ButtonKey("glass", {tileSize.x - 50, 50});
    pillImage->raycastTarget = false;
    MakeImage(&pill->transform(), name + "PriceCoin", "ui/coin", {0, 0.5f}, {34, 0}, {40, 40});
    Text* text = MakeText(&pill->transform(), name + "PriceText", std::to_string(price), kCentre, {22, 0},
                          {tileSize.x - 120, 44}, 36, Palette::kAmber);
    GameObject* tick = MakeImage(tile, name + "Tick", "ui/tick", {1, 1}, {-34, -34}, {60, 60})->gameObject();
    return {lock, tick, text};
}

} // namespace

void BuildShopPanel(SceneContext& ctx) {
    UIManager* ui = ctx.ui;
    Transform* card = nullptr;
    GameObject* panel = MakePanel(ctx.canvas, "shopPanel", {960, 1560}, &card);
    auto* shop = panel->AddComponent<ShopController>();
    shop->_currentBackground = ctx.background;
    for (int i = 0; i < kItems; ++i) {
        shop->_backgrounds.push_back({"bg/" + std::to_string(i) + "/phone", nullptr});
        shop->_backgroundsTablet.push_back({"bg/" + std::to_string(i) + "/tablet", nullptr});
    }

    MakeWord(card, "ShopTitle", kThemesWord, kTop, {0, -95}, {600, 100}, 76);
    MakeButton(card, "CloseShopPanelButton", ButtonKey("circle_glass", {150, 150}), kTopRight, {-95, -95},
               {150, 150}, [ui] { ui->CloseShopPanel(); });
    MakeImage(card->Find("CloseShopPanelButton"), "CloseShopPanelButtonIcon", "icon/close", kCentre, {0, 0},
              {80, 80});
    GameObject* gold = MakeNode(card, "ShopGold", kTop, {0, -205}, {280, 80});
    gold->AddComponent<Image>()->sprite.key = ButtonKey("glass", {280, 80});
    gold->GetComponent<Image>()->raycastTarget = false;
    MakeImage(&gold->transform(), "ShopGoldCoin", "ui/coin", {0, 0.5f}, {45, 0}, {60, 60});
    shop->_goldText = MakeText(&gold->transform(), "ShopGoldText", "0", kCentre, {30, 0}, {190, 64}, 46);

    constexpr float kColumn = 295;
    MakeWord(card, "ShopPlanetsLabel", kBallWord, kTop, {0, -300}, {700, 56}, 44, Palette::kAmber);
    constexpr Vec2 kPlanetTile{270, 230};
    for (int i = 0; i < kItems; ++i) {
        std::string name = "PlanetItem" + std::to_string(i);
        Vec2 pos{(i % 3 - 1) * kColumn, -445.0f - (i / 3) * 240.0f};
        Button* tile = MakeButton(card, name, ButtonKey("glass", kPlanetTile), kTop, pos, kPlanetTile,
                                  [shop, i] { shop->SelectPlanet(i); });
        int kind = 0;
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < kSkinRows[row]; ++k, ++kind)
                MakeImage(&tile->transform(), name + "Preview" + std::to_string(kind),
                          "planet/" + std::to_string(i) + "/" + std::to_string(kind), kCentre,
                          {-2 * kSkinStep + k * kSkinStep, kSkinRowY[row]}, {kSkinPlanet, kSkinPlanet});
        Marks marks = AddMarks(&tile->transform(), name, kPlanetTile, kPlanetPrices[i]);
        auto* item = tile->gameObject()->AddComponent<ShopPlanetItem>();
        item->name = kPlanetNames[i];
        item->planetID = i;
        item->price = kPlanetPrices[i];
        item->planetLock = marks.lock;
        item->planetTick = marks.tick;
        item->goldText = marks.price;
        if (i == 0) marks.lock->SetActive(false); // the default skin is owned from the start
        shop->planetItems.push_back(item);
    }

    MakeWord(card, "ShopBackgroundsLabel", kBackgroundWord, kTop, {0, -850}, {700, 56}, 44, Palette::kAmber);
    constexpr Vec2 kBackgroundTile{270, 300};
    for (int i = 0; i < kItems; ++i) {
        std::string name = "BackgroundItem" + std::to_string(i);
        Vec2 pos{(i % 3 - 1) * kColumn, -1045.0f - (i / 3) * 310.0f};
        Button* tile = MakeButton(card, name, ButtonKey("glass", kBackgroundTile), kTop, pos, kBackgroundTile,
                                  [shop, i] { shop->SelectBackground(i); });
        // The whole picture, in the tablet's 3:4 composition that fills the tile.
        MakeImage(&tile->transform(), name + "Preview", "bg/" + std::to_string(i) + "/tablet", kCentre,
                  {0, 0}, {216, 288});
        Marks marks = AddMarks(&tile->transform(), name, kBackgroundTile, kBackgroundPrices[i]);
        auto* item = tile->gameObject()->AddComponent<ShopBackgroundItem>();
        item->name = kBackgroundNames[i];
        item->backgroundID = i;
        item->price = kBackgroundPrices[i];
        item->backgroundLock = marks.lock;
        item->backgroundTick = marks.tick;
        item->goldText = marks.price;
        if (i == 0) marks.lock->SetActive(false);
        shop->backgroundItems.push_back(item);
    }
    ui->shopPanel = panel; // the shop hides itself once it has refreshed
}

} // namespace vx::scene
