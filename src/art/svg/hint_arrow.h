#pragma once
// The hint's arrow: a bent line from the mouth of one rocket to the mouth of another, with its head over
// the second. Its shape depends only on where the second mouth lies from the first, in sixteenths of a
// world unit (y up), so that a board's few rocket pairs share a handful of pictures.

#include <string>
#include <string_view>

namespace vx::art {

// The largest offset either way, in sixteenths: more than any board spans.
inline constexpr int kHintArrowReach = 16 * 16;

// The picture's box in world units, relative to the arrow's start: its lower left corner and its size.
struct HintArrowBox {
    float left = 0, bottom = 0, width = 0, height = 0;
};
HintArrowBox HintArrowBoxFor(int dx16, int dy16);

// "hint_arrow/<dx>/<dy>", the offsets clamped to the reach.
std::string HintArrowKey(int dx16, int dy16);
// The SVG of a key of that form; empty for anything else.
std::string HintArrowSvgForKey(std::string_view key);

} // namespace vx::art
