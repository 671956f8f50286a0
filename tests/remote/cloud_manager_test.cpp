// The online services of the whole game against a real server on the loopback: the remote document's
// prices, switches and listeners, values that cannot be used, every failed fetch, a throttle, the cache
// across a restart, an unavailable platform, and push messaging.

#include <nlohmann/json.hpp>

#include "art/items.h"
#include "remote/cloud_manager.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_manager.h"
#include "context/player_data.h"
#include "platform/build_settings.h"
#include "platform/local/local_messaging.h"
#include "platform/local/local_remote_config.h"
#include "screens/cross_promotion/cross_promotion.h"
#include "shop/shop_controller.h"
#include "support/game_fixture.h"
#include "support/loopback_server.h"

namespace vx {
namespace {

using platform::LocalRemoteConfig;
using platform::WallClock;
using testing::LoopbackServer;
using namespace std::chrono_literals;

constexpr const char* kPath = "/vexilor/remote_config.json";

// A table's prices in shop order, the first ones replaced by `first`: what a document that prices the first
// items leaves on the shelves.
template <class Items> std::vector<int> PricesWith(const Items& items, const std::vector<int>& first) {
    std::vector<int> out;
    for (std::size_t i = 0; i < std::size(items); ++i)
        out.push_back(i < first.size() ? first[i] : items[i].price);
    return out;
}
// The scene's prices, in shop order.
const std::vector<int> kScenePlanets = PricesWith(art::kPlanetSkins, {});
const std::vector<int> kSceneBackgrounds = PricesWith(art::kBackgrounds, {});

// A listener of no consequence, on an object of its own.
class Listener : public ComponentOf<Listener> {};

// What the document below prices each item at: skins at ten per id, backgrounds at ten per id and one.
int RemotePlanetPrice(std::size_t id) {
    return static_cast<int>(10 * id);
}
int RemoteBackgroundPrice(std::size_t id) {
    return id == 0 ? 0 : static_cast<int>(10 * id + 1);
}
// A document with the given items and every other item of the tables at its table price.
std::string WithEveryItem(nlohmann::json document) {
    for (const auto& skin : art::kPlanetSkins)
        if (!document.contains(skin.name)) document[skin.name] = skin.price;
    for (const auto& background : art::kBackgrounds)
        if (!document.contains(background.name)) document[background.name] = background.price;
    return document.dump();
}
// Every price differs from the scene's, both switches on.
const std::string kDocument = [] {
    nlohmann::json d = {{"GiftRewardWithoutAd", 1},
                        {"CanShowOtherGames", 1},
                        {"CrossMarketing", {{"Enable", true}, {"Ads", nlohmann::json::array()}}}};
    for (std::size_t id = 0; id < std::size(art::kPlanetSkins); ++id)
        d[art::kPlanetSkins[id].name] = RemotePlanetPrice(id);
    for (std::size_t id = 0; id < std::size(art::kBackgrounds); ++id)
        d[art::kBackgrounds[id].name] = RemoteBackgroundPrice(id);
    return d.dump();
}();
template <class F> std::vector<int> Prices(std::size_t count, F price) {
    std::vector<int> out;
    for (std::size_t id = 0; id < count; ++id)
        out.push_back(price(id));
    return out;
}

class Cloud : public testing::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Log::Clear();
        now_ = WallClock::time_point(std::chrono::seconds(1'700'000'000));
        UseServicesAddress(server_.BaseUrl());
    }
    void TearDown() override {
        session_.reset();
        GameFixture::TearDown();
    }
    void UseServicesAddress(const std::string& address) {
        build = {};
        build.servicesAddress = address;
        build.adTestMode = false; // nothing is ready unless a test says so
        build.adLatencySeconds = 60;
    }
    // Starts (or restarts) the game at the test's wall-clock time; `before` runs before the first frame.
    void LaunchAt(WallClock::time_point when, const std::function<void(LocalRemoteConfig&)>& before = {}) {
        now_ = when;
        session_.reset();
        app::SessionConfig config;
        config.dataDir = dataDir_;
        config.device = *app::ParseDeviceProfile("phone");
        config.seed = 1;
        config.build = build;
        ServiceLog::Clear();
        Log::Clear();
        session_ = std::make_unique<app::GameSession>(config);
        session_->remoteConfig()->SetClock([this] { return now_; });
        if (before) before(*session_->remoteConfig());
        session_->Step();
    }
    // Steps until the fetch has been judged, then a few frames more for the values to be written.
    bool UntilFetchJudged() {
        bool judged = StepUntil([] {
            return Log::Contains("Fetch completed successfully!") ||
                   Log::Contains("Fetch encountered an error.") || Log::Contains("Fetch canceled.");
        });
        Frames(3);
        return judged;
    }
    std::vector<int> PlanetPrices() {
        std::vector<int> out;
        for (const auto& item : context().shop.get()->planetItems)
            out.push_back(item->price);
        return out;
    }
    std::vector<int> BackgroundPrices() {
        std::vector<int> out;
        for (const auto& item : context().shop.get()->backgroundItems)
            out.push_back(item->price);
        return out;
    }
    std::vector<std::string> PlanetLabels() {
        std::vector<std::string> out;
        for (const auto& item : context().shop.get()->planetItems)
            out.push_back(item->goldText->text);
        return out;
    }
    void ExpectSceneValues() {
        EXPECT_EQ(PlanetPrices(), kScenePlanets);
        EXPECT_EQ(BackgroundPrices(), kSceneBackgrounds);
        EXPECT_EQ(PlanetLabels()[1], "1000");
        EXPECT_FALSE(context().ads->canRewardWithoutAd);
        EXPECT_TRUE(context().ads->canShowBannerAd);
        EXPECT_FALSE(Log::Contains("Remote data loaded and ready"));
    }

    LoopbackServer server_;
    WallClock::time_point now_;
};

TEST_F(Cloud, ASuccessfulFetchWritesPricesLabelsSwitchesAndTellsTheListenersOnALaterFrame) {
    server_.Put(kPath, kDocument);
    LaunchAt(now_);
    int told = 0;
    CloudManager* cloud = context().cloud.get();
    ASSERT_NE(cloud, nullptr);
    cloud->crossMarketingDelegate.Add(game(), [&told] { ++told; });
    GameObject* gone = scene().CreateObject("GoneListener");
    cloud->crossMarketingDelegate.Add(gone->AddComponent<Listener>(), [] { FAIL() << "its object is gone"; });
    scene().Destroy(gone);

    ASSERT_TRUE(StepUntil([] { return Log::Contains("Remote data loaded and ready"); }));
    EXPECT_TRUE(Log::Contains("Fetching data..."));
    EXPECT_TRUE(Log::Contains("Fetch completed successfully!"));
    EXPECT_TRUE(
        Log::Contains("Remote data loaded and ready (last fetch time " + platform::FormatUtc(now_) + ")."));
    EXPECT_EQ(PlanetPrices(), kScenePlanets) << "the values are written on a later frame";
    EXPECT_EQ(told, 0);
    const std::size_t hidden = ServiceLog::Count("ads", "HideBanner");

    Frames(1);
    EXPECT_EQ(PlanetPrices(), Prices(std::size(art::kPlanetSkins), RemotePlanetPrice));
    EXPECT_EQ(BackgroundPrices(), Prices(std::size(art::kBackgrounds), RemoteBackgroundPrice));
    for (std::size_t id = 0; id < PlanetLabels().size(); ++id)
        EXPECT_EQ(PlanetLabels()[id], std::to_string(RemotePlanetPrice(id)));
    EXPECT_EQ(context().shop.get()->backgroundItems[5]->goldText->text, "51");
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(context().ads->canRewardWithoutAd);
    EXPECT_FALSE(context().ads->canShowBannerAd);
    EXPECT_EQ(ServiceLog::Count("ads", "HideBanner"), hidden + 1);
    EXPECT_TRUE(Visible("otherGames"));
    EXPECT_TRUE(Visible("otherGamesInGameText"));
    EXPECT_TRUE(scene().Find("otherGamesMainText")->activeSelf());
    EXPECT_EQ(Log::Count("remote config:"), 0u);

    // The remote prices are the prices: the shop sells at them.
    context().progress.SetGold(25);
    ASSERT_TRUE(Tap("ShowShopPanelButton"));
    ASSERT_TRUE(Tap("PlanetItem2"));
    EXPECT_EQ(context().progress.gold(), 5);
    EXPECT_EQ(store().GetInt("PurchasedPlanetID2"), 1);

    // Gifts without advertisements: no rewarded advertisement is ready, and the grant runs at once.
    int grants = 0;
    ASSERT_FALSE(context().ads->RewardedReady(RewardedAdTypes::ExtraTime));
    context().ads->ShowRewarded([] {}, [&grants] { ++grants; }, RewardedAdTypes::ExtraTime);
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(server_.CountOf(kPath), 1u) << "nothing is fetched twice in a run";
}

TEST_F(Cloud, SwitchesOffHideTheOtherGamesAndLeaveTheBannerWithoutAnyListener) {
    server_.Put(kPath, R"({"PlanetSugar": 1000, "GiftRewardWithoutAd": 0, "CanShowOtherGames": 0})");
    LaunchAt(now_);
    panel<CrossPromotion>()->strip->SetActive(true);
    panel<CrossPromotion>()->stripMain->SetActive(true);
    ASSERT_TRUE(UntilFetchJudged());
    EXPECT_FALSE(Visible("otherGames"));
    EXPECT_FALSE(Visible("otherGamesMain"));
    EXPECT_FALSE(context().ads->canRewardWithoutAd);
    EXPECT_TRUE(context().ads->canShowBannerAd);
    EXPECT_EQ(ServiceLog::Count("ads", "HideBanner"), 0u);
    int grants = 0;
    context().ads->ShowRewarded([] {}, [&grants] { ++grants; }, RewardedAdTypes::ExtraTime);
    EXPECT_EQ(grants, 0) << "no advertisement, no gift";
}

TEST_F(Cloud, ValuesThatCannotBeUsedKeepTheScenePriceWithOneLogLineEach) {
    // A missing price, a word, a negative price, one past 32 bits that would wrap to 1000 and a price as
    // text digits; a word for a switch, and a switch whose 64-bit value would narrow to 0.
    nlohmann::json document = nlohmann::json::parse(R"({"PlanetDefault": 0, "PlanetFruit": "cheap",
        "PlanetAnimal": -5, "PlanetEmoji": 4294968296, "PlanetSmileFaces": "7000", "BackgroundDefault": 0,
        "BackgroundMars": 0, "BackgroundSugar": 2.5, "BackgroundOrbit": 4000, "BackgroundGalaxy": 6500,
        "BackgroundBaloon": 10000, "GiftRewardWithoutAd": "yes", "CanShowOtherGames": 4294967296})");
    // Sugar is the missing price: every item after the first six is priced as the table has it.
    nlohmann::json withoutSugar = nlohmann::json::parse(WithEveryItem(document));
    withoutSugar.erase("PlanetSugar");
    server_.Put(kPath, withoutSugar.dump());
    LaunchAt(now_);
    ASSERT_TRUE(UntilFetchJudged());
    EXPECT_EQ(PlanetPrices(), PricesWith(art::kPlanetSkins, {0, 1000, 2500, 5000, 8000, 7000}));
    EXPECT_EQ(BackgroundPrices(), PricesWith(art::kBackgrounds, {0, 0}));
    EXPECT_EQ(PlanetLabels()[4], "8000");
    EXPECT_EQ(PlanetLabels()[5], "7000");
    for (const char* key : {"PlanetSugar", "PlanetFruit", "PlanetAnimal", "PlanetEmoji", "BackgroundSugar",
                            "GiftRewardWithoutAd"})
        EXPECT_EQ(Log::Count(key), 1u) << key;
    EXPECT_EQ(Log::Count("remote config:"), 6u);
    EXPECT_FALSE(context().ads->canRewardWithoutAd);
    EXPECT_TRUE(Visible("otherGames"));
    EXPECT_FALSE(context().ads->canShowBannerAd);
}

TEST_F(Cloud, EveryFailedFetchLeavesTheSceneValuesWithOneLogLine) {
    struct Row {
        const char* name;
        std::optional<LoopbackServer::Fault> fault;
        std::string document;
    };
    const Row rows[] = {
        {"500", LoopbackServer::Status(500), kDocument},
        {"garbage", LoopbackServer::Garbage(), kDocument},
        {"truncated", LoopbackServer::Truncated(), kDocument},
        {"dropped", LoopbackServer::Dropped(), kDocument},
        {"slower than the timeout", LoopbackServer::Delay(30), kDocument},
        {"not an object", std::nullopt, R"([1, 2, 3])"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        server_.ClearFaults();
        server_.Put(kPath, r.document);
        if (r.fault) server_.SetFault(kPath, *r.fault);
        LaunchAt(now_ + 1h, [](LocalRemoteConfig& config) { config.SetTimeoutSeconds(0.3); });
        ASSERT_TRUE(UntilFetchJudged());
        EXPECT_TRUE(Log::Contains("Fetching data..."));
        EXPECT_TRUE(Log::Contains("Fetch encountered an error."));
        EXPECT_TRUE(Log::Contains("Fetch failed for unknown reason"));
        EXPECT_EQ(Log::Count("remote config:"), 1u);
        ExpectSceneValues();
    }
}

TEST_F(Cloud, AThrottledFetchLogsItsEndAndHoldsAcrossARestartUntilThen) {
    server_.Put(kPath, kDocument);
    server_.SetFault(kPath, LoopbackServer::Throttled("120"));
    const WallClock::time_point asked = now_;
    LaunchAt(asked);
    ASSERT_TRUE(UntilFetchJudged());
    EXPECT_TRUE(Log::Contains("Fetch encountered an error."));
    EXPECT_EQ(Log::Count("Fetch throttled until " + platform::FormatUtc(asked + 120s)), 1u);
    ExpectSceneValues();
    server_.ClearFaults();

    LaunchAt(asked + 60s);
    ASSERT_TRUE(UntilFetchJudged());
    EXPECT_EQ(Log::Count("Fetch throttled until " + platform::FormatUtc(asked + 120s)), 1u);
    EXPECT_EQ(server_.CountOf(kPath), 1u);
    ExpectSceneValues();

    LaunchAt(asked + 121s);
    ASSERT_TRUE(UntilFetchJudged());
    EXPECT_EQ(server_.CountOf(kPath), 2u);
    EXPECT_EQ(PlanetPrices()[1], 10);
}

TEST_F(Cloud, ACacheWithinItsExpiryIsNotFetchedAgainAfterARestart) {
    server_.Put(kPath, kDocument);
    const WallClock::time_point first = now_;
    LaunchAt(first);
    ASSERT_TRUE(UntilFetchJudged());
    EXPECT_EQ(PlanetPrices()[1], 10);
    server_.Put(kPath, R"({"PlanetSugar": 99})");

    LaunchAt(first + 500ms);
    ASSERT_TRUE(UntilFetchJudged());
    EXPECT_EQ(server_.CountOf(kPath), 1u);
    EXPECT_EQ(PlanetPrices()[1], 10) << "the cached document's values";
    EXPECT_TRUE(Log::Contains("(last fetch time " + platform::FormatUtc(first) + ")."));

    LaunchAt(first + 2s);
    ASSERT_TRUE(UntilFetchJudged());
    EXPECT_EQ(server_.CountOf(kPath), 2u);
    EXPECT_EQ(PlanetPrices()[1], 99);
}

TEST_F(Cloud, AFetchStillPendingIsLoggedAndWritesNothing) {
    server_.Put(kPath, kDocument);
    LaunchAt(now_,
             [](LocalRemoteConfig& config) { config.DecideNextFetch(LocalRemoteConfig::Outcome::Pending); });
    ASSERT_TRUE(UntilFetchJudged());
    EXPECT_TRUE(Log::Contains("Fetch completed successfully!"));
    EXPECT_TRUE(Log::Contains("Latest Fetch call still pending."));
    EXPECT_EQ(server_.CountOf(kPath), 0u);
    ExpectSceneValues();
}

TEST_F(Cloud, UnavailableDependenciesAreOneErrorLineAndNothingElse) {
    server_.Put(kPath, kDocument);
    UseServicesAddress("gopher://127.0.0.1/");
    LaunchAt(now_);
    Frames(30);
    EXPECT_EQ(Log::Count("Could not resolve all online-service dependencies: UnavailableInvalid"), 1u);
    EXPECT_FALSE(Log::Contains("Fetching data..."));
    EXPECT_FALSE(Log::Contains("registration token"));
    auto* messaging = dynamic_cast<platform::LocalMessaging*>(services().messaging);
    ASSERT_NE(messaging, nullptr);
    EXPECT_EQ(messaging->subscriptions(), 0u);
    EXPECT_FALSE(store().HasKey(LocalRemoteConfig::kStoreKey));
    EXPECT_TRUE(server_.Requests().empty());
    ExpectSceneValues();
}

TEST_F(Cloud, MessagingLogsTheSenderAndATokenWithoutItsValue) {
    server_.Put(kPath, kDocument);
    server_.Put("/vexilor/messages.json", R"({"messages": [{"id": "m1", "from": "vexilor-news"}]})");
    LaunchAt(now_);
    ASSERT_TRUE(StepUntil([] { return Log::Contains("Received a new message from: vexilor-news"); }));
    EXPECT_EQ(Log::Count("Received a registration token"), 1u);
    const std::string record = store().GetString(platform::LocalMessaging::kStoreKey);
    const std::size_t at = record.find("\"token\":\"");
    ASSERT_NE(at, std::string::npos);
    const std::string token = record.substr(at + 9, 64);
    for (const std::string& line : Log::Lines())
        EXPECT_EQ(line.find(token), std::string::npos) << line;

    // The scene going away takes the manager's subscriptions with it.
    auto* messaging = dynamic_cast<platform::LocalMessaging*>(services().messaging);
    ASSERT_NE(messaging, nullptr);
    EXPECT_EQ(messaging->subscriptions(), 2u);
    scene().Destroy(scene().Find("GameManager"));
    Frames(1);
    EXPECT_EQ(messaging->subscriptions(), 0u);
}

} // namespace
} // namespace vx
