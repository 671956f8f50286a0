// The remote configuration of the services address against a real server on the loopback: values read as
// text and as integers, the cache expiry across a restart, every kind of failed fetch, a server's throttle,
// and the outcomes a test decides.

#include "platform/local/local_remote_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/curl/curl_http.h"
#include "platform/log.h"
#include "platform/testing/memory_key_value_store.h"
#include "support/loopback_server.h"

namespace vx::platform {
namespace {

using vx::testing::LoopbackServer;
using namespace std::chrono_literals;

// Requested below the services base; CountOf on this path shows whether a fetch reached the server
// or was settled without it.
constexpr const char* kPath = "/vexilor/remote_config.json";
constexpr int kMaxPumps = 20000; // each pass sleeps a millisecond: far past any answer here

// Runs the service against a loopback server, with a clock that stands still until a test moves
// now_. Open replaces only config_; the server, the HTTP client and the store live on, so what a
// new service knows comes from the store.
class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        now_ = WallClock::time_point(std::chrono::seconds(1'700'000'000));
        Open();
    }
    void TearDown() override {
        // The service holds pointers to the client and the store and reads now_ through its clock,
        // so it goes first.
        config_.reset();
        Log::SetEcho(true);
    }
    // A fresh service on the same store, as the next run of the game makes it.
    void Open(std::string base = {}) {
        // The old service is gone before the new one reads the store, so two never work on one
        // record.
        config_.reset();
        LocalRemoteConfig::Options options;
        // An empty base means the loopback server; one test passes an address of its own.
        options.servicesBase = base.empty() ? server_.BaseUrl() : base;
        options.clock = [this] { return now_; };
        config_ = std::make_unique<LocalRemoteConfig>(store_, &http_, options);
    }
    // Fetches and pumps until the task ends.
    FetchTask Fetch(std::chrono::seconds expiry = 1s) {
        // The default expiry of one second lets a test choose between cache and server by moving
        // now_ a little.
        FetchTask task = config_->FetchAsync(expiry);
        for (int i = 0; i < kMaxPumps && !task.IsCompleted(); ++i) {
            // The client carries the requests that go to the server, while config_->Pump ends the
            // tasks settled without one. Both are pumped because either may be the case.
            http_.Pump(0);
            config_->Pump(0);
            if (!task.IsCompleted()) std::this_thread::sleep_for(1ms);
        }
        // The task may still be running if the passes ran out; the callers' check of its state
        // then fails.
        return task;
    }
    // Counts the service's own lines since the log was last cleared.
    std::size_t ServiceLines() { return Log::Count("remote config:"); }

    LoopbackServer server_;
    CurlHttp http_;
    MemoryKeyValueStore store_;
    WallClock::time_point now_;
    // Declared last and so destroyed first, before the members it uses.
    std::unique_ptr<LocalRemoteConfig> config_;
};

TEST_F(RemoteConfigTest, AFetchedDocumentIsReadAfterActivationAsTextAndIntegers) {
    // "huge" is 2^64 - 1, too large for a signed 64-bit integer, and "edge" is 2^63 - 1, the
    // largest that fits. The ${services} mark is expected to come back as the server's base
    // address.
    server_.Put(kPath, R"({"price": 1000, "digits": "2500", "negative": -7, "words": "abc", "half": 12.5,
                          "trailing": "12abc", "spaced": " 12",
                          "on": true, "huge": 18446744073709551615, "edge": 9223372036854775807,
                          "nothing": null, "doc": {"Enable": true, "Pic": "${services}/vexilor/promo/A.png"}})");
    FetchTask task = Fetch();
    ASSERT_EQ(task.state(), FetchTask::State::Completed);
    EXPECT_EQ(config_->Info().lastFetchStatus, LastFetchStatus::Success);
    // The time comes from the test's clock, which has not moved, so it matches exactly.
    EXPECT_EQ(config_->Info().fetchTime, now_);
    EXPECT_FALSE(config_->GetValue("price").remote) << "fetched values wait for activation";
    EXPECT_TRUE(config_->Activate());
    EXPECT_FALSE(config_->Activate()) << "already active";

