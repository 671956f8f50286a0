/*
 * Fetches a JSON document of settings and answers lookups from it in two stages: a successful
 * fetch fills the fetched copy, and Activate turns that copy into the one GetValue and Keys read.
 * FetchAsync either queues an already decided result for Pump or starts an HTTP request, whose
 * response goes through Judge and then Finish. Both routes end the caller's task later, with the
 * status updated first. Save writes both documents, their times and the throttle as one record,
 * and the constructor reads it back through Load. Overrides and the decided outcome stay in
 * memory.
 */
#include "platform/local/local_remote_config.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/json_text.h"
#include "platform/log.h"

namespace vx::platform {

namespace {

using json = nlohmann::json;

// A stored time; anything else reads as none.
WallClock::time_point ReadTime(const json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) return {};
    return FromMillis(it->get<int64_t>());
}

// The whole text must be a decimal number that fits int64: "42" gives 42 and "-7" gives -7, while
// "42 ", "4.5", "+42" and an overflowing number give none.
std::optional<int64_t> WholeFromText(const std::string& text) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin == end) return std::nullopt;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The document names addresses of its own host as "${services}/...": they follow the services address that
// this run uses, so that one document serves the installed folder and any server.
constexpr std::string_view kServicesToken = "${services}";

// Walks arrays and objects recursively and changes string values in place; object keys stay as
// they are. The search resumes behind the inserted address, so an address that itself contained
// the token could not make the loop endless.
void Expand(json& v, const std::string& base) {
    if (v.is_string()) {
        std::string& s = v.get_ref<std::string&>();
        for (std::size_t at = s.find(kServicesToken); at != std::string::npos;
             at = s.find(kServicesToken, at + base.size()))
            s.replace(at, kServicesToken.size(), base);
    } else if (v.is_structured()) {
        for (json& child : v)
            Expand(child, base);
    }
}

// A null, which also stands for a missing key, returns with remote unset. Booleans, fractions,
// arrays and objects carry their JSON text and no whole number: true reads as "true", 1.5 as
// "1.5".
ConfigValue ValueOf(const json& v) {
    ConfigValue out;
    if (v.is_null()) return out;
    out.remote = true;
    if (v.is_string()) {
        out.text = v.get<std::string>();
        out.whole = WholeFromText(out.text);
    } else if (v.is_number_unsigned()) { // before the signed test, which holds for both
        out.text = v.dump();
        // A value above the int64 range, such as 9223372036854775808, keeps its text but gets no
        // whole number, as the cast would turn it negative.
        const uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            out.whole = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        out.text = v.dump();
        out.whole = v.get<int64_t>();
    } else {
        out.text = v.dump();
    }
    return out;
}

} // namespace

LocalRemoteConfig::LocalRemoteConfig(KeyValueStore& store, Http* http, Options options)
    : _store(store), _http(http), _options(std::move(options)) {
    Load();
}

// The response callback captures this, so a request left running could call into a destroyed
// object.
LocalRemoteConfig::~LocalRemoteConfig() {
    // The fetch in flight ends without its continuations: nobody is left to hear them.
    if (_inFlight && _http) _http->Cancel(_inFlight);
}

WallClock::time_point LocalRemoteConfig::Now() const {
    return _options.clock ? _options.clock() : WallClock::now();
}

void LocalRemoteConfig::Load() {
    // The record holds fetched documents one level down.
    const json record = LoadStoredObject(_store, kStoreKey, "remote config",
                                         "starting without fetched values", kMaxJsonDepth + 1);
    if (!record.is_object()) return;
    // A document and its time are read as a pair: if the document is missing or not an object, its
    // time is ignored and the member stays null, which the other methods take as "none".
    if (auto it = record.find("fetched"); it != record.end() && it->is_object()) {
        _fetched = *it;
        _fetchTime = ReadTime(record, "fetchTime");
    }
    if (auto it = record.find("active"); it != record.end() && it->is_object()) {
        _active = *it;
        _activeFetchTime = ReadTime(record, "activeFetchTime");
    }
    _throttledUntil = ReadTime(record, "throttledUntil");
    if (!_fetched.is_null()) _info.fetchTime = _fetchTime;
}

void LocalRemoteConfig::Save() {
    json record = json::object();
    if (!_fetched.is_null()) {
        record["fetched"] = _fetched;
        record["fetchTime"] = ToMillis(_fetchTime);
    }
    if (!_active.is_null()) {
        record["active"] = _active;
        record["activeFetchTime"] = ToMillis(_activeFetchTime);
    }
    // The zero time point means no throttle, so it is left out of the record, and ReadTime gives
    // the same zero back for the missing key.
    if (_throttledUntil != WallClock::time_point{}) record["throttledUntil"] = ToMillis(_throttledUntil);
    _store.SetString(kStoreKey, record.dump());
}

