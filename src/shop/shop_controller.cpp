/*
 * Shows the shop's shelves and handles both selecting and buying from them. A press arrives in
 * SelectPlanet or SelectBackground, where the item's visible lock decides the path: an unlocked
 * item is selected at once, a locked one is noted in _buyID and _buyItemName and handed to BuyIt.
 * BuyIt either charges the gold, unlocks and selects the item, or lets RefuseAt shake it. The
 * chosen ids mirror the stored progress and are read again by SetLocalVariables whenever the shop
 * is enabled.
 */
#include "shop/shop_controller.h"

#include <cmath>

#include "art/items.h"
#include "context/analytics_events.h"
#include "context/game_context.h"
#include "context/player_data.h"
#include "game/game_controller.h"
#include "platform/log.h"
#include "platform/services.h"

namespace vx {

namespace {

// An empty reference is skipped, so an item may come without a tick or lock.
void Show(const Ref<GameObject>& o, bool visible) {
    if (GameObject* g = o.get()) g->SetActive(visible);
}

// Asks for the object's own flag, not whether it is really on screen, so a lock counts as visible
// even while the shop around it is hidden.
bool Visible(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeSelf();
}

// A price that a remote document made negative would pay the player for buying; it is free instead.
int32_t SanePrice(int32_t price, const std::string& name) {
    if (price >= 0) return price;
    Log::Warning("shop: " + name + " has the price " + std::to_string(price) + "; treating it as free");
    return 0;
}

} // namespace

// Changes the label only. BuyIt charges the price field, so whoever sets a new price has to update
// both.
void ShopPlanetItem::ChangeGoldText(int value) {
    if (Text* t = goldText.get()) t->text = std::to_string(value);
}

void ShopBackgroundItem::ChangeGoldText(int value) {
    if (Text* t = goldText.get()) t->text = std::to_string(value);
}

// Analytics names of the items; the default item (0) is never bought.
std::string ShopController::PlanetSelectName(int id) {
    // The range test guards the table lookup. Id 0 has a name here, while the matching Buy
    // function starts at 1 and gives an empty one.
    return id >= 0 && id < art::kPlanetSkinCount ? art::kPlanetSkins[id].analytics : "";
}
std::string ShopController::PlanetBuyName(int id) {
    return id >= 1 && id < art::kPlanetSkinCount ? art::kPlanetSkins[id].analytics : "";
}
std::string ShopController::BackgroundSelectName(int id) {
    return id >= 0 && id < art::kBackgroundCount ? art::kBackgrounds[id].analytics : "";
}
std::string ShopController::BackgroundBuyName(int id) {
    return id >= 1 && id < art::kBackgroundCount ? art::kBackgrounds[id].analytics : "";
}

// Pythagoras on width and height in inches. 1080 x 1920 at 400 dots per inch is 2.7 x 4.8 inches,
// about 5.5 across, and gets phone pictures; 1600 x 2560 at 320 is 5 x 8, about 9.4, and gets
// tablet ones.
float ShopController::DeviceDiagonalSizeInInches(const ScreenInfo& screen) {
    // A density of 0 gives an infinite diagonal, and so the tablet pictures.
    float w = static_cast<float>(screen.width) / screen.dpi;
    float h = static_cast<float>(screen.height) / screen.dpi;
    float inches = std::sqrt(w * w + h * h);
    Log::Info("Getting device inches: " + std::to_string(inches));
    return inches;
}

void ShopController::Awake() {
    if (GameContext& context = ContextOf(*this); !context.shop) context.shop = this;
    // Runs before the shop is hidden, so the stored background is already in place when the shop
    // has never been opened.
    SetLocalVariables();
    gameObject()->SetActive(false); // the shop starts hidden
}

void ShopController::OnEnable() {
    // Gold and selections can change while the shop is hidden, so they are read again each time it
    // shows.
    SetLocalVariables();
}

int ShopController::CheckedId(int id, std::size_t count, const char* what) const {
    if (id >= 0 && static_cast<std::size_t>(id) < count) return id;
    Log::Warning(std::string("shop: ") + what + " " + std::to_string(id) +
                 " is not in the shop; using item 0");
    // Returns 0 even when the list is empty, so callers still go through Planet or Background,
    // which answer null in that case.
    return 0;
}

ShopPlanetItem* ShopController::Planet(int id) const {
    // Null stands for an id outside the list as well as for an empty slot in it; callers test for
    // both at once.
    return id >= 0 && static_cast<std::size_t>(id) < planetItems.size() ? planetItems[id].get() : nullptr;
}

ShopBackgroundItem* ShopController::Background(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < backgroundItems.size() ? backgroundItems[id].get()
                                                                            : nullptr;
}

void ShopController::SetLocalVariables() {
    // A stored id that is not in the shop becomes 0 for the display only; the stored value is not
    // overwritten here. Both ids have to be settled before ShowBackground and the tick loops
    // below, which use them.
    chosenBackground = CheckedId(ContextOf(*this).progress.selectedBackground(), backgroundItems.size(),
                                 "the stored background");
    chosenPlanet =
        CheckedId(ContextOf(*this).progress.selectedPlanet(), planetItems.size(), "the stored planet skin");
    ShowBackground();
    platform::KeyValueStore& store = platform::StoreOf(&ContextOf(*this).services);
    // Only hides locks. An item with no stored purchase keeps its lock as it was, and nothing here
    // puts a lock back.
    for (std::size_t j = 0; j < planetItems.size(); ++j)
        if (store.GetInt("PurchasedPlanetID" + std::to_string(j)) == 1)
            if (ShopPlanetItem* item = planetItems[j].get()) Show(item->planetLock, false);
    for (std::size_t i = 0; i < backgroundItems.size(); ++i)
        if (store.GetInt("PurchasedBackgroundID" + std::to_string(i)) == 1)
            if (ShopBackgroundItem* item = backgroundItems[i].get()) Show(item->backgroundLock, false);
    for (std::size_t j = 0; j < planetItems.size(); ++j)
        if (ShopPlanetItem* item = planetItems[j].get()) {
            // Clears every tick before setting the chosen one, so a tick from an earlier selection
            // cannot remain.
            Show(item->planetTick, false);
            if (static_cast<int>(j) == chosenPlanet) Show(item->planetTick, true);
        }
    for (std::size_t i = 0; i < backgroundItems.size(); ++i)
        if (ShopBackgroundItem* item = backgroundItems[i].get()) {
            Show(item->backgroundTick, false);
            if (static_cast<int>(i) == chosenBackground) Show(item->backgroundTick, true);
        }
    ShowGold();
}

// The selected background in the proportions of this screen: tablet pictures past the diagonal, and the same
// choice after a selection or a purchase as when the shop opened.
void ShopController::ShowBackground() {
    bool tablet = DeviceDiagonalSizeInInches(scene().screen()) > kTabletInches;
    const std::vector<Sprite>& pictures = tablet ? tabletBackgrounds : phoneBackgrounds;
    SpriteRenderer* r = backgroundShown.get();
    if (!r) return;
    // The picture lists are separate from backgroundItems and may be shorter; in that case the
    // previous picture stays.
    if (chosenBackground < 0 || static_cast<std::size_t>(chosenBackground) >= pictures.size()) {
        Log::Warning("shop: no picture for background " + std::to_string(chosenBackground));
        return;
    }
    r->sprite = pictures[static_cast<std::size_t>(chosenBackground)];
}

void ShopController::ShowPrices() {
    const int64_t gold = ContextOf(*this).progress.gold();
    auto paint = [&](int32_t price, const Ref<Text>& text, const Ref<Image>& coin) {
        // Uses the same rule as BuyIt, so the colour agrees with what a press will do: with 120
        // gold a price of 120 is covered and 150 is not. SanePrice is not used because it would
        // log a warning at every refresh.
        const bool covered = gold >= std::max<int32_t>(price, 0); // a negative price is free
        if (Text* t = text.get()) t->color = covered ? affordable : tooDear;
        if (Image* c = coin.get()) c->color = covered ? Color::White() : Color::Hex(0xffffff, 0.45f);
    };
    for (const auto& i : planetItems)
        if (ShopPlanetItem* item = i.get()) paint(item->price, item->goldText, item->goldCoin);
    for (const auto& i : backgroundItems)
        if (ShopBackgroundItem* item = i.get()) paint(item->price, item->goldText, item->goldCoin);
}

void ShopController::ShowGold() {
    if (Text* t = balanceText.get()) t->text = std::to_string(ContextOf(*this).progress.gold());
    ShowPrices();
    // The game screen's counter shows the same balance after a purchase.
    if (GameController* gc = ContextOf(*this).level.get()) gc->ShowGold();
}

void ShopController::SelectPlanet(int planetID) {
    planetID = CheckedId(planetID, planetItems.size(), "planet skin");
    ShopPlanetItem* item = Planet(planetID);
    if (!item) return;
    // BuyIt takes its request from these two members, so both have to be set before the call. It
    // also selects what it sells, which is why nothing below runs for a locked item.
    if (Visible(item->planetLock)) {
        _buyID = planetID;
        _buyItemName = "Planet";
        BuyIt();
        return;
    }
    // Has to come before chosenPlanet is updated, or the ids would always match and the board
    // would never change its skin.
    if (planetID != chosenPlanet)
        if (GameController* gc = ContextOf(*this).level.get(); gc && gc->board) gc->board->Reskin(planetID);
    // The old tick goes off before the new one comes on. When the chosen item is pressed again
    // both are the same object, and this order leaves it ticked.
    if (ShopPlanetItem* old = Planet(chosenPlanet)) Show(old->planetTick, false);
    chosenPlanet = planetID;
    ContextOf(*this).progress.SelectPlanet(planetID);
    Show(item->planetTick, true);
    ContextOf(*this).analytics.SelectedBallType(PlanetSelectName(planetID));
}

void ShopController::SelectBackground(int backgroundID) {
    backgroundID = CheckedId(backgroundID, backgroundItems.size(), "background");
    ShopBackgroundItem* item = Background(backgroundID);
    if (!item) return;
    if (Visible(item->backgroundLock)) {
        _buyID = backgroundID;
        _buyItemName = "Background";
        BuyIt();
        return;
    }
    if (ShopBackgroundItem* old = Background(chosenBackground)) Show(old->backgroundTick, false);
    chosenBackground = backgroundID;
    ContextOf(*this).progress.SelectBackground(backgroundID);
    Show(item->backgroundTick, true);
    // Reads chosenBackground, so it has to follow the assignment above.
    ShowBackground();
    ContextOf(*this).analytics.SelectedThemeType(BackgroundSelectName(backgroundID));
}

void ShopController::BuyIt() {
    const int64_t gold = ContextOf(*this).progress.gold();
    if (_buyItemName == "Planet") {
        if (ShopPlanetItem* item = Planet(_buyID)) {
            const int32_t price = SanePrice(item->price, item->name);
            if (gold >= price) {
                if (_buyID != chosenPlanet)
                    if (GameController* gc = ContextOf(*this).level.get(); gc && gc->board)
                        gc->board->Reskin(_buyID);
                ContextOf(*this).analytics.PurchasedBallType(PlanetBuyName(_buyID));
                // Here gold is at least price and price is at least 0, so the result never goes
                // below 0: 500 gold less 350 leaves 150.
                ContextOf(*this).progress.SetGold(ClampToInt32(gold - price));
                ContextOf(*this).progress.AddBoughtPlanet(_buyID);
                if (ShopPlanetItem* old = Planet(chosenPlanet)) Show(old->planetTick, false);
                chosenPlanet = _buyID;
                ContextOf(*this).progress.SelectPlanet(_buyID);
                Show(item->planetTick, true);
                // With the lock gone, the next press on this item selects it instead of buying it
                // again.
                Show(item->planetLock, false);
            } else {
                // A refused purchase leaves gold, ownership and selection as they were.
                RefuseAt(item->gameObject());
            }
        }
    } else if (_buyItemName == "Background") {
        if (ShopBackgroundItem* item = Background(_buyID)) {
            const int32_t price = SanePrice(item->price, item->name);
            if (gold >= price) {
                ContextOf(*this).analytics.PurchasedThemeType(BackgroundBuyName(_buyID));
                ContextOf(*this).progress.SetGold(ClampToInt32(gold - price));
                ContextOf(*this).progress.AddBoughtBackground(_buyID);
                if (ShopBackgroundItem* old = Background(chosenBackground)) Show(old->backgroundTick, false);
                chosenBackground = _buyID;
                ContextOf(*this).progress.SelectBackground(_buyID);
                Show(item->backgroundTick, true);
                Show(item->backgroundLock, false);
            } else {
                RefuseAt(item->gameObject());
            }
        }
    }
    // Both run after a refusal too, where they redraw the same state.
    ShowBackground();
    ShowGold();
}

void ShopController::RefuseAt(GameObject* item) {
    // A second refusal during the first is ignored. It would otherwise record the item's shifted
    // position and the flash colour as the values to return to.
    if (!item || _refusing) return;
    _refusing = true;
    _shaken = item;
    // Position and colour are saved before the routines start, because both routines change them.
    _shakenRest = item->transform().localPosition();
    if (Text* t = balanceText.get()) _goldColor = t->color;
    StartRoutine(Shake());
    StartRoutine(FlashGold());
}

Routine ShopController::Shake() {
    constexpr float kOffsets[] = {-14, 12, -9, 6, -3};
    // Each offset is measured from the resting place, so the shifts do not add up. Five steps of
    // 0.045 take 0.225, well within the 0.6 of FlashGold, which is the one that ends the refusal.
    for (float dx : kOffsets) {
        // Checked at every step, since EndRefusal empties the reference when the shop closes; the
        // remaining steps then move nothing.
        if (GameObject* g = _shaken.get())
            g->transform().SetLocalPosition({_shakenRest.x + dx, _shakenRest.y, _shakenRest.z});
        co_await Wait(0.045);
    }
    if (GameObject* g = _shaken.get()) g->transform().SetLocalPosition(_shakenRest);
}

Routine ShopController::FlashGold() {
    if (Text* t = balanceText.get()) t->color = Color::Hex(0xff5a34);
    co_await Wait(0.6);
    EndRefusal();
}

// Puts the shaken item and the balance's colour back, also when the shop closes mid-shake.
void ShopController::EndRefusal() {
    // Makes a second call harmless: after the shop has closed mid-flash, a late call finds nothing
    // left to undo.
    if (!_refusing) return;
    _refusing = false;
    if (GameObject* g = _shaken.get()) g->transform().SetLocalPosition(_shakenRest);
    if (Text* t = balanceText.get()) t->color = _goldColor;
    // Cleared last, because the resting place is restored through it.
    _shaken = nullptr;
}

void ShopController::OnDisable() {
    // If hiding the shop cuts the routines short, their own closing steps do not run, so the item
    // and the colour are put back here.
    EndRefusal();
}

} // namespace vx
