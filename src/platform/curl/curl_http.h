#pragma once
// The HTTP client over libcurl's multi interface: every transfer advances a little in each Pump() on the main
// thread, so nothing blocks a frame and no thread of ours exists. http and https go anywhere; file:// reads
// only inside the folder given at construction (the game's services folder), with symbolic links resolved
// before the check; every other scheme is refused. Redirects are followed here, a hop at a time, only to the
// host asked or one the settings name (RedirectRefusal).

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http.h"
#include "platform/services.h"

namespace vx::platform {

class CurlHttp final : public Http, public Pumped {
public:
    // `fileRoot`: the one folder that file:// addresses may read; empty refuses every file:// address.
    explicit CurlHttp(const std::filesystem::path& fileRoot = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpRequestId Start(HttpRequest request, Done done) override;
    bool Cancel(HttpRequestId id) override;
    std::size_t pending() const override;

    // Advances every transfer and runs the completions of those that ended. Costs nothing when idle.
    void Pump(double realSeconds) override;

    static constexpr long kMaxRedirects = 5;
    // The hosts a redirect may lead to besides the request's own (the build's redirectHosts).
    void SetRedirectHosts(std::vector<std::string> hosts);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Whether the address is a file:// one (its scheme in any case), which the client reads without libcurl.
bool IsFileAddress(std::string_view url);

// One header line of an answer as libcurl hands it over: a status line starts a new answer (after a redirect
// or an interim 1xx) and clears `headers`; "name: value" adds the name in lower case and the value trimmed;
// anything else is passed over.
void ReadHeaderLine(std::string_view line, std::vector<HttpHeader>& headers);
// A Retry-After value: whole seconds, or an HTTP date as the seconds from `now` to it (none when past);
// nothing when it is neither.
std::optional<double> ParseRetryAfter(std::string_view text, std::time_t now);
// Why a redirect from `from` (a hop of a request to `origin`) to `to` is not followed, or nothing when it is:
// only to http or https, never from https to http, and only to the host of `origin` on its port (or on
// https's where it was asked on http's) or to a host of `allowedHosts` ("host", any port, or "host:port").
// Connections after a redirect are refused besides when they go to a loopback, link-local or private address
// and the first hop's did not.
std::optional<std::pair<HttpError, std::string>>
RedirectRefusal(const std::string& origin, const std::string& from, const std::string& to,
                const std::vector<std::string>& allowedHosts);

} // namespace vx::platform
