#pragma once
// The HTTP client made when the first request comes, so that a start that sends nothing yet does not wait
// for libcurl to load. In the background mode (the window's) libcurl loads on a thread of its own from the
// start, and requests that come before it is there wait in a queue, started by the first pump after it is:
// no frame waits for it. Otherwise the first request loads it, there and then (headless runs, whose frames
// keep no time of their own).

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "platform/curl/curl_http.h"

namespace vx::platform {

class LateHttp final : public Http, public Pumped {
public:
    // `fileRoot` as CurlHttp's.
    LateHttp(std::filesystem::path fileRoot, bool background);

    HttpRequestId Start(HttpRequest request, Done done) override;
    bool Cancel(HttpRequestId id) override;
    std::size_t pending() const override;
    void Pump(double realSeconds) override;
    // As CurlHttp's, for the client made now or later.
    void SetRedirectHosts(std::vector<std::string> hosts);

private:
    struct Waiting {
        HttpRequestId id = 0;
        HttpRequest request;
        Done done;
    };
    void Begin(HttpRequestId id, HttpRequest request, Done done);
    void MakeClient();

    std::filesystem::path _fileRoot;
    std::vector<std::string> _redirectHosts;
    bool _background;
    std::unique_ptr<CurlHttp> _client;
    std::vector<Waiting> _waiting;
    std::map<HttpRequestId, HttpRequestId> _started; // ours to the client's, until they complete
    HttpRequestId _next = 1;
};

} // namespace vx::platform
