#pragma once
// JSON text from outside the program or from the store, read with a bound on its nesting: the parser
// itself copes with any depth, but copying, dumping and walking a value recurse once a level, so that a
// few kilobytes of brackets would overflow the stack long after the parse.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/key_value_store.h"

namespace vx::platform {

// Far deeper than any document of the game's; shallow enough for every recursive walk of a value.
inline constexpr std::size_t kMaxJsonDepth = 64;

// The value, or a discarded one (is_discarded()) when the text is not JSON or nests arrays and objects
// deeper than `maxDepth`. Never throws.
nlohmann::json ParseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// How deeply the text nests arrays and objects, counting only brackets outside strings; stops counting
// past `stopAt`.
std::size_t JsonNesting(std::string_view text, std::size_t stopAt);

// A service's JSON object kept in the store under `key`: the object, or null when there is none. A record
// that is not a JSON object, or nests deeper than `maxDepth`, is moved to "<key>.unreadable" (kept for
// whoever wants to look, never read again) with one log line "<service>: ...; <consequence>", so that a
// record that cannot be used is not met again at every start.
nlohmann::json LoadStoredObject(KeyValueStore& store, std::string_view key, std::string_view service,
                                std::string_view consequence, std::size_t maxDepth = kMaxJsonDepth);

} // namespace vx::platform
