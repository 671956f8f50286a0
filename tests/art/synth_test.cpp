#include "art/sound/synth.h"
#include "art/sound/wav.h"
#include "platform/audio.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using vx::art::AudioClip;
using vx::art::SynthesizeClip;

double Db(double x) {
    return x > 0.0 ? 20.0 * std::log10(x) : -200.0;
}

// Peak in dBFS of frames [begin, end) over all channels.
double PeakDb(const AudioClip& clip, std::size_t begin, std::size_t end) {
    int peak = 0;
    const std::size_t c = static_cast<std::size_t>(clip.channels);
    for (std::size_t i = begin * c; i < end * c && i < clip.samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(clip.samples[i])));
    }
    return Db(peak / 32768.0);
}

double RmsDb(const AudioClip& clip, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    const std::size_t c = static_cast<std::size_t>(clip.channels);
    for (std::size_t i = begin * c; i < end * c; ++i)
        sum += std::pow(clip.samples[i] / 32768.0, 2.0);
    return Db(std::sqrt(sum / static_cast<double>((end - begin) * c)));
}

std::size_t Frames(const AudioClip& clip) {
    return clip.samples.size() / static_cast<std::size_t>(clip.channels);
}
double Seconds(const AudioClip& clip) {
    return static_cast<double>(Frames(clip)) / clip.sampleRate;
}
std::size_t Ms(const AudioClip& clip, double ms) {
    return static_cast<std::size_t>(clip.sampleRate * ms / 1000.0);
}

// Music takes a while under sanitizers: make every clip once for the whole suite.
class SynthTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int t = 0; t < vx::art::kSoundTypeCount; ++t)
            clips[static_cast<std::size_t>(t)] = SynthesizeClip(t);
    }
    static const AudioClip& Clip(int type) { return clips[static_cast<std::size_t>(type)]; }
    static std::array<AudioClip, vx::art::kSoundTypeCount> clips;
};
std::array<AudioClip, vx::art::kSoundTypeCount> SynthTest::clips;

struct EffectCase {
    int type;
    double maxSeconds;
};
constexpr EffectCase kEffects[] = {{0, 0.40}, {1, 0.40}, {2, 0.40}, {3, 0.40},  {6, 0.40},
                                   {7, 0.40}, {8, 1.25}, {9, 1.50}, {10, 1.25}, {11, 0.40}};

TEST_F(SynthTest, EffectsAreShortLevelledAndStartAndEndWithoutAClick) {
    for (const EffectCase& e : kEffects) {
        SCOPED_TRACE("sound type " + std::to_string(e.type));
        const AudioClip& clip = Clip(e.type);
        ASSERT_FALSE(clip.samples.empty());
        EXPECT_EQ(clip.channels, 1);
        EXPECT_FALSE(clip.loop);
        EXPECT_GE(Seconds(clip), 0.05);
        EXPECT_LE(Seconds(clip), e.maxSeconds);
        const std::size_t n = Frames(clip);
        const double peak = PeakDb(clip, 0, n);
        EXPECT_LE(peak, -5.5);
        EXPECT_GE(peak, -12.0);
        // A ramp in: the first half millisecond is far below the peak; the tail has died away.
        EXPECT_LE(std::abs(clip.samples.front()), 8);
        EXPECT_LE(std::abs(clip.samples.back()), 8);
        EXPECT_LE(PeakDb(clip, 0, Ms(clip, 0.5)), -24.0);
        EXPECT_LE(PeakDb(clip, n - Ms(clip, 5.0), n), -40.0);
    }
}

TEST_F(SynthTest, MusicLoopsAreQuietLongAndSeamless) {
    for (const int type : {vx::art::kBackgroundMusic, vx::art::kFirstScreenMusic}) {
        SCOPED_TRACE("sound type " + std::to_string(type));
        const AudioClip& clip = Clip(type);
        ASSERT_EQ(clip.channels, 2);
        ASSERT_GT(Frames(clip), Ms(clip, 1000.0));
        EXPECT_TRUE(clip.loop);
        EXPECT_GE(Seconds(clip), 20.0);
        EXPECT_LE(Seconds(clip), 40.0);
        const std::size_t n = Frames(clip);
        const double rms = RmsDb(clip, 0, n);
        EXPECT_GE(rms, -24.0);
        EXPECT_LE(rms, -14.0);
        EXPECT_LE(PeakDb(clip, 0, n), -6.0);
        for (std::size_t c = 0; c < 2; ++c) {
            // The step from the last frame to the first is an ordinary step of the signal...
            double steps = 0.0;
            for (std::size_t i = 1; i < n; ++i)
                steps += std::abs(clip.samples[i * 2 + c] - clip.samples[(i - 1) * 2 + c]);
            const double typical = steps / static_cast<double>(n - 1);
            const int seam = std::abs(clip.samples[c] - clip.samples[(n - 1) * 2 + c]);
            EXPECT_LE(seam, 4.0 * typical + 2.0) << "channel " << c;
        }
        // ...and the music plays on through it: no fade out and back in at the loop point.
        EXPECT_GE(RmsDb(clip, 0, Ms(clip, 100.0)), rms - 12.0);
        EXPECT_GE(RmsDb(clip, n - Ms(clip, 100.0), n), rms - 12.0);
    }
}

