#include "platform/curl/late_http.h"

#include <algorithm>

#include "platform/curl/curl_library.h"

namespace vx::platform {

void LateHttp::SetRedirectHosts(std::vector<std::string> hosts) {
    _client->SetRedirectHosts(std::move(hosts));
}

LateHttp::LateHttp(std::filesystem::path fileRoot, bool background)
    : _background(background), _client(std::make_unique<CurlHttp>(fileRoot)) {}

HttpRequestId LateHttp::Start(HttpRequest request, Done done) {
    // Ids of ours for every request, started at once or after waiting. A file of the game's own folder is
    // read without libcurl, so it never waits; nor does anything where libcurl loads on its first call.
    const HttpRequestId id = _next++;
    const bool file = IsFileAddress(request.url);
    if (file || ((!_background || CurlSettled()) && _waiting.empty()))
        Begin(id, std::move(request), std::move(done));
    else
        _waiting.push_back({id, std::move(request), std::move(done)});
    return id;
}

void LateHttp::Begin(HttpRequestId id, HttpRequest request, Done done) {
    _started[id] =
        _client->Start(std::move(request), [this, id, done = std::move(done)](HttpResponse response) {
            _started.erase(id);
            done(std::move(response));
        });
}

bool LateHttp::Cancel(HttpRequestId id) {
    auto waiting =
        std::find_if(_waiting.begin(), _waiting.end(), [id](const Waiting& w) { return w.id == id; });
    if (waiting != _waiting.end()) {
        _waiting.erase(waiting);
        return true;
    }
    auto started = _started.find(id);
    if (started == _started.end()) return false;
    const bool cancelled = _client->Cancel(started->second);
    _started.erase(started);
    return cancelled;
}

std::size_t LateHttp::pending() const {
    return _waiting.size() + _client->pending();
}

void LateHttp::Pump(double realSeconds) {
    // A frame's services are pumped before it is drawn: the second pump comes after the first picture, which
    // needs nothing of libcurl, and whose start a loading thread would slow where there is one core. Nor is
    // it loaded before a request over the network needs it: the game's own folder is read without it.
    if (_pumps < 2) ++_pumps;
    if (!_waiting.empty()) {
        if (_pumps >= 2) PreloadCurl();
        if (CurlSettled()) {
            std::vector<Waiting> waiting = std::move(_waiting);
            _waiting.clear();
            for (Waiting& w : waiting)
                Begin(w.id, std::move(w.request), std::move(w.done));
        }
    }
    _client->Pump(realSeconds);
}

} // namespace vx::platform
