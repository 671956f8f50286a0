#include "languages/localizer.h"

#include "context/game_context.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/services.h"

namespace vx {

namespace {

// The names the store may hold, by language number; only the first three have words.
constexpr std::string_view kLanguageNames[] = {"ENGLISH", "TURKISH", "RUSSIAN", "ITALY", "JAPAN", "GERMAN"};

} // namespace

std::string_view LanguagesName(Languages language) {
    auto i = static_cast<std::size_t>(language);
    return i < std::size(kLanguageNames) ? kLanguageNames[i] : std::string_view();
}

int LanguagesFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kLanguageNames); ++i)
        if (kLanguageNames[i] == name) return static_cast<int>(i);
    return -1;
}

std::string UpperCase(std::string_view text, bool turkish) {
    std::string out;
    out.reserve(text.size());
    auto put = [&out](uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Only one- and two-byte letters change; longer sequences and stray bytes pass as they are.
        if (b < 0x80) {
            if (b == 'i' && turkish)
                put(0x130);
            else
                put(b >= 'a' && b <= 'z' ? b - 32 : b);
            ++i;
            continue;
        }
        if ((b & 0xe0) != 0xc0 || i + 1 >= text.size() ||
            (static_cast<unsigned char>(text[i + 1]) & 0xc0) != 0x80) {
            out += text[i];
            ++i;
            continue;
        }
        uint32_t c = ((b & 0x1fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3fu);
        i += 2;
        if ((c >= 0xe0 && c <= 0xfe && c != 0xf7) || (c >= 0x430 && c <= 0x44f))
            c -= 0x20; // Latin-1 letters (ç, ö, ü) and the Cyrillic alphabet
        else if (c >= 0x450 && c <= 0x45f)
            c -= 0x50; // ё and the other Cyrillic letters with marks
        else if (c == 0x11f || c == 0x15f)
            c -= 1; // ğ, ş
        else if (c == 0x131)
            c = 'I'; // dotless ı
        put(c);
    }
    return out;
}

// ---- Localizer ----

void Localizer::Awake() {
    GameContext& context = ContextOf(*this);
    if (!context.words) context.words = this;
    languageName = platform::StoreOf(&context.services).GetString("Language", "eng");
    ChooseLanguage();
}

void Localizer::ChooseLanguage() {
    // A language the player chose with the settings' arrows (one of those with words) is kept: the device's
    // language decides only while there is no such choice.
    const int stored = LanguagesFromName(languageName);
    if (stored >= 0 && stored < kLanguagesWithWords &&
        platform::StoreOf(&ContextOf(*this).services).HasKey("Language")) {
        currentLanguage = stored;
        return;
    }
    platform::SystemLanguage device = platform::SystemLanguage::Other;
    if (platform::Device* d = ContextOf(*this).services.device) device = d->Language();
    if (device == platform::SystemLanguage::English)
        languageName = "ENGLISH";
    else if (device == platform::SystemLanguage::Turkish)
        languageName = "TURKISH";
    else if (device == platform::SystemLanguage::Russian)
        languageName = "RUSSIAN";
    int n = LanguagesFromName(languageName);
    currentLanguage = n < 0 ? 0 : n;
}

std::string_view Localizer::GetWord(int languageNumber, int wordNumber) const {
    return NumberedWord(languageNumber, wordNumber);
}

void Localizer::ChangeLanguage(Languages type) {
    currentLanguage = static_cast<int32_t>(type);
    languageName = std::string(LanguagesName(type));
    GameContext& context = ContextOf(*this);
    platform::StoreOf(&context.services).SetString("Language", languageName);
    context.languageChanged.Invoke();
}

// ---- TextLocalizer ----

void TextLocalizer::Awake() {
    ContextOf(*this).languageChanged.Add(this, [this] { ChangeLanguage(); });
}

void TextLocalizer::ChangeLanguage() {
    if (isDynamic) return;
    Localizer* ls = ContextOf(*this).words.get();
    Text* label = gameObject()->GetComponent<Text>();
    if (!ls || !label) return;
    const std::string_view text = ls->Text(word);
    label->text = upperCase ? UpperCase(text, ls->currentLanguage == static_cast<int>(Languages::TURKISH))
                            : std::string(text);
}

} // namespace vx
