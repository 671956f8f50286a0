// The settings screen: the four switches as stored and shown, the language arrows, the reminders and the
// feedback mail, played through the whole game.

#include <chrono>

#include "platform/headless_device.h"
#include "platform/local/local_notifications.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "settings/settings_controller.h"
#include "sound/haptic_feedback.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using namespace std::chrono_literals;
using platform::NotificationState;

class Settings : public testing::GameFixture {
protected:
    // What a returning player has in the store, written before the game starts.
    void Stored(std::initializer_list<std::pair<const char*, int32_t>> values) {
        auto store = platform::SqliteKeyValueStore::Open(dataDir_ / "vexilor.db");
        for (const auto& [key, value] : values)
            store->SetInt(key, value);
    }
    // Starts the game with the reminder service on a clock the test moves.
    void LaunchWithClock() {
        Launch();
        auto* local = dynamic_cast<platform::LocalNotifications*>(services().notifications);
        ASSERT_NE(local, nullptr);
        local->SetClock([this] { return now_; });
    }
    SettingsController& settings() { return *context().settingsPage.get(); }
    platform::Notifications& reminders() { return *services().notifications; }
    std::vector<platform::HeldNotification> Pending() {
        std::vector<platform::HeldNotification> out;
        for (const auto& h : reminders().Held())
            if (h.state == NotificationState::Scheduled) out.push_back(h);
        return out;
    }
    std::string Label(const std::string& name) {
        GameObject* o = scene().Find(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no label " + name + ">";
    }
    std::string WordOf(Word word) { return std::string(context().words.get()->Text(word)); }
    void OpenSettings() {
        ASSERT_TRUE(Tap("FirstScreenSettingsButton")) << "no settings button on the first screen";
    }

    // Far enough ahead that the wall clock of a later launch never reaches these reminders.
    platform::WallClock::time_point now_ =
        platform::WallClock::time_point(std::chrono::hours(24 * 365 * 120));
};

struct Switch {
    const char* key;
    bool Switches::*flag;
    Ref<GameObject> SettingsController::*knob;
};
const Switch kSwitches[] = {
    {"Notification", &Switches::canNotification, &SettingsController::notificationSlider},
    {"Vibration", &Switches::canVibration, &SettingsController::vibrationSlider},
    {"Sounds", &Switches::canSounds, &SettingsController::soundsSlider},
    {"Music", &Switches::canMusic, &SettingsController::musicSlider}};

TEST_F(Settings, StoredSwitchesAreAppliedShownAndStoredAgain) {
    struct Row {
        const char* what;
        int32_t stored[4]; // Notification, Vibration, Sounds, Music; 0 is missing
        int32_t after[4];
    };
    const Row rows[] = {
        {"first run", {0, 0, 0, 0}, {1, 1, 1, 1}},
        {"music and vibration off", {1, 2, 1, 2}, {1, 2, 1, 2}},
        {"values that are not 1 read as off, a missing one as on", {1, 7, -1, 0}, {1, 2, 2, 1}},
        {"a first start stopped after two of its four defaults", {1, 1, 0, 0}, {1, 1, 1, 1}},
        {"notifications stored as garbage is no first run", {5, 1, 1, 1}, {2, 1, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        session_.reset();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        for (int i = 0; i < 4; ++i)
            if (r.stored[i] != 0) Stored({{kSwitches[i].key, r.stored[i]}});
        Launch();
        for (int i = 0; i < 4; ++i) {
            const Switch& s = kSwitches[i];
            const bool on = r.after[i] == 1;
            EXPECT_EQ(store().GetInt(s.key), r.after[i]) << s.key;
            EXPECT_EQ(context().switches.*s.flag, on) << s.key;
            GameObject* knob = (settings().*(s.knob)).get();
            ASSERT_NE(knob, nullptr);
            EXPECT_EQ(knob->transform().localPosition().x, on ? 32.0f : -27.0f) << s.key;
            EXPECT_EQ(knob->transform().parent()->gameObject()->GetComponent<Image>()->sprite.key,
                      on ? settings().switchOn.key : settings().switchOff.key)
                << s.key;
        }
        EXPECT_EQ(context().switches.canVibration, r.after[1] == 1);
        // The first screen's music starts only when music is on; a stored off stops nothing.
        EXPECT_EQ(Sounds("FirstScreenMusic"), r.after[3] == 1 ? 1u : 0u);
        EXPECT_EQ(ServiceLog::Count("sound-stop", "FirstScreenMusic"), 0u);
    }
}

TEST_F(Settings, OurOwnSwitchesAndLevelsReadAsStoredWithTheirDefaults) {
    constexpr int32_t kMissing = INT32_MIN;
    struct Row {
        const char* what;
        int32_t relaxed, motion, sounds, music; // stored, or kMissing
        std::optional<bool> system;             // what the device says of motion
        bool relaxedOn, motionOn;
        int soundsLevel, musicLevel;
        int32_t relaxedAfter, motionAfter, soundsAfter, musicAfter; // kMissing: still not stored
    };
    const Row rows[] = {
        {"first run", kMissing, kMissing, kMissing, kMissing, std::nullopt, false, false, 100, 100, kMissing,
         kMissing, kMissing, kMissing},
        {"the system asks for less motion", kMissing, kMissing, kMissing, kMissing, true, false, true, 100,
         100, kMissing, kMissing, kMissing, kMissing},
        {"the player's off wins over the system", kMissing, 2, kMissing, kMissing, true, false, false, 100,
         100, kMissing, 2, kMissing, kMissing},
        {"both on, levels set", 1, 1, 30, 0, false, true, true, 30, 0, 1, 1, 30, 0},
        {"garbage reads as off and levels come back in range", 7, -3, 250, -5, std::nullopt, false, false,
         100, 0, 2, 2, 100, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        session_.reset();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        for (auto [key, value] : {std::pair{"Relaxed", r.relaxed}, std::pair{"ReducedMotion", r.motion},
                                  std::pair{"SoundsVolume", r.sounds}, std::pair{"MusicVolume", r.music}})
            if (value != kMissing) Stored({{key, value}});
        systemReducedMotion = r.system;
        Launch();
        const Switches& s = context().switches;
        EXPECT_EQ(s.relaxed, r.relaxedOn);
        EXPECT_EQ(s.reducedMotion, r.motionOn);
        EXPECT_EQ(s.soundsVolume, r.soundsLevel);
        EXPECT_EQ(s.musicVolume, r.musicLevel);
        for (auto [key, want] :
             {std::pair{"Relaxed", r.relaxedAfter}, std::pair{"ReducedMotion", r.motionAfter},
              std::pair{"SoundsVolume", r.soundsAfter}, std::pair{"MusicVolume", r.musicAfter}}) {
            EXPECT_EQ(store().HasKey(key), want != kMissing) << key;
            if (want != kMissing) {
                EXPECT_EQ(store().GetInt(key), want) << key;
            }
        }
        EXPECT_EQ(settings().relaxedSlider->transform().localPosition().x, r.relaxedOn ? 32.0f : -27.0f);
        EXPECT_EQ(settings().reducedMotionSlider->transform().localPosition().x, r.motionOn ? 32.0f : -27.0f);
        EXPECT_EQ(settings().soundsVolumeSlider->level(), r.soundsLevel);
        EXPECT_EQ(settings().musicVolumeSlider->level(), r.musicLevel);
    }
}

TEST_F(Settings, TheSystemsWishForMotionIsFollowedUntilThePlayerChooses) {
    Launch(); // the system has not answered yet
    auto* device = dynamic_cast<platform::HeadlessDevice*>(services().device);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(context().switches.reducedMotion);
    device->SetReducedMotion(true); // the answer comes
    Seconds(1);
    EXPECT_TRUE(context().switches.reducedMotion);
    EXPECT_FALSE(store().HasKey("ReducedMotion"));
    device->SetReducedMotion(false); // the desktop's setting changed
    Seconds(1);
    EXPECT_FALSE(context().switches.reducedMotion);
    // The player's choice holds from then on, whatever the system says.
    OpenSettings();
    ASSERT_TRUE(Tap("ChangeSettingByValueReducedMotionButton"));
    EXPECT_TRUE(context().switches.reducedMotion);
    EXPECT_EQ(store().GetInt("ReducedMotion"), 1);
    device->SetReducedMotion(false);
    Seconds(1);
    EXPECT_TRUE(context().switches.reducedMotion);
}

TEST_F(Settings, TheMusicSwitchPlaysAndStopsTheVisibleScreensMusic) {
    Stored({{"Notification", 1}, {"Vibration", 1}, {"Sounds", 1}, {"Music", 2}});
    Launch();
    OpenSettings();
    ASSERT_TRUE(Tap("ChangeSettingByValueMusicButton"));
    EXPECT_TRUE(context().switches.canMusic);
    EXPECT_EQ(store().GetInt("Music"), 1);
    ASSERT_EQ(Sounds("FirstScreenMusic"), 1u);
    EXPECT_EQ(ServiceLog::Calls().back().args, std::vector<std::string>{"loop"});
    ASSERT_TRUE(Tap("ChangeSettingByValueMusicButton"));
    EXPECT_EQ(ServiceLog::Count("sound-stop", "FirstScreenMusic"), 1u);
    EXPECT_EQ(store().GetInt("Music"), 2);

    ASSERT_TRUE(Tap("ChangeSettingByValueVibrationButton"));
    EXPECT_EQ(store().GetInt("Vibration"), 2);
    EXPECT_FALSE(context().switches.canVibration);
}

TEST_F(Settings, LanguageArrowsWrapBothWays) {
    Launch();
    OpenSettings();
    ASSERT_EQ(settings().languageChoices,
              (std::vector<Languages>{Languages::ENGLISH, Languages::TURKISH, Languages::RUSSIAN}));
    EXPECT_EQ(Label("_currentLanguageText"), "ENGLISH");
    struct Step {
        const char* arrow;
        const char* shown;
        const char* stored;
        const char* title; // a label elsewhere on the page, refreshed by the change
    };
    const Step steps[] = {{"ChangeLanguageLeftSideButton", "RUSSIAN", "RUSSIAN", "НАСТРОЙКИ"},
                          {"ChangeLanguageRightSideButton", "ENGLISH", "ENGLISH", "SETTINGS"},
                          {"ChangeLanguageRightSideButton", "TURKISH", "TURKISH", "AYARLAR"},
                          {"ChangeLanguageRightSideButton", "RUSSIAN", "RUSSIAN", "НАСТРОЙКИ"},
                          {"ChangeLanguageRightSideButton", "ENGLISH", "ENGLISH", "SETTINGS"},
                          {"ChangeLanguageLeftSideButton", "RUSSIAN", "RUSSIAN", "НАСТРОЙКИ"}};
    for (const Step& s : steps) {
        ASSERT_TRUE(Tap(s.arrow));
        EXPECT_EQ(Label("_currentLanguageText"), s.shown) << s.arrow;
        EXPECT_EQ(store().GetString("Language"), s.stored);
        EXPECT_EQ(Label("SettingsTitle"), s.title);
    }
    // The arrows show the enumeration's name; the next switch shows the language's own name for itself.
    ASSERT_TRUE(Tap("ChangeSettingByValueSoundsButton"));
    EXPECT_EQ(Label("_currentLanguageText"), "РУССКИЙ");
    EXPECT_EQ(settings().languageChoice, 2);
}

TEST_F(Settings, NoRemindersWhileNotificationsAreOff) {
    Stored({{"Notification", 2}});
    LaunchWithClock();
    // Something pending from an earlier run stays as it is.
    platform::NotificationChannel channel;
    channel.id = "Vexilor";
    reminders().RegisterChannel(channel);
    const int32_t earlier = reminders().Schedule({"Vexilor", "earlier", now_ + 1h}, "Vexilor");

    settings().CreateNotification();
    OpenSettings();
    ASSERT_TRUE(Tap("ChangeLanguageRightSideButton"));
    Seconds(45);
    EXPECT_EQ(ServiceLog::Count("notifications", "RegisterChannel"), 0u);
    EXPECT_EQ(ServiceLog::Count("notifications", "Reschedule"), 0u);
    ASSERT_EQ(reminders().Held().size(), 1u);
    EXPECT_EQ(reminders().StateOf(earlier), NotificationState::Scheduled);
}

TEST_F(Settings, RemindersStayAheadWhileTheGameRunsAndFollowTheLanguage) {
    LaunchWithClock();
    ASSERT_TRUE(context().switches.canNotification);
    settings().CreateNotification();
    settings().CreateNotification(); // a second start adds no second loop
    auto pending = Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].channel, "Vexilor");
    EXPECT_EQ(pending[0].content.title, "Vexilor");
    EXPECT_EQ(pending[0].content.text, WordOf(Word::FirstReminder));
    EXPECT_EQ(pending[0].content.fireTime, now_ + 5min);
    EXPECT_EQ(pending[1].content.text, WordOf(Word::SecondReminder));
    EXPECT_EQ(pending[1].content.fireTime, now_ + 480min);

    // Every 40 seconds both move ahead again, so the first never falls due while the game runs.
    const std::size_t before = ServiceLog::Count("notifications", "Reschedule");
    for (int i = 0; i < 10; ++i) {
        now_ += 40s;
        Seconds(40.5);
    }
    EXPECT_EQ(ServiceLog::Count("notifications", "Reschedule"), before + 10);
    EXPECT_EQ(ServiceLog::Count("notifications", "Delivered"), 0u);
    pending = Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].content.fireTime, now_ + 5min);

