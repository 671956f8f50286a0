#include "platform/services.h"

#include <algorithm>
#include <cassert>
#include <cctype>

#include "platform/testing/memory_key_value_store.h"

namespace vx::platform {

Services& Services::Current() {
    static Services services;
    return services;
}

KeyValueStore& Services::Store() {
    Services& s = Current();
    if (!s.store) {
        // A program that forgot to hand one in still runs, from memory.
        static MemoryKeyValueStore fallback;
        s.store = &fallback;
    }
    return *s.store;
}

SystemLanguage ParseSystemLanguage(const std::string& name) {
    std::string n;
    for (char c : name)
        n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    auto starts = [&](const char* p) { return n.rfind(p, 0) == 0; };
    if (starts("english") || n == "en" || starts("en_") || starts("en-")) return SystemLanguage::English;
    if (starts("turkish") || n == "tr" || starts("tr_") || starts("tr-")) return SystemLanguage::Turkish;
    if (starts("russian") || n == "ru" || starts("ru_") || starts("ru-")) return SystemLanguage::Russian;
    if (starts("german") || n == "de" || starts("de_") || starts("de-")) return SystemLanguage::German;
    if (starts("french") || n == "fr" || starts("fr_") || starts("fr-")) return SystemLanguage::French;
    if (starts("italian") || n == "it" || starts("it_") || starts("it-")) return SystemLanguage::Italian;
    if (starts("japanese") || n == "ja" || starts("ja_") || starts("ja-")) return SystemLanguage::Japanese;
    return SystemLanguage::Other;
}

} // namespace vx::platform
