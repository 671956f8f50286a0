#include "platform/services.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace vx::platform {

namespace {

// Reads give the defaults and writes go nowhere: what a scene without a run stores.
class NoStore final : public KeyValueStore {
public:
    int32_t GetInt(std::string_view, int32_t defaultValue) override { return defaultValue; }
    void SetInt(std::string_view, int32_t) override {}
    std::string GetString(std::string_view, std::string_view defaultValue) override {
        return std::string(defaultValue);
    }
    void SetString(std::string_view, std::string_view) override {}
    bool HasKey(std::string_view) override { return false; }
    void DeleteKey(std::string_view) override {}
    std::vector<std::string> Keys(std::string_view) override { return {}; }
};

} // namespace

KeyValueStore& StoreOf(Services* services) {
    if (services && services->store) return *services->store;
    // One instance can serve every caller because it holds no state, and being static it outlives
    // the reference returned.
    static NoStore none;
    return none;
}

int64_t TodayOf(Services* services) {
    if (services && services->calendar) return services->calendar->Today();
    return SystemCalendar().Today();
}

SystemLanguage ParseSystemLanguage(const std::string& name) {
    std::string n;
    // `tolower` is undefined for negative values, which a plain `char` of a UTF-8 text can have;
    // hence the cast to unsigned.
    for (char c : name)
        n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    auto starts = [&](const char* p) { return n.rfind(p, 0) == 0; };
    // A full name matches as a prefix, but a two-letter code must stand alone or be followed by a
    // separator: "fr_CA" is French, while "frr_DE" is not and ends as `Other`.
    if (starts("english") || n == "en" || starts("en_") || starts("en-")) return SystemLanguage::English;
    if (starts("turkish") || n == "tr" || starts("tr_") || starts("tr-")) return SystemLanguage::Turkish;
    if (starts("russian") || n == "ru" || starts("ru_") || starts("ru-")) return SystemLanguage::Russian;
    if (starts("german") || n == "de" || starts("de_") || starts("de-")) return SystemLanguage::German;
    if (starts("french") || n == "fr" || starts("fr_") || starts("fr-")) return SystemLanguage::French;
    if (starts("italian") || n == "it" || starts("it_") || starts("it-")) return SystemLanguage::Italian;
    if (starts("japanese") || n == "ja" || starts("ja_") || starts("ja-")) return SystemLanguage::Japanese;
    return SystemLanguage::Other;
}

std::string DesktopLocale(const std::function<const char*(const char*)>& variable) {
    auto read = [&](const char* name) {
        const char* v = variable(name);
        return std::string(v ? v : "");
    };
    std::string locale;
    // The first variable that is not empty wins; one set to an empty text counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = read(name); !locale.empty()) break;
    // Cuts the encoding and modifier for the test only: "C.UTF-8" becomes "C" and counts as plain.
    const std::string base = locale.substr(0, locale.find_first_of(".@"));
    const bool plain = base.empty() || base == "C" || base == "POSIX";
    const std::string list = read("LANGUAGE");
    // LANGUAGE counts only beside a real locale: with LANG "de_DE.UTF-8" and LANGUAGE "tr:en" the
    // answer is "tr", but with LANG "C" it is empty. A list starting with a colon has no first
    // entry, so the locale is returned, its encoding included.
    if (!plain && !list.empty()) {
        const std::string first = list.substr(0, list.find(':'));
        if (!first.empty()) return first;
    }
    return plain ? std::string() : locale;
}

} // namespace vx::platform
