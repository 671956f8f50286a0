// The interface language: chosen from the device and the stored pick at start, and refreshed everywhere on a
// change.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/game_session.h"
#include "engine/ui.h"
#include "languages/localizer.h"
#include "platform/device.h"
#include "platform/log.h"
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
    Localizer& ls() { return *_session->context().words.get(); }
    Text* Label(const std::string& name) {
        GameObject* o = _session->scene().Find(name);
        return o ? o->GetComponent<Text>() : nullptr;
    }

    std::filesystem::path _dir;
    std::unique_ptr<app::GameSession> _session;
};

TEST(UpperCaseWords, EachLanguageInCapitals) {
    struct Row {
        const char* word;
        bool turkish;
        const char* upper;
    };
    const Row rows[] = {
        {"No, Thanks", false, "NO, THANKS"},
        {"Continue", false, "CONTINUE"},
        {"Dil", true, "D\u0130L"}, // a Turkish i keeps its dot
        {"Hay\u0131r Te\u015fekk\u00fcrler", true,
         "HAYIR TE\u015eEKK\u00dcRLER"}, // dotless i, s and u with marks
        {"Oyunlar\u0131m\u0131z\u0131 Deneyin", true, "OYUNLARIMIZI DENEY\u0130N"},
        {"\u00e7\u00f6\u011f", true, "\u00c7\u00d6\u011e"},
        {"\u042f\u0437\u044b\u043a", false, "\u042f\u0417\u042b\u041a"}, // Russian
        {"\u041d\u0435\u0442,\u0441\u043f\u0430\u0441\u0438\u0431\u043e \u0451", false,
         "\u041d\u0415\u0422,\u0421\u041f\u0410\u0421\u0418\u0411\u041e \u0401"},
        {"%20 +200 x2", false, "%20 +200 X2"},
        {"\xe2\x9c\x93 \xff", false, "\xe2\x9c\x93 \xff"}, // other signs and stray bytes pass as they are
    };
    for (const Row& r : rows)
        EXPECT_EQ(UpperCase(r.word, r.turkish), r.upper) << r.word;
}

// A language the player chose in the settings is kept at every start; the device's decides until then.
TEST_F(Language, ThePlayersChoiceWinsAndTheDeviceDecidesUntilThereIsOne) {
    struct Row {
        const char* device;
        const char* stored;
        int number;
        const char* storedAfter; // "" for absent
    };
    const Row rows[] = {
        {"German", "", 0, ""},                // nothing stored, a language we do not speak: English
        {"tr_TR", "", 1, ""},                 // nothing chosen: the device's, and start stores nothing
        {"ENGLISH", "TURKISH", 1, "TURKISH"}, // the player's choice wins over the device's
        {"tr_TR", "RUSSIAN", 2, "RUSSIAN"},
        {"French", "RUSSIAN", 2, "RUSSIAN"},
        {"ru_RU", "ITALY", 2, "ITALY"},       // a stored row with no words is no choice: the device's
        {"French", "ITALY", 3, "ITALY"},      // ... unless the device speaks none of ours either
        {"ru_RU", "russian", 2, "russian"},   // names are exact: no choice
        {"French", "russian", 0, "russian"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.device) + " / " + r.stored);
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        Launch(r.device, r.stored);
        EXPECT_EQ(ls().currentLanguage, r.number);
        EXPECT_EQ(_session->store().GetString("Language", ""), r.storedAfter);
    }
}

