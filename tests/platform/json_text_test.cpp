// JSON from outside and from the store read with a bound on its depth: documents nested past the bound are
// refused as garbage is, and a stored record that cannot be read is set aside once instead of being met,
// and crashed on, at every start.

#include "platform/json_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/build_settings.h"
#include "platform/local/local_messaging.h"
#include "platform/local/local_notifications.h"
#include "platform/log.h"
#include "platform/testing/memory_key_value_store.h"
#include "remote/cross_marketing_controller.h"

namespace vx::platform {
namespace {

std::string Nested(std::size_t depth, const std::string& inside = "1") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += i % 2 ? "[" : "{\"k\":";
    text += inside;
    for (std::size_t i = depth; i-- > 0;)
        text += i % 2 ? "]" : "}";
    return text;
}

TEST(JsonText, NestingIsCountedOutsideStringsAndBoundedAtTheLimit) {
    struct Row {
        std::string text;
        bool readable;
    };
    const Row rows[] = {
        {Nested(kMaxJsonDepth), true},
        {Nested(kMaxJsonDepth + 1), false},
        {Nested(100000), false},
        {std::string(200000, '['), false},                         // never closed
        {"{\"k\": \"" + std::string(1000, '[') + "\"}", true},     // brackets inside a string
        {"{\"k\": \"\\\"" + std::string(1000, '{') + "\"}", true}, // after an escaped quote
        {"]]]]{\"k\": 1}", false},                                 // stray closers are not credit
        {"not json", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.substr(0, 40));
        EXPECT_EQ(!ParseJson(row.text).is_discarded(), row.readable);
    }
}

TEST(JsonText, DeepTextFromOutsideIsRefusedWithOneLine) {
    Log::SetEcho(false);
    Log::Clear();
    const std::string deep = "{\"servicesAddress\": \"x\", \"more\": " + Nested(50000) + "}";
    EXPECT_EQ(BuildSettings::Parse(deep, "deep.json").servicesAddress, BuildSettings().servicesAddress);
    EXPECT_EQ(Log::Count("settings: deep.json is not a JSON object"), 1u);
    const CrossMarketingParse parsed =
        ParseCrossMarketingAds("{\"Enable\": true, \"Ads\": [" + Nested(50000) + "]}");
    EXPECT_FALSE(parsed.ok);
    Log::SetEcho(true);
}

TEST(JsonText, AStoredRecordThatCannotBeReadIsSetAsideOnce) {
    struct Row {
        const char* service;
        std::string key;
        std::function<void(KeyValueStore&)> start; // the service as a start of the game makes it
    };
    const Row rows[] = {
        {"messaging", std::string(LocalMessaging::kStoreKey),
         [](KeyValueStore& store) { LocalMessaging(store, nullptr, {}); }},
        {"notifications", std::string(LocalNotifications::kStoreKey),
         [](KeyValueStore& store) {
             LocalNotifications::Options options;
             options.busAddress = "";
             LocalNotifications notifications(store, options);
         }},
    };
    Log::SetEcho(false);
    for (const Row& row : rows) {
        for (const std::string& text :
             {Nested(100000), std::string("{\"token\": [trunc"), std::string("[1]")}) {
            SCOPED_TRACE(std::string(row.service) + ": " + text.substr(0, 30));
            MemoryKeyValueStore store;
            store.SetString(row.key, text);
            Log::Clear();
            row.start(store);
            EXPECT_EQ(Log::Count(std::string(row.service) + ": the stored record"), 1u);
            EXPECT_FALSE(store.HasKey(row.key));
            EXPECT_EQ(store.GetString(row.key + ".unreadable"), text);
            Log::Clear();
            row.start(store);
            EXPECT_EQ(Log::Count(std::string(row.service) + ": the stored record"), 0u);
        }
    }
    Log::SetEcho(true);
}

} // namespace
} // namespace vx::platform
