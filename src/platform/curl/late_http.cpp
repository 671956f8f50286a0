#include "platform/curl/late_http.h"

#include <algorithm>

#include "platform/curl/curl_library.h"

namespace vx::platform {

void LateHttp::SetRedirectHosts(std::vector<std::string> hosts) {
    _redirectHosts = std::move(hosts);
    if (_client) _client->SetRedirectHosts(_redirectHosts);
}

void LateHttp::MakeClient() {
    _client = std::make_unique<CurlHttp>(_fileRoot);
    _client->SetRedirectHosts(_redirectHosts);
}

LateHttp::LateHttp(std::filesystem::path fileRoot, bool background)
    : _fileRoot(std::move(fileRoot)), _background(background) {
    if (_background) PreloadCurl();
}

HttpRequestId LateHttp::Start(HttpRequest request, Done done) {
    if (!_client && (!_background || CurlSettled())) MakeClient();
    // Ids of ours for every request, started at once or after waiting.
    const HttpRequestId id = _next++;
    if (_client && _waiting.empty())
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
    if (started == _started.end() || !_client) return false;
    const bool cancelled = _client->Cancel(started->second);
    _started.erase(started);
    return cancelled;
}

std::size_t LateHttp::pending() const {
    return _waiting.size() + (_client ? _client->pending() : 0);
}

void LateHttp::Pump(double realSeconds) {
    if (!_client && !_waiting.empty() && CurlSettled()) MakeClient();
    if (_client && !_waiting.empty()) {
        std::vector<Waiting> waiting = std::move(_waiting);
        _waiting.clear();
        for (Waiting& w : waiting)
            Begin(w.id, std::move(w.request), std::move(w.done));
    }
    if (_client) _client->Pump(realSeconds);
}

} // namespace vx::platform