// The desktop's language as gettext reads its environment.
TEST(DesktopLocale, FollowsLanguageThenLcAllThenLcMessagesThenLang) {
    struct Row {
        std::map<std::string, std::string> env;
        const char* locale;
        platform::SystemLanguage language;
    };
    using L = platform::SystemLanguage;
    const Row rows[] = {
        {{{"LANG", "en_US.UTF-8"}}, "en_US.UTF-8", L::English},
        {{{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "C"}}, "ru_RU.UTF-8", L::Russian},
        {{{"LC_MESSAGES", "tr_TR.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, "tr_TR.UTF-8", L::Turkish},
        {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "tr_TR"}, {"LANG", "en_US"}}, "ru_RU.UTF-8", L::Russian},
        {{{"LANGUAGE", "tr:en"}, {"LANG", "en_US.UTF-8"}}, "tr", L::Turkish},
        {{{"LANGUAGE", "ru"}, {"LANG", "C.UTF-8"}}, "", L::Other}, // a C locale: LANGUAGE counts for nothing
        {{{"LANGUAGE", ":ru"}, {"LANG", "de_DE"}}, "de_DE", L::German},
        {{{"LC_ALL", ""}, {"LANG", "ru_RU"}}, "ru_RU", L::Russian}, // set but empty is unset
        {{{"LANG", "POSIX"}}, "", L::Other},
        {{}, "", L::Other},
    };
    for (const Row& r : rows) {
        const std::string locale = platform::DesktopLocale([&](const char* name) -> const char* {
            const auto it = r.env.find(name);
            return it == r.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(locale, r.locale);
        EXPECT_EQ(locale.empty() ? L::Other : platform::ParseSystemLanguage(locale), r.language) << locale;
    }
}

TEST_F(Language, AWordlessLanguageLeavesLabelsEmptyAndTheTaglineIsEnglishInRussian) {
    Launch("French", "ITALY");
    EXPECT_EQ(Label("TitleTagline")->text, "");
    EXPECT_EQ(ls().GetWord(2, 25), "NEW ROCKETS AND PLANETS ARE WAITING FOR YOU!");
    EXPECT_EQ(ls().GetWord(0, 99), "");
}

// The numbered table keeps the numbers it has no word for empty, in every language: the game's own texts
// (the dead-end notice) are reached by name, never by a number of the table.
TEST(Words, NumbersPastTheTableAreEmptyAndOurOwnTextsHaveAllThreeLanguages) {
    for (int language = 0; language < 6; ++language)
        for (int number : {-1, 32, 33, 50, 99, 100, 101, 1000}) {
            SCOPED_TRACE("language " + std::to_string(language) + ", word " + std::to_string(number));
            EXPECT_EQ(NumberedWord(language, number), "");
        }
    EXPECT_EQ(NumberedWord(0, 22), "LEVEL");
    EXPECT_EQ(NumberedWord(1, 31), "Oyunlarımızı Deneyin");
    for (Word own : {Word::DeadEndNotice, Word::Rewind})
        for (int language = 0; language < kLanguagesWithWords; ++language)
            EXPECT_NE(WordText(own, language), "")
                << "word " << static_cast<int>(own) << ", language " << language;
    EXPECT_EQ(WordText(Word::DeadEndNotice, 0), "No way out: undo or add a rocket");
    EXPECT_EQ(WordText(Word::Rewind, 2), "ОТМОТАТЬ");
    EXPECT_EQ(WordText(Word::Rewind, 3), ""); // a language without words
}

TEST_F(Language, TheDeadEndNoticeSpeaksEachLanguage) {
    Launch("tr_TR");
    _session->scene().Find("DeadEndNotice")->SetActive(true);
    EXPECT_EQ(Label("DeadEndText")->text, UpperCase("Çıkış yok: geri al ya da roket ekle", true));
    EXPECT_EQ(Label("RewindButtonText")->text, UpperCase("GERİ SAR", true));
    ls().ChangeLanguage(Languages::RUSSIAN);
    EXPECT_EQ(Label("DeadEndText")->text, UpperCase("Выхода нет: отмени ход или добавь ракету", false));
    EXPECT_EQ(Label("RewindButtonText")->text, "ОТМОТАТЬ");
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
    localizer->word = Word::Play;
    dynamicText->text = "12:34";
    // A subscriber that goes away before the change: the broadcast must not reach it.
    GameObject* gone = _session->scene().CreateObject("Gone", &own->transform());
    gone->AddComponent<RectTransform>();
    gone->AddComponent<Text>();
    gone->AddComponent<TextLocalizer>()->word = Word::Play;
    _session->Step();
    const std::size_t subscribers = _session->context().languageChanged.size();
    _session->scene().Destroy(gone);
    _session->Step();

    ls().ChangeLanguage(Languages::TURKISH);
    EXPECT_EQ(_session->store().GetString("Language", ""), "TURKISH");
    EXPECT_EQ(playText->text, ls().GetWord(1, 19));
    EXPECT_NE(playText->text, ls().GetWord(0, 19));
    EXPECT_EQ(dynamicText->text, "12:34");
    EXPECT_EQ(Label("FirstScreenLevelText")->text, "SEVİYE 1");
    EXPECT_LT(_session->context().languageChanged.size(), subscribers);

    shop->SetActive(true);
    EXPECT_EQ(shopTitle->text, ls().GetWord(1, 29));
}

} // namespace
} // namespace vx
