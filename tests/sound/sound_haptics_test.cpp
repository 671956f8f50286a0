// Sounds gated by their own switch, the first clip of a kind winning, and the countdown's colours and buzzes.

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/local/local_haptics.h"
#include "platform/service_log.h"
#include "platform/services.h"
#include "settings/settings_controller.h"
#include "sound/sound_manager.h"
#include "sound/haptic_feedback.h"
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
    std::vector<std::string> events;
};

class SoundAndHaptics : public ::testing::Test {
protected:
    void SetUp() override {
        SoundManager::ResetStatics();
        VibratorManager::ResetStatics();
        ServiceLog::SetRecording(true); // asked about below, without a session to turn it on
        ServiceLog::Clear();
        run.services.audio = &audio;
        run.services.haptics = &haptics;
        sounds = run.scene.CreateObject("Sounds")->AddComponent<SoundManager>();
        for (int t = 0; t < kSoundTypeCount; ++t)
            sounds->_sounds.push_back({static_cast<SoundType>(t), t});
    }
    void TearDown() override {
        SettingsController::canSounds = SettingsController::canMusic = false;
        VibratorManager::ResetStatics();
    }
    testing::StandaloneRun run; // the sounds and the haptics reach their services through it
    HeardAudio audio;
    platform::LocalHaptics haptics;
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
        SettingsController::canSounds = r.effects;
        SettingsController::canMusic = r.music;
        sounds->PlaySound(r.type, false);
        EXPECT_EQ(audio.events.size(), r.heard ? 1u : 0u) << SoundTypeName(r.type);
    }
    SettingsController::canSounds = SettingsController::canMusic = false;
    audio.events.clear();
    sounds->StopSound(SoundType::BackgroundMusic);
    EXPECT_EQ(audio.events, std::vector<std::string>{"stop 4"});
}

TEST_F(SoundAndHaptics, TheFirstClipOfAKindIsTheOneThatPlaysAndStops) {
    SettingsController::canSounds = SettingsController::canMusic = true;
    sounds->_sounds.insert(sounds->_sounds.begin() + 9, Sound{SoundType::WinSound, 99});
    sounds->_sounds.push_back({SoundType::BackgroundMusic, 44});
    sounds->PlaySound(SoundType::WinSound, false);
    sounds->StopSound(SoundType::WinSound);
    sounds->PlaySound(SoundType::BackgroundMusic, true);
    EXPECT_EQ(audio.events, (std::vector<std::string>{"play 99", "stop 99", "loop 4"}));
    // A kind without a clip is quietly nothing.
    sounds->_sounds.clear();
    sounds->PlaySound(SoundType::WinSound, false);
    EXPECT_EQ(audio.events.size(), 3u);
}

TEST_F(SoundAndHaptics, TheCountdownTurnsRedAtTenBuzzesOnTheLastSecondsAndEndsAmber) {
    VibratorManager::_canVibrate = true;
    GameObject* o = run.scene.CreateObject("Clock");
    o->AddComponent<RectTransform>();
    Image* image = o->AddComponent<Image>();
    const Color amber = VibratorManager::Timer::defaultColor, red = VibratorManager::Timer::falseColor;
    struct Step {
        float timer;
        bool buzz;
        Color color;
    };
    const std::vector<std::vector<Step>> runs = {
        {{11.2f, false, amber},
         {10.4f, true, amber},
         {10.2f, false, amber},
         {9.8f, false, red},
         {9.1f, false, red}},
        {{10.0f, true, red}},
        {{1.2f, true, red}, {0.5f, true, amber}},
        {{3.9f, true, red}, {3.1f, false, red}, {2.5f, true, red}, {0.7f, true, amber}, {0.2f, false, red}},
    };
    for (const auto& run : runs) {
        VibratorManager::Timer::_oldTimer = 11;
        for (const Step& s : run) {
            ServiceLog::Clear();
            VibratorManager::Timer::CountDown(s.timer, image);
            EXPECT_EQ(ServiceLog::Count("haptic", "GeneralInGame.LastSecondsVibration"), s.buzz ? 1u : 0u)
                << s.timer;
            EXPECT_EQ(ServiceLog::Count("haptics", "HeavyImpact"), s.buzz ? 1u : 0u) << s.timer;
            EXPECT_EQ(image->color, s.color) << s.timer;
        }
    }
    VibratorManager::Timer::CountDown(std::numeric_limits<float>::quiet_NaN(), image); // nothing, not a crash
}

TEST_F(SoundAndHaptics, WithVibrationOffNothingBuzzes) {
    VibratorManager::_canVibrate = false;
    VibratorManager::GeneralInGame::LevelUp();
    VibratorManager::InGameUI::PauseButtonVibration();
    VibratorManager::Timer::_oldTimer = 4;
    VibratorManager::Timer::CountDown(3.5f, nullptr);
    EXPECT_TRUE(ServiceLog::Calls().empty());
    VibratorManager::_canVibrate = true;
    VibratorManager::GeneralInGame::LevelUp();
    EXPECT_EQ(ServiceLog::Count("haptics", "Success"), 1u);
}

} // namespace
} // namespace vx
