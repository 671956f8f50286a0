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

namespace vx {

using namespace kit;

// Every control is a finger's height (144 canvas units) and no two touch.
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
    };
    const Row rows[] = {
        {"Notification", Word::Notification, "notification_on", &SettingsController::notificationSlider},
        {"Vibration", Word::Vibration, "vibration_on", &SettingsController::vibrationSlider},
        {"Sounds", Word::Sound, "sound_on", &SettingsController::soundsSlider},
        {"Music", Word::Music, "music_on", &SettingsController::musicSlider}};
    float y = -234;
    for (const Row& r : rows) {
        std::string key = r.key;
        MakeImage(page, key + "Icon", std::string("icon/") + r.icon, kTop, {-320, y}, {80, 80});
        Text* label = MakeWord(page, key + "Label", r.word, kTop, {-60, y}, {380, 80}, 42);
        label->align = TextAlign::Left;
        // The switch: its track shows on or off, the knob slides between (-27, 0) and (32, 0) on it.
        Button* sw = PaddedButton(page, "ChangeSettingByValue" + key + "Button", sc->switchOff.key, kTop,
                                  {270, y}, kTrack, {190, 146}, [sc, key] { sc->ToggleSetting(key); });
        Transform* track = sw->transform().GetChild(0);
        GameObject* knob =
            MakeImage(track, std::string(r.key) + "Knob", "ui/slider_knob", kCentre, {-27, 0}, {70, 70})
                ->gameObject();
        sc->*(r.knob) = knob;
        y -= 148;
    }
    // Language: arrows around the current language's name.
    MakeWord(page, "LanguageLabel", Word::Language, kTop, {0, y + 46}, {600, 52}, 40);
    y -= 60;
    IconButton(page, "ChangeLanguageLeftSideButton", "arrow_left", kTop, {-260, y},
               [sc] { sc->ChangeLanguageLeftSide(); });
    sc->_currentLanguageText =
        MakeText(page, "_currentLanguageText", "", kTop, {0, y}, {360, 90}, 48, Palette::kAmber);
    IconButton(page, "ChangeLanguageRightSideButton", "arrow_right", kTop, {260, y},
               [sc] { sc->ChangeLanguageRightSide(); });
    // The links, one a row: the longest of them in Russian needs the whole width.
    y -= 154;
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
    for (const Link& l : links) {
        Button* b = PaddedButton(page, l.name, ButtonKey("glass", {720, 108}), kTop, {0, y}, {720, 108},
                                 {720, 146}, l.click);
        MakeWord(&b->transform(), std::string(l.name) + "Text", l.word, kCentre, {0, 0}, {680, 80}, 40);
        y -= 148;
    }
    // Under the links, the progress transfer's row.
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
