#pragma once
// The remote configuration of the services address: one JSON object of keys at
// <services>/vexilor/remote_config.json, fetched through the game's HTTP client. The last fetched document,
// its fetch time, the active document and a server's throttle live in the store, so that a cache expiry and
// a throttle hold across runs. A failed fetch changes nothing but the status: the values stay as they were.
// A text value may name the services address as "${services}" (a picture on the same host): it reads as the
// address this run uses.
// Not thread-safe: the main loop owns it and pumps it once per frame.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http.h"
#include "platform/key_value_store.h"
#include "platform/remote_config.h"
#include "platform/services.h"

namespace vx::platform {

class LocalRemoteConfig final : public RemoteConfig, public Pumped {
public:
    using Clock = std::function<WallClock::time_point()>;

    static constexpr std::string_view kDocumentPath = "/vexilor/remote_config.json";
    // The store key of the service's one JSON record: fetched and active documents, their times, a throttle.
    static constexpr std::string_view kStoreKey = "LocalRemoteConfig";
    static constexpr std::size_t kMaxDocumentBytes = 64u << 10;
    // A 429 without a readable retry time pauses this long; a longer one than the cap is cut to it.
    static constexpr double kDefaultThrottleSeconds = 60;
    static constexpr double kMaxThrottleSeconds = 24 * 3600;

    struct Options {
        std::string servicesBase; // the services address: the document is servicesBase + kDocumentPath
        Clock clock;              // empty: the system's wall clock
        double timeoutSeconds = 10;
    };

    // `http` must outlive this service (or be none: every fetch then fails).
    LocalRemoteConfig(KeyValueStore& store, Http* http, Options options);
    ~LocalRemoteConfig() override;
    LocalRemoteConfig(const LocalRemoteConfig&) = delete;
    LocalRemoteConfig& operator=(const LocalRemoteConfig&) = delete;

    FetchTask FetchAsync(std::chrono::seconds cacheExpiration) override;
    ConfigInfo Info() const override { return _info; }
    bool Activate() override;
    ConfigValue GetValue(std::string_view key) const override;
    std::vector<std::string> Keys() const override;
    // Ends the fetches that did not need the network.
    void Pump(double realSeconds) override;

    void SetClock(Clock clock) { _options.clock = std::move(clock); }
    void SetTimeoutSeconds(double seconds) { _options.timeoutSeconds = seconds; }
    std::string DocumentUrl() const { return _options.servicesBase + std::string(kDocumentPath); }

    // What the next fetch answers instead of the server, as a test or a script decides it: a network
    // failure, a throttle of the given seconds, or an answer that does not come in this run.
    enum class Outcome { Server, Fail, Throttle, Pending };
    void DecideNextFetch(Outcome outcome, double throttleSeconds = kDefaultThrottleSeconds);
    // A value read ahead of the active document in this run, as a test or a script sets it: JSON text
    // (1, "text", {...}) or, when it is not JSON, the text itself. Never stored.
    void SetOverride(const std::string& key, const std::string& value);

private:
    struct Ended {
        FetchTask task;
        FetchTask::State state = FetchTask::State::Completed;
        LastFetchStatus status = LastFetchStatus::Success;
        FetchFailureReason reason = FetchFailureReason::Invalid;
        bool keepStatus = false;
    };
    WallClock::time_point Now() const;
    void Load();
    void Save();
    void Finish(Ended ended);
    Ended Judge(FetchTask task, const HttpResponse& response);
    void Throttle(double seconds);

    KeyValueStore& _store;
    Http* _http;
    Options _options;
    ConfigInfo _info;
    nlohmann::json _fetched; // null when none was fetched
    WallClock::time_point _fetchTime{};
    nlohmann::json _active; // null when none is active
    WallClock::time_point _activeFetchTime{};
    WallClock::time_point _throttledUntil{};
    std::map<std::string, nlohmann::json, std::less<>> _overrides;
    Outcome _decided = Outcome::Server;
    double _decidedThrottle = kDefaultThrottleSeconds;
    HttpRequestId _inFlight = 0;
    FetchTask _inFlightTask;
    std::vector<Ended> _due; // ended from the next pump
};

} // namespace vx::platform
