// Sounds gated by their own switch, the first clip of a kind winning, and the countdown's colours and buzzes.

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/local/local_haptics.h"
#include "platform/service_log.h"
#include "platform/services.h"
#include "settings/settings_controller.h"
#include "sound/haptic_feedback.h"
#include "sound/sound_manager.h"
#include "support/test_support.h"

namespace vx {
namespace {

// The audio device, as far as a test needs to see it.
class HeardAudio final : public platform::Audio {
public:
    void Play(int clip, bool loop) override {
        events.push_back((loop ? "loop " : "play ") + std::to_string(clip));
    }
    void Stop(int clip) override { events.push_back("stop " + std::to_string(clip)); }
    bool IsPlaying(int) override { return false; }
    void SetVolume(platform::AudioGroup group, float level) override {
        events.push_back(std::string(group == platform::AudioGroup::Music ? "music " : "effects ") +
                         std::to_string(static_cast<int>(level * 100 + 0.5f)) + "%");
    }
    std::vector<std::string> events;
};

class SoundAndHaptics : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceLog::SetRecording(true); // asked about below, without a session to turn it on
        ServiceLog::Clear();
        run.services.audio = &audio;
        run.services.haptics = &localHaptics;
        sounds = run.scene.CreateObject("Sounds")->AddComponent<SoundManager>();
        for (int t = 0; t < kSoundTypeCount; ++t)
            sounds->soundTable.push_back({static_cast<SoundType>(t), t});
    }
    testing::StandaloneRun run; // the sounds and the haptics reach their services through it
    HeardAudio audio;
    platform::LocalHaptics localHaptics;
    SoundManager* sounds = nullptr;
};

TEST_F(SoundAndHaptics, EachSwitchGatesOnlyItsOwnKindAndStoppingIsNeverGated) {
    struct Row {
        bool effects, music;
        SoundType type;
        bool heard;
    };
    const Row rows[] = {
        {true, false, SoundType::BackgroundMusic, false}, {true, false, SoundType::WinSound, true},
        {false, true, SoundType::FirstScreenMusic, true}, {false, true, SoundType::TubeClick, false},
        {false, false, SoundType::FailGame, false},       {true, true, SoundType::CoinSound, true},
    };
    for (const Row& r : rows) {
        audio.events.clear();
        run.context.switches.canSounds = r.effects;
        run.context.switches.canMusic = r.music;
        sounds->PlaySound(r.type, false);
        EXPECT_EQ(audio.events.size(), r.heard ? 1u : 0u) << SoundTypeName(r.type);
    }
    run.context.switches.canSounds = run.context.switches.canMusic = false;
    audio.events.clear();
    sounds->StopSound(SoundType::BackgroundMusic);
    EXPECT_EQ(audio.events, std::vector<std::string>{"stop 4"});
}

TEST_F(SoundAndHaptics, TheFirstClipOfAKindIsTheOneThatPlaysAndStops) {
    run.context.switches.canSounds = run.context.switches.canMusic = true;
    sounds->soundTable.insert(sounds->soundTable.begin() + 9, Sound{SoundType::WinSound, 99});
    sounds->soundTable.push_back({SoundType::BackgroundMusic, 44});
    sounds->PlaySound(SoundType::WinSound, false);
    sounds->StopSound(SoundType::WinSound);
    sounds->PlaySound(SoundType::BackgroundMusic, true);
    EXPECT_EQ(audio.events, (std::vector<std::string>{"play 99", "stop 99", "loop 4"}));
    // A kind without a clip is quietly nothing.
    sounds->soundTable.clear();
    sounds->PlaySound(SoundType::WinSound, false);
    EXPECT_EQ(audio.events.size(), 3u);
}

TEST_F(SoundAndHaptics, WithVibrationOffNothingBuzzes) {
    run.context.switches.canVibration = false;
    haptics::RocketLaunched(run.context);
    haptics::PauseButton(run.context);
    EXPECT_TRUE(ServiceLog::Calls().empty());
    run.context.switches.canVibration = true;
    haptics::RocketLaunched(run.context);
    EXPECT_EQ(ServiceLog::Count("haptics", "Success"), 1u);
    haptics::PauseButton(run.context);
    EXPECT_EQ(ServiceLog::Count("haptic", "InGameUI.PauseButtonVibration"), 1u);
}

} // namespace
} // namespace vx
