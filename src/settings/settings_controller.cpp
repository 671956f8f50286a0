/*
 * Turns presses on the settings screen into changes of the run's shared switches, of the key-value
 * store and of what the screen shows. Awake loads everything: the first four switches go through
 * ToggleSetting, the same path a press takes, while LoadOwnSwitches reads relaxed levels, reduced
 * motion and the volumes without it. Reduced motion has a second source, the system's wish, which
 * Update polls until a choice is stored or made here. A language change also renews the reminders,
 * since their texts are looked up when they are scheduled. CreateNotification registers the
 * channel first, then schedules on it and starts the loop that keeps rescheduling.
 */
#include "settings/settings_controller.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "context/game_context.h"
#include "platform/log.h"
#include "platform/service_log.h"
#include "platform/services.h"
#include "sound/haptic_feedback.h"
#include "sound/sound_manager.h"

namespace vx {

namespace {

constexpr const char* kReminderChannel = "Vexilor";
// Never registered: the service decides what becomes of the reminders sent there.
constexpr const char* kSecondChannel = "channel_id";
constexpr const char* kReminderTitle = "Vexilor";
constexpr auto kFirstReminderDelay = std::chrono::minutes(5);
// Eight hours, counted from the same moment as the first delay.
constexpr auto kSecondReminderDelay = std::chrono::minutes(480);
constexpr double kReschedulePeriod = 40;

// A plain local@domain: anything else could add headers or recipients to the mail link.
bool IsPlainAddress(const std::string& address) {
    // Finds the first @ and then needs something before it, something after it and no second one.
    // The npos test comes before at + 1, which would otherwise wrap round to 0. An empty string
    // has no @ and fails here.
    const std::size_t at = address.find('@');
    if (at == 0 || at == std::string::npos || at + 1 >= address.size() ||
        address.find('@', at + 1) != std::string::npos)
        return false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // Underscore and plus pass only before the @; dots and hyphens pass on both sides. Blanks,
        // "?", "&", "%" and bytes outside ASCII fail, so nothing in the address can end it early
        // and start a field of the link.
        const bool punct = c == '.' || c == '-' || (i < at && (c == '_' || c == '+'));
        if (i != at && !alnum && !punct) return false;
    }
    return true;
}

} // namespace

void SettingsController::Awake() {
    // The first controller to wake claims the page; a later one leaves that pointer alone but
    // still loads the switches.
    if (GameContext& context = ContextOf(*this); !context.settingsPage) context.settingsPage = this;
    // The switches start over from the store, as in a fresh process.
    LoadSwitches();
}

void SettingsController::Start() {
    // Takes the language in use as the starting point of the arrows. ChangeLanguageBy uses this
    // number as an index into languageChoices, so that list has to be in the order of the
    // localizer's numbering.
    if (Localizer* ls = ContextOf(*this).words.get()) languageChoice = ls->currentLanguage;
}

void SettingsController::LoadSwitches() {
    platform::KeyValueStore& store = platform::StoreOf(&ContextOf(*this).services);
    // A switch not in the store takes its default, on: a first start, or one stopped between these writes,
    // which would otherwise leave the switches after the stop off.
    for (const char* key : {"Notification", "Vibration", "Sounds", "Music"})
        if (store.GetInt(key) == 0) store.SetInt(key, 1);
    // Each flag is set to the opposite of what is stored, because the ToggleSetting loop below
    // flips it back. Stored 2 gives true here, then false after the flip, and 2 is written again.
    // Stored 1 gives false, then true. Changing only one of the two steps would invert the
    // switches at every load.
    ContextOf(*this).switches.canNotification = store.GetInt("Notification") != 1;
    ContextOf(*this).switches.canVibration = store.GetInt("Vibration") != 1;
    ContextOf(*this).switches.canSounds = store.GetInt("Sounds") != 1;
    ContextOf(*this).switches.canMusic = store.GetInt("Music") != 1;
    // Going through ToggleSetting also places the knobs, fades the volume sliders and starts the
    // music if it is on.
    for (const char* key : {"Notification", "Vibration", "Sounds", "Music"})
        ToggleSetting(key);
    LoadOwnSwitches();
}

