// The shop: which pictures a screen gets, buying at and below the price, selecting, and stored values or
// prices that do not fit the shop.

#include <cmath>
#include <limits>
#include <set>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "art/items.h"
#include "game/planet.h"
#include "shop/shop_controller.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

class Shop : public testing::GameFixture {
protected:
    // Writes values to the store as an earlier run would have left them.
    void Stored(std::initializer_list<std::pair<const char*, int>> values) {
        app::SessionConfig config;
        config.dataDir = dataDir_;
        app::GameSession writer(config);
        for (const auto& [key, value] : values)
            writer.store().SetInt(key, value);
    }
    // How many analytics events carried that "name=value" parameter.
    static std::size_t Reported(const std::string& parameter) {
        std::size_t n = 0;
        for (const ServiceCall& c : ServiceLog::Calls())
            if (c.service == "analytics")
                for (const std::string& a : c.args)
                    n += a == parameter;
        return n;
    }
    static std::size_t AnalyticsCalls() {
        std::size_t n = 0;
        for (const ServiceCall& c : ServiceLog::Calls())
            n += c.service == "analytics";
        return n;
    }
    ShopController& shop() { return *context().shop.get(); }
    std::string BackgroundKey() { return shop().backgroundShown->sprite.key; }
    bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
    ShopPlanetItem& Planet(int i) { return *shop().planetItems[static_cast<std::size_t>(i)]; }
    ShopBackgroundItem& Backdrop(int i) { return *shop().backgroundItems[static_cast<std::size_t>(i)]; }
    // The skin of every planet on the board, from their sprite keys ("planet/<skin>/<kind>").
    std::set<std::string> BoardSkins() {
        std::set<std::string> skins;
        for (const auto& b : game()->board->planets())
            if (b) {
                const std::string& key = b->GetSprite().key;
                skins.insert(key.substr(0, key.rfind('/')));
            }
        return skins;
    }
};

// The shelves and the analytics names come from the item tables, and the remote configuration document prices
// only items the tables have (an item it leaves out keeps the table's price).
static bool NamesAnItem(const std::string& key) {
    for (const auto& s : art::kPlanetSkins)
        if (key == s.name) return true;
    for (const auto& b : art::kBackgrounds)
        if (key == b.name) return true;
    return false;
}
TEST_F(Shop, TheShelvesAndTheRemoteDocumentHoldEveryItemOfTheTablesAtItsPrice) {
    Launch();
    ShopController* shop = context().shop.get();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->planetItems.size(), std::size(art::kPlanetSkins));
    ASSERT_EQ(shop->backgroundItems.size(), std::size(art::kBackgrounds));
    std::ifstream in(std::filesystem::path(VX_SOURCE_DIR) / "services" / "vexilor" / "remote_config.json");
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(document.is_object());
    for (int id = 0; id < art::kPlanetSkinCount; ++id) {
        const art::PlanetSkinItem& skin = art::kPlanetSkins[id];
        EXPECT_EQ(shop->planetItems[id]->name, skin.name);
        EXPECT_EQ(shop->planetItems[id]->price, skin.price);
        if (document.contains(skin.name)) {
            EXPECT_EQ(document.value(skin.name, -1), skin.price) << skin.name;
        }
        EXPECT_EQ(ShopController::PlanetSelectName(id), skin.analytics);
    }
    for (const auto& [key, value] : document.items())
        if (key.rfind("Planet", 0) == 0 || key.rfind("Background", 0) == 0) {
            EXPECT_TRUE(NamesAnItem(key)) << key << " prices no item of the shop";
        }
    for (int id = 0; id < art::kBackgroundCount; ++id) {
        const art::BackgroundItem& background = art::kBackgrounds[id];
        EXPECT_EQ(shop->backgroundItems[id]->name, background.name);
        EXPECT_EQ(shop->backgroundItems[id]->price, background.price);
        if (document.contains(background.name)) {
            EXPECT_EQ(document.value(background.name, -1), background.price) << background.name;
        }
        EXPECT_EQ(ShopController::BackgroundSelectName(id), background.analytics);
    }
}

TEST(ShopDiagonal, PastSixAndAHalfInchesIsATablet) {
    struct Row {
        ScreenInfo screen;
        bool tablet;
    };
    const Row rows[] = {
        {{250, 600, 100, {}}, false},   // exactly 6.5 inches
        {{396, 528, 100, {}}, true},    // 6.6 inches
        {{1080, 1920, 420, {}}, false}, // the phone profile
        {{1536, 2048, 264, {}}, true},  // the tablet profile
        {{1080, 1920, 0, {}}, true},    // no density: an infinite diagonal
    };
    for (const Row& r : rows) {
        float inches = ShopController::DeviceDiagonalSizeInInches(r.screen);
        EXPECT_EQ(inches > ShopController::kTabletInches, r.tablet)
            << r.screen.width << "x" << r.screen.height;
    }
    EXPECT_EQ(ShopController::DeviceDiagonalSizeInInches({250, 600, 100, {}}), 6.5f);
    EXPECT_TRUE(std::isinf(ShopController::DeviceDiagonalSizeInInches({1080, 1920, 0, {}})));
}

