// Progress between runs: the start-up load and the write-through of every change.

#include <gtest/gtest.h>

#include <optional>

#include "context/player_data.h"
#include "platform/services.h"
#include "platform/testing/memory_key_value_store.h"

namespace vx {
namespace {

// Runs PlayerData over an in-memory store that outlives each PlayerData object, so a test can
// write keys, start a new run with Fresh and see what Load makes of them.
class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store must be in place before Fresh, which builds PlayerData from these services.
        services_.store = &store_;
        Fresh();
    }
    // Progress as a new run starts it, over the same store.
    void Fresh() { data_.emplace(services_); }
    platform::MemoryKeyValueStore store_;
    platform::Services services_;
    // Optional so that Fresh can destroy and rebuild it in place. Declared last, it is destroyed
    // before the services and the store.
    std::optional<PlayerData> data_;
};

TEST_F(PlayerDataTest, AnEmptyStoreLoadsAsAFirstRun) {
    data_->Load();
    EXPECT_EQ(data_->level(), 1);
    EXPECT_EQ(data_->gold(), 0);
    EXPECT_EQ(data_->giftValue(), 0);
    EXPECT_EQ(data_->selectedPlanet(), 0);
    EXPECT_EQ(data_->selectedBackground(), 0);
    EXPECT_TRUE(data_->boughtPlanets().empty());
    EXPECT_TRUE(data_->boughtBackgrounds().empty());
    EXPECT_EQ(store_.WriteCount(), 0u); // loading writes nothing
}

TEST_F(PlayerDataTest, StoredValuesLoadAsTheyAre) {
    struct Row {
        int stored, loaded;
    };
    // Only the stored 0 changes, to level 1, as in an empty store. The negative level is not
    // corrected.
    for (Row r : {Row{0, 1}, Row{-3, -3}, Row{8, 8}}) {
        Fresh();
        store_.SetInt("Level", r.stored);
        data_->Load();
        EXPECT_EQ(data_->level(), r.loaded) << "stored " << r.stored;
    }
    // The store keeps its keys, including the last Level. Only the loaded object is new.
    Fresh();
    store_.SetInt("PurchasedPlanetID2", 1);
    store_.SetInt("PurchasedPlanetID7", 1);
    store_.SetInt("PurchasedPlanetID5", 2);  // not exactly 1: not bought
    store_.SetInt("PurchasedPlanetID10", 1); // beyond the ten slots read back
    store_.SetInt("PurchasedBackgroundID0", 1);
    store_.SetInt("GiftValue", 140);
    data_->Load();
    EXPECT_EQ(data_->boughtPlanets(), (std::vector<int32_t>{2, 7}));
    EXPECT_EQ(data_->boughtBackgrounds(), (std::vector<int32_t>{0}));
    EXPECT_EQ(data_->giftValue(), 140);
    EXPECT_EQ(store_.GetInt("PurchasedPlanetID10"), 1);
}

TEST_F(PlayerDataTest, EveryChangeIsWrittenThrough) {
    data_->Load();
    data_->SetGold(30);
    // 30 - 50 gives -20: gold may go below zero.
    data_->AddGold(-50);
    EXPECT_EQ(data_->gold(), -20);
    EXPECT_EQ(store_.GetInt("Gold"), -20);

    data_->StoreLevel(8);
    EXPECT_EQ(data_->level(), 1); // the start-up value stays for the run
    EXPECT_EQ(store_.GetInt("Level"), 8);

    data_->AddBoughtPlanet(4);
    // Duplicates are kept in the list, while the store has just one key for the id.
    data_->AddBoughtPlanet(4);
    EXPECT_EQ(data_->boughtPlanets(), (std::vector<int32_t>{4, 4}));
    EXPECT_EQ(store_.GetInt("PurchasedPlanetID4"), 1);
    // Written although Load reads back only slots 0 to 9.
    data_->AddBoughtBackground(12);
    EXPECT_EQ(store_.GetInt("PurchasedBackgroundID12"), 1);
    data_->SelectPlanet(3);
    data_->SelectBackground(5);
    data_->SetGiftValue(60);
    EXPECT_EQ(store_.GetInt("SelectedPlanetID"), 3);
    EXPECT_EQ(store_.GetInt("SelectedBackgroundID"), 5);
    EXPECT_EQ(store_.GetInt("GiftValue"), 60);

    // Gold never wraps past the 32-bit range.
    data_->SetGold(2147483000);
    // The sum would be 2147488000, so it stops at 2147483647.
    data_->AddGold(5000);
    EXPECT_EQ(store_.GetInt("Gold"), 2147483647);
    data_->SetGold(-2147483000);
    data_->AddGold(-5000);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus is
    // applied.
    EXPECT_EQ(data_->gold(), -2147483647 - 1);
}

} // namespace
} // namespace vx
