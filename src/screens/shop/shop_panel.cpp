/*
 * Lays out the shop's card and wires it to the shop controller: a tile's press goes to the
 * controller by index, and the tile carries an item component with its id, price, lock and tick.
 * An item's index is at once its id, its place in the controller's lists and part of its sprite
 * keys, so these orders must agree. Open blocks the level's rockets and stops its clock; Close
 * undoes that only when no menu is underneath.
 */
#include "screens/shop/shop_panel.h"

#include "ads/ad_manager.h"
#include "art/items.h"
#include "context/game_context.h"
#include "game/game_controller.h"
#include "screens/first_screen/first_screen.h"
#include "screens/ui_kit.h"
#include "shop/shop_controller.h"

namespace vx {

using namespace kit;

namespace {

// The whole skin in its tile: the fourteen kinds in rows of four, five and five, the top row short on the
// right where the lock or the tick sits.
constexpr int kSkinRows[3] = {4, 5, 5};
// Offsets from the tile's centre, before scaling: planets 44 wide on a step of 50 stay 6 apart,
// and the lowest row ends at -28 - 22 = -50.
constexpr float kSkinPlanet = 44, kSkinStep = 50, kSkinRowY[3] = {64, 18, -28};

// Two rows a table, in as many columns as that takes (three at the least), the tiles shrinking to fit the
// card's width.
struct Shelf {
    // Must stay declared first: `step` is computed from it and `scale` from `step`, and members
    // are initialised in the order they are declared.
    int columns;
    float step, scale;
    // Up to six items keep three columns, a step of 295 and full size. Eight give four columns, a
    // step of 221.25 and a scale of 0.75.
    explicit Shelf(int count)
        : columns(std::max(3, (count + 1) / 2)), step(885.0f / static_cast<float>(columns)),
          scale(step / 295.0f) {}
    // Centres the columns on the card: three of them stand at -295, 0 and 295. A last row that
    // isn't full still fills from the left.
    float X(int i) const {
        return (static_cast<float>(i % columns) - static_cast<float>(columns - 1) / 2) * step;
    }
    int Row(int i) const { return i / columns; }
};

struct Marks {
    GameObject* lock;
    GameObject* tick;
    Text* price;
    Image* coin;
};

// The lock carries the price: a bought item shows neither. The tick marks the selected item.
std::string SizeText(Vec2 size) {
    // The casts drop any fraction: a tile of 202.5 by 225 gives "202x225".
    return std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
}

Marks AddMarks(Transform* tile, const std::string& name, Vec2 tileSize, int32_t price) {
    // The pill, coin and number all hang under this node, so hiding the lock hides the price with
    // it. The tick is the tile's own child and is switched apart from them.
    GameObject* lock = MakeFill(tile, name + "Lock");
    MakeImage(&lock->transform(), name + "LockIcon", "ui/lock", {1, 1}, {-34, -34}, {56, 56});
    GameObject* pill =
        MakeNode(&lock->transform(), name + "Price", {0.5f, 0}, {0, 34}, {tileSize.x - 50, 50});
    auto* pillImage = pill->AddComponent<Image>();
    pillImage->sprite.key = ButtonKey("glass", {tileSize.x - 50, 50});
    pillImage->raycastTarget = false;
    Image* coin = MakeImage(&pill->transform(), name + "PriceCoin", "ui/coin", {0, 0.5f}, {34, 0}, {40, 40});
    Text* text = MakeText(&pill->transform(), name + "PriceText", std::to_string(price), kCentre, {22, 0},
                          {tileSize.x - 120, 44}, 36, Palette::kAmber);
    GameObject* tick = MakeImage(tile, name + "Tick", "ui/tick", {1, 1}, {-34, -34}, {60, 60})->gameObject();
    return {lock, tick, text, coin};
}

} // namespace

ShopPanel* ShopPanel::Build(Transform* canvas, SpriteRenderer* shownBackground) {
    Transform* card = nullptr;
    GameObject* panel = MakePanel(canvas, "shopPanel", {960, 1560}, &card);
    auto* shop = panel->AddComponent<ShopController>();
    auto* shopPanel = AddPanel<ShopPanel>(panel);
    shop->backgroundShown = shownBackground;
    for (int i = 0; i < art::kBackgroundCount; ++i) {
        shop->phoneBackgrounds.push_back({"bg/" + std::to_string(i) + "/phone", nullptr});
        shop->tabletBackgrounds.push_back({"bg/" + std::to_string(i) + "/tablet", nullptr});
    }

    MakeWord(card, "ShopTitle", Word::Themes, kTop, {0, -95}, {600, 100}, 76);
    shopPanel->backButton =
        MakeButton(card, "CloseShopPanelButton", ButtonKey("circle_glass", {150, 150}), kTopRight, {-95, -95},
                   {150, 150}, [shopPanel] { shopPanel->Close(); });
    // The button is found by its name, so this string must match the one it was made with.
    MakeImage(card->Find("CloseShopPanelButton"), "CloseShopPanelButtonIcon", "icon/close", kCentre, {0, 0},
              {80, 80});
    GameObject* gold = MakeNode(card, "ShopGold", kTop, {0, -205}, {280, 80});
    gold->AddComponent<Image>()->sprite.key = ButtonKey("glass", {280, 80});
    gold->GetComponent<Image>()->raycastTarget = false;
    MakeImage(&gold->transform(), "ShopGoldCoin", "ui/coin", {0, 0.5f}, {45, 0}, {60, 60});
    shop->balanceText = MakeText(&gold->transform(), "ShopGoldText", "0", kCentre, {30, 0}, {190, 64}, 46);

    MakeWord(card, "ShopPlanetsLabel", Word::Ball, kTop, {0, -300}, {700, 56}, 44, Palette::kAmber);
    const Shelf planets(art::kPlanetSkinCount);
    const Vec2 kPlanetTile = Vec2{270, 230} * planets.scale;
    for (int i = 0; i < art::kPlanetSkinCount; ++i) {
        const art::PlanetSkinItem& skin = art::kPlanetSkins[i];
        std::string name = "PlanetItem" + std::to_string(i);
        // Rows stand 240 apart however far the tiles shrink: -445, then -685, where a full-size
        // tile ends at -800, above the next label at -850.
        Vec2 pos{planets.X(i), -445.0f - static_cast<float>(planets.Row(i)) * 240.0f};
        Button* tile = MakeButton(card, name, ButtonKey("glass", kPlanetTile), kTop, pos, kPlanetTile,
                                  [shop, i] { shop->SelectPlanet(i); });
        int kind = 0;
        const float k1 = planets.scale;
        // `kind` runs on across the rows (0 to 3, 4 to 8, 9 to 13) to pick the sprite. Each row
        // starts at the same left edge, x = -100, so the row of four ends at 50 and leaves the
        // corner free.
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < kSkinRows[row]; ++k, ++kind)
                MakeImage(&tile->transform(), name + "Preview" + std::to_string(kind),
                          "planet/" + std::to_string(i) + "/" + std::to_string(kind), kCentre,
                          Vec2{-2 * kSkinStep + k * kSkinStep, kSkinRowY[row]} * k1,
                          Vec2{kSkinPlanet, kSkinPlanet} * k1);
        Marks marks = AddMarks(&tile->transform(), name, kPlanetTile, skin.price);
        auto* item = tile->gameObject()->AddComponent<ShopPlanetItem>();
        item->name = skin.name;
        item->planetID = i;
        item->price = skin.price;
        item->planetLock = marks.lock;
        item->planetTick = marks.tick;
        item->goldText = marks.price;
        item->goldCoin = marks.coin;
        if (i == 0) marks.lock->SetActive(false); // the default skin is owned from the start
        shop->planetItems.push_back(item);
    }

