// Progress between runs: the start-up load and the write-through of every change.

#include <gtest/gtest.h>

#include "platform/services.h"
#include "platform/testing/memory_key_value_store.h"
#include "context/player_data.h"
#include "support/test_support.h"

namespace vx {
namespace {

class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerData::ResetStatics();
        run_.services.store = &store_;
    }
    void TearDown() override { PlayerData::ResetStatics(); }
    platform::MemoryKeyValueStore store_;
    testing::StandaloneRun run_; // the progress reaches the store through it
};

TEST_F(PlayerDataTest, AnEmptyStoreLoadsAsAFirstRun) {
    PlayerData::GetLocalValues();
    EXPECT_EQ(PlayerData::GetLevelLocal(), 1);
    EXPECT_EQ(PlayerData::GetGold(), 0);
    EXPECT_EQ(PlayerData::GetGiftValue(), 0);
    EXPECT_EQ(PlayerData::GetSelectedPlanetID(), 0);
    EXPECT_EQ(PlayerData::GetSelectedBackgroundID(), 0);
    EXPECT_TRUE(PlayerData::GetPurchasedPlanetsID().empty());
    EXPECT_TRUE(PlayerData::GetPurchasedBackgroundsID().empty());
    EXPECT_EQ(store_.WriteCount(), 0u); // loading writes nothing
}

TEST_F(PlayerDataTest, StoredValuesLoadAsTheyAre) {
    struct Row {
        int stored, loaded;
    };
    for (Row r : {Row{0, 1}, Row{-3, -3}, Row{8, 8}}) {
        PlayerData::ResetStatics();
        store_.SetInt("Level", r.stored);
        PlayerData::GetLocalValues();
        EXPECT_EQ(PlayerData::GetLevelLocal(), r.loaded) << "stored " << r.stored;
    }
    PlayerData::ResetStatics();
    store_.SetInt("PurchasedPlanetID2", 1);
    store_.SetInt("PurchasedPlanetID7", 1);
    store_.SetInt("PurchasedPlanetID5", 2);  // not exactly 1: not bought
    store_.SetInt("PurchasedPlanetID10", 1); // beyond the ten slots read back
    store_.SetInt("PurchasedBackgroundID0", 1);
    store_.SetInt("GiftValue", 140);
    PlayerData::GetLocalValues();
    EXPECT_EQ(PlayerData::GetPurchasedPlanetsID(), (std::vector<int32_t>{2, 7}));
    EXPECT_EQ(PlayerData::GetPurchasedBackgroundsID(), (std::vector<int32_t>{0}));
    EXPECT_EQ(PlayerData::GetGiftValue(), 140);
    EXPECT_EQ(store_.GetInt("PurchasedPlanetID10"), 1);
}

TEST_F(PlayerDataTest, EveryChangeIsWrittenThrough) {
    PlayerData::GetLocalValues();
    PlayerData::SetGoldValue(30);
    PlayerData::AddGold(-50);
    EXPECT_EQ(PlayerData::GetGold(), -20);
    EXPECT_EQ(store_.GetInt("Gold"), -20);

    PlayerData::SetLevelLocal(8);
    EXPECT_EQ(PlayerData::GetLevelLocal(), 1); // the start-up value stays for the run
    EXPECT_EQ(store_.GetInt("Level"), 8);

    PlayerData::SetPurchasedPlanetID(4);
    PlayerData::SetPurchasedPlanetID(4);
    EXPECT_EQ(PlayerData::GetPurchasedPlanetsID(), (std::vector<int32_t>{4, 4}));
    EXPECT_EQ(store_.GetInt("PurchasedPlanetID4"), 1);
    PlayerData::SetPurchasedBackgroundID(12);
    EXPECT_EQ(store_.GetInt("PurchasedBackgroundID12"), 1);
    PlayerData::SetSelectedPlanetID(3);
    PlayerData::SetSelectedBackgroundID(5);
    PlayerData::SetGiftValue(60);
    EXPECT_EQ(store_.GetInt("SelectedPlanetID"), 3);
    EXPECT_EQ(store_.GetInt("SelectedBackgroundID"), 5);
    EXPECT_EQ(store_.GetInt("GiftValue"), 60);

    // Gold never wraps past the 32-bit range.
    PlayerData::SetGoldValue(2147483000);
    PlayerData::AddGold(5000);
    EXPECT_EQ(store_.GetInt("Gold"), 2147483647);
    PlayerData::SetGoldValue(-2147483000);
    PlayerData::AddGold(-5000);
    EXPECT_EQ(PlayerData::GetGold(), -2147483647 - 1);
}

} // namespace
} // namespace vx
