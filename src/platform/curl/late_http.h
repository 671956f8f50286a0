#pragma once
// The HTTP client that loads libcurl only when a request over the network comes: the game's own folder
// (file:// addresses) is read without it. In the background mode (the window's) libcurl loads on a thread of
// its own, once the first frame is drawn, and the network's requests that come before it is there wait in a
// queue, started by the first pump after it is: no frame waits for it. Otherwise the first such request
// loads it, there and then (headless runs, whose frames keep no time of their own).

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
    // As CurlHttp's.
    void SetRedirectHosts(std::vector<std::string> hosts);

private:
    struct Waiting {
        HttpRequestId id = 0;
        HttpRequest request;
        Done done;
    };
    void Begin(HttpRequestId id, HttpRequest request, Done done);

    bool _background;
    std::unique_ptr<CurlHttp> _client;
    std::vector<Waiting> _waiting;
    std::map<HttpRequestId, HttpRequestId> _started; // ours to the client's, until they complete
    HttpRequestId _next = 1;
    int _pumps = 0;
};

} // namespace vx::platform