TEST_F(Shop, EachScreenGetsThePicturesOfItsSizeAlsoAfterASelection) {
    Stored({{"SelectedBackgroundID", 2}, {"PurchasedBackgroundID3", 1}});
    Launch(1, "250x600@100");
    EXPECT_EQ(BackgroundKey(), "bg/2/phone");
    Launch(1, "396x528@100");
    EXPECT_EQ(BackgroundKey(), "bg/2/tablet");
    ASSERT_TRUE(Tap("ShowShopPanelButton"));
    ASSERT_TRUE(Tap("BackgroundItem3"));
    EXPECT_EQ(BackgroundKey(), "bg/3/tablet");
    EXPECT_EQ(store().GetInt("SelectedBackgroundID"), 3);
}

TEST_F(Shop, BuyingAtExactlyThePriceReskinsTheBoardAtOnceAndLeavesNoGold) {
    Stored({{"Gold", 1000}, {"Level", 3}});
    Launch();
    ASSERT_TRUE(Tap("GameStartButton"));
    EXPECT_EQ(BoardSkins(), std::set<std::string>{"planet/0"});
    ASSERT_TRUE(Tap("ShowMainMenuButton"));
    ASSERT_TRUE(Tap("ShowShopPanelFromMenuButton"));
    EXPECT_EQ(scene().Find("ShopGoldText")->GetComponent<Text>()->text, "1000");
    ASSERT_EQ(Planet(1).price, 1000);
    ASSERT_TRUE(Tap("PlanetItem1"));

    EXPECT_EQ(store().GetInt("Gold", -1), 0);
    EXPECT_EQ(store().GetInt("PurchasedPlanetID1"), 1);
    EXPECT_EQ(store().GetInt("SelectedPlanetID"), 1);
    EXPECT_FALSE(Shown(Planet(1).planetLock));
    EXPECT_TRUE(Shown(Planet(1).planetTick));
    EXPECT_FALSE(Shown(Planet(0).planetTick));
    EXPECT_EQ(BoardSkins(), std::set<std::string>{"planet/1"});
    EXPECT_EQ(scene().Find("ShopGoldText")->GetComponent<Text>()->text, "0");
    EXPECT_EQ(Reported("item_name_purchased_ball_type=Sugar"), 1u);
    EXPECT_EQ(Reported("item_name_selected_ball_type=Sugar"),
              0u); // a purchase selects without a second report

    // Back to the default, which is owned: selected without a charge.
    ASSERT_TRUE(Tap("PlanetItem0"));
    EXPECT_EQ(store().GetInt("SelectedPlanetID", -1), 0);
    EXPECT_EQ(BoardSkins(), std::set<std::string>{"planet/0"});
    EXPECT_EQ(store().GetInt("Gold", -1), 0);
}

TEST_F(Shop, PricesTheBalanceDoesNotCoverReadAsSuch) {
    Stored({{"Gold", 1000}});
    Launch();
    ASSERT_TRUE(Tap("ShowShopPanelButton"));
    // Every price in the colour of whether 1000 covers it, its coin dimmed where not; then, the balance
    // spent, none is covered.
    auto check = [this](int64_t gold) {
        auto one = [&](int32_t price, const Ref<Text>& text, const Ref<Image>& coin,
                       const std::string& what) {
            const bool covered = gold >= price;
            EXPECT_EQ(text->color, covered ? shop().affordable : shop().tooDear) << what << " at " << price;
            EXPECT_EQ(coin->color.a < 1, !covered) << what;
        };
        for (int i = 1; i < art::kPlanetSkinCount; ++i)
            one(Planet(i).price, Planet(i).goldText, Planet(i).goldCoin, "skin " + std::to_string(i));
        for (int i = 1; i < art::kBackgroundCount; ++i)
            one(Backdrop(i).price, Backdrop(i).goldText, Backdrop(i).goldCoin,
                "background " + std::to_string(i));
    };
    check(1000);
    ASSERT_EQ(Planet(1).price, 1000);
    ASSERT_TRUE(Tap("PlanetItem1"));
    check(0);
}