// Holds for one fetch: FetchAsync swaps the outcome back to Server as it reads it. A call made
// while a request is in flight returns earlier and leaves the decision for the next one.
void LocalRemoteConfig::DecideNextFetch(Outcome outcome, double throttleSeconds) {
    _decided = outcome;
    _decidedThrottle = throttleSeconds;
}

void LocalRemoteConfig::SetOverride(const std::string& key, const std::string& value) {
    json parsed = ParseJson(value);
    // Text that parses takes its JSON type, so 1 becomes a number and "1" in quotes a string. The
    // text null parses too, and then hides the active value: GetValue reports the key as not
    // remote.
    _overrides[key] = parsed.is_discarded() ? json(value) : std::move(parsed);
}

// The checks run in a fixed order: request in flight, decided outcome, throttle, cache, HTTP
// client. A throttle therefore fails the call even while the cache is fresh, and a fresh cache
// succeeds even without a client. Results known at once go through _due, so the caller holds the
// task before it ends.
FetchTask LocalRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration) {
    FetchTask task;
    if (_inFlight) {
        // The earlier fetch is still under way: this call ends at once and the status says so.
        Ended call{task, FetchTask::State::Completed, LastFetchStatus::Pending, _info.lastFetchFailureReason};
        call.keepStatus = true;
        _due.push_back(std::move(call));
        return task;
    }
    const WallClock::time_point now = Now();
    _info.lastFetchStatus = LastFetchStatus::Pending;

    const Outcome decided = std::exchange(_decided, Outcome::Server);
    if (decided == Outcome::Pending) {
        _due.push_back(
            {task, FetchTask::State::Completed, LastFetchStatus::Pending, FetchFailureReason::Invalid});
        return task;
    }
    if (decided == Outcome::Fail) {
        Log::Warning("remote config: the fetch was decided to fail; the values stay as they were");
        _due.push_back(
            {task, FetchTask::State::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error});
        return task;
    }
    if (decided == Outcome::Throttle) {
        // This end time goes only into the reported info, not into _throttledUntil, so a decided
        // throttle does not hold back the fetch after it.
        _info.throttledEndTime = AddSeconds(now, std::max(0.0, _decidedThrottle));
        _due.push_back(
            {task, FetchTask::State::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled});
        return task;
    }

    // A throttle further off than any server may ask for means the clock was set back: it no longer holds.
    const auto longest =
        std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(kMaxThrottleSeconds));
    // With the cap of 24 hours, a stored end 2 hours ahead still blocks, while one 30 hours ahead
    // is ignored.
    if (now < _throttledUntil && _throttledUntil - now <= longest) {
        _info.throttledEndTime = _throttledUntil;
        _due.push_back(
            {task, FetchTask::State::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled});
        return task;
    }
    // A clock that went back past the fetch time counts the cache as expired.
    if (!_fetched.is_null() && _fetchTime <= now && now - _fetchTime < cacheExpiration) {
        _due.push_back(
            {task, FetchTask::State::Completed, LastFetchStatus::Success, FetchFailureReason::Invalid});
        return task;
    }
    if (!_http) {
        Log::Warning("remote config: no HTTP client; the values stay as they were");
        _due.push_back(
            {task, FetchTask::State::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error});
        return task;
    }

    HttpRequest request = HttpRequest::Get(DocumentUrl());
    request.timeoutSeconds = _options.timeoutSeconds;
    // Connecting may not take longer than the whole request is allowed to.
    request.connectTimeoutSeconds = std::min(_options.timeoutSeconds, request.connectTimeoutSeconds);
    request.maxResponseBytes = kMaxDocumentBytes;
    // Stored before the request starts, so that the callback finds the task to end.
    _inFlightTask = task;
    _inFlight = _http->Start(std::move(request), [this](HttpResponse response) {
        // Cleared before Finish, because ending the task may run a continuation that fetches
        // again; with the id still set, that call would be turned away as pending.
        _inFlight = 0;
        FetchTask ended = std::exchange(_inFlightTask, FetchTask());
        Finish(Judge(std::move(ended), response));
    });
    return task;
}

