#pragma once
// The remote configuration service: one document of keys fetched from the publisher, kept with its fetch
// time, and made active on request. A fetch ends on the main loop, from the service's pump; its task tells
// how the call itself ended, `Info()` what the service knows about the last fetch.
//
//   platform::FetchTask task = config.FetchAsync(std::chrono::seconds(1));
//   task.ContinueWith([](const platform::FetchTask& t) { ... config.Info().lastFetchStatus ... });

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wall_time.h"

namespace vx::platform {

using WallClock = std::chrono::system_clock;

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason {
    Invalid,   // the fetch could not be made as asked (an unusable address)
    Throttled, // the server asked for a pause; see `throttledEndTime`
    Error,     // the network failed or the answer was not a usable document
};
const char* LastFetchStatusName(LastFetchStatus status);
const char* FetchFailureReasonName(FetchFailureReason reason);

struct ConfigInfo {
    // No fetch in this run yet reads as a failure without a reason of its own.
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    WallClock::time_point throttledEndTime{}; // until when no fetch reaches the server
    WallClock::time_point fetchTime{};        // when the fetched values came; the epoch when none did
};

// How an asynchronous call ended.
class FetchTask {
public:
    enum class State { Running, Canceled, Faulted, Completed };

    FetchTask();
    State state() const;
    bool IsCanceled() const { return state() == State::Canceled; }
    bool IsFaulted() const { return state() == State::Faulted; }
    // Ended in any way, as a task library counts it: test canceled and faulted first.
    bool IsCompleted() const { return state() != State::Running; }

    // `next` runs once when the task ends; at once when it has ended already. A task dropped by its
    // service (the service went away) never ends and never runs `next`.
    void ContinueWith(std::function<void(const FetchTask&)> next);
    // For the service: ends the task and runs its continuations. Only the first call counts.
    void End(State state) const;

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
};

// One key's value in the active configuration.
struct ConfigValue {
    bool remote = false;          // false: the active configuration has no value for the key
    std::string text;             // a text as it stands; any other value as compact JSON
    std::optional<int64_t> whole; // an integer that fits 64 bits (a number, or a text of decimal digits)

    const std::string& StringValue() const { return text; }
};

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;
    // Fetches the document unless the values fetched last are younger than `cacheExpiration`.
    virtual FetchTask FetchAsync(std::chrono::seconds cacheExpiration) = 0;
    virtual ConfigInfo Info() const = 0;
    // Makes the fetched values the active ones; false when they already were.
    virtual bool Activate() = 0;
    virtual ConfigValue GetValue(std::string_view key) const = 0;
    // Every key of the active configuration.
    virtual std::vector<std::string> Keys() const = 0;
};

// A time as the log shows it: "2024-05-01 10:02:03 UTC".
std::string FormatUtc(WallClock::time_point time);

} // namespace vx::platform