    MakeWord(card, "ShopBackgroundsLabel", Word::Background, kTop, {0, -850}, {700, 56}, 44, Palette::kAmber);
    const Shelf backgrounds(art::kBackgroundCount);
    const Vec2 kBackgroundTile = Vec2{270, 300} * backgrounds.scale;
    for (int i = 0; i < art::kBackgroundCount; ++i) {
        const art::BackgroundItem& background = art::kBackgrounds[i];
        std::string name = "BackgroundItem" + std::to_string(i);
        // Two rows are centred at -1045 and -1355, the second ending at -1505 on a card 1560 tall,
        // so a third would not fit.
        Vec2 pos{backgrounds.X(i), -1045.0f - static_cast<float>(backgrounds.Row(i)) * 310.0f};
        Button* tile = MakeButton(card, name, ButtonKey("glass", kBackgroundTile), kTop, pos, kBackgroundTile,
                                  [shop, i] { shop->SelectBackground(i); });
        // The picture fills the tile (cropped from the tablet's 3:4 composition to the tile's shape), under
        // the tile's rounded corners and rim, which its edge stays inside of.
        MakeImage(&tile->transform(), name + "Preview", "bg/" + std::to_string(i) + "/tablet", kCentre,
                  {0, 0}, kBackgroundTile - Vec2{4, 4});
        MakeImage(&tile->transform(), name + "Frame", "tileframe/" + SizeText(kBackgroundTile), kCentre,
                  {0, 0}, kBackgroundTile);
        Marks marks = AddMarks(&tile->transform(), name, kBackgroundTile, background.price);
        auto* item = tile->gameObject()->AddComponent<ShopBackgroundItem>();
        item->name = background.name;
        item->backgroundID = i;
        item->price = background.price;
        item->backgroundLock = marks.lock;
        item->backgroundTick = marks.tick;
        item->goldText = marks.price;
        item->goldCoin = marks.coin;
        // Background 0 also starts without a lock or a price.
        if (i == 0) marks.lock->SetActive(false);
        shop->backgroundItems.push_back(item);
    }
    return shopPanel; // shown: the shop hides itself once it has refreshed
}

void ShopPanel::Open(bool fromMenu) {
    GameContext& run = ContextOf(*this);
    // Sets the flag but never clears it; Close does that once it has used it.
    if (fromMenu) _openedFromMenu = true;
    if (AdManager* a = run.ads.get()) a->HideBanner();
    gameObject()->SetActive(true);
    if (GameController* gc = run.level.get()) {
        gc->BlockRockets();
        gc->clockRunning = false;
    }
}

void ShopPanel::Close() {
    BannerAfterClosing(*this);
    gameObject()->SetActive(false);
    // With a menu underneath the level must stay paused, or its clock would run behind the menu.
    if (!_openedFromMenu)
        if (GameController* gc = ContextOf(*this).level.get()) {
            gc->UnblockRockets();
            gc->ResumeClock();
        }
    // Cleared only after the test above, so that a later opening during play resumes the level
    // when it closes.
    _openedFromMenu = false;
}

} // namespace vx
