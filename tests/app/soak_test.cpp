// A shorter soak on every run: the whole game, services and all, played by the bot for 200 levels. Every
// level is won and nothing the game holds grows with the number of levels played.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/bot.h"
#include "app/game_session.h"
#include "platform/log.h"

namespace vx::app {
namespace {

// AddressSanitizer holds freed memory in quarantine, so resident memory says nothing about leaks under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMeansSomething = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentMeansSomething = false;
#else
constexpr bool kResidentMeansSomething = true;
#endif
#else
constexpr bool kResidentMeansSomething = true;
#endif

TEST(Soak, TwoHundredLevelsAreWonAndNothingAccumulates) {
    const std::filesystem::path dir = MakeTemporaryDataDir();
    Log::SetEcho(false);
    {
        SessionConfig config;
        config.dataDir = dir;
        config.seed = 5;
        GameSession session(config);
        session.Step();
        std::ostringstream out;
        BotReport report = RunBot(session, {200, false, 100}, out);
        EXPECT_EQ(report.levels, 200);
        EXPECT_EQ(report.won, 200) << out.str();
        EXPECT_EQ(report.stuck, 0);
        EXPECT_GT(report.overlaysClosed, 0) << "interstitials between levels were seen and closed";
        ASSERT_EQ(report.vitals.size(), 2u);
        const BotVitals& first = report.vitals[0];
        const BotVitals& second = report.vitals[1];
        // A level leaves its board behind and builds a new one: the counts depend on the board, not on the
        // levels before it.
        EXPECT_LE(second.objects, first.objects + 40);
        EXPECT_LE(second.routines, first.routines + 4);
        EXPECT_LE(second.tweens, first.tweens + 8);
        if (kResidentMeansSomething && first.residentMegabytes > 0) {
            EXPECT_LT(second.residentMegabytes, first.residentMegabytes + 8);
        }
    }
    Log::SetEcho(true);
    std::filesystem::remove_all(dir);
}

// A player who wanders into dead ends and rewinds each from its notice still wins every level from there.
TEST(Soak, ABotThatWandersIntoDeadEndsAndRewindsWinsEveryLevel) {
    const std::filesystem::path dir = MakeTemporaryDataDir();
    Log::SetEcho(false);
    {
        SessionConfig config;
        config.dataDir = dir;
        config.seed = 3;
        GameSession session(config);
        session.Step();
        std::ostringstream out;
        BotOptions options;
        options.levels = 60;
        options.verbose = false;
        options.reportEvery = 0;
        options.wander = 30;
        options.seed = 3;
        BotReport report = RunBot(session, options, out);
        EXPECT_EQ(report.won, 60) << out.str();
        EXPECT_EQ(report.stuck, 0);
        EXPECT_GT(report.deadEnds, 10) << "random moves meet dead ends on boards of every size";
    }
    Log::SetEcho(true);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace vx::app
