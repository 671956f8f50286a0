/*
 * Holds the shared state behind fetch tasks, and the texts that name results and times. Every copy
 * of a task points at one record, so ending the service's copy runs continuations registered
 * through another. `End` sets the state first, then runs them in the order they were added; one
 * added later runs at once inside `ContinueWith`. Nothing here locks, so the copies of a task
 * belong on one thread.
 */
#include "platform/remote_config.h"

#include <ctime>
#include <utility>

namespace vx::platform {

const char* LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
    case LastFetchStatus::Success:
        return "Success";
    case LastFetchStatus::Failure:
        return "Failure";
    case LastFetchStatus::Pending:
        return "Pending";
    }
    return "Failure";
}

const char* FetchFailureReasonName(FetchFailureReason reason) {
    switch (reason) {
    case FetchFailureReason::Invalid:
        return "Invalid";
    case FetchFailureReason::Throttled:
        return "Throttled";
    case FetchFailureReason::Error:
        return "Error";
    }
    return "Error";
}

struct FetchTask::Shared {
    State state = State::Running;
    std::vector<std::function<void(const FetchTask&)>> next;
};

FetchTask::FetchTask() : _shared(std::make_shared<Shared>()) {}

FetchTask::State FetchTask::state() const {
    return _shared->state;
}

void FetchTask::ContinueWith(std::function<void(const FetchTask&)> next) {
    if (!next) return;
    if (_shared->state != State::Running) {
        next(*this);
        return;
    }
    _shared->next.push_back(std::move(next));
}

void FetchTask::End(State state) const {
    // After `End(Completed)`, a later `End(Faulted)` changes nothing; ending with `Running` is
    // ignored too.
    if (_shared->state != State::Running || state == State::Running) return;
    _shared->state = state;
    // A continuation may drop the last other copy of this task: keep the state alive while they run.
    std::shared_ptr<Shared> keep = _shared;
    // Taken out of the shared record so that a continuation holding a copy of its own task is
    // freed when this call returns, rather than each keeping the other alive.
    std::vector<std::function<void(const FetchTask&)>> next = std::move(keep->next);
    keep->next.clear();
    for (auto& n : next)
        n(*this);
}

std::string FormatUtc(WallClock::time_point time) {
    const std::time_t t = WallClock::to_time_t(time);
    std::tm utc{};
    // A year that does not fit `tm` makes this null; the raw seconds are shown then.
    if (!gmtime_r(&t, &utc)) return std::to_string(static_cast<long long>(t)) + " s";
    char text[40];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc) == 0) return {};
    return text;
}

} // namespace vx::platform
