/*
 * Answers the game's questions about the desktop through SDL and the environment, and hands URLs
 * to the system.
 */
#include "host/sdl/sdl_device.h"

#include <SDL.h>

#include <string>

#include "platform/log.h"
#include "platform/service_log.h"

namespace vx::host {

platform::SystemLanguage SdlDevice::Language() {
    // Returns whatever the parser makes of the override, even an unrecognised one; the desktop's
    // locale is then not consulted.
    if (!_override.empty()) return platform::ParseSystemLanguage(_override);
    // Read as gettext reads it; SDL's own list takes LANG before LC_ALL and LANGUAGE.
    const std::string locale = platform::DesktopLocale([](const char* name) { return SDL_getenv(name); });
    return locale.empty() ? platform::SystemLanguage::Other : platform::ParseSystemLanguage(locale);
}

std::string SdlDevice::PlatformName() {
    const char* p = SDL_GetPlatform();
    return p ? p : "Unknown";
}

bool SdlDevice::OpenUrl(const std::string& url) {
    // Recorded before the attempt, so URLs that fail to open are logged too.
    ServiceLog::Record("url", url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("device: could not open " + url + ": " + SDL_GetError());
        return false;
    }
    // True means the system took the request, not that a page appeared.
    return true;
}

} // namespace vx::host
