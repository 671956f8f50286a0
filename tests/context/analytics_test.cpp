// Every analytics operation sends exactly one event: its wire name, its parameters in order and of their
// kind (an integer or a text), to the analytics service and to the record of service calls that the scripted
// driver reads.

#include "art/items.h"
#include "context/analytics_events.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/analytics.h"
#include "platform/service_log.h"
#include "platform/services.h"
#include "shop/shop_controller.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using Value = std::variant<int64_t, std::string>;

// One event as the service was handed it. A send goes through run_.context.analytics, reaches
// Recorder::LogEvent and is kept here, while the same send is also written to the static
// ServiceLog. The tests compare both ends against one expected row, so a difference between the
// two shows up. The name is an owned string because LogEvent gets only a view, which need not
// outlive the call.
struct Logged {
    std::string name;
    std::vector<platform::AnalyticsParameter> parameters;
};

class Recorder final : public platform::Analytics {
public:
    // Appends and never replaces, so an operation that sent twice would leave two entries and fail
    // the size check in the tests.
    void LogEvent(std::string_view name,
                  const std::vector<platform::AnalyticsParameter>& parameters) override {
        events.push_back({std::string(name), parameters});
    }
    std::vector<Logged> events;
};

class Analytics : public ::testing::Test {
protected:
    // Runs before each test of this fixture. The log is static and so shared by all tests in the
    // process. It is emptied here so that calls from an earlier test are not counted.
    void SetUp() override {
        ServiceLog::SetRecording(true); // asked about below, without a session to turn it on
        ServiceLog::Clear();
        // The run gets a plain pointer to the recorder, so a test can take the service away again
        // by setting it to null.
        run_.services.analytics = &recorder_;
    }
    // Declared before run_ and therefore destroyed after it: the pointer held in run_.services
    // stays valid for the whole life of the run.
    Recorder recorder_;
    testing::StandaloneRun run_; // the run whose analytics service gets the events
};

// Gives a value the form it has in the service log: the integer 7 becomes "7", and a text such as
// "True" stays as it is.
std::string Text(const Value& v) {
    return std::holds_alternative<int64_t>(v) ? std::to_string(std::get<int64_t>(v))
                                              : std::get<std::string>(v);
}

