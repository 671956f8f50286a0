/*
 * Measures nesting in a flat scan before the parser runs, so that a value too deep for recursive
 * handling is never built. ParseJson and LoadStoredObject both rely on that scan; the latter also
 * moves an unusable record to another key, so that the next load finds none.
 */
#include "platform/json_text.h"

#include <string>

#include "platform/log.h"

namespace vx::platform {

std::size_t JsonNesting(std::string_view text, std::size_t stopAt) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // One level past the limit is enough for the callers, which only test for more than
            // it.
            if (deepest > stopAt) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json ParseJson(std::string_view text, std::size_t maxDepth) {
    if (JsonNesting(text, maxDepth) > maxDepth) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::json LoadStoredObject(KeyValueStore& store, std::string_view key, std::string_view service,
                                std::string_view consequence, std::size_t maxDepth) {
    if (!store.HasKey(key)) return nullptr;
    const std::string text = store.GetString(key);
    std::string why;
    if (JsonNesting(text, maxDepth) > maxDepth) {
        why = "it nests deeper than " + std::to_string(maxDepth) + " levels";
    } else {
        nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        if (!record.is_discarded() && record.is_object()) return record;
        why = "it is not a JSON object";
    }
    const std::string aside = std::string(key) + ".unreadable";
    // The copy is stored before the original is deleted, so a stop between the two loses nothing.
    // An earlier copy under that name is overwritten.
    store.SetString(aside, text);
    store.DeleteKey(key);
    Log::Warning(std::string(service) + ": the stored record '" + std::string(key) + "' is unreadable (" +
                 why + "); " + std::string(consequence) + "; it is kept aside as '" + aside + "'");
    return nullptr;
}

} // namespace vx::platform
