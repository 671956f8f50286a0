#pragma once
// One operation per game event; each sends exactly one event to the run's analytics service.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/services.h"

namespace vx {

using AnalyticsParameter = platform::AnalyticsParameter;

class AnalyticsEvents {
public:
    explicit AnalyticsEvents(const platform::Services& services) : _services(services) {}

    // A level the player played relaxed (without its clock) says so: "relaxed" = "True" after the others.
    void LevelStart(int level, bool relaxed = false);
    void LevelEnd(int level, bool success, bool relaxed = false);
    // The deal of the day's start and end, as a level's, by its day (days from 1970-01-01).
    void DailyStart(int64_t day, bool relaxed = false);
    void DailyEnd(int64_t day, bool success, bool relaxed = false);
    void ExtraTube(int level);
    void ExtraTime(int level);
    void NoTimeRevive(int level, bool taken);
    void CoinBonus(int level, bool taken);
    void CaseOpen(int level, bool taken);
    void Refresh(int level);
    // A booster asked for: `item` with the level, and whether it was taken when the item's event says so.
    void Spend(const char* item, int level, bool withTaken);
    void PurchasedBallType(const std::string& type);
    void PurchasedThemeType(const std::string& type);
    void SelectedBallType(const std::string& type);
    void SelectedThemeType(const std::string& type);
    // `platform` is the running platform's name as the device spells it; `appName` the promoted game's.
    void CrossMarketingShow(const std::string& platform, const std::string& appName);
    void CrossMarketingClick(const std::string& platform, const std::string& appName);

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
    void Send(const char* event, std::vector<AnalyticsParameter> parameters);
    const platform::Services& _services;
};

} // namespace vx