TEST_F(Shop, TooLittleGoldChangesNothingButSaysSo) {
    Stored({{"Gold", 799}}); // a skin costs 1000, a background 800
    Launch();
    ASSERT_TRUE(Tap("ShowShopPanelButton"));
    GameObject* tile = scene().Find("PlanetItem1");
    const Vec3 rest = tile->transform().localPosition();
    Text* balance = scene().Find("ShopGoldText")->GetComponent<Text>();
    const Color normal = balance->color;
    ServiceLog::Clear();
    ASSERT_TRUE(Tap("PlanetItem1"));
    ASSERT_TRUE(Tap("BackgroundItem1"));

    EXPECT_EQ(store().GetInt("Gold"), 799);
    EXPECT_FALSE(store().HasKey("PurchasedPlanetID1"));
    EXPECT_FALSE(store().HasKey("SelectedPlanetID") && store().GetInt("SelectedPlanetID") != 0);
    EXPECT_TRUE(Shown(Planet(1).planetLock));
    EXPECT_FALSE(Shown(Planet(1).planetTick));
    EXPECT_TRUE(Shown(Planet(0).planetTick));
    EXPECT_TRUE(Shown(Backdrop(1).backgroundLock));
    EXPECT_EQ(AnalyticsCalls(), 0u);
    // The refusal shows: the item shakes and the balance turns red, then both settle.
    EXPECT_NE(balance->color, normal);
    Seconds(1);
    EXPECT_EQ(balance->color, normal);
    EXPECT_EQ(tile->transform().localPosition(), rest);
}

TEST_F(Shop, ClosingTheShopMidRefusalPutsTheItemBack) {
    Stored({{"Gold", 10}});
    Launch();
    ASSERT_TRUE(Tap("ShowShopPanelButton"));
    GameObject* tile = scene().Find("PlanetItem2");
    const Vec3 rest = tile->transform().localPosition();
    ASSERT_TRUE(Tap("PlanetItem2"));
    Frames(4);
    ASSERT_TRUE(Tap("CloseShopPanelButton"));
    EXPECT_EQ(tile->transform().localPosition(), rest);
}

TEST_F(Shop, SelectingTheSelectedSkinAgainStoresAndReportsWithoutReskinning) {
    Stored({{"PurchasedPlanetID2", 1}, {"SelectedPlanetID", 2}});
    Launch();
    ASSERT_TRUE(Tap("GameStartButton"));
    EXPECT_EQ(BoardSkins(), std::set<std::string>{"planet/2"});
    ServiceLog::Clear();
    shop().SelectPlanet(2);
    EXPECT_EQ(Reported("item_name_selected_ball_type=Fruit"), 1u);
    EXPECT_EQ(store().GetInt("SelectedPlanetID"), 2);
    EXPECT_EQ(BoardSkins(), std::set<std::string>{"planet/2"});
}

TEST_F(Shop, StoredValuesAndIdsOutsideTheShopFallBackToTheDefaultItem) {
    Stored({{"SelectedPlanetID", 9}, {"SelectedBackgroundID", -3}, {"PurchasedPlanetID7", 1}, {"Gold", 50}});
    Launch();
    EXPECT_EQ(shop().chosenPlanet, 0);
    EXPECT_EQ(shop().chosenBackground, 0);
    EXPECT_EQ(BackgroundKey(), "bg/0/phone");
    EXPECT_TRUE(Shown(Planet(0).planetTick));
    for (std::size_t i = 1; i < shop().planetItems.size(); ++i)
        EXPECT_TRUE(Shown(Planet(int(i)).planetLock));
    EXPECT_GE(Log::Count("is not in the shop"), 2u);
    EXPECT_EQ(store().GetInt("SelectedPlanetID"), 9); // nothing saved is lost

    shop().SelectPlanet(42);
    shop().SelectBackground(-1);
    EXPECT_EQ(store().GetInt("SelectedPlanetID"), 0);
    EXPECT_EQ(store().GetInt("SelectedBackgroundID"), 0);
    EXPECT_EQ(store().GetInt("Gold"), 50);
}

TEST_F(Shop, AFreeOrNegativelyPricedItemCostsNothing) {
    Stored({{"Gold", 50}});
    Launch();
    Planet(3).price = 0;
    Backdrop(4).price = -500; // a remote document gone wrong must not pay the player
    shop().SelectPlanet(3);
    shop().SelectBackground(4);
    EXPECT_EQ(store().GetInt("PurchasedPlanetID3"), 1);
    EXPECT_EQ(store().GetInt("PurchasedBackgroundID4"), 1);
    EXPECT_EQ(store().GetInt("Gold"), 50);
}

} // namespace
} // namespace vx
