#pragma once
// One static operation per game event; each sends exactly one event to the analytics service.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vx {

struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, std::string> value;
};

class AnalyticsManager {
public:
    static void LevelStart(int level);
    static void LevelEnd(int level, bool success);
    static void ExtraTube(int level);
    static void ExtraTime(int level);
    static void NoTimeRevive(int level, bool isTaked);
    static void CoinBonus(int level, bool isTaked);
    static void CaseOpen(int level, bool isTaked);
    static void Refresh(int level);
    static void PurchasedBallType(const std::string& type);
    static void PurchasedThemeType(const std::string& type);
    static void SelectedBallType(const std::string& type);
    static void SelectedThemeType(const std::string& type);
    static void CrossMarketingShow(const std::string& platform, const std::string& appName);
    static void CrossMarketingClick(const std::string& platform, const std::string& appName);

    // Wire names of the service's predefined events and parameters.
    static constexpr const char* kLevelStart = "level_start";
    static constexpr const char* kLevelEnd = "level_end";
    static constexpr const char* kSpendVirtualCurrency = "spend_virtual_currency";
    static constexpr const char* kSelectContent = "select_content";
    static constexpr const char* kAdImpression = "ad_impression";

private:
    static void Send(const char* event, std::vector<AnalyticsParameter> parameters);
};

} // namespace vx