namespace {

// A switch of our own: 1 on, 2 off, missing off; anything else reads as off and is stored again as 2.
std::optional<bool> StoredSwitch(platform::KeyValueStore& store, const char* key) {
    // Missing is kept apart from off, because LoadOwnSwitches has to know whether reduced motion
    // was ever chosen.
    if (!store.HasKey(key)) return std::nullopt;
    const int32_t v = store.GetInt(key);
    if (v == 1 || v == 2) return v == 1;
    Log::Warning(std::string("settings: ") + key + " holds " + std::to_string(v) + "; read as off");
    store.SetInt(key, 2);
    return false;
}

// A volume: 0 to 100, missing 100; a value out of range is brought back into it and stored so.
int StoredVolume(platform::KeyValueStore& store, const char* key) {
    if (!store.HasKey(key)) return 100;
    const int32_t v = store.GetInt(key, 100);
    if (v >= 0 && v <= 100) return v;
    // Goes to the nearer end of the range: -5 becomes 0 and 130 becomes 100. Storing the result
    // means the warning is not repeated at the next load.
    const int kept = v < 0 ? 0 : 100;
    Log::Warning(std::string("settings: ") + key + " holds " + std::to_string(v) + "; read as " +
                 std::to_string(kept));
    store.SetInt(key, kept);
    return kept;
}

} // namespace

// Sets the values directly instead of flipping them, so it can be called again at any time with
// the same outcome. ToggleSetting would not do here: it would store a ReducedMotion value and mark
// it as the player's choice.
void SettingsController::LoadOwnSwitches() {
    GameContext& context = ContextOf(*this);
    platform::KeyValueStore& store = platform::StoreOf(&context.services);
    context.switches.relaxed = StoredSwitch(store, "Relaxed").value_or(false);
    const std::optional<bool> motion = StoredSwitch(store, "ReducedMotion");
    _motionChosen = motion.has_value();
    context.switches.reducedMotion = motion.value_or(false);
    // Without a stored choice the flag has just been reset to off, and the system's wish may now
    // turn it on. That wish is not written to the store, so the next load asks the system again.
    if (!_motionChosen) FollowSystemMotion();
    ShowSwitch(relaxedSlider.get(), context.switches.relaxed);
    // Needed even after FollowSystemMotion, which moves the knob only when the flag changes.
    ShowSwitch(reducedMotionSlider.get(), context.switches.reducedMotion);
    context.switches.soundsVolume = StoredVolume(store, "SoundsVolume");
    context.switches.musicVolume = StoredVolume(store, "MusicVolume");
    if (LevelSlider* v = soundsVolumeSlider.get()) v->Show(context.switches.soundsVolume);
    if (LevelSlider* v = musicVolumeSlider.get()) v->Show(context.switches.musicVolume);
    // Comes after both levels are set, so that one call covers sounds and music.
    if (SoundManager* sm = context.sounds.get()) sm->ApplyVolumes();
}

void SettingsController::FollowSystemMotion() {
    platform::Device* device = ContextOf(*this).services.device;
    const std::optional<bool> wish = device ? device->PrefersReducedMotion() : std::nullopt;
    bool& flag = ContextOf(*this).switches.reducedMotion;
    // No device or no answer leaves the flag as it is; an unchanged wish causes no redraw.
    if (!wish || *wish == flag) return;
    flag = *wish;
    ShowSwitch(reducedMotionSlider.get(), flag);
}

void SettingsController::Update() {
    // The system may answer late, or change its mind: until the player chooses here, its wish holds.
    if (_motionChosen) return;
    _sinceSystemAsked += scene().clock().deltaTime;
    // Asks the system about twice a second rather than every frame. The time left over is dropped
    // at the reset, so a long frame leads to one question, not several.
    if (_sinceSystemAsked < 0.5f) return;
    _sinceSystemAsked = 0;
    FollowSystemMotion();
}

void SettingsController::ShowSwitch(GameObject* knob, bool on) {
    if (!knob) return;
    // The knob slides to x 32 for on and -27 for off, relative to its parent. The parent carries
    // the Image whose sprite is swapped, so a knob without a parent, or whose parent has no Image,
    // only moves.
    knob->transform().SetLocalPosition({on ? 32.0f : -27.0f, 0, 0});
    if (Transform* p = knob->transform().parent())
        if (auto* img = p->gameObject()->GetComponent<Image>()) img->sprite = on ? switchOn : switchOff;
}

void SettingsController::ChangeVolume(const std::string& key, int percent, bool done) {
    GameContext& context = ContextOf(*this);
    int* level = key == "SoundsVolume"  ? &context.switches.soundsVolume
                 : key == "MusicVolume" ? &context.switches.musicVolume
                                        : nullptr;
    // An unknown key changes nothing and stores nothing.
    if (!level) return;
    percent = std::clamp(percent, 0, 100);
    if (*level != percent) {
        *level = percent;
        if (SoundManager* sm = context.sounds.get()) sm->ApplyVolumes();
    }
    platform::KeyValueStore& store = platform::StoreOf(&context.services);
    // Stands outside the test for a changed level on purpose. A drag to 40 first calls with done
    // false, which sets the level; letting go calls with 40 again, which changes no level but
    // still has to be stored. The default of -1 lies outside 0 to 100, so a missing key always
    // counts as different and is written.
    if (done && store.GetInt(key, -1) != percent) store.SetInt(key, percent);
}

