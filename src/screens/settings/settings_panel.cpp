#include "screens/settings/settings_panel.h"

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "game/game_controller.h"
#include "platform/log.h"
#include "screens/first_screen/first_screen.h"
#include "screens/page/page_panel.h"
#include "screens/pause/pause_menu.h"
#include "screens/transfer/transfer_panels.h"
#include "screens/ui_kit.h"
#include "settings/settings_controller.h"
#include "widgets/level_slider.h"

namespace vx {

using namespace kit;

namespace {

// A volume's level beside its switch: a track a finger's height to press and drag on, its amber fill and a
// knob; the settings store it when the player lets go.
Ref<LevelSlider> VolumeSlider(Transform* page, const std::string& key, Vec2 pos, SettingsController* sc) {
    constexpr Vec2 kArea{200, 145}, kTrack{150, 26};
    const std::string size =
        std::to_string(static_cast<int>(kTrack.x)) + "x" + std::to_string(static_cast<int>(kTrack.y));
    GameObject* area = MakeNode(page, key + "Slider", kTop, pos, kArea);
    area->AddComponent<Image>();       // no picture: only the area
    area->AddComponent<CanvasGroup>(); // faded while its switch is off
    auto* slider = area->AddComponent<LevelSlider>();
    auto* button = area->AddComponent<Button>();
    button->AddListener([] {}); // the press is the slider's own (it follows the pointer)
    Transform* t = &area->transform();
    Image* back = MakeImage(t, key + "Track", "slider/back/" + size, kCentre, {0, 0}, kTrack);
    back->raycastTarget = false;
    Image* fill = MakeImage(t, key + "Fill", "slider/fill/" + size, kCentre, {0, 0}, kTrack);
    fill->filled = true;
    fill->raycastTarget = false;
    Image* knob = MakeImage(t, key + "Knob", "ui/slider_knob", kCentre, {kTrack.x / 2, 0}, {56, 56});
    knob->raycastTarget = false;
    button->targetGraphic = back;
    slider->fill = fill;
    slider->knob = knob->gameObject()->rect();
    slider->changed = [sc, key](int level, bool done) { sc->ChangeVolume(key, level, done); };
    return slider;
}

} // namespace

// Six switches, the sound's and the music's levels beside their switches, the language arrows, and the
// links. Every control is a finger's height (more than 144 canvas units, 48 dp on the smallest phones) and no
// two overlap.
SettingsPanel* SettingsPanel::Build(Transform* card, SettingsController& settings) {
    GameObject* root = MakeFill(card, "settingsMenu");
    auto* panel = AddPanel<SettingsPanel>(root);
    Transform* page = &root->transform();
    SettingsController* sc = &settings;
    MakeWord(page, "SettingsTitle", Word::Settings, kTop, {20, -92}, {480, 100}, 76);
    panel->backButton = IconButton(page, "CloseSettingsMenuButton", "back", kTopLeft, {95, -92}, [panel] {
        panel->Close();
        PanelStack& panels = ContextOf(*panel).panels;
        FirstScreen* first = panels.Find<FirstScreen>();
        if (first && first->gameObject()->activeInHierarchy())
            if (PauseMenu* menu = panels.Find<PauseMenu>()) menu->gameObject()->SetActive(false);
    });
    // The switch's track is drawn at its own size, so it stays a crisp pill at any density.
    constexpr Vec2 kTrack{150, 76};
    sc->switchOn.key = "switch/on/150x76";
    sc->switchOff.key = "switch/off/150x76";
    struct Row {
        const char* key;
        Word word;
        const char* icon;
        Ref<GameObject> SettingsController::*knob;
        const char* volume = nullptr; // its level's key, where it has one
        Ref<LevelSlider> SettingsController::*slider = nullptr;
    };
    const Row rows[] = {
        {"Notification", Word::Notification, "notification_on", &SettingsController::notificationSlider},
        {"Vibration", Word::Vibration, "vibration_on", &SettingsController::vibrationSlider},
        {"Sounds", Word::Sound, "sound_on", &SettingsController::soundsSlider, "SoundsVolume",
         &SettingsController::soundsVolumeSlider},
        {"Music", Word::Music, "music_on", &SettingsController::musicSlider, "MusicVolume",
         &SettingsController::musicVolumeSlider},
        {"Relaxed", Word::Relaxed, "relaxed", &SettingsController::relaxedSlider},
        {"ReducedMotion", Word::ReducedMotion, "reduced_motion", &SettingsController::reducedMotionSlider}};
    float y = -226;
    for (const Row& r : rows) {
        std::string key = r.key;
        MakeImage(page, key + "Icon", std::string("icon/") + r.icon, kTop, {-320, y}, {80, 80});
        // A row with a level gives the label the room up to the slider.
        Text* label = r.volume ? MakeWord(page, key + "Label", r.word, kTop, {-150, y}, {200, 80}, 42)
                               : MakeWord(page, key + "Label", r.word, kTop, {-40, y}, {420, 80}, 42);
        label->align = TextAlign::Left;
        // The switch: its track shows on or off, the knob slides between (-27, 0) and (32, 0) on it.
        Button* sw = PaddedButton(page, "ChangeSettingByValue" + key + "Button", sc->switchOff.key, kTop,
                                  {270, y}, kTrack, {190, 145}, [sc, key] { sc->ToggleSetting(key); });
        Transform* track = sw->transform().GetChild(0);
        GameObject* knob =
            MakeImage(track, std::string(r.key) + "Knob", "ui/slider_knob", kCentre, {-27, 0}, {70, 70})
                ->gameObject();
        sc->*(r.knob) = knob;
        if (r.volume) sc->*(r.slider) = VolumeSlider(page, r.volume, {72, y}, sc);
        y -= 145;
    }
    // Language: arrows around the current language's name.
    MakeWord(page, "LanguageLabel", Word::Language, kTop, {0, y + 40}, {600, 52}, 40);
    y -= 60;
    IconButton(page, "ChangeLanguageLeftSideButton", "arrow_left", kTop, {-260, y},
               [sc] { sc->ChangeLanguageLeftSide(); });
    sc->_currentLanguageText =
        MakeText(page, "_currentLanguageText", "", kTop, {0, y}, {360, 90}, 48, Palette::kAmber);
    IconButton(page, "ChangeLanguageRightSideButton", "arrow_right", kTop, {260, y},
               [sc] { sc->ChangeLanguageRightSide(); });
    // The links, two a row, their words on two lines where a language needs it; under them the progress
    // transfer's row.
    y -= 150;
    auto pages = [panel](PagePanel::Page which) {
        return [panel, which] {
            if (PagePanel* p = ContextOf(*panel).panels.Find<PagePanel>()) p->Open(which);
        };
    };
    struct Link {
        const char* name;
        Word word;
        std::function<void()> click;
    };
    const Link links[] = {{"RateUsButton", Word::RateUs, [panel] { panel->RateUs(); }},
                          {"onFeedbackClickButton", Word::ContactUs, [sc] { sc->OpenFeedbackMail(); }},
                          {"ShowPrivacyPolicyButton", Word::Privacy, pages(PagePanel::Page::Privacy)},
                          {"ShowTermsOfUseButton", Word::TermsOfUse, pages(PagePanel::Page::TermsOfUse)}};
    for (std::size_t i = 0; i < std::size(links); ++i) {
        const Link& l = links[i];
        const float x = i % 2 == 0 ? -208 : 208;
        Button* b = PaddedButton(page, l.name, ButtonKey("glass", {400, 108}), kTop, {x, y}, {400, 108},
                                 {408, 146}, l.click);
        MakeTwoLineWord(&b->transform(), std::string(l.name) + "Text", l.word, kCentre, {0, 0}, {360, 96}, 36,
                        14);
        if (i % 2 == 1) y -= 146;
    }
    if (GameController* level = ContextOf(*panel).level.get()) BuildTransferRow(page, y, TransferOf(*level));
    root->SetActive(false);
    return panel;
}

void SettingsPanel::Open() {
    GameContext& run = ContextOf(*this);
    if (PauseMenu* menu = run.panels.Find<PauseMenu>())
        if (GameObject* buttons = menu->buttons.get()) buttons->SetActive(false);
    gameObject()->SetActive(true);
    if (AdManager* a = run.ads.get()) a->HideBanner();
}

void SettingsPanel::Close() {
    if (PauseMenu* menu = ContextOf(*this).panels.Find<PauseMenu>())
        if (GameObject* buttons = menu->buttons.get()) buttons->SetActive(true);
    gameObject()->SetActive(false);
    BannerAfterClosing(*this);
}

void SettingsPanel::RateUs() {
    platform::Device* d = ContextOf(*this).services.device;
    std::string id = d ? d->ApplicationId() : std::string();
    std::string url = "market://details?id=" + id;
    if (!d || !d->OpenUrl(url)) Log::Info("ui: could not open the store page " + url);
}

} // namespace vx
