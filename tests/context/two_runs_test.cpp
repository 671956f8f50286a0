// Two runs of the game side by side in one process never see each other: each has its own progress,
// switches, words, advertisements, random numbers and board, and one going away leaves the other playing.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ads/ad_manager.h"
#include "app/game_session.h"
#include "context/game_context.h"
#include "game/game_controller.h"
#include "languages/localizer.h"
#include "platform/log.h"
#include "platform/sqlite/sqlite_key_value_store.h"

namespace vx {
namespace {

struct GameRun {
    explicit GameRun(int level, int gold) : dir(app::MakeTemporaryDataDir()) {
        {
            auto store = platform::SqliteKeyValueStore::Open(dir / "vexilor.db");
            store->SetInt("Level", level);
            store->SetInt("Gold", gold);
        }
        app::SessionConfig config;
        config.dataDir = dir;
        config.seed = 5;
        session = std::make_unique<app::GameSession>(config);
        session->Step();
    }
    ~GameRun() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    GameContext& context() { return session->context(); }
    GameController& level() { return *session->game(); }
    std::filesystem::path dir;
    std::unique_ptr<app::GameSession> session;
};

TEST(TwoRuns, SideBySideInOneProcessNeitherSeesTheOther) {
    Log::SetEcho(false);
    auto a = std::make_unique<GameRun>(30, 100);
    GameRun b(30, 7000);
    ASSERT_NE(&a->context(), &b.context());
    EXPECT_EQ(a->context().progress.gold(), 100);
    EXPECT_EQ(b.context().progress.gold(), 7000);

    // The same seed deals the same board in each, whichever deals in between.
    a->level().GameStart();
    b.level().GameStart();
    EXPECT_EQ(a->level().board->board().rockets(), b.level().board->board().rockets());
    a->level().WinAtOnce();
    a->session->StepFrames(70);
    EXPECT_EQ(a->context().progress.gold(), 100 + 500);
    EXPECT_EQ(b.context().progress.gold(), 7000);
    EXPECT_EQ(b.level().GetLevel(), 30);
    EXPECT_TRUE(b.level().LevelInPlay());

    // A language, a switch and a remote switch change in one run only.
    a->context().words->ChangeLanguage(Languages::TURKISH);
    EXPECT_EQ(a->context().words->Text(Word::Level), "SEVİYE");
    EXPECT_EQ(b.context().words->Text(Word::Level), "LEVEL");
    a->context().switches.canSounds = false;
    EXPECT_TRUE(b.context().switches.canSounds);
    a->context().ads->canRewardWithoutAd = true;
    EXPECT_FALSE(b.context().ads->canRewardWithoutAd);

    // Each run's controllers are its own, and one run's end leaves the other's in place and playing.
    EXPECT_NE(a->context().ads.get(), b.context().ads.get());
    EXPECT_NE(a->session->game(), b.session->game());
    a.reset();
    b.session->StepFrames(60);
    EXPECT_TRUE(b.level().LevelInPlay());
    EXPECT_EQ(b.context().words->Text(Word::Level), "LEVEL");
    EXPECT_NE(b.context().ads.get(), nullptr);
    Log::SetEcho(true);
}

} // namespace
} // namespace vx
