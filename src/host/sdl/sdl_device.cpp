#include "host/sdl/sdl_device.h"

#include <SDL.h>

#include "platform/log.h"
#include "platform/service_log.h"

namespace vx::host {

platform::SystemLanguage SdlDevice::Language() {
    if (!_override.empty()) return platform::ParseSystemLanguage(_override);
    platform::SystemLanguage result = platform::SystemLanguage::Other;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) result = platform::ParseSystemLanguage(locales[0].language);
        SDL_free(locales);
    }
    return result;
}

std::string SdlDevice::PlatformName() {
    const char* p = SDL_GetPlatform();
    return p ? p : "Unknown";
}

bool SdlDevice::OpenUrl(const std::string& url) {
    ServiceLog::Record("url", url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("device: could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace vx::host