    OpenSettings();
    ASSERT_TRUE(Tap("ChangeLanguageRightSideButton"));
    pending = Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].content.text, "Bizimle daha fazla roket fırlatın ve ödül kazanın!");
    EXPECT_EQ(pending[1].content.text, "Vexilor oynamaya ve ödüller kazanmaya devam edin");

    // Closing the game leaves them with the service.
    Launch();
    EXPECT_EQ(reminders().Held().size(), 2u);
}

TEST_F(Settings, TheFeedbackMailHasEveryBlankAsPercent20) {
    Launch();
    OpenSettings();
    ASSERT_TRUE(Tap("onFeedbackClickButton"));
    const ServiceCall& opened = ServiceLog::Calls().back();
    ASSERT_EQ(opened.service, "url");
    EXPECT_EQ(opened.name,
              "mailto:support@vexilor.example?subject=User%20Feedback&body=Feedback%3A%0A%0A%0APlatform%3A%20"
              "LinuxPlayer%0AIdentifier%3A%20com.vexilor.game%20%3D%200.1.0");
    EXPECT_EQ(opened.name.find('+'), std::string::npos);

    struct Row {
        const char* text;
        const char* escaped;
    };
    for (Row r :
         {Row{"User Feedback", "User%20Feedback"}, Row{"a+b  c", "a%2Bb%20%20c"}, Row{"-_.*~", "-_.*%7E"},
          Row{"Ğ ü", "%C4%9E%20%C3%BC"}, Row{"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"}})
        EXPECT_EQ(SettingsController::EscapeForMail(r.text), r.escaped) << r.text;

    // An address from the settings file that would add recipients or headers is not used.
    for (const char* bad :
         {"help@vexilor.example?cc=someone@else.example", "a b@c.d", "no-at-sign", "@c.d", "a@b@c"}) {
        settings().feedbackAddress = bad;
        Log::Clear();
        settings().OpenFeedbackMail();
        EXPECT_EQ(ServiceLog::Calls().back().name.rfind("mailto:support@vexilor.example?subject=", 0), 0u)
            << bad;
        EXPECT_EQ(Log::Count("is not a plain e-mail address"), 1u) << bad;
    }
    settings().feedbackAddress = "help.desk+game@studio-1.example";
    settings().OpenFeedbackMail();
    EXPECT_EQ(ServiceLog::Calls().back().name.rfind("mailto:help.desk%2Bgame@studio-1.example?subject=", 0),
              0u);
}

} // namespace
} // namespace vx