TEST_F(Analytics, EveryOperationSendsOneEventWithItsParametersInOrder) {
    struct Row {
        const char* operation;
        // Called in the loop, not while the table is built, so both records can be emptied just
        // before the one send under test.
        std::function<void()> send;
        const char* event;
        // Order matters, since parameters are compared by position. The kind matters too: a Value
        // holding the integer 7 is not equal to one holding the text "7".
        std::vector<std::pair<std::string, Value>> parameters;
    };
    // Booleans are expected as capitalised texts, not as integers or in lower case.
    const std::string t = "True", f = "False";
    // Rows that differ only in a flag pin down when a parameter appears. LevelStart(7) sends
    // level_name alone and LevelStart(7, true) adds relaxed, so a normal level carries no
    // relaxed=False. By contrast isTaked and success are sent for both outcomes.
    const Row rows[] = {
        {"LevelStart",
         [this] { run_.context.analytics.LevelStart(7); },
         "level_start",
         {{"level_name", int64_t{7}}}},
        {"LevelStart at the largest level",
         [this] { run_.context.analytics.LevelStart(INT32_MAX); },
         "level_start",
         {{"level_name", int64_t{INT32_MAX}}}},
        {"LevelEnd won",
         [this] { run_.context.analytics.LevelEnd(7, true); },
         "level_end",
         {{"level_name", int64_t{7}}, {"success", t}}},
        {"LevelEnd lost",
         [this] { run_.context.analytics.LevelEnd(3, false); },
         "level_end",
         {{"level_name", int64_t{3}}, {"success", f}}},
        {"LevelStart relaxed",
         [this] { run_.context.analytics.LevelStart(7, true); },
         "level_start",
         {{"level_name", int64_t{7}}, {"relaxed", t}}},
        {"LevelEnd relaxed",
         [this] { run_.context.analytics.LevelEnd(7, true, true); },
         "level_end",
         {{"level_name", int64_t{7}}, {"success", t}, {"relaxed", t}}},
        {"ExtraTube",
         [this] { run_.context.analytics.ExtraTube(4); },
         "spend_virtual_currency",
         {{"item_name_extra_tube", int64_t{4}}}},
        {"ExtraTime",
         [this] { run_.context.analytics.ExtraTime(5); },
         "spend_virtual_currency",
         {{"item_name_extra_time", int64_t{5}}}},
        {"NoTimeRevive taken",
         [this] { run_.context.analytics.NoTimeRevive(6, true); },
         "spend_virtual_currency",
         {{"item_name_noTimeRevive", int64_t{6}}, {"isTaked", t}}},
        {"NoTimeRevive declined",
         [this] { run_.context.analytics.NoTimeRevive(6, false); },
         "spend_virtual_currency",
         {{"item_name_noTimeRevive", int64_t{6}}, {"isTaked", f}}},
        {"CoinBonus taken",
         [this] { run_.context.analytics.CoinBonus(8, true); },
         "spend_virtual_currency",
         {{"item_name_coin_bonus", int64_t{8}}, {"isTaked", t}}},
        {"CoinBonus declined",
         [this] { run_.context.analytics.CoinBonus(8, false); },
         "spend_virtual_currency",
         {{"item_name_coin_bonus", int64_t{8}}, {"isTaked", f}}},
        {"CaseOpen",
         [this] { run_.context.analytics.CaseOpen(9, true); },
         "spend_virtual_currency",
         {{"item_name_case_open", int64_t{9}}, {"isTaked", t}}},
        // The level is accepted and not sent.
        {"Refresh",
         [this] { run_.context.analytics.Refresh(12); },
         "select_content",
         {{"content_type", "restart"}}},
        {"PurchasedBallType",
         [this] { run_.context.analytics.PurchasedBallType("Sugar"); },
         "spend_virtual_currency",
         {{"item_name_purchased_ball_type", "Sugar"}}},
        {"PurchasedThemeType",
         [this] { run_.context.analytics.PurchasedThemeType("OrbitBG"); },
         "spend_virtual_currency",
         {{"item_name_purchased_theme_type", "OrbitBG"}}},
        {"SelectedBallType",
         [this] { run_.context.analytics.SelectedBallType("Default"); },
         "spend_virtual_currency",
         {{"item_name_selected_ball_type", "Default"}}},
        {"SelectedThemeType of an unknown id",
         [this] { run_.context.analytics.SelectedThemeType(""); },
         "spend_virtual_currency",
         {{"item_name_selected_theme_type", ""}}},
        {"CrossMarketingShow",
         [this] { run_.context.analytics.CrossMarketingShow("Android", "Moon Run"); },
         "ad_impression",
         {{"ad_source", "CrossMarketingShow"}, {"ad_platform", "Android"}, {"ad_unit_name", "Moon Run"}}},
        {"CrossMarketingClick",
         [this] { run_.context.analytics.CrossMarketingClick("Linux", "Star Hop"); },
         "ad_impression",
         {{"ad_source", "CrossMarketingClick"}, {"ad_platform", "Linux"}, {"ad_unit_name", "Star Hop"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        // Both records are emptied for every row. Otherwise the second row would find two events
        // and fail the count of one.
        recorder_.events.clear();
        ServiceLog::Clear();
        row.send();

        // An ASSERT, because the next line indexes element 0. A failure ends the whole test, so
        // later rows are not tried.
        ASSERT_EQ(recorder_.events.size(), 1u);
        const Logged& got = recorder_.events[0];
        EXPECT_EQ(got.name, row.event);
        // Equal lengths are required before the loop, which indexes both lists with the same i.
        // This also catches an extra parameter at the end, which the loop would not look at.
        ASSERT_EQ(got.parameters.size(), row.parameters.size());
        for (std::size_t i = 0; i < row.parameters.size(); ++i) {
            EXPECT_EQ(got.parameters[i].name, row.parameters[i].first) << "parameter " << i;
            EXPECT_EQ(got.parameters[i].value, row.parameters[i].second) << "parameter " << i;
        }

        // The record that `expect event` reads: the same event, each parameter as "name=value".
        ASSERT_EQ(ServiceLog::Calls().size(), 1u);
        const ServiceCall& call = ServiceLog::Calls()[0];
        EXPECT_EQ(call.service, "analytics");
        EXPECT_EQ(call.name, row.event);
        // Builds the expected log entry from the same row. LevelEnd(7, true) gives
        // {"level_name=7", "success=True"}, in that order.
        std::vector<std::string> args;
        for (const auto& [name, value] : row.parameters)
            args.push_back(name + "=" + Text(value));
        EXPECT_EQ(call.args, args);
    }
}

TEST_F(Analytics, WithoutAServiceTheEventIsStillRecorded) {
    // Undoes what SetUp installed. The operation must cope with a null service and still write its
    // log entry.
    run_.services.analytics = nullptr;
    run_.context.analytics.LevelEnd(2, true);
    ASSERT_EQ(ServiceLog::Count("analytics", "level_end"), 1u);
    EXPECT_EQ(ServiceLog::Calls().back().args, (std::vector<std::string>{"level_name=2", "success=True"}));
    // The recorder still exists but is no longer connected, so an event here would mean that the
    // pointer had been kept somewhere else.
    EXPECT_TRUE(recorder_.events.empty());
}

// The texts the shop passes for each item id: selections name ids 0 to 5, purchases 1 to 5, anything else is
// the empty text.
TEST(AnalyticsNames, ShopItemsAreNamedByTheirIds) {
    struct Row {
        int id;
        const char* planet;
        const char* background;
        // Whether the purchase functions name this id as well. When false they must give the empty
        // text, even if the selection functions have a name.
        bool bought;
    };
    // Id 0 is the case that tells the two kinds of function apart: it is selected as "Default" and
    // "DefaultBG", yet buying it has no name. Id -1 checks the lower edge, where no function may
    // give a name.
    const Row rows[] = {{-1, "", "", false},
                        {0, "Default", "DefaultBG", false},
                        {1, "Sugar", "MarsBG", true},
                        {2, "Fruit", "SugarBG", true},
                        {3, "Animal", "OrbitBG", true},
                        {4, "Emoji", "GalaxyBG", true},
                        {5, "SmileFaces", "BaloonBG", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(ShopController::PlanetSelectName(r.id), r.planet);
        EXPECT_EQ(ShopController::BackgroundSelectName(r.id), r.background);
        EXPECT_EQ(ShopController::PlanetBuyName(r.id), r.bought ? r.planet : "");
        EXPECT_EQ(ShopController::BackgroundBuyName(r.id), r.bought ? r.background : "");
    }
    // Past the end of each table: no name.
    EXPECT_EQ(ShopController::PlanetSelectName(art::kPlanetSkinCount), "");
    // Ids count from 0, so the count itself is the first id with no entry.
    EXPECT_EQ(ShopController::PlanetBuyName(art::kPlanetSkinCount), "");
    EXPECT_EQ(ShopController::BackgroundSelectName(art::kBackgroundCount), "");
    EXPECT_EQ(ShopController::BackgroundBuyName(art::kBackgroundCount), "");
}

// Adds nothing to the game fixture. No Recorder is installed here, so the test below looks only at
// ServiceLog.
class AnalyticsInGame : public testing::GameFixture {};

// The request sends its event when the player asks, and the grant of the doubled gold sends another.
TEST_F(AnalyticsInGame, TheDoubledGoldRequestAndItsGrantSendTwoCoinBonusEvents) {
    PlayLevel(4);
    // Drops whatever starting the level logged, so that only calls made from the request onwards
    // are counted.
    ServiceLog::Clear();
    RequestBooster(*game(), BoosterId::DoubleGold);
    // The grant depends on the ad being watched. If that fails, the count below would say nothing
    // about the grant, so the test stops here.
    ASSERT_TRUE(WatchAd());
    // Adds 1 for each call whose service, name and whole argument list match, so other calls
    // logged along the way do not disturb the count. The 4 in the arguments is the level played
    // above.
    std::size_t taken = 0;
    for (const ServiceCall& c : ServiceLog::Calls())
        taken += c.service == "analytics" && c.name == "spend_virtual_currency" &&
                 c.args == std::vector<std::string>{"item_name_coin_bonus=4", "isTaked=True"};
    EXPECT_EQ(taken, 2u);
}

} // namespace
} // namespace vx
