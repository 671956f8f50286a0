#include "host/web/web_device.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "platform/service_log.h"

namespace vx::host {
namespace {

// navigator.languages, one a line, in the player's order; in memory the caller frees.
EM_JS(char*, vx_page_languages, (), {
    var list =
        navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    var text = list.join("\n");
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

EM_JS(int, vx_page_open, (const char* url), {
    try {
        var tab = window.open(UTF8ToString(url), "_blank");
        if (!tab) return 0;
        tab.opener = null;
        return 1;
    } catch (e) {
        return 0;
    }
});

// 1: the player asked for less motion, 0: not, -1: the browser cannot tell.
EM_JS(int, vx_page_reduced_motion, (), {
    if (typeof window == "undefined" || !window.matchMedia) return -1;
    var query = window.matchMedia("(prefers-reduced-motion: reduce)");
    if (query.media == "not all") return -1; // a browser that does not know the feature
    return query.matches ? 1 : 0;
});

} // namespace

std::optional<bool> WebDevice::PrefersReducedMotion() {
    const int wish = vx_page_reduced_motion();
    if (wish < 0) return std::nullopt;
    return wish == 1;
}

platform::SystemLanguage WebDevice::Language() {
    if (!_override.empty()) return platform::ParseSystemLanguage(_override);
    // The first of the player's languages is the device's, as a phone has one.
    char* text = vx_page_languages();
    std::string first = text ? text : "";
    std::free(text);
    return platform::ParseSystemLanguage(first.substr(0, first.find('\n')));
}

bool WebDevice::OpenUrl(const std::string& url) {
    ServiceLog::Record("url", url);
    if (!vx_page_open(url.c_str())) {
        Log::Warning("device: the browser did not open " + url + " (a blocked pop-up?)");
        return false;
    }
    return true;
}

} // namespace vx::host
