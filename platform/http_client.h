#pragma once
// The HTTP client of the platform the game is built for: libcurl, or the browser's fetch in a web page.

#ifdef __EMSCRIPTEN__
#include "platform/web/fetch_http.h"
namespace vx::platform {
using HttpClient = FetchHttp;
}
#else
#include "platform/curl/curl_http.h"
namespace vx::platform {
using HttpClient = CurlHttp;
}
#endif
