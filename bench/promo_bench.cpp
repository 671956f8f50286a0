// What the cross-promotion strip costs with the most entries and the largest pictures it takes: twenty
// 2048 x 2048 pictures, each a small PNG file, from a services folder. The game runs headless, frame by
// frame, until all twenty buttons stand in the row: the frames' longest, how many took over 20 ms of the main
// thread, how many frames the pictures took to arrive, and how much the resident memory grew. Once for a
// first run (downloaded, scaled, encoded for the cache) and once for the next (read from the cache).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "platform/build_settings.h"
#include "platform/log.h"
#include "platform/picture_codec.h"
#include "remote/cross_marketing_button_controller.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 20;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A services folder whose remote configuration lists twenty entries, each a 2048 x 2048 picture of bands
// of colour that packs to a few kilobytes.
fs::path MakeServices(const fs::path& root) {
    const fs::path promo = root / "vexilor" / "promo";
    fs::create_directories(promo);
    vx::platform::Picture picture;
    picture.width = picture.height = 2048;
    picture.rgba.resize(static_cast<std::size_t>(2048) * 2048 * 4);
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 2048; ++x) {
            uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * 2048 + x) * 4];
            p[0] = static_cast<uint8_t>(y / 64 * 37);
            p[1] = static_cast<uint8_t>(x / 128 * 53);
            p[2] = 200;
            p[3] = 255;
        }
    std::string png, error;
    vx::platform::EncodePng(picture, png, error);
    nlohmann::json ads = nlohmann::json::array();
    for (int i = 0; i < kEntries; ++i) {
        const std::string stem = "big" + std::to_string(i);
        std::ofstream(promo / (stem + ".png"), std::ios::binary) << png;
        std::ofstream(promo / stem) << R"({"updated": "v1"})";
        ads.push_back({{"Show", true},
                       {"Name", "Big Game " + std::to_string(i)},
                       {"PicAndroid", "vexilor/promo/" + stem + "?png"},
                       {"PicIOS", "vexilor/promo/" + stem + "?png"},
                       {"Android", "https://vexilor.example/games/" + stem},
                       {"IOS", "https://vexilor.example/games/" + stem},
                       {"SortValue", i}});
    }
    const nlohmann::json config = {{"CanShowOtherGames", 1},
                                   {"CrossMarketing", {{"Enable", true}, {"Ads", ads}}}};
    std::ofstream(root / "vexilor" / "remote_config.json") << config.dump();
    return root;
}

std::size_t Buttons(vx::app::GameSession& session) {
    std::size_t n = 0;
    session.scene().ForEachObject([&](vx::GameObject* o) {
        if (o->activeInHierarchy() && o->GetComponent<vx::CrossMarketingButtonController>() &&
            o->name().rfind("CrossMarketingButton ", 0) == 0)
            ++n;
    });
    return n;
}

void Run(benchmark::State& state, bool cached) {
    vx::Log::SetEcho(false);
    const fs::path root = fs::temp_directory_path() / ("vx-promo-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path services = MakeServices(root / "services");
    vx::platform::BuildSettings settings;
    settings.servicesAddress = "file://" + services.string();
    const fs::path data = root / "data";
    if (cached) { // a first run fills the cache
        vx::app::SessionConfig config;
        config.dataDir = data;
        config.device = *vx::app::ParseDeviceProfile("phone");
        config.recordCalls = false;
        config.build = settings;
        vx::app::GameSession first(config);
        for (int frame = 0; frame < 3000 && Buttons(first) < kEntries; ++frame)
            first.Step();
    }
    for (auto _ : state) {
        const double before = ResidentMegabytes();
        vx::app::SessionConfig config;
        config.dataDir = data;
        config.device = *vx::app::ParseDeviceProfile("phone");
        config.recordCalls = false;
        config.build = settings;
        vx::app::GameSession session(config);
        double longest = 0, peak = before;
        int over = 0, frames = 0;
        for (; frames < 3000 && Buttons(session) < kEntries; ++frames) {
            const Clock::time_point start = Clock::now();
            session.Step();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            longest = std::max(longest, ms);
            over += ms > 20 ? 1 : 0;
            if (frames % 10 == 0) peak = std::max(peak, ResidentMegabytes());
        }
        state.counters["frames"] = frames;
        state.counters["over_20ms"] = over;
        state.counters["longest_ms"] = longest;
        state.counters["memory_MB"] = std::max(peak, ResidentMegabytes()) - before;
        if (Buttons(session) < kEntries) state.SkipWithError("not all the pictures arrived");
    }
    fs::remove_all(root);
}

void BM_TwentyLargePicturesFirstRun(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_TwentyLargePicturesFirstRun)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TwentyLargePicturesFromTheCache(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_TwentyLargePicturesFromTheCache)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
