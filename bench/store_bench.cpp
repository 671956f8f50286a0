// What the key-value store costs: a write is one committed SQLite statement, a read is a map lookup,
// opening checks the whole file and reads every row, and a write while another program holds the file
// returns at once, waiting in memory.

#include "platform/log.h"
#include "platform/sqlite/sqlite_key_value_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vx::platform::SqliteKeyValueStore;

// A folder of its own per benchmark, removed when it ends.
class BenchFolder {
public:
    BenchFolder() : _path(fs::temp_directory_path() / ("vx-store-bench-" + std::to_string(getpid()))) {
        std::error_code ec;
        fs::remove_all(_path, ec);
        vx::Log::SetEcho(false);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    fs::path File() const { return _path / "store.db"; }

private:
    fs::path _path;
};

// About as many keys as a player's progress, settings and purchases make.
void FillLikeAPlayer(SqliteKeyValueStore& store) {
    for (int i = 0; i < 30; ++i) {
        store.SetInt("PurchasedPlanetID" + std::to_string(i), 1);
        store.SetInt("PurchasedBackgroundID" + std::to_string(i), 1);
    }
    store.SetString("Language", "tr");
}

void BM_SetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = SqliteKeyValueStore::Open(folder.File());
    FillLikeAPlayer(*store);
    int32_t gold = 0;
    for (auto _ : state)
        store->SetInt("Gold", ++gold);
    if (!store->Durable()) state.SkipWithError("the store fell back to memory");
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = SqliteKeyValueStore::Open(folder.File());
    FillLikeAPlayer(*store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt("PurchasedPlanetID17"));
}
BENCHMARK(BM_GetInt);

void BM_Open(benchmark::State& state) {
    BenchFolder folder;
    FillLikeAPlayer(*SqliteKeyValueStore::Open(folder.File()));
    for (auto _ : state)
        benchmark::DoNotOptimize(SqliteKeyValueStore::Open(folder.File()));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

void BM_SetIntWhileAnotherProgramHoldsTheFile(benchmark::State& state) {
    BenchFolder folder;
    auto store = SqliteKeyValueStore::Open(folder.File());
    FillLikeAPlayer(*store);
    sqlite3* other = nullptr;
    sqlite3_open(folder.File().c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int32_t gold = 0;
    double now = 0;
    for (auto _ : state) {
        store->SetInt("Gold", ++gold);
        store->Pump(now += 1.0 / 60); // a frame's retry, refused at once
    }
    if (!store->WritesWaiting()) state.SkipWithError("the lock did not hold");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_SetIntWhileAnotherProgramHoldsTheFile)->Unit(benchmark::kMicrosecond);

void BM_KeepGoodCopy(benchmark::State& state) {
    BenchFolder folder;
    auto store = SqliteKeyValueStore::Open(folder.File());
    FillLikeAPlayer(*store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->KeepGoodCopy());
}
BENCHMARK(BM_KeepGoodCopy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
