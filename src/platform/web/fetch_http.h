#pragma once
// The HTTP client of a web page: every request goes through the browser's fetch, so nothing blocks the
// page, and answers are collected on the main loop's pump, as libcurl's are elsewhere. Relative addresses
// are resolved against the page. The caps and time-outs are the same: the whole transfer within its time,
// the answer's headers within the connection time, at most the request's bytes of (decoded) body and 256 KiB
// of headers. file:// is never read (a page has no folder of its own), nor is any scheme but http and https.
// The browser follows redirects itself, up to its own limit, and answers a cross-origin address only when
// that server allows the page's origin.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/http.h"
#include "platform/services.h"

namespace vx::platform {

class FetchHttp final : public Http, public Pumped {
public:
    // The folder is for file:// addresses, which a page does not read: it is ignored.
    explicit FetchHttp(const std::filesystem::path& fileRoot = {});
    ~FetchHttp() override;
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    HttpRequestId Start(HttpRequest request, Done done) override;
    bool Cancel(HttpRequestId id) override;
    std::size_t pending() const override;
    // Collects the answers the browser finished and runs their completions. Costs nothing when idle.
    void Pump(double realSeconds) override;

    static constexpr std::size_t kMaxHeaderBytes = 256u << 10;

private:
    struct Active {
        int browserId = 0;
        HttpMethod method = HttpMethod::Get;
        std::string printable;
        Done done;
    };
    struct Ready {
        uint64_t sequence = 0;
        HttpRequestId id = 0;
        Done done;
        HttpResponse response;
    };
    void Queue(HttpRequestId id, Done done, HttpResponse response) {
        _ready.push_back({_nextSequence++, id, std::move(done), std::move(response)});
    }
    void Fail(HttpRequestId id, HttpMethod method, const std::string& printable, Done done, HttpError error,
              std::string message, int status = 0);

    std::map<HttpRequestId, Active> _active;
    std::deque<Ready> _ready;
    HttpRequestId _nextId = 1;
    uint64_t _nextSequence = 1;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace vx::platform
