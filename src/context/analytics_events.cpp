/*
 * Turns moments of play, purchases and cross-promotion into named analytics events with typed
 * parameters. The public methods differ only in the event name and the parameter list they build;
 * they all pass these to Send, which records the event in the service log and then hands it to the
 * platform's analytics, if there is one. Nothing is kept between calls, so pairing a start with
 * its end is left to whoever reads the events.
 */
#include "context/analytics_events.h"

#include "platform/calendar.h"
#include "platform/service_log.h"
#include "platform/services.h"

namespace vx {
namespace {

const char* YesNo(bool b) {
    return b ? "True" : "False";
}

} // namespace

// The log gets flat text such as level_name=12, while the analytics service gets the typed list.
// Only the text is moved away, so the parameters are still whole for the second use.
void AnalyticsEvents::Send(const char* event, std::vector<AnalyticsParameter> parameters) {
    std::vector<std::string> args;
    args.reserve(parameters.size());
    for (const AnalyticsParameter& p : parameters) {
        // A value that is not an integer is taken to be a string; std::get would throw if the
        // variant held some third type.
        if (const auto* i = std::get_if<int64_t>(&p.value))
            args.push_back(p.name + "=" + std::to_string(*i));
        else
            args.push_back(p.name + "=" + std::get<std::string>(p.value));
    }
    // Recording comes before the null check, so the log shows the event even when no analytics
    // service is present.
    ServiceLog::Record("analytics", event, std::move(args));
    if (platform::Analytics* analytics = _services.analytics) analytics->LogEvent(event, parameters);
}

// The relaxed flag is added only when true, so its absence means an ordinary level: level 7 sends
// level_name=7, and relaxed=True is added in relaxed play.
void AnalyticsEvents::LevelStart(int level, bool relaxed) {
    std::vector<AnalyticsParameter> parameters{{"level_name", int64_t{level}}};
    if (relaxed) parameters.push_back({"relaxed", std::string(YesNo(true))});
    Send(kLevelStart, std::move(parameters));
}
// Unlike relaxed, success is sent in both cases: losing level 7 in ordinary play gives
// level_name=7 and success=False.
void AnalyticsEvents::LevelEnd(int level, bool success, bool relaxed) {
    std::vector<AnalyticsParameter> parameters{{"level_name", int64_t{level}},
                                               {"success", std::string(YesNo(success))}};
    if (relaxed) parameters.push_back({"relaxed", std::string(YesNo(true))});
    Send(kLevelEnd, std::move(parameters));
}
// The day number is sent as the text DateText makes of it, so daily_date is a string where
// level_name is an integer.
void AnalyticsEvents::DailyStart(int64_t day, bool relaxed) {
    std::vector<AnalyticsParameter> parameters{{"daily_date", platform::DateText(day)}};
    if (relaxed) parameters.push_back({"relaxed", std::string(YesNo(true))});
    Send(kDailyStart, std::move(parameters));
}
void AnalyticsEvents::DailyEnd(int64_t day, bool success, bool relaxed) {
    std::vector<AnalyticsParameter> parameters{{"daily_date", platform::DateText(day)},
                                               {"success", std::string(YesNo(success))}};
    if (relaxed) parameters.push_back({"relaxed", std::string(YesNo(true))});
    Send(kDailyEnd, std::move(parameters));
}
// The spending events share one event name; the parameter's name tells what was bought and its
// value is the level.
void AnalyticsEvents::ExtraTube(int level) {
    Send(kSpendVirtualCurrency, {{"item_name_extra_tube", int64_t{level}}});
}
void AnalyticsEvents::ExtraTime(int level) {
    Send(kSpendVirtualCurrency, {{"item_name_extra_time", int64_t{level}}});
}
// Sent for a refused offer too, with isTaked=False, so counting these events alone does not count
// revives.
void AnalyticsEvents::NoTimeRevive(int level, bool taken) {
    Send(kSpendVirtualCurrency,
         {{"item_name_noTimeRevive", int64_t{level}}, {"isTaked", std::string(YesNo(taken))}});
}
void AnalyticsEvents::CoinBonus(int level, bool taken) {
    Send(kSpendVirtualCurrency,
         {{"item_name_coin_bonus", int64_t{level}}, {"isTaked", std::string(YesNo(taken))}});
}
void AnalyticsEvents::CaseOpen(int level, bool taken) {
    Send(kSpendVirtualCurrency,
         {{"item_name_case_open", int64_t{level}}, {"isTaked", std::string(YesNo(taken))}});
}
// The item becomes the parameter's name. The flag decides whether isTaked is attached at all, and
// when attached it is True; a refusal cannot be reported through here.
void AnalyticsEvents::Spend(const char* item, int level, bool withTaken) {
    std::vector<AnalyticsParameter> parameters{{item, int64_t{level}}};
    if (withTaken) parameters.push_back({"isTaked", std::string(YesNo(true))});
    Send(kSpendVirtualCurrency, std::move(parameters));
}
// The level is ignored; every restart sends the same content_type=restart.
void AnalyticsEvents::Refresh(int /*level*/) {
    Send(kSelectContent, {{"content_type", std::string("restart")}});
}
void AnalyticsEvents::PurchasedBallType(const std::string& type) {
    Send(kSpendVirtualCurrency, {{"item_name_purchased_ball_type", type}});
}
void AnalyticsEvents::PurchasedThemeType(const std::string& type) {
    Send(kSpendVirtualCurrency, {{"item_name_purchased_theme_type", type}});
}
// Choosing a type goes out under the same event as buying one, so only the parameter name
// separates the two.
void AnalyticsEvents::SelectedBallType(const std::string& type) {
    Send(kSpendVirtualCurrency, {{"item_name_selected_ball_type", type}});
}
void AnalyticsEvents::SelectedThemeType(const std::string& type) {
    Send(kSpendVirtualCurrency, {{"item_name_selected_theme_type", type}});
}
void AnalyticsEvents::CrossMarketingShow(const std::string& platform, const std::string& appName) {
    Send(kAdImpression,
         {{kAdSource, std::string("CrossMarketingShow")}, {kAdPlatform, platform}, {kAdUnitName, appName}});
}
// A click shares the impression event with a showing; the ad source value is what tells them
// apart.
void AnalyticsEvents::CrossMarketingClick(const std::string& platform, const std::string& appName) {
    Send(kAdImpression,
         {{kAdSource, std::string("CrossMarketingClick")}, {kAdPlatform, platform}, {kAdUnitName, appName}});
}

} // namespace vx
