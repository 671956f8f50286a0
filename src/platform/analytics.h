#pragma once
// The analytics service: events by name, each with an ordered list of parameters holding an integer or a
// text. What the service does with an event (keeping it, batching, sending) is its own business; logging one
// never fails towards the game.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vx::platform {

struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, std::string> value;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;

    // The service's predefined events.
    static constexpr const char* kLevelStart = "level_start";
    static constexpr const char* kLevelEnd = "level_end";
    static constexpr const char* kSpendVirtualCurrency = "spend_virtual_currency";
    static constexpr const char* kSelectContent = "select_content";
    static constexpr const char* kAdImpression = "ad_impression";
    // The service's predefined parameters.
    static constexpr const char* kAdSource = "ad_source";
    static constexpr const char* kAdPlatform = "ad_platform";
    static constexpr const char* kAdUnitName = "ad_unit_name";
};

} // namespace vx::platform