    // An empty whole means that the value has a text but is no integer.
    struct Row {
        const char* key;
        bool remote;
        std::string text;
        std::optional<int64_t> whole;
    };
    // A string made of digits counts as an integer, a fraction does not. A null reads like an
    // absent key, and a nested object comes back as JSON text without spaces.
    const Row rows[] = {
        {"price", true, "1000", 1000},
        {"digits", true, "2500", 2500},
        {"negative", true, "-7", -7},
        {"words", true, "abc", std::nullopt},
        {"half", true, "12.5", std::nullopt},
        // A number followed by anything else is no number, not the number it starts with.
        {"trailing", true, "12abc", std::nullopt},
        {"spaced", true, " 12", std::nullopt},
        {"on", true, "true", std::nullopt},
        {"huge", true, "18446744073709551615", std::nullopt},
        {"edge", true, "9223372036854775807", INT64_MAX},
        {"nothing", false, "", std::nullopt},
        {"absent", false, "", std::nullopt},
        {"doc", true, R"({"Enable":true,"Pic":")" + server_.BaseUrl() + R"(/vexilor/promo/A.png"})",
         std::nullopt},
    };
    for (const Row& r : rows) {
        ConfigValue v = config_->GetValue(r.key);
        EXPECT_EQ(v.remote, r.remote) << r.key;
        EXPECT_EQ(v.text, r.text) << r.key;
        EXPECT_EQ(v.whole, r.whole) << r.key;
    }
    // A value that is no integer is an ordinary answer, not something to log.
    EXPECT_EQ(ServiceLines(), 0u);
}

TEST_F(RemoteConfigTest, ACacheWithinItsExpiryIsNotFetchedAgainAcrossARestart) {
    server_.Put(kPath, R"({"PlanetSugar": 1000})");
    ASSERT_EQ(Fetch().state(), FetchTask::State::Completed);
    config_->Activate();
    const WallClock::time_point fetched = now_;
    // From here on the server and the cache differ, so the value read tells which of them was
    // used.
    server_.Put(kPath, R"({"PlanetSugar": 2000})");

    // Half a second is within the expiry of one second, so the fetch after the restart completes
    // from the stored copy: the request count stays at 1 and the fetch time stays the old one.
    now_ += 500ms;
    Open();
    EXPECT_EQ(config_->GetValue("PlanetSugar").whole, 1000) << "the active values outlive the run";
    ASSERT_EQ(Fetch().state(), FetchTask::State::Completed);
    EXPECT_EQ(server_.CountOf(kPath), 1u);
    EXPECT_EQ(config_->Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(config_->Info().fetchTime, fetched);

    // Now 1.5 s after the fetch, past the expiry, so a second request goes out.
    now_ += 1s;
    ASSERT_EQ(Fetch().state(), FetchTask::State::Completed);
    EXPECT_EQ(server_.CountOf(kPath), 2u);
    EXPECT_EQ(config_->Info().fetchTime, now_);
    EXPECT_EQ(config_->GetValue("PlanetSugar").whole, 1000) << "until activated";
    config_->Activate();
    EXPECT_EQ(config_->GetValue("PlanetSugar").whole, 2000);

    // A clock set back before the fetch time cannot keep a cache young for ever.
    now_ -= 1h;
    // The stored fetch time is now an hour ahead of the clock. Its age is negative and would pass
    // as under 24 h, yet a third request has to go out.
    ASSERT_EQ(Fetch(24h).state(), FetchTask::State::Completed);
    EXPECT_EQ(server_.CountOf(kPath), 3u);
}

TEST_F(RemoteConfigTest, EveryFailedFetchKeepsTheValuesWithOneLogLine) {
    server_.Put(kPath, R"({"PlanetSugar": 1000})");
    ASSERT_EQ(Fetch().state(), FetchTask::State::Completed);
    config_->Activate();

    // A row with a document serves it as the answer; a row with a null document sets its fault
    // instead.
    struct Row {
        const char* name;
        LoopbackServer::Fault fault;
        const char* document;
    };
    const Row rows[] = {
        {"500", LoopbackServer::Status(500), nullptr},
        {"404", LoopbackServer::Status(404), nullptr},
        {"garbage", LoopbackServer::Garbage(), nullptr},
        {"truncated", LoopbackServer::Truncated(), nullptr},
        {"dropped", LoopbackServer::Dropped(), nullptr},
        {"slower than the timeout", LoopbackServer::Delay(30), nullptr},
        {"not an object", LoopbackServer::Fault{}, R"([{"PlanetSugar": 3}])"},
        {"empty", LoopbackServer::Fault{}, ""},
    };
    // Far below the 30 s delay in the table, so that row ends by timeout. The loop does not reopen
    // the service, so the setting holds for each row.
    config_->SetTimeoutSeconds(0.3);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        server_.ClearFaults();
        // A valid document with another value lies on the server in the fault rows, so a 9 read at
        // the end would show that a failed fetch had got through.
        server_.Put(kPath, R"({"PlanetSugar": 9})");
        // The empty document is a real pointer to an empty text, so it is served and not taken for
        // a fault row.
        if (r.document)
            server_.Put(kPath, r.document);
        else
            server_.SetFault(kPath, r.fault);
        // Past the one second expiry. Otherwise the cache could answer and the fault would not be
        // met.
        now_ += 2s;
        Log::Clear();
        FetchTask task = Fetch();
        EXPECT_EQ(task.state(), FetchTask::State::Faulted);
        EXPECT_EQ(config_->Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(config_->Info().lastFetchFailureReason, FetchFailureReason::Error);
        EXPECT_EQ(ServiceLines(), 1u);
        // A failed fetch leaves nothing new to activate, and the value active before stays.
        EXPECT_FALSE(config_->Activate());
        EXPECT_EQ(config_->GetValue("PlanetSugar").whole, 1000);
    }
}

TEST_F(RemoteConfigTest, A429ThrottlesForItsRetryTimeAcrossARestart) {
    server_.Put(kPath, R"({"PlanetSugar": 1000})");
    server_.SetFault(kPath, LoopbackServer::Throttled("120"));
    // Kept because now_ moves on, while the end of the throttle must stay at asked + 120 s.
    const WallClock::time_point asked = now_;
    EXPECT_EQ(Fetch().state(), FetchTask::State::Faulted);
    EXPECT_EQ(config_->Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(config_->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(config_->Info().throttledEndTime, asked + 120s);
    EXPECT_TRUE(Log::Contains("no fetch before " + FormatUtc(asked + 120s)));
    // The server would answer again from here on, so the refusal after the restart can come only
    // from the stored throttle.
    server_.ClearFaults();

    // Halfway through the 120 s.
    now_ += 60s;
    Open();
    EXPECT_EQ(Fetch().state(), FetchTask::State::Faulted);
    EXPECT_EQ(config_->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(config_->Info().throttledEndTime, asked + 120s);
    EXPECT_EQ(server_.CountOf(kPath), 1u) << "a throttled fetch does not reach the server";

    // One second past the end of the throttle, so the fetch goes out as the second request.
    now_ = asked + 121s;
    EXPECT_EQ(Fetch().state(), FetchTask::State::Completed);
    EXPECT_EQ(server_.CountOf(kPath), 2u);
    EXPECT_EQ(config_->Info().lastFetchStatus, LastFetchStatus::Success);

    // A clock set back by days cannot stretch a throttle past what a server may ask for.
    server_.SetFault(kPath, LoopbackServer::Throttled("120"));
    // Past the expiry of the fetch just made, so that this one reaches the server and meets the
    // new throttle as the third request.
    now_ += 2s;
    EXPECT_EQ(Fetch().state(), FetchTask::State::Faulted);
    server_.ClearFaults();
    // The end of the throttle now lies 72 h and 120 s ahead, more than a server may ask for, so it
    // is not obeyed and the fourth request goes out.
    now_ -= 72h;
    EXPECT_EQ(Fetch().state(), FetchTask::State::Completed);
    EXPECT_EQ(server_.CountOf(kPath), 4u);
}

TEST_F(RemoteConfigTest, AThrottleWithoutAUsableRetryTimePausesTheDefaultAndALongOneIsCut) {
    struct Row {
        const char* retryAfter;
        double seconds;
    };
    // No retry time, one that is not a number, and one that is too long: the first two give the
    // default pause, the last is cut to the maximum.
    const Row rows[] = {{"", LocalRemoteConfig::kDefaultThrottleSeconds},
                        {"soon", LocalRemoteConfig::kDefaultThrottleSeconds},
                        {"99999999", LocalRemoteConfig::kMaxThrottleSeconds}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.retryAfter);
        // Without this the throttle stored by the row before would refuse the fetch. The service
        // is reopened after it, so that it starts from the empty store.
        store_.DeleteKey(LocalRemoteConfig::kStoreKey);
        Open();
        server_.SetFault(kPath, LoopbackServer::Throttled(r.retryAfter));
        EXPECT_EQ(Fetch().state(), FetchTask::State::Faulted);
        // Seconds held as a double are converted to the clock's own ticks, so that the two times
        // can be compared exactly.
        EXPECT_EQ(config_->Info().throttledEndTime, now_ + std::chrono::duration_cast<WallClock::duration>(
                                                               std::chrono::duration<double>(r.seconds)));
    }
}

TEST_F(RemoteConfigTest, AnAddressTheClientRefusesIsAnInvalidFetch) {
    // The client does not take this scheme, so the fetch ends as Invalid and not as the Error of a
    // request that went wrong.
    Open("gopher://127.0.0.1");
    EXPECT_EQ(Fetch().state(), FetchTask::State::Faulted);
    EXPECT_EQ(config_->Info().lastFetchFailureReason, FetchFailureReason::Invalid);
    EXPECT_EQ(ServiceLines(), 1u);
}

TEST_F(RemoteConfigTest, AFetchWhileOneIsUnderWayEndsAtOnceWithTheStatusPending) {
    server_.Put(kPath, R"({"PlanetSugar": 1000})");
    // Long enough for the first fetch to be still under way when the second is asked for.
    server_.SetFault(kPath, LoopbackServer::Delay(0.3));
    FetchTask first = config_->FetchAsync(1s);
    FetchTask second = config_->FetchAsync(1s);
    // Only the service is pumped, not the client, so the first request cannot finish here. The
    // second task ends by itself, completed but with the status Pending.
    config_->Pump(0);
    EXPECT_EQ(second.state(), FetchTask::State::Completed);
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_EQ(config_->Info().lastFetchStatus, LastFetchStatus::Pending);
    // Here only the client is pumped: the arrival of the answer is enough to end the first task.
    for (int i = 0; i < kMaxPumps && !first.IsCompleted(); ++i) {
        http_.Pump(0);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(first.state(), FetchTask::State::Completed);
    EXPECT_EQ(config_->Info().lastFetchStatus, LastFetchStatus::Success);
    // The second call sent no request of its own.
    EXPECT_EQ(server_.CountOf(kPath), 1u);
}

TEST_F(RemoteConfigTest, DecidedOutcomesAndOverridesReplaceTheServerForOneRun) {
    server_.Put(kPath, R"({"PlanetSugar": 1000})");
    // A decided Pending ends the task as completed, just like a fetch made while another is under
    // way.
    config_->DecideNextFetch(LocalRemoteConfig::Outcome::Pending);
    EXPECT_EQ(Fetch().state(), FetchTask::State::Completed);
    EXPECT_EQ(config_->Info().lastFetchStatus, LastFetchStatus::Pending);

    config_->DecideNextFetch(LocalRemoteConfig::Outcome::Fail);
    EXPECT_EQ(Fetch().state(), FetchTask::State::Faulted);
    EXPECT_EQ(config_->Info().lastFetchFailureReason, FetchFailureReason::Error);

    config_->DecideNextFetch(LocalRemoteConfig::Outcome::Throttle, 30);
    EXPECT_EQ(Fetch().state(), FetchTask::State::Faulted);
    EXPECT_EQ(config_->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // The 30 given with the decision is the length of the throttle in seconds.
    EXPECT_EQ(config_->Info().throttledEndTime, now_ + 30s);
    // None of the three decided outcomes asked the server.
    EXPECT_EQ(server_.CountOf(kPath), 0u);

    // The decision held one fetch; the next one asks the server.
    config_->SetOverride("CanShowOtherGames", "1");
    config_->SetOverride("Motto", "to the stars");
    // now_ is still before the end of the decided throttle, and yet this fetch goes through to the
    // server.
    EXPECT_EQ(Fetch().state(), FetchTask::State::Completed);
    config_->Activate();
    EXPECT_EQ(config_->GetValue("PlanetSugar").whole, 1000);
    // An override is given as text and read by the same rule as a fetched value, so "1" is also
    // the integer 1.
    EXPECT_EQ(config_->GetValue("CanShowOtherGames").whole, 1);
    EXPECT_EQ(config_->GetValue("Motto").text, "to the stars");
    // The new service reads only the store, which shows that the override lived in the old one
    // alone.
    Open();
    EXPECT_FALSE(config_->GetValue("CanShowOtherGames").remote) << "overrides are never stored";
}

TEST_F(RemoteConfigTest, AnUnreadableStoredRecordStartsAfreshWithOneLogLine) {
    // An object cut off in the middle, so it cannot be parsed.
    store_.SetString(LocalRemoteConfig::kStoreKey, "{\"fetched\": [trunc");
    Open();
    EXPECT_EQ(ServiceLines(), 1u);
    EXPECT_FALSE(config_->GetValue("PlanetSugar").remote);
    server_.Put(kPath, R"({"PlanetSugar": 1000})");
    // Nothing of the broken record counts as a cache, so the fetch goes to the server and the
    // service works as on a first run.
    EXPECT_EQ(Fetch().state(), FetchTask::State::Completed);
    EXPECT_TRUE(config_->Activate());
    EXPECT_EQ(config_->GetValue("PlanetSugar").whole, 1000);
}

TEST_F(RemoteConfigTest, DeeplyNestedDocumentsAndRecordsAreRefusedAndSetAsideNotCrashedOn) {
    // Puts depth arrays inside one object, so the whole is depth + 1 levels deep: nested(63) is
    // exactly the allowed 64.
    auto nested = [](std::size_t depth) {
        return "{\"PlanetSugar\": 5, \"deep\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    // A document of under 64 KB, nested far deeper than any of ours: refused as garbage is.
    server_.Put(kPath, nested(30000));
    // 30000 opening and as many closing brackets make 60,000 characters, so the document is
    // refused for its depth while its size stays modest.
    EXPECT_EQ(Fetch().state(), FetchTask::State::Faulted);
    EXPECT_EQ(Log::Count("is not a JSON object of at most 64 levels"), 1u);
    // A refused document writes no record.
    EXPECT_FALSE(store_.HasKey(LocalRemoteConfig::kStoreKey));
    // As deep as allowed is taken.
    server_.Put(kPath, nested(63));
    EXPECT_EQ(Fetch().state(), FetchTask::State::Completed);
    EXPECT_TRUE(config_->Activate());
    EXPECT_EQ(config_->GetValue("PlanetSugar").whole, 5);

    // A record that got into the store 100,000 levels deep is set aside once, not met at every start.
    const std::string key(LocalRemoteConfig::kStoreKey);
    store_.SetString(key, "{\"fetched\": " + nested(100000) + ", \"fetchTime\": 1}");
    Log::Clear();
    Open();
    // Cleared before reopening, so this is the one line of this start.
    EXPECT_EQ(ServiceLines(), 1u);
    EXPECT_TRUE(Log::Contains("kept aside as 'LocalRemoteConfig.unreadable'"));
    EXPECT_FALSE(config_->GetValue("PlanetSugar").remote);
    // The record has moved to the other key. With the main key gone the next start finds nothing
    // to complain about, as the count of 0 at the end shows.
    EXPECT_FALSE(store_.HasKey(key));
    EXPECT_TRUE(store_.HasKey(key + ".unreadable"));
    Log::Clear();
    Open();
    EXPECT_EQ(ServiceLines(), 0u);
}

TEST_F(RemoteConfigTest, StoredTimesAtTheEndsOfSixtyFourBitsSaturate) {
    // Far in the future, far in the past, past the signed range: each reads as a time between 1970 and
    // 2116, so that no arithmetic on it overflows; a fetch time in the future counts as expired.
    for (const char* stored :
         {"9223372036854775807", "-9223372036854775808", "18446744073709551615", "-1", "4611686018427387"}) {
        SCOPED_TRACE(stored);
        const std::string t = stored;
        // The same number is used for all three times, so each round tries the fetch time, the
        // active fetch time and the throttle at once.
        store_.SetString(LocalRemoteConfig::kStoreKey,
                         R"({"fetched": {"PlanetSugar": 7}, "fetchTime": )" + t +
                             R"(, "active": {"PlanetSugar": 7}, "activeFetchTime": )" + t +
                             R"(, "throttledUntil": )" + t + "}");
        Open();
        // The default time point is the epoch, the lowest time allowed.
        EXPECT_GE(config_->Info().fetchTime, WallClock::time_point{});
        EXPECT_LE(config_->Info().fetchTime, kLatestWallTime);
        // A time out of range does not cost the stored values, which are still read.
        EXPECT_EQ(config_->GetValue("PlanetSugar").whole, 7);
        server_.Put(kPath, R"({"PlanetSugar": 8})");
        // The server counts on through all rounds, so each one compares with its own start.
        const std::size_t asked = server_.CountOf(kPath);
        // Completing with a new request shows two things: the stored throttle does not hold the
        // fetch back, however far ahead it was, and the stored copy is not taken as fresh even
        // with an expiry of 24 h.
        EXPECT_EQ(Fetch(24h).state(), FetchTask::State::Completed);
        EXPECT_EQ(server_.CountOf(kPath), asked + 1);
    }
    // Seconds that no clock can hold, added to a time.
    for (const double seconds : {1e300, -1e300, std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), std::nan("")}) {
        // A NaN compares false with everything, so a plain check against both ends would let it
        // through; it too has to come out within the range.
        const WallClock::time_point t = AddSeconds(now_, seconds);
        EXPECT_GE(t, WallClock::time_point{}) << seconds;
        EXPECT_LE(t, kLatestWallTime) << seconds;
    }
    // Ordinary fractions are kept and not rounded to whole seconds: 1.5 gives 1500 ms.
    EXPECT_EQ(AddSeconds(now_, 1.5), now_ + 1500ms);
}

} // namespace
} // namespace vx::platform
