// The window's sound through a real SDL audio device (the disk driver, which writes what it plays to a
// file): a sound asked for before the device opens is heard once its clip is made; stopping silences it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/game_session.h"
#include "art/sound/synth.h"
#include "host/sdl/sdl_audio.h"
#include "platform/log.h"

namespace vx::host {
namespace {

// The peak of the samples the device wrote, and how many it wrote.
std::pair<int, std::size_t> Written(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t s;
        std::memcpy(&s, bytes.data() + i, 2);
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return {peak, bytes.size() / 2};
}

TEST(SdlAudio, ASoundAskedBeforeTheDeviceOpensIsHeardOnceMade) {
    Log::SetEcho(false);
    const std::filesystem::path dir = app::MakeTemporaryDataDir();
    const std::filesystem::path file = dir / "played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    constexpr int kCoin = 11;
    {
        SdlAudio audio;
        audio.Play(kCoin, false);
        EXPECT_TRUE(audio.IsPlaying(kCoin)) << "waiting for its clip counts as playing";
        audio.Start();
        ASSERT_TRUE(audio.open());
        for (int frame = 0; frame < 2 * art::kSoundTypeCount; ++frame)
            audio.MakePendingClips();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        audio.Stop(kCoin);
        EXPECT_FALSE(audio.IsPlaying(kCoin));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const auto [peak, samples] = Written(file);
    EXPECT_GT(samples, 0u);
    EXPECT_GT(peak, 1000) << "the coin was heard";
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    Log::SetEcho(true);
}

// The coin played through the disk driver at a level of the sounds' volume: the loudest sample written.
int CoinPeakAt(float level, const std::filesystem::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    constexpr int kCoin = 11;
    {
        SdlAudio audio;
        audio.SetVolume(platform::AudioGroup::Effects, level);
        audio.SetVolume(platform::AudioGroup::Music, 0.9f); // the music's own, which the coin ignores
        audio.Start();
        if (!audio.open()) return -1;
        for (int frame = 0; frame < 2 * art::kSoundTypeCount; ++frame)
            audio.MakePendingClips();
        audio.Play(kCoin, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    return Written(file).first;
}

TEST(SdlAudio, TheSoundsVolumeScalesWhatTheMixerWrites) {
    Log::SetEcho(false);
    const std::filesystem::path dir = app::MakeTemporaryDataDir();
    const int full = CoinPeakAt(1.0f, dir / "full.raw");
    const int thirty = CoinPeakAt(0.3f, dir / "thirty.raw");
    const int silent = CoinPeakAt(0.0f, dir / "silent.raw");
    ASSERT_GT(full, 1000) << "the coin was heard";
    EXPECT_NEAR(static_cast<double>(thirty) / full, 0.3, 0.02);
    EXPECT_EQ(silent, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    Log::SetEcho(true);
}

// No sound device: one line says so, and the device is asked for again only at a slow back-off or when the
// system says one came, never every frame.
TEST(SdlAudio, WithoutADeviceItSaysSoOnceAndAsksAgainOnlyWhenDue) {
    Log::SetEcho(false);
    Log::Clear();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudio audio;
        struct Step {
            double now;
            bool deviceAdded;
            int attempts; // after this call
        };
        const Step steps[] = {{0.0, false, 1},   {0.016, false, 1}, {29.9, false, 1},  {30.0, false, 2},
                              {60.0, false, 2},  {89.9, false, 2},  {90.0, false, 3},  {91.0, true, 4},
                              {200.0, false, 4}, {331.0, false, 5}, {5000.0, false, 6}, {5100.0, false, 6}};
        for (const Step& s : steps) {
            audio.StartWhenDue(s.now, s.deviceAdded);
            EXPECT_EQ(audio.attempts(), s.attempts) << "at " << s.now << " s";
            EXPECT_FALSE(audio.open());
        }
    }
    EXPECT_EQ(Log::Count("audio:"), 1u) << "one line for a machine without sound";
    unsetenv("SDL_AUDIODRIVER");
    Log::SetEcho(true);
}

} // namespace
} // namespace vx::host
