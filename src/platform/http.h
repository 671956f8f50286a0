#pragma once
// The HTTP client: asynchronous GET and POST on the main loop. A request's completion runs later, from the
// client's per-frame pump, never inside the call that started it and never on another thread. Cancelling a
// request, or destroying the client, drops its completion without calling it.
//
// A status code is an answer, not an error: 404 and 500 come back with `error == HttpError::None`. `error` is
// set only when no complete answer arrived (or the request was refused before it was sent).
//
// file:// addresses read the game's own folder through the same path, so that the offline services and the
// network share one code path: a file inside the allowed folder answers 200, a missing one 404.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::platform {

enum class HttpError {
    None,
    Timeout,       // no connection, or no complete answer, within the request's time
    TooLarge,      // the answer was longer than the request's cap; the transfer was cut
    Network,       // could not connect, reset, closed early, truncated body, name not found, TLS failure
    BadAddress,    // the address (or a header) cannot be sent as it is
    RefusedScheme, // a scheme other than http, https and file
    RefusedPath,   // a file:// address outside the allowed folder, a ".." step, or file:// not allowed at all
    RefusedRedirect, // a redirect to another host, from https to http, or to a private address
};
constexpr const char* HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None:
        return "none";
    case HttpError::Timeout:
        return "timeout";
    case HttpError::TooLarge:
        return "too large";
    case HttpError::Network:
        return "network";
    case HttpError::BadAddress:
        return "bad address";
    case HttpError::RefusedScheme:
        return "refused scheme";
    case HttpError::RefusedPath:
        return "refused path";
    case HttpError::RefusedRedirect:
        return "refused redirect";
    }
    return "network";
}

enum class HttpMethod { Get, Post };

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers; // sent as given; a name or value with a line break is refused
    std::string body;                // POST only; any bytes
    double connectTimeoutSeconds = 10;
    double timeoutSeconds = 30; // the whole transfer, connection included
    std::size_t maxResponseBytes = 8u << 20;

    static HttpRequest Get(std::string url) {
        HttpRequest r;
        r.url = std::move(url);
        return r;
    }
    static HttpRequest Post(std::string url, std::string body, std::string contentType = "application/json") {
        HttpRequest r;
        r.method = HttpMethod::Post;
        r.url = std::move(url);
        r.body = std::move(body);
        r.headers.push_back({"Content-Type", std::move(contentType)});
        return r;
    }
};

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string message;             // why it failed, readable; empty when error is None
    int status = 0;                  // the answer's status code when one came (200 for a file read), else 0
    std::vector<HttpHeader> headers; // of the final answer, names in lower case
    std::string body;                // empty when error is set
    // Seconds from the answer until the server will take another request, from its Retry-After header (a
    // number of seconds or a date); none when the header is absent or unreadable.
    std::optional<double> retryAfterSeconds;

    // A complete answer with a 2xx status.
    bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
    // The first header of that name, case-insensitive; nullptr when absent.
    const std::string* Header(std::string_view name) const {
        for (const HttpHeader& h : headers) {
            if (h.name.size() != name.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < name.size() && same; ++i) {
                char a = h.name[i], b = name[i];
                if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
                if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
                same = a == b;
            }
            if (same) return &h.value;
        }
        return nullptr;
    }
};

using HttpRequestId = uint64_t; // never 0

class Http {
public:
    using Done = std::function<void(HttpResponse)>;
    virtual ~Http() = default;
    // Starts a request; `done` runs once, from a later pump, unless the request is cancelled first. A request
    // refused at once (bad address, refused scheme or path) also completes from the next pump.
    virtual HttpRequestId Start(HttpRequest request, Done done) = 0;
    // Ends a request without calling its completion; false when it is unknown or already completed.
    virtual bool Cancel(HttpRequestId id) = 0;
    // Requests started and not yet completed or cancelled.
    virtual std::size_t pending() const = 0;
};

// Starts a request whose result a routine can co_await. `AsyncT` is the engine's `Async` (a parameter so that
// this layer needs no engine header):
//
//   HttpResponse answer = co_await platform::Fetch<Async>(http, HttpRequest::Get(url));
//
// The request runs to its end even when the routine is ended first; pass `started` to be able to cancel it.
template <template <class> class AsyncT>
AsyncT<HttpResponse> Fetch(Http& http, HttpRequest request, HttpRequestId* started = nullptr) {
    AsyncT<HttpResponse> result;
    HttpRequestId id = http.Start(std::move(request), [result](HttpResponse response) mutable {
        result.Complete(std::move(response));
    });
    if (started) *started = id;
    return result;
}

} // namespace vx::platform
