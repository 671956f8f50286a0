#pragma once
// The word table in three languages, the choice of language, and the broadcast that refreshes every label.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"

namespace vx {

enum class Languages : int32_t { ENGLISH = 0, TURKISH = 1, RUSSIAN = 2, ITALY = 3, JAPAN = 4, GERMAN = 5 };

std::string_view LanguagesName(Languages language);
// The text in capitals, for the letters of the three languages (Turkish capitals i as İ and ı as I);
// anything else is kept as it is.
std::string UpperCase(std::string_view text, bool turkish);
// The language of that exact name, or -1.
int LanguagesFromName(std::string_view name);

// A multicast list of callbacks; a subscriber's callback goes with its object.
class LanguageBroadcast {
public:
    void Add(Component* subscriber, std::function<void()> callback);
    void Invoke();
    void Clear() { _entries.clear(); }
    std::size_t size() const;

private:
    struct Entry {
        Ref<GameObject> owner; // empty for subscribers that are not scene objects
        bool hasOwner = false;
        std::function<void()> callback;
    };
    std::vector<Entry> _entries;
};

class LanguageScript : public ComponentOf<LanguageScript> {
public:
    static constexpr int kRows = 100, kColumns = 100;

    static LanguageBroadcast changeLanguageDelegate;
    static LanguageScript* GetInstance() { return _instance.get(); }

    std::string _currentLanguage;
    int32_t _currentLanguageNumber = 0;

    LanguageScript();
    void Awake() override;

    const std::string& GetWord(int languageNumber, int wordNumber) const;
    int32_t GetLanguageNumber() const { return _currentLanguageNumber; }
    void ChangeLanguage(Languages type);

private:
    void LanguageNumberControl();
    void FillWords();
    static Ref<LanguageScript> _instance;
    std::vector<std::string> words; // kRows x kColumns, row-major
};

// Binds a label to one word of the table.
class TextLocalizer : public ComponentOf<TextLocalizer> {
public:
    bool isDynamic = false;
    int32_t wordNumber = 0;
    bool upperCase = false; // shown in capitals, so that a menu keeps one style whatever the word table has

    void Awake() override;
    void OnEnable() override { ChangeLanguage(); }
    void ChangeLanguage();
};

} // namespace vx