void SettingsController::ToggleSetting(const std::string& buttonName) {
    // The name picks the flag and its knob together, so knob is set whenever flag is. An unknown
    // name leaves both null and only refreshes the language text at the end.
    bool* flag = nullptr;
    Ref<GameObject>* knob = nullptr;
    if (buttonName == "Notification")
        flag = &ContextOf(*this).switches.canNotification, knob = &notificationSlider;
    else if (buttonName == "Vibration")
        flag = &ContextOf(*this).switches.canVibration, knob = &vibrationSlider;
    else if (buttonName == "Sounds")
        flag = &ContextOf(*this).switches.canSounds, knob = &soundsSlider;
    else if (buttonName == "Music")
        flag = &ContextOf(*this).switches.canMusic, knob = &musicSlider;
    else if (buttonName == "Relaxed")
        flag = &ContextOf(*this).switches.relaxed, knob = &relaxedSlider;
    else if (buttonName == "ReducedMotion")
        flag = &ContextOf(*this).switches.reducedMotion, knob = &reducedMotionSlider, _motionChosen = true;
    if (flag) {
        *flag = !*flag;
        bool on = *flag;
        ShowSwitch(knob->get(), on);
        // A kind switched off is silent whatever its level: the level says so by fading.
        const Ref<LevelSlider>* level = buttonName == "Sounds"  ? &soundsVolumeSlider
                                        : buttonName == "Music" ? &musicVolumeSlider
                                                                : nullptr;
        if (LevelSlider* v = level ? level->get() : nullptr)
            if (auto* group = v->gameObject()->GetComponent<CanvasGroup>()) group->alpha = on ? 1.0f : 0.45f;
        // Off is stored as 2 and not 0, because LoadSwitches takes 0 for a missing switch and
        // turns it on.
        platform::StoreOf(&ContextOf(*this).services).SetInt(buttonName, on ? 1 : 2);
        if (buttonName == "Music") {
            GameObject* first = firstScreen.get();
            // Looked up at the moment of the flip, so the track started or stopped is the one
            // belonging to the screen now showing.
            SoundType music = first && first->activeInHierarchy() ? SoundType::FirstScreenMusic
                                                                  : SoundType::BackgroundMusic;
            SoundManager* sm = ContextOf(*this).sounds.get();
            if (!on) {
                // The first pass through here comes from LoadSwitches; if music is off then,
                // nothing is stopped. From then on _musicApplied is true and switching off stops
                // the track.
                if (_musicApplied && sm) sm->StopSound(music);
            } else if (sm) {
                sm->PlaySound(music, true);
            }
            _musicApplied = true;
        }
    }
    if (Localizer* ls = ContextOf(*this).words.get()) {
        if (Text* t = _currentLanguageText.get()) t->text = std::string(ls->Text(Word::LanguageName));
        languageChoice = ls->currentLanguage;
    }
}

void SettingsController::ChangeLanguageBy(int step) {
    if (languageChoices.empty()) return;
    int n = static_cast<int>(languageChoices.size());
    // Wraps round at both ends. With 3 languages, a step of -1 from 0 gives -1 % 3 = -1, then + 3
    // = 2, the last one; a step of 1 from 2 gives 3 % 3 = 0. Adding n is needed because % keeps
    // the sign in C++.
    int index = ((languageChoice + step) % n + n) % n;
    languageChoice = index;
    Languages chosen = languageChoices[static_cast<std::size_t>(index)];
    if (Localizer* ls = ContextOf(*this).words.get()) ls->ChangeLanguage(chosen);
    if (Text* t = _currentLanguageText.get()) t->text = std::string(LanguagesName(chosen));
    // Reminders already scheduled carry the old language's text, so they are replaced at once.
    if (ContextOf(*this).switches.canNotification) ScheduleReminders();
}

void SettingsController::ChangeLanguageRightSide() {
    ChangeLanguageBy(1);
}
void SettingsController::ChangeLanguageLeftSide() {
    ChangeLanguageBy(-1);
}

