#pragma once
// One static operation per game event; each sends exactly one event to the analytics service.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace vx {

using AnalyticsParameter = platform::AnalyticsParameter;

class AnalyticsManager {
public:
    static void LevelStart(int level);
    static void LevelEnd(int level, bool success);
    // The deal of the day's start and end, as a level's, by its day (days from 1970-01-01).
    static void DailyStart(int64_t day);
    static void DailyEnd(int64_t day, bool success);
    static void ExtraTube(int level);
    static void ExtraTime(int level);
    static void NoTimeRevive(int level, bool taken);
    static void CoinBonus(int level, bool taken);
    static void CaseOpen(int level, bool taken);
    static void Refresh(int level);
    // A booster asked for: `item` with the level, and whether it was taken when the item's event says so.
    static void Spend(const char* item, int level, bool withTaken);
    static void PurchasedBallType(const std::string& type);
    static void PurchasedThemeType(const std::string& type);
    static void SelectedBallType(const std::string& type);
    static void SelectedThemeType(const std::string& type);
    // `platform` is the running platform's name as the device spells it; `appName` the promoted game's.
    static void CrossMarketingShow(const std::string& platform, const std::string& appName);
    static void CrossMarketingClick(const std::string& platform, const std::string& appName);

    // The deal of the day's own events.
    static constexpr const char* kDailyStart = "daily_start";
    static constexpr const char* kDailyEnd = "daily_end";

    // Wire names of the service's predefined events and parameters.
    static constexpr const char* kLevelStart = platform::Analytics::kLevelStart;
    static constexpr const char* kLevelEnd = platform::Analytics::kLevelEnd;
    static constexpr const char* kSpendVirtualCurrency = platform::Analytics::kSpendVirtualCurrency;
    static constexpr const char* kSelectContent = platform::Analytics::kSelectContent;
    static constexpr const char* kAdImpression = platform::Analytics::kAdImpression;
    static constexpr const char* kAdSource = platform::Analytics::kAdSource;
    static constexpr const char* kAdPlatform = platform::Analytics::kAdPlatform;
    static constexpr const char* kAdUnitName = platform::Analytics::kAdUnitName;

private:
    static void Send(const char* event, std::vector<AnalyticsParameter> parameters);
};

} // namespace vx
