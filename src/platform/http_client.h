#pragma once
// The HTTP client of the platform the game is built for: libcurl (loaded late, see late_http.h), or the
// browser's fetch in a web page.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include "platform/web/fetch_http.h"
namespace vx::platform {
using HttpClient = FetchHttp;
// `background` is the desktop's: a page's fetch has no library to wait for.
// A page's fetch follows redirects as the browser does: it takes no list of hosts.
inline std::unique_ptr<HttpClient> MakeHttpClient(const std::filesystem::path& fileRoot, bool /*background*/,
                                                  const std::vector<std::string>& /*redirectHosts*/) {
    return std::make_unique<FetchHttp>(fileRoot);
}
} // namespace vx::platform
#else
#include "platform/curl/late_http.h"
namespace vx::platform {
using HttpClient = LateHttp;
inline std::unique_ptr<HttpClient> MakeHttpClient(const std::filesystem::path& fileRoot, bool background,
                                                  const std::vector<std::string>& redirectHosts) {
    auto client = std::make_unique<LateHttp>(fileRoot, background);
    client->SetRedirectHosts(redirectHosts);
    return client;
}
} // namespace vx::platform
#endif