// What an effect sounds like: its loudest 400 ms (the whole of a shorter one), as the ear sums a short sound.
double LoudestDb(const AudioClip& clip, double windowMs) {
    const std::size_t n = Frames(clip), w = std::min(n, Ms(clip, windowMs));
    double best = -200;
    for (std::size_t i = 0; i + w <= n; i += Ms(clip, 10.0))
        best = std::max(best, RmsDb(clip, i, i + w));
    return best;
}

TEST_F(SynthTest, MusicPlaysAboutSixDecibelsUnderTheEffects) {
    double effects = 0;
    for (const EffectCase& e : kEffects)
        effects += LoudestDb(Clip(e.type), 400.0);
    effects = effects / std::size(kEffects) + Db(vx::platform::kEffectsGain);
    for (const int type : {vx::art::kBackgroundMusic, vx::art::kFirstScreenMusic}) {
        const AudioClip& music = Clip(type);
        const double level = RmsDb(music, 0, Frames(music)) + Db(vx::platform::kMusicGain);
        EXPECT_NEAR(effects - level, 6.0, 1.5)
            << "music type " << type << " at " << level << " dB, effects at " << effects << " dB";
    }
}

TEST_F(SynthTest, EveryCallMakesTheSameSamples) {
    for (int t = 0; t < vx::art::kSoundTypeCount; ++t) {
        const AudioClip again = SynthesizeClip(t);
        EXPECT_TRUE(again.samples == Clip(t).samples) << "sound type " << t;
        EXPECT_EQ(again.sampleRate, Clip(t).sampleRate);
    }
}

TEST_F(SynthTest, AClipMadeAStepAtATimeIsTheSameClipAndAMusicLoopTakesManySteps) {
    for (int t = 0; t < vx::art::kSoundTypeCount; ++t) {
        vx::art::ClipSteps steps(t);
        int count = 1;
        while (!steps.Step())
            ++count;
        EXPECT_TRUE(steps.Step()) << "a made clip stays made";
        const AudioClip made = steps.Take();
        EXPECT_TRUE(made.samples == Clip(t).samples) << "sound type " << t;
        EXPECT_EQ(made.sampleRate, Clip(t).sampleRate);
        EXPECT_EQ(made.channels, Clip(t).channels);
        EXPECT_EQ(made.loop, Clip(t).loop);
        // A bar's notes or a stretch of an effect a step: no step holds a frame for the loop's whole time.
        if (vx::art::IsMusic(t))
            EXPECT_GE(count, 30) << "sound type " << t;
        else
            EXPECT_EQ(count, 1) << "sound type " << t;
    }
}

TEST(SynthUnknownTest, UnknownTypeLogsAndGivesSilence) {
    for (const int type : {-1, vx::art::kSoundTypeCount}) {
        vx::Log::Clear();
        const AudioClip clip = SynthesizeClip(type);
        EXPECT_TRUE(vx::Log::Contains("sound type " + std::to_string(type)));
        ASSERT_FALSE(clip.samples.empty());
        EXPECT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(), [](int16_t s) { return s == 0; }));
        EXPECT_FALSE(clip.loop);
    }
}

uint32_t Read32(const std::string& s, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}
uint32_t Read16(const std::string& s, std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8;
}

TEST(WavTest, HeaderDescribesTheClipAndSamplesAreLittleEndian) {
    AudioClip clip;
    clip.sampleRate = 32000;
    clip.channels = 2;
    clip.samples = {1, -2, 32767, -32768, 258, 0};
    const std::string wav = vx::art::EncodeWav(clip);
    ASSERT_EQ(wav.size(), 44u + 12u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Read32(wav, 16), 16u);     // fmt chunk size
    EXPECT_EQ(Read16(wav, 20), 1u);      // PCM
    EXPECT_EQ(Read16(wav, 22), 2u);      // channels
    EXPECT_EQ(Read32(wav, 24), 32000u);  // frames per second
    EXPECT_EQ(Read32(wav, 28), 128000u); // bytes per second
    EXPECT_EQ(Read16(wav, 32), 4u);      // bytes per frame
    EXPECT_EQ(Read16(wav, 34), 16u);     // bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(Read32(wav, 40), 12u);
    EXPECT_EQ(Read16(wav, 44), 1u);
    EXPECT_EQ(Read16(wav, 46), 0xFFFEu);
    EXPECT_EQ(Read16(wav, 50), 0x8000u);
    EXPECT_EQ(Read16(wav, 52), 0x0102u);
}

TEST(WavTest, ClipThatMakesNoSenseLogsAndEncodesEmpty) {
    AudioClip clip;
    clip.channels = 2;
    clip.samples = {1, 2, 3}; // half a frame left over
    vx::Log::Clear();
    const std::string wav = vx::art::EncodeWav(clip);
    EXPECT_TRUE(vx::Log::Contains("cannot encode"));
    ASSERT_EQ(wav.size(), 44u);
    EXPECT_EQ(Read16(wav, 22), 1u);
    EXPECT_EQ(Read32(wav, 40), 0u);
}

} // namespace
