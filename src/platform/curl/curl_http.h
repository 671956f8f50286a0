#pragma once
// The HTTP client over libcurl's multi interface: every transfer advances a little in each Pump() on the main
// thread, so nothing blocks a frame and no thread of ours exists. http and https go anywhere; file:// reads
// only inside the folder given at construction (the game's services folder), with symbolic links resolved
// before the check; every other scheme is refused.

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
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

} // namespace vx::platform
