/*
 * Runs HTTP requests through the browser's fetch, behind functions written in JavaScript. Start
 * checks a request and hands it over, keeping its completion in `_active`; Pump polls for finished
 * ones, turns each into a response and moves it to `_ready`, from where completions are called.
 * Requests refused at once go straight to `_ready`, so their callers also hear of it from Pump and
 * never from inside Start.
 */
#include "platform/web/fetch_http.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"

extern "C" {
// platform/web/fetch_http.js
int vx_fetch_start(int post, const char* url, const char* headersJson, const char* body, int bodyLength,
                   double connectMs, double totalMs, double maxBytes, double maxHeaderBytes);
int vx_fetch_finished(int id);
char* vx_fetch_meta(int id);
char* vx_fetch_body(int id, int* length);
void vx_fetch_forget(int id);
}

namespace vx::platform {
namespace {

using nlohmann::json;

// The address as the log may show it: no user name, password, query or fragment, which can carry keys.
std::string Printable(const std::string& url) {
    // The query and fragment go first, so an '@' or '/' inside them cannot mislead the search for
    // credentials below.
    std::string shown = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = shown.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = shown.find('@', hostStart);
    // An '@' counts as the end of credentials only before the first slash; later it belongs to the
    // path. For "user:pw@host/a" the '@' is at 7 and the slash at 12, so 8 characters go and
    // "host/a" is left.
    if (at != std::string::npos && at < shown.find('/', hostStart))
        shown.erase(hostStart, at + 1 - hostStart);
    std::string out;
    // Control characters become '?' so that an address cannot break the log line.
    for (char c : shown.substr(0, 120))
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    return shown.size() > 120 ? out + "..." : out;
}

const char* MethodName(HttpMethod m) {
    return m == HttpMethod::Post ? "POST" : "GET";
}

double Milliseconds(double seconds, double fallback) {
    // Zero, negative, infinite and NaN times take the fallback; others are held between 1 ms and a
    // day, so 0.0002 s becomes 1 ms rather than 0.2.
    if (!std::isfinite(seconds) || seconds <= 0) seconds = fallback;
    return std::clamp(seconds * 1000.0, 1.0, 24.0 * 3600 * 1000);
}

std::string RefusalText(HttpError error) {
    switch (error) {
    case HttpError::BadAddress:
        return "not a valid address, or a header the browser cannot send";
    case HttpError::RefusedScheme:
        return "only http and https addresses are fetched";
    case HttpError::RefusedPath:
        return "file:// addresses are not allowed here";
    default:
        return "refused";
    }
}

} // namespace

FetchHttp::FetchHttp(const std::filesystem::path&) {}

// Completions still outstanding are dropped without being called. Clearing the flag tells a Pump
// further up the stack that its object is gone.
FetchHttp::~FetchHttp() {
    *_alive = false;
    for (auto& [id, a] : _active)
        vx_fetch_forget(a.browserId);
}

// Logs the failure and queues it as a response instead of calling `done`, so that Start can return
// the id before the completion runs.
void FetchHttp::Fail(HttpRequestId id, HttpMethod method, const std::string& printable, Done done,
                     HttpError error, std::string message, int status) {
    // As with libcurl: the caller says what the failure means for it; this line stays below the warnings.
    Log::Info(std::string("http: ") + MethodName(method) + " " + printable + ": " + HttpErrorName(error) +
              ": " + message);
    HttpResponse r;
    r.error = error;
    r.message = std::move(message);
    r.status = status;
    Queue(id, std::move(done), std::move(r));
}

HttpRequestId FetchHttp::Start(HttpRequest request, Done done) {
    const HttpRequestId id = _nextId++;
    const std::string printable = Printable(request.url);
    json headers = json::array();
    for (const HttpHeader& h : request.headers) {
        // A line break in a name or value could end the header early and begin another.
        auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
        if (h.name.empty() || h.name.find(':') != std::string::npos ||
            std::any_of(h.name.begin(), h.name.end(), bad) ||
            std::any_of(h.value.begin(), h.value.end(), bad)) {
            Fail(id, request.method, printable, std::move(done), HttpError::BadAddress,
                 "a header name or value cannot be sent as it is");
            return id;
        }
        headers.push_back({h.name, h.value});
    }
    // The address is passed as a C string, which would end at the NUL and name a different
    // address.
    if (request.url.find('\0') != std::string::npos) {
        Fail(id, request.method, printable, std::move(done), HttpError::BadAddress, "not a valid address");
        return id;
    }
    // Without the replace handler, dump throws on bytes that are not valid UTF-8.
    const std::string headersText = headers.dump(-1, ' ', false, json::error_handler_t::replace);
    const bool post = request.method == HttpMethod::Post;
    // The pointers lead into `request` and `headersText`, which live only until Start returns. The
    // body goes with its length, so it may contain NULs.
    const int browserId =
        vx_fetch_start(post ? 1 : 0, request.url.c_str(), headersText.c_str(), request.body.data(),
                       static_cast<int>(request.body.size()), Milliseconds(request.connectTimeoutSeconds, 10),
                       Milliseconds(request.timeoutSeconds, 30),
                       static_cast<double>(request.maxResponseBytes), static_cast<double>(kMaxHeaderBytes));
    // A positive result is the browser side's id; otherwise the negated result is the HttpError
    // that says why it was refused.
    if (browserId <= 0) {
        const auto error = static_cast<HttpError>(-browserId);
        Fail(id, request.method, printable, std::move(done), error, RefusalText(error));
        return id;
    }
    _active.emplace(id, Active{browserId, request.method, printable, std::move(done)});
    return id;
}

// True means that the completion will not be called. From within a request's own completion it
// gives false, since Pump has taken the entry out by then.
bool FetchHttp::Cancel(HttpRequestId id) {
    if (auto it = _active.find(id); it != _active.end()) {
        vx_fetch_forget(it->second.browserId);
        _active.erase(it);
        return true;
    }
    // The request may have ended already, with its response still waiting for delivery.
    auto it = std::find_if(_ready.begin(), _ready.end(), [&](const Ready& r) { return r.id == id; });
    if (it == _ready.end()) return false;
    _ready.erase(it);
    return true;
}

std::size_t FetchHttp::pending() const {
    return _active.size() + _ready.size();
}

void FetchHttp::Pump(double) {
    if (_active.empty() && _ready.empty()) return;
    // The answers in the order the browser finished them.
    std::vector<std::pair<int, HttpRequestId>> finished;
    // Ids are collected first because the loop below erases from `_active`, which would upset this
    // iteration.
    for (const auto& [id, a] : _active)
        if (const int order = vx_fetch_finished(a.browserId); order > 0) finished.emplace_back(order, id);
    std::sort(finished.begin(), finished.end());
    for (const auto& [order, id] : finished) {
        auto it = _active.find(id);
        // The entry is moved out before the erase, as the completion and the browser id are still
        // needed.
        Active a = std::move(it->second);
        _active.erase(it);
        char* metaText = vx_fetch_meta(a.browserId);
        const json meta = json::parse(metaText, nullptr, false);
        std::free(metaText);
        int length = 0;
        char* bodyBytes = vx_fetch_body(a.browserId, &length);
        // Built from the reported length, so a body with embedded NULs stays whole.
        std::string body(bodyBytes, static_cast<std::size_t>(std::max(length, 0)));
        std::free(bodyBytes);
        // Only after both the meta text and the body have been fetched under this id.
        vx_fetch_forget(a.browserId);

        HttpResponse r;
        // Meta text that did not parse to an object is treated as error 3 with status 0.
        const int error = meta.is_object() ? meta.value("error", 3) : 3;
        r.status = meta.is_object() ? meta.value("status", 0) : 0;
        if (meta.is_object() && meta.contains("headers") && meta["headers"].is_array())
            for (const json& h : meta["headers"])
                if (h.is_array() && h.size() == 2 && h[0].is_string() && h[1].is_string())
                    r.headers.push_back({h[0].get<std::string>(), h[1].get<std::string>()});
        if (error != 0) {
            const std::string message =
                meta.is_object() ? meta.value("message", std::string("failed")) : "failed";
            Log::Info(std::string("http: ") + MethodName(a.method) + " " + a.printable + ": " +
                      HttpErrorName(static_cast<HttpError>(error)) + ": " + message);
            r.error = static_cast<HttpError>(error);
            r.message = message;
        } else {
            r.body = std::move(body);
            // Here `meta` is surely an object, since anything else took the error branch. A
            // missing or negative value leaves retryAfterSeconds as it was.
            if (const double after = meta.value("retryAfter", -1.0); after >= 0) r.retryAfterSeconds = after;
        }
        Queue(id, std::move(a.done), std::move(r));
    }
    // Only what ended before this pump: a completion that starts a request refused at once waits a frame.
    const uint64_t limit = _nextSequence;
    // This copy keeps the flag readable even after a completion has destroyed the client and its
    // members.
    const std::shared_ptr<bool> alive = _alive;
    while (!_ready.empty() && _ready.front().sequence < limit) {
        // Taken out of the queue before the call, because the completion may itself call Start or
        // Cancel and change `_ready`.
        Ready r = std::move(_ready.front());
        _ready.pop_front();
        if (r.done) r.done(std::move(r.response));
        // Returns before the loop condition reads `_ready`, which no longer exists by then.
        if (!*alive) return; // the completion destroyed the client
    }
}

} // namespace vx::platform
