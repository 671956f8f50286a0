#pragma once
// The choice of language, the words in it (languages/words.h), and the broadcast that refreshes every label.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"
#include "languages/words.h"

namespace vx {

// The languages with words; the value is the language number. A stored "ITALY", "JAPAN" or "GERMAN" (names
// the store may hold) selects the numbers 3 to 5, which have no words: every label shows an empty text.
enum class Languages : int32_t { ENGLISH = 0, TURKISH = 1, RUSSIAN = 2 };

std::string_view LanguagesName(Languages language);
// The text in capitals, for the letters of the three languages (Turkish capitals i as İ and ı as I);
// anything else is kept as it is.
std::string UpperCase(std::string_view text, bool turkish);
// The language of that exact name, or -1.
int LanguagesFromName(std::string_view name);

class Localizer : public ComponentOf<Localizer> {
public:
    std::string languageName;    // the language as stored ("ENGLISH"...)
    int32_t currentLanguage = 0; // its number, the words' column

    // Takes the run's slot for the words, if no other has it, and chooses the language.
    void Awake() override;

    // Word `wordNumber` of the numbered table in a language; empty where the table has none.
    std::string_view GetWord(int languageNumber, int wordNumber) const;
    // A word in the current language.
    std::string_view Text(Word word) const { return WordText(word, currentLanguage); }
    // Makes a language the current one, stores it and tells every subscriber of the run's language broadcast
    // (GameContext::languageChanged).
    void ChangeLanguage(Languages type);

private:
    void ChooseLanguage();
};

// Binds a label to one word.
class TextLocalizer : public ComponentOf<TextLocalizer> {
public:
    bool isDynamic = false;
    Word word = Word::LanguageName;
    bool upperCase = false; // shown in capitals, so that a menu keeps one style whatever the word table has

    void Awake() override;
    void OnEnable() override { ChangeLanguage(); }
    void ChangeLanguage();
};

} // namespace vx
