// Rasters kept on disk between runs: what is stored reads back the same, a damaged file is made again rather
// than drawn, and the folder keeps to its size, the least recently used going first; a build remembers the
// digest each art key stood for, and no other build trusts it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/game_session.h"
#include "host/sdl/raster_cache.h"
#include "platform/log.h"

namespace vx::host {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<Raster> Panel(int w, int h, uint32_t colour) {
    std::vector<uint32_t> argb(static_cast<std::size_t>(w) * h, colour);
    for (int x = 0; x < w; ++x)
        argb[static_cast<std::size_t>(x)] = 0x80ffffffu; // a soft top edge
    return Raster::FromStraight(argb.data(), w, h, w);
}

class RasterCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = app::MakeTemporaryDataDir();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::SetEcho(true);
    }
    std::size_t Files() const {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_ / "rasters", ec))
            n += e.path().extension() == ".raster";
        return n;
    }
    fs::path dir_;
};

TEST_F(RasterCacheTest, WhatIsStoredReadsBackTheSame) {
    RasterCache cache(dir_ / "rasters");
    std::vector<uint32_t> glow(64 * 64);
    for (std::size_t i = 0; i < glow.size(); ++i)
        glow[i] = static_cast<uint32_t>(i % 251) << 24 | 0xffffffu;
    const std::shared_ptr<Raster> rasters[] = {Panel(120, 40, 0xe0203050u),
                                               Raster::FromStraight(glow.data(), 64, 64, 64)};
    for (const auto& r : rasters) {
        const uint64_t key =
            RasterCache::Key("svg", "<svg/>", r->width, r->height + static_cast<int>(r->white()));
        EXPECT_EQ(cache.Load(key), nullptr);
        cache.Store(key, *r);
        const std::shared_ptr<Raster> back = RasterCache(dir_ / "rasters").Load(key); // as a later run
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->width, r->width);
        EXPECT_EQ(back->height, r->height);
        EXPECT_EQ(back->pixels, r->pixels);
        EXPECT_EQ(back->alpha, r->alpha);
        EXPECT_EQ(back->opaque, r->opaque);
        EXPECT_EQ(back->quarterSymmetric, r->quarterSymmetric);
        EXPECT_EQ(back->rows, r->rows);
        ASSERT_EQ(back->runs.size(), r->runs.size());
        for (std::size_t i = 0; i < r->runs.size(); ++i) {
            EXPECT_EQ(back->runs[i].x, r->runs[i].x);
            EXPECT_EQ(back->runs[i].n, r->runs[i].n);
            EXPECT_EQ(back->runs[i].kind, r->runs[i].kind);
            EXPECT_EQ(back->runs[i].colour, r->runs[i].colour);
        }
    }
    // What made a raster names its file: other art, another size, words instead of art.
    const uint64_t key = RasterCache::Key("svg", "<svg/>", 10, 10);
    EXPECT_NE(key, RasterCache::Key("svg", "<svg />", 10, 10));
    EXPECT_NE(key, RasterCache::Key("svg", "<svg/>", 10, 11));
    EXPECT_NE(key, RasterCache::Key("text", "<svg/>", 10, 10));
}

TEST_F(RasterCacheTest, ADamagedFileIsMadeAgainAndTheFolderKeepsToItsSize) {
    const auto r = Panel(100, 100, 0xff102030u); // 40 kB
    {
        RasterCache cache(dir_ / "rasters");
        cache.Store(1, *r);
    }
    const fs::path file = *fs::directory_iterator(dir_ / "rasters");
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"cut short", [&] { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"garbage", [&] { std::ofstream(file, std::ios::binary) << std::string(5000, '\x7f'); }},
        {"empty", [&] { std::ofstream(file, std::ios::binary); }},
    };
    for (const Damage& d : damages) {
        RasterCache(dir_ / "rasters").Store(1, *r);
        d.apply();
        Log::Clear();
        EXPECT_EQ(RasterCache(dir_ / "rasters").Load(1), nullptr) << d.what;
        EXPECT_TRUE(Log::Contains("damaged")) << d.what;
        EXPECT_FALSE(fs::exists(file)) << d.what;
    }

    RasterCache small(dir_ / "rasters", 200 * 1000);
    for (uint64_t k = 10; k < 16; ++k) {
        if (k == 14) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_NE(small.Load(10), nullptr); // used again: younger than those made since
        }
        small.Store(k, *r);
    }
    EXPECT_LE(Files(), 5u);
    EXPECT_NE(small.Load(10), nullptr);
    EXPECT_EQ(small.Load(11), nullptr);
    EXPECT_NE(small.Load(15), nullptr);
}

TEST_F(RasterCacheTest, ABuildRemembersWhatEachNameStoodForAndNoOtherBuildReadsIt) {
    const fs::path folder = dir_ / "rasters";
    {
        RasterCache cache(folder, 1u << 20, "build-a");
        EXPECT_FALSE(cache.KnownDigest("deco/light"));
        cache.NoteDigest("deco/light", 0x1234);
        cache.NoteDigest("bg/deep", 0xfeedull << 40);
        cache.NoteDigest("two\nlines", 7); // never filed: the file is a line a name
        EXPECT_EQ(cache.KnownDigest("deco/light"), 0x1234u);
    }
    {
        RasterCache again(folder, 1u << 20, "build-a");
        EXPECT_EQ(again.KnownDigest("deco/light"), 0x1234u);
        EXPECT_EQ(again.KnownDigest("bg/deep"), 0xfeedull << 40);
        EXPECT_FALSE(again.KnownDigest("two\nlines"));
    }
    // A line changed on disk no longer checks, and is passed over rather than trusted.
    const fs::path names = folder / "names-build-a.txt";
    std::string text;
    {
        std::ifstream in(names);
        std::getline(in, text, '\0');
    }
    text[3] = text[3] == '0' ? '1' : '0';
    std::ofstream(names, std::ios::trunc) << text;
    EXPECT_FALSE(RasterCache(folder, 1u << 20, "build-a").KnownDigest("deco/light"));
    // Another build knows nothing of the first's, and its first name takes the old file away.
    RasterCache other(folder, 1u << 20, "build-b");
    EXPECT_FALSE(other.KnownDigest("bg/deep"));
    other.NoteDigest("bg/deep", 9);
    EXPECT_FALSE(fs::exists(names));
    EXPECT_FALSE(RasterCache(folder, 1u << 20, "").KnownDigest("bg/deep")) << "no build, no names";
    EXPECT_FALSE(RasterCache::ProgramBuild().empty()) << "the linker gave this program no build ID";
}

} // namespace
} // namespace vx::host