void SettingsController::CreateNotification() {
    // With notifications switched off, no channel is registered and the loop is not started.
    if (!ContextOf(*this).switches.canNotification) return;
    ServiceLog::Record("notifications", "RegisterChannel", {kReminderChannel});
    if (platform::Notifications* n = ContextOf(*this).services.notifications) {
        platform::NotificationChannel channel;
        channel.id = kReminderChannel;
        channel.name = "Vexilor";
        channel.description = "Vexilor Test Notification";
        channel.importance = platform::NotificationChannel::Importance::Default;
        channel.showBadge = channel.enableLights = channel.enableVibration = channel.canBypassDnd = false;
        channel.lockScreenVisibility = platform::NotificationChannel::LockScreen::Private;
        n->RegisterChannel(channel);
    }
    // One loop is enough: a second start would only reschedule the same reminders twice.
    if (!scene().routines().IsRunning(_notificationControl))
        _notificationControl = StartRoutine(KeepRemindersScheduled());
    ScheduleReminders();
}

Routine SettingsController::KeepRemindersScheduled() {
    for (;;) {
        // Waits before the first pass, since CreateNotification schedules once itself.
        co_await Wait(kReschedulePeriod);
        ScheduleReminders();
    }
}

void SettingsController::ScheduleReminders() {
    Localizer* ls = ContextOf(*this).words.get();
    std::string first = ls ? std::string(ls->Text(Word::FirstReminder)) : std::string();
    std::string second = ls ? std::string(ls->Text(Word::SecondReminder)) : std::string();
    // Recorded before the service is looked up, so the log shows the texts even where there is no
    // service.
    ServiceLog::Record("notifications", "Reschedule", {first, second});
    platform::Notifications* n = ContextOf(*this).services.notifications;
    if (!n) {
        // The loop comes back here on each pass, so the warning is given once and then kept quiet.
        if (!_missingNotificationsLogged)
            Log::Warning("settings: no notification service; reminders are not scheduled");
        _missingNotificationsLogged = true;
        return;
    }
    // Every call starts from nothing; without this, each pass of the loop would add another set of
    // reminders.
    n->CancelAll();
    // Read once so that both delays count from the same moment: at 12:00 the reminders are due at
    // 12:05 and 20:00. Each later call moves them on again, so they come due only once
    // rescheduling has stopped for long enough.
    const auto now = n->Now();
    const platform::Notification a{kReminderTitle, first, now + kFirstReminderDelay};
    const platform::Notification b{kReminderTitle, second, now + kSecondReminderDelay};
    n->Schedule(a, kReminderChannel);
    n->Schedule(b, kReminderChannel);
    const int32_t id = n->Schedule(a, kSecondChannel);
    // The state right after scheduling decides about this copy: an unknown one is scheduled again,
    // a delivered one is cancelled, a waiting one is replaced with the same content and time, and
    // an unavailable one is left.
    switch (n->StateOf(id)) {
    case platform::NotificationState::Unknown:
        n->Schedule(a, kSecondChannel);
        break;
    case platform::NotificationState::Delivered:
        n->Cancel(id);
        break;
    case platform::NotificationState::Scheduled:
        n->Replace(id, a, kSecondChannel);
        break;
    case platform::NotificationState::Unavailable:
        break;
    }
}

std::string SettingsController::EscapeForMail(const std::string& url) {
    std::string out;
    // Works on bytes, so a letter of several bytes in UTF-8 becomes several escapes: é gives
    // %C3%A9. The unsigned type matters, as a negative char would be widened and print as FFFFFFC3
    // instead of C3.
    for (unsigned char c : url) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '*') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out += "%20"; // written as "+" by form escaping, then every "+" becomes %20
        } else {
            // Room for the percent sign, two hex digits and the closing zero; a line break comes
            // out as %0A.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

void SettingsController::OpenFeedbackMail() {
    platform::Device* d = ContextOf(*this).services.device;
    std::string platformName = d ? d->PlatformName() : std::string();
    std::string id = d ? d->ApplicationId() + " = " + d->ApplicationVersion() : std::string();
    std::string body = "Feedback:\n\n\nPlatform: " + platformName + "\nIdentifier: " + id;
    // A copy, so that the fallback and the escaping below leave the configured address untouched.
    std::string address = feedbackAddress;
    if (!IsPlainAddress(address)) {
        address = platform::BuildSettings().feedbackAddress;
        Log::Warning("settings: the feedback address \"" + feedbackAddress +
                     "\" is not a plain e-mail address; using " + address);
    }
    // A plus of the address is escaped too: some mail programs read a bare one as a blank.
    for (std::size_t plus = address.find('+'); plus != std::string::npos; plus = address.find('+', plus))
        address.replace(plus, 1, "%2B");
    std::string url =
        "mailto:" + address + "?subject=" + EscapeForMail("User Feedback") + "&body=" + EscapeForMail(body);
    // Without a device the link is still built, with an empty platform and identifier, but only
    // the warning follows.
    if (!d || !d->OpenUrl(url)) Log::Warning("settings: could not open the mail link");
}

} // namespace vx