// Turns a response into the result for Finish without ending the task itself. The fetched document
// is replaced only after every check has passed, so each failure leaves it untouched.
LocalRemoteConfig::Ended LocalRemoteConfig::Judge(FetchTask task, const HttpResponse& response) {
    const std::string url = DocumentUrl();
    auto failed = [&](FetchFailureReason reason) {
        return Ended{std::move(task), FetchTask::State::Faulted, LastFetchStatus::Failure, reason};
    };
    if (response.error == HttpError::BadAddress || response.error == HttpError::RefusedScheme ||
        response.error == HttpError::RefusedPath) {
        Log::Warning("remote config: cannot fetch " + url + " (" + HttpErrorName(response.error) + ": " +
                     response.message + "); the values stay as they were");
        return failed(FetchFailureReason::Invalid);
    }
    if (response.error != HttpError::None) {
        Log::Warning("remote config: fetching " + url + " failed (" + HttpErrorName(response.error) + ": " +
                     response.message + "); the values stay as they were");
        return failed(FetchFailureReason::Error);
    }
    if (response.status == 429) {
        double seconds = response.retryAfterSeconds.value_or(kDefaultThrottleSeconds);
        // A negative or non-finite pause becomes the default 60 seconds, and a long one is cut
        // next: 100000 seconds becomes 86400. Throttle must run before the log line, which prints
        // the end time it sets.
        if (!std::isfinite(seconds) || seconds < 0) seconds = kDefaultThrottleSeconds;
        seconds = std::min(seconds, kMaxThrottleSeconds);
        Throttle(seconds);
        Log::Warning("remote config: " + url + " asked for a pause (429); no fetch before " +
                     FormatUtc(_throttledUntil));
        return failed(FetchFailureReason::Throttled);
    }
    if (!response.ok()) {
        Log::Warning("remote config: " + url + " answered " + std::to_string(response.status) +
                     "; the values stay as they were");
        return failed(FetchFailureReason::Error);
    }
    json doc = ParseJson(response.body);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("remote config: " + url + " is not a JSON object of at most " +
                     std::to_string(kMaxJsonDepth) + " levels; the values stay as they were");
        return failed(FetchFailureReason::Error);
    }
    _fetched = std::move(doc);
    _fetchTime = Now();
    _info.fetchTime = _fetchTime;
    Save();
    return Ended{std::move(task), FetchTask::State::Completed, LastFetchStatus::Success,
                 FetchFailureReason::Invalid};
}

void LocalRemoteConfig::Throttle(double seconds) {
    _throttledUntil = AddSeconds(Now(), seconds);
    _info.throttledEndTime = _throttledUntil;
    Save();
}

void LocalRemoteConfig::Finish(Ended ended) {
    _info.lastFetchStatus = ended.status;
    // A success keeps the reason of the last failure, so the Invalid that successful results carry
    // never reaches the info.
    if (ended.status == LastFetchStatus::Failure) _info.lastFetchFailureReason = ended.reason;
    // Comes last, so that a continuation reading the info sees this fetch's status.
    ended.task.End(ended.state);
}

void LocalRemoteConfig::Pump(double) {
    if (_due.empty()) return;
    // A continuation may start another fetch: that one ends from the next pump.
    std::vector<Ended> due = std::move(_due);
    // A moved-from vector has no guaranteed content, so it is emptied before continuations add to
    // it. The loop runs over the local list, which those additions cannot disturb.
    _due.clear();
    for (Ended& e : due) {
        // A call that found an earlier fetch under way leaves the status to that fetch.
        if (e.keepStatus) {
            e.task.End(e.state);
            continue;
        }
        Finish(std::move(e));
    }
}

bool LocalRemoteConfig::Activate() {
    if (_fetched.is_null()) return false;
    // The time counts as well as the content: fetching an identical document again makes the next
    // call return true, and a further call without a new fetch returns false.
    if (!_active.is_null() && _activeFetchTime == _fetchTime && _active == _fetched) return false;
    _active = _fetched;
    _activeFetchTime = _fetchTime;
    Save();
    return true;
}

ConfigValue LocalRemoteConfig::GetValue(std::string_view key) const {
    // Works on a copy, so the stored documents keep the token and follow the address of a later
    // run. An override wins over the active document, and its text is expanded too.
    json value;
    if (auto it = _overrides.find(key); it != _overrides.end())
        value = it->second;
    else if (_active.is_object())
        if (auto found = _active.find(std::string(key)); found != _active.end()) value = *found;
    Expand(value, _options.servicesBase);
    return ValueOf(value);
}

std::vector<std::string> LocalRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    if (_active.is_object())
        for (auto it = _active.begin(); it != _active.end(); ++it)
            keys.push_back(it.key());
    // Adds only the overrides the active document lacks, so a key present in both is listed once.
    for (const auto& [key, value] : _overrides)
        if (!_active.is_object() || !_active.contains(key)) keys.push_back(key);
    return keys;
}

} // namespace vx::platform
