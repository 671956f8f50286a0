// An answer's header lines as a server might send them, and Retry-After in both its forms: names come out in
// lower case without a colon, values trimmed, and a retry time is a finite number of seconds, never negative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/curl/curl_http.h"

namespace {

void CheckRetryAfter(std::string_view text) {
    const std::time_t now = 1'700'000'000;
    if (const std::optional<double> seconds = vx::platform::ParseRetryAfter(text, now))
        if (!std::isfinite(*seconds) || *seconds < 0) __builtin_trap();
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vx::platform;
    HttpResponse response;
    for (const std::string& line : vx::fuzz::Split(data, size, '\n'))
        ReadHeaderLine(line + "\n", response.headers);
    for (const HttpHeader& h : response.headers) {
        if (h.name.empty() || h.name.find(':') != std::string::npos) __builtin_trap();
        for (const char c : h.name)
            if (c >= 'A' && c <= 'Z') __builtin_trap();
        if (!h.value.empty() && (Blank(h.value.front()) || Blank(h.value.back()))) __builtin_trap();
    }
    if (const std::string* after = response.Header("retry-after")) CheckRetryAfter(*after);
    CheckRetryAfter(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
