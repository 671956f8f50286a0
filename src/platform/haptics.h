#pragma once
// The device's haptic motor: named patterns only. A device without one plays nothing; there is no fallback to
// a plain vibration and no game-controller rumble.

#include <string_view>

namespace vx::platform {

enum class HapticPattern { Selection, Success, Failure, LightImpact, MediumImpact, HeavyImpact };

constexpr std::string_view HapticPatternName(HapticPattern p) {
    switch (p) {
    case HapticPattern::Selection:
        return "Selection";
    case HapticPattern::Success:
        return "Success";
    case HapticPattern::Failure:
        return "Failure";
    case HapticPattern::LightImpact:
        return "LightImpact";
    case HapticPattern::MediumImpact:
        return "MediumImpact";
    case HapticPattern::HeavyImpact:
        return "HeavyImpact";
    }
    return "?";
}

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(HapticPattern pattern) = 0;
};

} // namespace vx::platform
