// The interface language: chosen from the device and the stored pick at start, and refreshed everywhere on a
// change.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_session.h"
#include "engine/ui.h"
#include "platform/log.h"
#include "settings/language_script.h"
#include "support/test_support.h"

namespace vx {
namespace {

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = app::MakeTemporaryDataDir();
        Log::SetEcho(false);
    }
    void TearDown() override {
        _session.reset();
        std::filesystem::remove_all(_dir);
        Log::SetEcho(true);
    }
    // Starts the game on a device set to `device`, with `stored` under "Language" unless it is empty.
    void Launch(const std::string& device, const std::string& stored = "") {
        if (!stored.empty()) {
            app::SessionConfig config;
            config.dataDir = _dir;
            app::GameSession writer(config);
            writer.store().SetString("Language", stored);
        }
        _session.reset();
        app::SessionConfig config;
        config.dataDir = _dir;
        config.language = device;
        _session = std::make_unique<app::GameSession>(config);
        _session->Step();
    }
    LanguageScript& ls() { return *LanguageScript::GetInstance(); }
    Text* Label(const std::string& name) {
        GameObject* o = _session->scene().Find(name);
        return o ? o->GetComponent<Text>() : nullptr;
    }

    std::filesystem::path _dir;
    std::unique_ptr<app::GameSession> _session;
};

TEST_F(Language, TheDeviceDecidesWhenItSpeaksOneOfOursOtherwiseThePlayersPick) {
    struct Row {
        const char* device;
        const char* stored;
        int number;
        const char* storedAfter; // "" for absent
    };
    const Row rows[] = {
        {"German", "", 0, ""}, // nothing stored, default "eng" is English; start stores nothing
        {"ENGLISH", "TURKISH", 0, "TURKISH"}, // the device wins; the pick stays stored
        {"tr_TR", "RUSSIAN", 1, "RUSSIAN"},
        {"French", "RUSSIAN", 2, "RUSSIAN"}, // a device language we do not speak: the pick decides
        {"French", "ITALY", 3, "ITALY"},     // a row with no words
        {"French", "russian", 0, "russian"}, // names are exact
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.device) + " / " + r.stored);
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        Launch(r.device, r.stored);
        EXPECT_EQ(ls()._currentLanguageNumber, r.number);
        EXPECT_EQ(_session->store().GetString("Language", ""), r.storedAfter);
    }
}

TEST_F(Language, AWordlessLanguageLeavesLabelsEmptyAndTheTaglineIsEnglishInRussian) {
    Launch("French", "ITALY");
    EXPECT_EQ(Label("TitleTagline")->text, "");
    EXPECT_EQ(ls().GetWord(2, 25), "NEW ROCKETS AND PLANETS ARE WAITING FOR YOU!");
    EXPECT_EQ(ls().GetWord(0, 99), "");
}

TEST_F(Language, AChangeReachesVisibleHiddenAndComposedLabelsButNotDynamicOnes) {
    Launch("ENGLISH");
    Text* playText = Label("GameStartButtonText");
    ASSERT_NE(playText, nullptr);
    Text* shopTitle = Label("ShopTitle"); // on the hidden shop panel
    ASSERT_NE(shopTitle, nullptr);
    GameObject* shop = _session->scene().Find("shopPanel");
    ASSERT_FALSE(shop->activeInHierarchy());

    // A dynamic label that some other code writes.
    GameObject* own =
        _session->scene().CreateObject("Own", &_session->scene().Find("firstScreen")->transform());
    own->AddComponent<RectTransform>();
    Text* dynamicText = own->AddComponent<Text>();
    auto* localizer = own->AddComponent<TextLocalizer>();
    localizer->isDynamic = true;
    localizer->wordNumber = 19;
    dynamicText->text = "12:34";
    // A subscriber that goes away before the change: the broadcast must not reach it.
    GameObject* gone = _session->scene().CreateObject("Gone", &own->transform());
    gone->AddComponent<RectTransform>();
    gone->AddComponent<Text>();
    gone->AddComponent<TextLocalizer>()->wordNumber = 19;
    _session->Step();
    const std::size_t subscribers = LanguageScript::changeLanguageDelegate.size();
    _session->scene().Destroy(gone);
    _session->Step();

    ls().ChangeLanguage(Languages::TURKISH);
    EXPECT_EQ(_session->store().GetString("Language", ""), "TURKISH");
    EXPECT_EQ(playText->text, ls().GetWord(1, 19));
    EXPECT_NE(playText->text, ls().GetWord(0, 19));
    EXPECT_EQ(dynamicText->text, "12:34");
    EXPECT_EQ(Label("FirstScreenLevelText")->text, "SEVİYE 1");
    EXPECT_LT(LanguageScript::changeLanguageDelegate.size(), subscribers);

    shop->SetActive(true);
    EXPECT_EQ(shopTitle->text, ls().GetWord(1, 29));
}

} // namespace
} // namespace vx
