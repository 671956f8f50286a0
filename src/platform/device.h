#pragma once
// What the game asks of the device it runs on.

#include <functional>
#include <optional>
#include <string>

namespace vx::platform {

// The device's interface language, as the platform names it.
enum class SystemLanguage { English, Turkish, Russian, German, French, Italian, Japanese, Other };

class Device {
public:
    virtual ~Device() = default;
    virtual SystemLanguage Language() = 0;
    virtual std::string PlatformName() = 0; // "Android", "IPhonePlayer", "LinuxPlayer", ...
    virtual std::string ApplicationId() = 0;
    virtual std::string ApplicationVersion() = 0;
    // Opens an address through the system (browser, mail client). Returns false when nothing could open it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Whether a file the game writes in its data folder is one the player can find and copy (a desktop's
    // folder, not a browser's storage).
    virtual bool FilesReachThePlayer() { return true; }
    // Whether the player asked the system for less motion (a page's prefers-reduced-motion, the desktop's
    // animations switched off); nothing where the system does not say, or has not answered yet.
    virtual std::optional<bool> PrefersReducedMotion() { return std::nullopt; }
};

// Parses a language name or locale ("ENGLISH", "tr", "ru_RU", "German") into a device language.
SystemLanguage ParseSystemLanguage(const std::string& name);

// The desktop's interface language from its environment, in the order gettext reads it: LANGUAGE's first
// entry (unless the locale is C or POSIX, where it counts for nothing), then LC_ALL, LC_MESSAGES and LANG.
// `variable` reads one variable (null when unset). Empty when none says.
std::string DesktopLocale(const std::function<const char*(const char*)>& variable);

} // namespace vx::platform
